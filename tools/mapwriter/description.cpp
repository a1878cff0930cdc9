// The text description of a map: one statement a line, UTF-8, '#' starts a comment line.
#include <cstring>
#include <map>
#include <sstream>

#include "game/datafile.h"
#include "game/hexgeometry.h"
#include "tools/mapwriter/mapwriter.h"
#include "w32/sys/codepage.h"

namespace mapwriter {

// Stops at the first file that cannot be read, so on false master may already hold the records of
// the files before it. An empty folder stays empty, and the names then resolve from the working
// directory.
bool LoadMaster(const std::string& folder, BRPCMasterData& master, std::string& error) {
    std::vector<uint8_t> bytes;
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    // The comma operator stores the message and then returns false.
    if (!ReadDataFile(base + "land.dat", bytes)) return error = "cannot read " + base + "land.dat", false;
    master.ReadLands(bytes);
    if (!ReadDataFile(base + "wtype.dat", bytes)) return error = "cannot read " + base + "wtype.dat", false;
    master.ReadWeaponTypes(bytes);
    if (!ReadDataFile(base + "weapon.dat", bytes)) return error = "cannot read " + base + "weapon.dat", false;
    master.ReadWeapons(bytes);
    master.SetDataFolder(base);
    master.LoadProductTypes();
    return true;
}

namespace {

// Run turns these names into terrain indices. A name the master data lacks gets no entry, and its
// letter then fails in a grid as having no terrain. Case counts: 's' and 'S' are two terrains.
const std::map<char, const char*> kDefaultLegend = {
    {'.', "平地"},   {'f', "森林"},   {'h', "丘陵"},         {'m', "山岳"}, {'w', "湿地"}, {'~', "河川"},
    {'s', "浅瀬"},   {'S', "海"},     {'t', "トーチカ"},     {'r', "荒地"}, {'=', "道路"}, {'C', "首都"},
    {'L', "大都市"}, {'M', "中都市"}, {'c', "小都市"},       {'A', "空港"}, {'P', "港"},   {'F', "工場"},
    {'B', "基地"},   {'#', "橋"},     {'X', "ミサイル基地"},
};

// The range test relies on the kinds from kLandRiver to kLandFrozenRiver staying together in the
// enumeration; a dry kind inserted between them would count as water here.
bool IsWater(int kind) {
    return (kind >= kLandRiver && kind <= kLandFrozenRiver) || kind == kLandShallows || kind == kLandSea;
}

// The first direction of each bridge axis, in the order of the bridge land's three pictures
// (0 SW-NE, 1 SE-NW, 2 W-E); the other end lies in the opposite direction, + 3.
constexpr int kBridgeAxisDir[3] = {kDirSouthWest, kDirSouthEast, kDirWest};

// Keeps references to the master data and the map, so both must outlive it. Statements write
// straight into the map, so after a failure the map is left partly filled. Legend and line number
// carry over from statement to statement, so one Parser serves one text.
class Parser {
public:
    Parser(const BRPCMasterData& master, Map& out) : master_(master), m_(out) {}

    // Reads the text once, a statement at a time. Statement also gets the stream, because a grid
    // takes its rows from the lines that follow. Start hexes are checked after the last line, so
    // units may be listed before the terrain they stand on.
    bool Run(const std::string& text, std::string& error) {
        for (const auto& [ch, name] : kDefaultLegend) {
            const int t = FindLandSjis(name);  // literals are compiled to Shift-JIS
            if (t >= 0) legend_[ch] = t;
        }
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            ++lineNo_;
            // getline splits at '\n' and leaves the '\r' of a CRLF text, which would otherwise end
            // up in names and briefing texts.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!Statement(in, line)) {
                error =
                    "line " + std::to_string(lineNo_) + ": " + (why_.empty() ? "cannot read: " + line : why_);
                return false;
            }
        }
        return CheckStartHexes(error);
    }

