/*
 * Builds the tables that fix the sheet layouts, starting from a built-in land list and replacing
 * parts of it with rows read from comma-separated text files. LoadMasterData drives it: Find picks
 * a file, ReadRows turns it into UTF-8 and splits it, and LookUp turns names in the fields into
 * indices. Weapon types have to be loaded before weapons, because a weapon's type is an index into
 * that list. The MasterData methods then derive column counts from the finished lists, with a cap
 * on each count.
 */
#include "tools/assetgen/masterdata.h"

#include <iconv.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace assetgen {

namespace {

std::string S(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// Checks lead and continuation bytes so that ToUtf8 can tell the encodings apart. n is the number
// of continuation bytes the lead byte calls for, or -1 when it cannot start a character; a
// sequence cut off by the end of the text fails too.
bool IsValidUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (n < 0 || i + n >= s.size()) return false;
        for (int k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n + 1;
    }
    return true;
}

int Number(const std::vector<std::string>& f, size_t i) { return i < f.size() ? std::atoi(f[i].c_str()) : 0; }
std::string Field(const std::vector<std::string>& f, size_t i) { return i < f.size() ? f[i] : std::string(); }

// Position of the first equal name, or none when there is no match; with duplicate names the first
// wins.
int LookUp(const std::vector<std::string>& names, const std::string& s, int none) {
    auto it = std::find(names.begin(), names.end(), s);
    return it == names.end() ? none : static_cast<int>(it - names.begin());
}

// A missing file, including the empty path from Find, gives no rows, which LoadMasterData takes as
// a sign to keep the defaults. Rows with an empty first field are dropped, so callers may read
// f[0] without a check.
std::vector<std::vector<std::string>> ReadRows(const std::filesystem::path& path) {
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path, std::ios::binary);
    if (!in) return rows;
    std::stringstream buffer;
    buffer << in.rdbuf();
    // The encoding is decided once for the whole file, not line by line.
    std::istringstream text(ToUtf8(buffer.str()));
    std::string line;
    while (std::getline(text, line)) {
        auto fields = SplitCsv(line);
        if (fields.empty() || fields[0].empty()) continue;
        rows.push_back(std::move(fields));
    }
    return rows;
}

std::filesystem::path Find(const std::filesystem::path& dir, const char* stem) {
    for (const char* ext : {".dat", ".csv", ".txt"}) {
        auto p = dir / (std::string(stem) + ext);
        if (std::filesystem::is_regular_file(p)) return p;
    }
    return {};
}

}  // namespace

