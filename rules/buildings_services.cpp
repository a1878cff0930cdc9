// The recording stand-in of the building notices.
#include <string>

#include "rules/buildings.h"

namespace {
// Takes the new value first but prints the old one first: now 60 and before 50 give "repair
// 50->60".
std::string Gauge(const char* what, int now, int before) {
    return std::string(what) + " " + std::to_string(before) + "->" + std::to_string(now);
}
}  // namespace

void BRPCRecordingWorksServices::ShowOccupationNotice(const BRPCBuilding& now, const BRPCBuilding& before) {
    log.push_back(Gauge("occupation", now.occupation, before.occupation));
}

// Durability falling from 50 to 20 with repair 0 is logged as "damage 50->20 repair 0".
void BRPCRecordingWorksServices::ShowBuildingDamageNotice(const BRPCBuilding& now, const BRPCBuilding& before,
                                                          int repair) {
    log.push_back(Gauge("damage", now.durability, before.durability) + " repair " + std::to_string(repair));
}

// Uses its own label, so a pillbox hit can be told from a building hit in the log.
void BRPCRecordingWorksServices::ShowPillboxDamageNotice(const BRPCPillbox& now, const BRPCPillbox& before) {
    log.push_back(Gauge("pillbox", now.durability, before.durability));
}

void BRPCRecordingWorksServices::ShowRepairNotice(const BRPCBuilding& now, const BRPCBuilding& before) {
    log.push_back(Gauge("repair", now.durability, before.durability));
}

// Logs column, row and variant: "explosion 4,7 1" is the destruction on hex (4, 7).
void BRPCRecordingWorksServices::AnimateExplosion(int col, int row, int variant) {
    log.push_back("explosion " + std::to_string(col) + "," + std::to_string(row) + " " +
                  std::to_string(variant));
}

// Shares the log with the notices, so the order of sound and explosions can be checked.
void BRPCRecordingWorksServices::PlaySound(int slot) { log.push_back("sound " + std::to_string(slot)); }