    // Every unit on the map starts on terrain its movement type can enter.
    bool CheckStartHexes(std::string& error) const {
        for (int side = 0; side < kSideLists; ++side) {
            for (const BRPCTroop& t : m_.troops[side]) {
                // A unit aboard shares the hex of its carrier and does not stand on the terrain
                // itself, so a land unit may start at sea inside a ship.
                if (t.flags & (kTroopAboard | kTroopStowed)) continue;
                // Unit takes the coordinates unchecked, so this test has to come before the cell
                // index is computed from them.
                if (t.col >= m_.Width() || t.row >= m_.Height()) {
                    error = "a unit of side " + std::to_string(side) + " stands off the map";
                    return false;
                }
                const BRPCScenarioCell& c = m_.cells[static_cast<size_t>(t.col + t.row * m_.Width())];
                const int moveType = master_.GetWeapon(t.weapon).moveType;
                // A move cost of 0 means the movement type cannot enter. The road flag is passed
                // too, since a road can change the cost of the same terrain.
                if (master_.GetLandMoveCost(c.terrain, c.road != 0, moveType) == 0) {
                    error = "a unit of side " + std::to_string(side) + " at " + std::to_string(t.col) + "," +
                            std::to_string(t.row) + " cannot stand on its terrain";
                    return false;
                }
            }
        }
        return true;
    }

private:
    // The description is UTF-8 while the master names and the map texts are Shift-JIS, so names
    // are converted before they are compared or stored.
    static std::string Sjis(const std::string& utf8) { return w32::cp::FromUtf8(utf8); }

    int FindLand(const std::string& utf8) const { return FindLandSjis(Sjis(utf8)); }
    // Returns the first terrain whose name matches exactly, or -1. Takes Shift-JIS, which lets Run
    // pass its literals without a conversion.
    int FindLandSjis(const std::string& n) const {
        for (int i = 0; i < master_.GetLandCount(); ++i)
            if (n == master_.GetLand(i).name) return i;
        return -1;
    }
    int FindWeapon(const std::string& utf8) const {
        const std::string n = Sjis(utf8);
        for (int i = 0; i < master_.GetWeaponCount(); ++i)
            if (n == master_.GetWeapon(i).name) return i;
        return -1;
    }
    // Keeps the reason for Run and returns false, so a caller can write return Fail(...).
    bool Fail(const std::string& why) {
        why_ = why;
        return false;
    }

