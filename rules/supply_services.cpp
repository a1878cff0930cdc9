// The recording stand-in of the production and supply windows.
#include "rules/supply_services.h"

#include <initializer_list>

namespace {
// Joins the word and its arguments with single spaces: "ask" with 3 and 2 gives "ask 3 2".
std::string Line(const char* what, std::initializer_list<int> args) {
    std::string s = what;
    for (int a : args) s += " " + std::to_string(a);
    return s;
}
}  // namespace

void BRPCRecordingSupplyServices::BlinkHexAndWait(int col, int row) {
    log.push_back(Line("blink", {col, row}));
}

void BRPCRecordingSupplyServices::ShowEventNotice(int code, int list, int index) {
    log.push_back(Line("notice", {code, list, index}));
}

// Calls without arguments log a bare word. All methods share one log, so it also shows their
// order.
void BRPCRecordingSupplyServices::PostMapRedraw() { log.push_back("redraw"); }
void BRPCRecordingSupplyServices::RefreshTroopList() { log.push_back("troops"); }
void BRPCRecordingSupplyServices::RefreshCountryStatus() { log.push_back("status"); }

// The question is logged before the preset answer is returned, so a refusal leaves a line too.
bool BRPCRecordingSupplyServices::AskReplenish(int index, int n) {
    log.push_back(Line("ask", {index, n}));
    return replenishAnswer;
}