// Empty fields keep their place, so column numbers stay right: "a,,b" gives three fields and "a,"
// gives two. An empty line gives none.
std::vector<std::string> SplitCsv(const std::string& line) {
    std::vector<std::string> out;
    std::string s = line;
    if (!s.empty() && s.back() == '\r') s.pop_back();
    if (s.empty()) return out;
    size_t start = 0;
    while (true) {
        size_t comma = s.find(',', start);
        out.push_back(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

std::string ToUtf8(const std::string& bytes) {
    if (IsValidUtf8(bytes)) return bytes;
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return bytes;
    // A CP932 byte grows to three UTF-8 bytes at worst (a half-width kana), so this leaves room
    // for the whole text.
    std::string out(bytes.size() * 3 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size(), outLeft = out.size();
    char* dst = out.data();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1)) {
            if (outLeft == 0) break;
            *dst++ = '?';  // an unconvertible byte: keep going
            --outLeft;
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

// The position in this list is the terrain kind, so the order must match the table in ArtForLand
// and the kind numbers used in comparisons.
const std::vector<std::string>& TerrainKindNames() {
    static const std::vector<std::string> names = {
        S(u8"基本地形"), S(u8"河川"), S(u8"深い河"),       S(u8"凍結河川"), S(u8"雪原"),
        S(u8"浅瀬"),     S(u8"海"),   S(u8"トーチカ"),     S(u8"荒地"),     S(u8"道路"),
        S(u8"建物"),     S(u8"首都"), S(u8"大都市"),       S(u8"中都市"),   S(u8"小都市"),
        S(u8"空港"),     S(u8"港"),   S(u8"工場"),         S(u8"基地"),     S(u8"橋"),
        S(u8"油田"),     S(u8"原発"), S(u8"ミサイル基地"), S(u8"兵器工場"), S(u8"ダム"),
        S(u8"トンネル"), S(u8"要塞")};
    return names;
}

MasterData DefaultMasterData() {
    // The shipped land.dat's numbering (data/land.dat): one picture numbering across terrain and
    // buildings. Rivers draw picture 1 (plain ground under the river layer), the frozen river the
    // snowfield's picture, and the bridge owns three consecutive numbers, one per axis.
    struct Row {
        const char8_t* name;
        int kind, picture, colour;
    };
    static const Row rows[] = {
        {u8"平地", 0, 0, 0},        {u8"森林", 0, 2, 1},
        {u8"丘陵", 0, 3, 2},        {u8"山岳", 0, 4, 3},
        {u8"雪山岳", 0, 5, 4},      {u8"湿地", 0, 6, 5},
        {u8"河川", 1, 1, 6},        {u8"深い河", 2, 1, 7},
        {u8"凍結河川", 3, 7, 8},    {u8"雪原", 4, 7, 9},
        {u8"浅瀬", 5, 8, 10},       {u8"海", 6, 9, 11},
        {u8"トーチカ", 7, 10, 12},  {u8"荒地", 8, 11, 13},
        {u8"道路", 9, 12, 14},      {u8"建物", 10, 13, 15},
        {u8"首都", 11, 14, 16},     {u8"大都市", 12, 15, 17},
        {u8"中都市", 13, 16, 18},   {u8"小都市", 14, 17, 19},
        {u8"空港", 15, 18, 20},     {u8"港", 16, 19, 21},
        {u8"工場", 17, 20, 22},     {u8"基地", 18, 21, 23},
        {u8"橋", 19, 22, 24},       {u8"油田", 20, 25, 25},
        {u8"原発", 21, 26, 26},     {u8"ミサイル基地", 22, 27, 27},
        {u8"兵器工場", 23, 28, 28}, {u8"ダム", 24, 29, 29},
        {u8"トンネル", 25, 30, 30}, {u8"要塞", 26, 31, 31},
    };
    MasterData m;
    // Row lists picture before colour while LandInfo has them the other way round, hence the swap.
    for (const Row& r : rows) m.lands.push_back({S(r.name), r.kind, r.colour, r.picture});
    for (int i = 0; i < kWeaponTypes; ++i) m.weaponTypes.push_back("");
    return m;
}

MasterData LoadMasterData(const std::filesystem::path& dir) {
    MasterData m = DefaultMasterData();
    if (dir.empty()) return m;
    if (auto rows = ReadRows(Find(dir, "land")); !rows.empty()) {
        m.lands.clear();
        // An unknown kind name becomes kind 0, and short rows or negative numbers give 0.
        for (const auto& f : rows)
            m.lands.push_back({f[0], std::max(0, LookUp(TerrainKindNames(), Field(f, 2), 0)),
                               std::max(0, Number(f, 68)), std::max(0, Number(f, 69))});
        m.landsFromFile = true;
    }
    if (auto rows = ReadRows(Find(dir, "wtype")); !rows.empty()) {
        m.weaponTypes.clear();
        for (const auto& f : rows) m.weaponTypes.push_back(f[0]);
        while (m.weaponTypes.size() < kWeaponTypes) m.weaponTypes.push_back("");
    }
    if (auto rows = ReadRows(Find(dir, "weapon")); !rows.empty()) {
        static const std::vector<std::string> layers = {S(u8"高空"), S(u8"低空"), S(u8"地上"), S(u8"海上"),
                                                        S(u8"海中")};
        for (const auto& f : rows) {
            WeaponInfo w;
            w.name = f[0];
            w.layer = std::max(0, LookUp(layers, Field(f, 3), 0));
            // Without a wtype file the names are blank, so a named type finds no match and becomes
            // 0.
            w.weaponType = std::max(0, LookUp(m.weaponTypes, Field(f, 6), 0));
            w.icon = std::clamp(Number(f, 192), 0, 999);
            w.icon16 = std::clamp(Number(f, 193), 0, 999);
            w.picture = std::clamp(Number(f, 189), 0, 999);
            m.weapons.push_back(w);
        }
        m.weaponsFromFile = true;
    }
    return m;
}

int MasterData::BridgePicture() const {
    for (const LandInfo& l : lands)
        if (l.kind == 19) return l.picture;
    return -1;
}

// The built-in list ends at picture 31, which gives 32; a bridge at 31 would give 34, because its
// axis pictures 32 and 33 need columns too.
int MasterData::PictureCount() const {
    int n = 1;
    for (const LandInfo& l : lands) n = std::max(n, l.picture + 1);
    if (int b = BridgePicture(); b >= 0) n = std::max(n, b + 3);
    return std::min(n, 1024);
}

int MasterData::MiniMapColumns() const {
    int n = PictureCount();
    for (const LandInfo& l : lands) n = std::max(n, l.miniMapColour + 1);
    return std::min(n, 1024);
}

// Icon 100 is the first civilian picture, so 112 needs 112 - 99 = 13 pictures; the clamp to 999 on
// loading matches the cap of 900.
int MasterData::CivilianPictureCount() const {
    int n = 8;
    for (const WeaponInfo& w : weapons)
        for (int p : {w.icon, w.icon16})
            if (p >= 100) n = std::max(n, p - 99);
    return std::min(n, 900);
}

}  // namespace assetgen