    // Splits a statement into words; "key=value" options go to opts, and "name=" takes the rest
    // of the line.
    void Split(const std::string& line, std::vector<std::string>& words,
               std::map<std::string, std::string>& opts) {
        // "unit 0 3 4 Tank turn=2 name=Red One" gives the words unit, 0, 3, 4, Tank and the
        // options turn "2" and name "Red One". Options do not shift the positions of the words.
        // name= must come last, as it swallows what follows, and a repeated key keeps its last
        // value.
        std::istringstream s(line);
        std::string w;
        while (s >> w) {
            const size_t eq = w.find('=');
            if (eq == std::string::npos) {
                words.push_back(w);
                continue;
            }
            std::string key = w.substr(0, eq), value = w.substr(eq + 1);
            if (key == "name") {
                std::string rest;
                std::getline(s, rest);
                value += rest;
            }
            opts[key] = value;
        }
    }
    // Base 0 reads "0x10" as 16 and "010" as octal 8. Text without a number throws, and Statement
    // turns that into a failure.
    static int Num(const std::map<std::string, std::string>& o, const char* key, int fallback) {
        auto it = o.find(key);
        return it == o.end() ? fallback : std::stoi(it->second, nullptr, 0);
    }
    // Returns the line after its first words with the inner spacing kept, which Split would lose:
    // two words skipped in "text title A  B" leave "A  B". Here just the space separates words,
    // not a tab. The result is empty when nothing follows.
    static std::string Rest(const std::string& line, size_t words) {
        size_t at = 0;
        for (size_t i = 0; i < words; ++i) {
            at = line.find_first_not_of(' ', at);
            at = line.find(' ', at);
            if (at == std::string::npos) return "";
        }
        at = line.find_first_not_of(' ', at);
        return at == std::string::npos ? "" : line.substr(at);
    }
    // Lets a one-line statement hold several lines of text: a backslash followed by 'n' becomes CR
    // LF. A backslash before another character, or at the end, is copied as it is.
    static std::string Unescape(const std::string& s) {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
                out += "\r\n";
                ++i;
            } else {
                out += s[i];
            }
        }
        return out;
    }

    // Reads one line for each map row. With owners set it changes nothing but the owner of cells;
    // otherwise it sets terrain and picture, and marks roads and rivers.
    bool Grid(std::istream& in, bool owners) {
        for (int row = 0; row < m_.Height(); ++row) {
            std::string line;
            // Rows are taken as they come, so blank lines and comment lines are not skipped inside
            // a grid. A row may well begin with '#', which is a bridge in the default legend.
            if (!std::getline(in, line)) return Fail("the grid ends early");
            ++lineNo_;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // One byte stands for one hex. Bytes past the map width are ignored.
            if (static_cast<int>(line.size()) < m_.Width()) return Fail("grid row too short");
            for (int col = 0; col < m_.Width(); ++col) {
                const char ch = line[col];
                BRPCScenarioCell& c = m_.Cell(col, row);
                if (owners) {
                    // Owners are stored one higher than written: '0' becomes 1 and '3' becomes 4.
                    // Other characters leave the owner as it was, so they can fill the unowned
                    // hexes.
                    if (ch >= '0' && ch <= '8') c.owner = static_cast<uint8_t>(ch - '0' + 1);
                    continue;
                }
                auto it = legend_.find(ch);
                if (it == legend_.end()) return Fail(std::string("no terrain for '") + ch + "'");
                const BRPCLand& land = master_.GetLand(it->second);
                c.terrain = static_cast<uint8_t>(it->second);
                c.picture = land.picture;
                // The 1 is just a mark that a road runs here; ConnectLines replaces it with the
                // direction bits once the whole grid is known. The river mark below works the same
                // way.
                if (land.kind == kLandRoad) c.road = 1;
                if (land.kind >= kLandRiver && land.kind <= kLandFrozenRiver) c.river = 1;
            }
        }
        // Both steps look at neighbours on all sides, including the row below, so they have to
        // wait until the last row is read.
        if (!owners) {
            ConnectLines();
            OrientBridges();
        }
        return true;
    }

    // Road and river pieces: bit d of a piece draws the line from the hex centre to its edge in
    // direction d (0 W, 1 SW, 2 SE, 3 E, 4 NE, 5 NW), towards each neighbour the line joins. Roads
    // join roads and buildings (bridges included); rivers join water. A lone piece keeps a stub.
    void ConnectLines() {
        for (int row = 0; row < m_.Height(); ++row) {
            for (int col = 0; col < m_.Width(); ++col) {
                BRPCScenarioCell& c = m_.Cell(col, row);
                // Neighbours are judged by their terrain kind and not by the road and river bytes,
                // which this loop is rewriting. The order in which cells are visited therefore
                // does not matter.
                if (!c.road && !c.river) continue;
                uint8_t roads = 0, rivers = 0;
                for (int d = 0; d < 6; ++d) {
                    const int k = KindAt(col, row, d);
                    if (k < 0) continue;
                    // Depends on the enumeration order: kinds from kLandRoad upwards count as
                    // roads and buildings. With such neighbours to the west (0) and east (3) the
                    // piece becomes 1 + 8 = 9.
                    if (k >= kLandRoad) roads = static_cast<uint8_t>(roads | 1 << d);
                    if (IsWater(k) || k == kLandBridge || k == kLandDam)
                        rivers = static_cast<uint8_t>(rivers | 1 << d);
                }
                // Zero would mean no road at all, also for the move cost in CheckStartHexes, so a
                // piece without neighbours gets bit 0, the stub to the west.
                if (c.road) c.road = roads ? roads : 1;
                if (c.river) c.river = rivers ? rivers : 1;
            }
        }
    }

    // The terrain kind of a neighbour; -1 off the map.
    int KindAt(int col, int row, int dir) const {
        BRPCHexPoint n{};
        GetHexNeighbor(n, col, row, dir, m_.Width(), m_.Height());
        // GetHexNeighbor reports a hex off the map by a negative coordinate, which must be caught
        // before Cell is indexed.
        return n.col < 0 || n.row < 0 ? -1 : master_.GetLand(m_.Cell(n.col, n.row).terrain).kind;
    }

    // A bridge hex shows its axis picture: the bridge land's picture + the axis. The axis is the
    // one whose two ends join the most roads and buildings (other bridges included), then the most
    // dry land; the first of them on a tie.
    void OrientBridges() {
        for (int row = 0; row < m_.Height(); ++row) {
            for (int col = 0; col < m_.Width(); ++col) {
                BRPCScenarioCell& c = m_.Cell(col, row);
                const BRPCLand& land = master_.GetLand(c.terrain);
                if (land.kind != kLandBridge) continue;
                // Starting at -1 lets axis 0 win even with a score of 0, and the strict comparison
                // below keeps the earlier axis on a tie.
                int best = 0, bestScore = -1;
                for (int axis = 0; axis < 3; ++axis) {
                    int score = 0;
                    // With roads to the west and east and water elsewhere, axis 2 scores 3 + 3 = 6
                    // and the others 0, so the picture is the land's picture + 2. One road end (3)
                    // beats two dry ends (1 + 1 = 2).
                    for (int d : {kBridgeAxisDir[axis], kBridgeAxisDir[axis] + 3}) {
                        const int k = KindAt(col, row, d);
                        if (k >= kLandRoad)
                            score += 3;  // outweighs dry land at both ends
                        else if (k >= 0 && !IsWater(k))
                            score += 1;
                    }
                    if (score > bestScore) best = axis, bestScore = score;
                }
                c.picture = static_cast<uint16_t>(land.picture + best);
            }
        }
    }

    bool Country(const std::vector<std::string>& w, const std::map<std::string, std::string>& o) {
        if (w.size() < 3) return Fail("country <index> <none|human|computer> ...");
        const int i = std::stoi(w[1]);
        if (i < 0 || i >= kCountryCount) return Fail("country index 0-7");
        BRPCScenarioCountry& c = m_.countries[i];
        // A word other than human or computer counts as none.
        c.player = static_cast<uint8_t>(w[2] == "human" ? 1 : w[2] == "computer" ? 2 : 0);
        // An option left out is set to its default, even if an earlier line for the same country
        // gave a value. The production type and the name are the exceptions and stay as they are.
        c.funds = Num(o, "funds", 10000);
        c.troopLimit = static_cast<uint16_t>(Num(o, "limit", 100));
        c.alliance = static_cast<uint8_t>(Num(o, "alliance", 0));
        c.think = static_cast<uint8_t>(Num(o, "think", 0));
        // The fallback is the present value, so a product statement placed before this line keeps
        // its effect.
        c.productType = static_cast<uint8_t>(Num(o, "product", c.productType));
        c.anthem = static_cast<uint8_t>(Num(o, "anthem", i));
        auto it = o.find("name");
        if (it != o.end()) {
            const std::string n = Sjis(it->second);
            std::memset(c.name, 0, sizeof c.name);
            // Copying at most one byte less than the field, after clearing it, keeps a terminating
            // zero.
            std::memcpy(c.name, n.data(), std::min(n.size(), sizeof c.name - 1));
        }
        return true;
    }

    bool Unit(const std::vector<std::string>& w, const std::map<std::string, std::string>& o) {
        if (w.size() < 5) return Fail("unit <side> <col> <row> <weapon> ...");
        const int side = std::stoi(w[1]), col = std::stoi(w[2]), row = std::stoi(w[3]);
        // The weapon is a single word, so its name is matched without spaces. A display name with
        // spaces goes into name=, and without that option the weapon name is used.
        const int weapon = FindWeapon(w[4]);
        if (side < 0 || side >= kSideLists) return Fail("side 0-8");
        if (weapon < 0) return Fail("no weapon " + w[4]);
        auto it = o.find("name");
        const std::string name = Sjis(it != o.end() ? it->second : w[4]);
        BRPCTroop& t = m_.AddTroop(side, weapon, col, row, name, Num(o, "turn", 1));
        t.objective = static_cast<uint8_t>(Num(o, "objective", 0));
        t.armSet = static_cast<uint8_t>(Num(o, "armset", 0));
        t.goalCol = static_cast<uint8_t>(Num(o, "goalcol", 0));
        t.goalRow = static_cast<uint8_t>(Num(o, "goalrow", 0));
        // aboard counts the units of this side from 0 in the order they are written. The carrier
        // has to be listed before its cargo, which also rules out a unit carrying itself.
        const int carrier = Num(o, "aboard", -1);
        if (carrier < 0) return true;
        const int self = static_cast<int>(m_.troops[side].size()) - 1;
        if (carrier >= self) return Fail("aboard names an earlier unit of the same side");
        BRPCTroop& c = m_.troops[side][carrier];
        BRPCTroop& cargo = m_.troops[side][self];
        // Takes the first free slot. Slots and carrier numbers are stored one higher than the
        // index, as 0 means empty: the third unit with aboard=0 has self 2, so the slot gets 3 and
        // its carrier field gets 1.
        for (uint16_t& slot : c.cargo) {
            if (slot != 0) continue;
            slot = static_cast<uint16_t>((self + 1) | (side == kCivilianList ? kCargoCivilian : 0));
            c.flags |= kTroopCarrying;
            cargo.flags |= kTroopAboard;
            cargo.carrier = static_cast<uint16_t>(carrier + 1);
            cargo.carrierList = static_cast<uint8_t>(side + 1);
            // The cargo follows its carrier in place and arrival, overriding the column, row and
            // turn= of its own statement.
            cargo.col = c.col;
            cargo.row = c.row;
            cargo.SetPresence(c.Presence());
            return true;
        }
        return Fail("the carrier is full");
    }

    bool Civilians(const std::map<std::string, std::string>& o) {
        BRPCCivilianSettings& c = m_.civilians;
        c.alliance = static_cast<uint8_t>(Num(o, "alliance", 0));
        c.transportPercent = static_cast<uint16_t>(Num(o, "percent", 0));
        for (int j = 0; j < 2; ++j) {
            // A refuge that is not named stays as it was. The enabled flag is needed because 0,0
            // is a valid place and cannot stand for "no refuge".
            auto it = o.find(j ? "refuge2" : "refuge1");
            if (it == o.end()) continue;
            const size_t comma = it->second.find(',');
            if (comma == std::string::npos) return Fail("refuge<n>=col,row");
            c.refugeCol[j] = static_cast<uint8_t>(std::stoi(it->second.substr(0, comma)));
            c.refugeRow[j] = static_cast<uint8_t>(std::stoi(it->second.substr(comma + 1)));
            c.refugeEnabled[j] = 1;
        }
        return true;
    }

    bool Rules(const std::vector<std::string>& w) {
        if (w.size() < 3) return Fail("rules class <n> | rules options <35 digits>");
        if (w[1] == "class") {
            m_.rules.classNumber = static_cast<uint8_t>(std::stoi(w[2]));
            return true;
        }
        // The exact length is checked first, so the loop below can index a digit for every option.
        if (w[1] != "options" || w[2].size() != static_cast<size_t>(kRuleCount))
            return Fail("35 option digits");
        for (int i = 0; i < kRuleCount; ++i) m_.rules.options[i] = static_cast<uint8_t>(w[2][i] - '0');
        // A fourth word may give the class on the same line as the options.
        if (w.size() > 3) m_.rules.classNumber = static_cast<uint8_t>(std::stoi(w[3]));
        return true;
    }

    bool Text(const std::string& line, const std::vector<std::string>& w) {
        if (w.size() < 2) return Fail("text <field> <text>");
        for (const BriefingField& f : kBriefingFields) {
            if (w[1] != f.key) continue;
            // The text comes from the raw line, since Split would break it at spaces and take
            // "a=b" for an option. Unescape must run before the conversion: the second byte of a
            // Shift-JIS character can equal a backslash.
            m_.SetBriefingText(f.offset, f.width, Sjis(Unescape(Rest(line, 2))));
            // Giving an ending title is what switches the ending on.
            if (f.offset == kBriefEndingTitle) m_.briefing[kBriefHasEnding] = 1;
            return true;
        }
        return Fail("no briefing field " + w[1]);
    }

    // True means the line was handled, blank or a comment. Words are fetched with at() and numbers
    // with stoi, so a missing word or a bad number throws and the handler at the end reports both.
    bool Statement(std::istream& in, const std::string& line) {
        std::vector<std::string> w;
        std::map<std::string, std::string> o;
        if (line.empty() || line[0] == '#') return true;
        Split(line, w, o);
        if (w.empty()) return true;
        const std::string& k = w[0];
        try {
            if (k == "version") return (m_.version = std::stoi(w.at(1))) >= 1 && m_.version <= 6;
            if (k == "size") {
                // Both limits apply: 128 x 128 is exactly 16384 and passes, while 255 x 255 is
                // 65025 and does not.
                const int cw = std::stoi(w.at(1)), ch = std::stoi(w.at(2));
                if (cw < 1 || ch < 1 || cw > 255 || ch > 255 || cw * ch > kScenarioMaxHexes)
                    return Fail("size: 1-255 each, at most 16384 hexes");
                m_.SetSize(cw, ch);
                return true;
            }
            if (k == "name") return m_.SetMapName(Sjis(Rest(line, 1))), true;
            if (k == "turns") return m_.SetTurnLimit(std::stoi(w.at(1))), true;
            if (k == "difficulty")
                return m_.mapHeader[kHeaderDifficulty] = static_cast<uint8_t>(std::stoi(w.at(1))), true;
            if (k == "winner") return m_.mapHeader[529] = static_cast<uint8_t>(std::stoi(w.at(1))), true;
            if (k == "style") {
                m_.mapHeader[527] = static_cast<uint8_t>(std::stoi(w.at(1)));
                m_.mapHeader[528] = static_cast<uint8_t>(std::stoi(w.at(2)));
                return true;
            }
            if (k == "legend") {
                const int t = FindLand(w.at(2));
                if (t < 0 || w[1].size() != 1) return Fail("legend <char> <terrain name>");
                legend_[w[1][0]] = t;
                return true;
            }
            if (k == "map" || k == "owners") {
                // The size statement creates the cells that Grid writes into, so without it there
                // is nothing to fill.
                if (m_.cells.empty()) return Fail("size comes first");
                return Grid(in, k == "owners");
            }
            if (k == "missile") {
                const int col = std::stoi(w.at(1)), row = std::stoi(w.at(2)), weapon = FindWeapon(w.at(3));
                if (weapon < 0 || col >= m_.Width() || row >= m_.Height())
                    return Fail("missile <col> <row> <weapon>");
                constexpr int kMissileType = 34;
                if (master_.GetWeapon(weapon).weaponType != kMissileType)
                    return Fail("missile names no missile");
                if (Num(o, "stock", 2) < 1) return Fail("a missile base stocks at least one missile");
                BRPCScenarioCell& c = m_.Cell(col, row);
                // Stored as index + 1, like the cargo slots, so weapon 0 can be told from a cell
                // without a missile.
                c.missileWeapon = static_cast<uint16_t>(weapon + 1);
                c.missileReload = static_cast<uint8_t>(Num(o, "reload", 3));
                c.missileStock = static_cast<uint8_t>(Num(o, "stock", 2));
                return true;
            }
            if (k == "country") return Country(w, o);
            if (k == "unit") return Unit(w, o);
            if (k == "place") {
                BRPCPlace p;
                // Clears the whole record, so the name ends in a zero and the bytes after it are
                // defined when the record is written.
                std::memset(static_cast<void*>(&p), 0, sizeof p);
                p.col = static_cast<uint8_t>(std::stoi(w.at(1)));
                p.row = static_cast<uint8_t>(std::stoi(w.at(2)));
                p.objective = static_cast<uint8_t>(std::stoi(w.at(3)));
                const std::string n = Sjis(Rest(line, 4));
                std::memcpy(p.name, n.data(), std::min(n.size(), sizeof p.name - 1));
                m_.places.push_back(p);
                return true;
            }
            if (k == "civilians") return Civilians(o);
            if (k == "rules") return Rules(w);
            if (k == "text") return Text(line, w);
            if (k == "product") {
                const int c = std::stoi(w.at(1)), t = std::stoi(w.at(2));
                if (c < 0 || c >= kCountryCount || t < 0 || t >= master_.GetMasterProductTypeCount())
                    return Fail("product <country> <production type>");
                // Copies the full production type into the map, while the product= option of a
                // country sets the index alone.
                m_.productTypes[c] = master_.GetProductType(t);
                m_.countries[c].productType = static_cast<uint8_t>(t);  // the index the map settings show
                return true;
            }
        } catch (const std::exception&) {
            return Fail("bad number or missing word");
        }
        return Fail("unknown statement " + k);
    }

    const BRPCMasterData& master_;
    Map& m_;
    std::map<char, int> legend_;
    int lineNo_ = 0;
    std::string why_;
};

}  // namespace

// out is not cleared first: statements change what it already holds. On false it may contain the
// statements read before the error.
bool ParseDescription(const std::string& utf8, const BRPCMasterData& master, Map& out, std::string& error) {
    Parser p(master, out);
    return p.Run(utf8, error);
}

}  // namespace mapwriter
