// autoplay [--data DIR] [--seed N] [--turns N] [--limit SECONDS] MAP
// MAP is a file path or the name of a sample map of the program folder (duel, front,
// continent). Exit status 0 when the game ran to its end, 1 when it did not, 2 on bad usage.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/autoplay/autoplay_game.h"

namespace {
int Usage() {
    std::fprintf(stderr, "usage: autoplay [--data DIR] [--seed N] [--turns N] [--limit SECONDS] MAP\n");
    return 2;
}

// The whole string must be one decimal number: end != s refuses text with no digits, and the '\0'
// test refuses trailing characters, so "12x" fails. out is written even on failure, so use it
// after true alone.
bool ParseNumber(const char* s, long lo, long hi, long& out) {
    char* end = nullptr;
    out = std::strtol(s, &end, 10);
    return end != s && *end == '\0' && out >= lo && out <= hi;
}
}  // namespace

int main(int argc, char** argv) {
    autoplay::Options o;
    std::string data = BRK_PROGRAM_DIR;
    std::string map;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option with no value, or with a value out of range such as "--turns 0", matches none
        // of the option branches. Its leading '-' keeps it out of the map branch as well, so it
        // ends in the usage message.
        const bool hasValue = i + 1 < argc;
        long v = 0;
        if (a == "--data" && hasValue) {
            data = argv[++i];
        } else if (a == "--seed" && hasValue && ParseNumber(argv[i + 1], 0, 0xFFFFFFFFL, v)) {
            o.seed = static_cast<uint32_t>(v);
            ++i;
        } else if (a == "--turns" && hasValue && ParseNumber(argv[i + 1], 1, 9999, v)) {
            o.turnLimit = static_cast<int>(v);
            ++i;
        } else if (a == "--limit" && hasValue && ParseNumber(argv[i + 1], 1, 86400, v)) {
            o.wallLimit = std::chrono::seconds(v);
            ++i;
        } else if (!a.empty() && a[0] != '-' && map.empty()) {
            map = a;
        } else {
            return Usage();
        }
    }
    if (map.empty()) return Usage();
    // Paths are joined by plain concatenation, so the folder needs its slash. An empty folder
    // stays empty and keeps paths relative instead of turning them into "/map/...".
    if (!data.empty() && data.back() != '/') data += '/';
    o.programFolder = data;
    // A bare word is a sample map: "duel" with folder "x/" becomes "x/map/duel.hxm". A slash or a
    // dot makes it a path, so "duel.hxm" is looked up from the working directory.
    o.mapPath = map.find('/') == std::string::npos && map.find('.') == std::string::npos
                    ? data + "map/" + map + ".hxm"
                    : map;
    const autoplay::Result r = autoplay::Play(o);
    if (!r.loaded) {
        std::fprintf(stderr, "autoplay: cannot load %s\n", o.mapPath.c_str());
        return 1;
    }
    std::printf("map %s seed %u\n", o.mapPath.c_str(), o.seed);
    std::printf("finished %s, game over %d, turns %d\n", r.finished ? "yes" : "no", r.gameOver, r.turns);
    if (r.winner >= 0)
        std::printf("winner country %d\n", r.winner);
    else
        std::printf("winner none\n");
    // A negative result marks a country with nothing to report.
    for (int c = 0; c < kCountryCount; ++c)
        if (r.results[c] >= 0) std::printf("country %d result %d\n", c, r.results[c]);
    std::printf("country turns %d, %.2f ms each, longest %.2f ms\n", r.countryTurns, r.msPerCountryTurn,
                r.maxMsPerCountryTurn);
    std::printf("computer %.2f ms each country-turn, longest %.2f ms, %.1f units a country\n",
                r.computerMsPerCountryTurn, r.maxComputerMsPerCountryTurn, r.unitsPerCountryTurn);
    std::printf("units bought %d\n", r.unitsBought);
    std::printf("ghost reports %zu, limit faults %zu\n", r.ghostReports.size(), r.limitFaults.size());
    for (const std::string& s : r.ghostReports) std::printf("  ghost: %s\n", s.c_str());
    for (const std::string& s : r.limitFaults) std::printf("  limit: %s\n", s.c_str());
    std::printf("digest %016llx\n", static_cast<unsigned long long>(r.digest));
    // Ghost reports and limit faults do not change the exit status; a caller has to read them from
    // the output.
    return r.finished ? 0 : 1;
}
