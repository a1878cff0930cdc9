// Builds the master production-type files from their text description and the weapon list:
//   mkproduct weapon.dat wtype.dat producttype.txt out-folder
// Every input is Shift-JIS. A description line is a name followed by what the type allows:
// "*" every weapon that production types govern (available, production-type flag), "@layer"
// every such weapon of a layer, or weapon names. Writes producttype.dat and productutype.dat
// (the 20 empty user slots).

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/masterdata.h"
#include "game/textreader.h"

namespace {

bool ReadFile(const char* path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

// Writes path + ".tmp"; the caller renames it once every output is written.
bool WriteTemp(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path + ".tmp", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

// Moves every written temporary file into place, or removes them all when one write failed, so
// a failed run leaves no output and the build runs it again.
bool Commit(const std::vector<std::string>& paths, bool written) {
    std::error_code ec;
    for (const std::string& p : paths) {
        if (written) std::filesystem::rename(p + ".tmp", p, ec);
        if (!written || ec) {
            written = false;
            std::filesystem::remove(p + ".tmp", ec);
        }
    }
    return written;
}

bool Governed(const BRPCWeapon& w) { return w.available == 1 && (w.flags & kWeaponByProductType); }

// Sets the weapons one token allows; false for a token that names nothing.
bool Allow(const BRPCMasterData& m, const char* token, BRPCProductType& t) {
    bool any = false;
    for (int i = 0; i < m.GetWeaponCount(); ++i) {
        const BRPCWeapon& w = m.GetWeapon(i);
        bool take = false;
        if (std::strcmp(token, "*") == 0)
            take = Governed(w);
        else if (token[0] == '@')
            take = Governed(w) && std::strcmp(token + 1, kLayerNames[w.layer]) == 0;
        else
            take = Governed(w) && std::strcmp(token, w.name) == 0;
        if (take) {
            t.SetAllowed(i, true);
            any = true;
        }
    }
    return any;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: mkproduct weapon.dat wtype.dat producttype.txt out-folder\n");
        return 2;
    }
    std::vector<uint8_t> weapons, types, text;
    if (!ReadFile(argv[1], weapons) || !ReadFile(argv[2], types) || !ReadFile(argv[3], text)) {
        std::fprintf(stderr, "mkproduct: cannot read the inputs\n");
        return 1;
    }
    BRPCMasterData m;
    m.ReadWeaponTypes(types);
    m.ReadWeapons(weapons);

    std::vector<BRPCProductType> list;
    BRPCTextReader reader;
    reader.Assign(text);
    char line[kLineCapacity];
    int lineNumber = 0;
    while (!reader.AtEnd()) {
        reader.ReadLine(line, sizeof line);
        ++lineNumber;
        if (line[0] == '\0' || line[0] == '#') continue;
        std::vector<char*> fields;
        SplitCsvLine(line, fields);
        BRPCProductType t;
        CopyName(t.name, sizeof t.name, fields[0]);
        for (size_t i = 1; i < fields.size(); ++i) {
            if (!Allow(m, fields[i], t)) {
                std::fprintf(stderr, "mkproduct: line %d: field %zu names no weapon of production types\n",
                             lineNumber, i);
                return 1;
            }
        }
        list.push_back(t);
    }
    const std::string folder = argv[4];
    const std::vector<BRPCProductType> user(kUserProductTypeCount);
    const std::vector<std::string> outputs = {folder + "/producttype.dat", folder + "/productutype.dat"};
    const bool written = WriteTemp(outputs[0], WriteProductTypeFile(list)) &&
                         WriteTemp(outputs[1], WriteProductTypeFile(user));
    if (!Commit(outputs, written)) {
        std::fprintf(stderr, "mkproduct: cannot write the outputs\n");
        return 1;
    }
    return 0;
}
