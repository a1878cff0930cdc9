// mapwriter: writes a map file from its text description, a damaged variant of it, or a
// campaign from map files.
//   mapwriter [--data FOLDER] [--version N] [--truncate ENTRY] [--patch ENTRY FIELD VALUE]
//             [--header-size VALUE] DESCRIPTION.txt OUT.hxm
//   mapwriter --campaign OUT.hxc TITLE STAGE.hxm...
// FIELD is offset, size or count; TITLE is UTF-8.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/datafile.h"
#include "tools/mapwriter/mapwriter.h"
#include "w32/sys/codepage.h"

namespace {

int Usage() {
    std::fprintf(
        stderr,
        "usage: mapwriter [--data FOLDER] [--version N] [--truncate ENTRY] [--patch ENTRY FIELD VALUE]\n"
        "                 [--header-size VALUE] DESCRIPTION.txt OUT.hxm\n"
        "       mapwriter --campaign OUT.hxc TITLE STAGE.hxm...\n");
    return 2;
}

// Writes the file through a temporary beside it and renames it on success, so a failed or
// interrupted run leaves no output and the build runs it again.
bool WriteOutput(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string temp = path + ".tmp";
    std::error_code ec;
    if (WriteDataFile(temp, bytes)) {
        // The temporary lies in the same folder, so the rename stays within one file system and
        // replaces an older output in one step. The error_code overload reports failure without
        // throwing.
        std::filesystem::rename(temp, path, ec);
        if (!ec) return true;
    }
    // Reached when the write or the rename failed. A temporary that does not exist is no error
    // here, and the result is ignored because the run has failed already.
    std::filesystem::remove(temp, ec);
    return false;
}

int Campaign(int argc, char** argv) {
    // The output, the title and at least one stage must follow --campaign, which makes five
    // arguments with the program name.
    if (argc < 5) return Usage();
    std::vector<std::vector<uint8_t>> stages;
    // All stages are read before the output is written, so an unreadable one leaves an existing
    // campaign file as it was. They are stored in command-line order.
    for (int i = 4; i < argc; ++i) {
        std::vector<uint8_t> s;
        if (!ReadDataFile(argv[i], s)) return std::fprintf(stderr, "cannot read %s\n", argv[i]), 1;
        stages.push_back(std::move(s));
    }
    if (!WriteOutput(argv[2], mapwriter::WriteCampaign(w32::cp::FromUtf8(argv[3]), stages)))
        return std::fprintf(stderr, "cannot write %s\n", argv[2]), 1;
    return 0;
}

// Leaves f unchanged when the word is unknown.
bool Field(const std::string& s, mapwriter::EntryField& f) {
    if (s == "offset")
        f = mapwriter::EntryField::kOffset;
    else if (s == "size")
        f = mapwriter::EntryField::kSize;
    else if (s == "count")
        f = mapwriter::EntryField::kCount;
    else
        return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The campaign form is recognised by the first argument alone; its remaining arguments are
    // positional.
    if (argc > 1 && std::string(argv[1]) == "--campaign") return Campaign(argc, argv);
    std::string data = ".", in, out;
    // Entry 0 is a valid choice, so -1 stands for "not asked for". For the version, 0 means
    // keeping the one from the description.
    int version = 0, truncate = -1, patchEntry = -1;
    long headerSize = -1;
    uint32_t patchValue = 0;
    mapwriter::EntryField patchField = mapwriter::EntryField::kSize;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Steps i past the value it returns. At the end of the arguments it gives an empty string,
        // which the number options read as 0.
        auto next = [&]() { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--data")
            data = next();
        else if (a == "--version")
            version = std::atoi(next().c_str());
        else if (a == "--truncate")
            truncate = std::atoi(next().c_str());
        else if (a == "--header-size")
            headerSize = std::atol(next().c_str());
        else if (a == "--patch") {
            // Three separate statements fix the order in which next() takes the entry, field and
            // value. Base 0 lets the value be written in hexadecimal, as 0x10.
            patchEntry = std::atoi(next().c_str());
            if (!Field(next(), patchField)) return Usage();
            patchValue = static_cast<uint32_t>(std::strtoul(next().c_str(), nullptr, 0));
        } else if (in.empty())
            in = a;
        else if (out.empty())
            out = a;
        else
            return Usage();
    }
    if (in.empty() || out.empty()) return Usage();
    BRPCMasterData master;
    std::string error;
    if (!mapwriter::LoadMaster(data, master, error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
    // Binary mode hands the bytes over unchanged; the parser removes the '\r' of line ends itself.
    std::ifstream f(in, std::ios::binary);
    if (!f) return std::fprintf(stderr, "cannot read %s\n", in.c_str()), 1;
    std::stringstream text;
    text << f.rdbuf();
    mapwriter::Map map;
    if (!mapwriter::ParseDescription(text.str(), master, map, error))
        return std::fprintf(stderr, "%s: %s\n", in.c_str(), error.c_str()), 1;
    // Applied after parsing, so the option wins over a version statement in the text.
    if (version) map.version = version;
    std::vector<uint8_t> bytes = mapwriter::WriteScenario(map);
    // The changes build on one another: the cut comes first, the patch then works on the shortened
    // file, and the header size is set last.
    if (truncate >= 0) bytes = mapwriter::TruncateAtEntry(bytes, truncate);
    if (patchEntry >= 0) bytes = mapwriter::PatchEntry(bytes, patchEntry, patchField, patchValue);
    if (headerSize >= 0) bytes = mapwriter::PatchHeaderSize(bytes, static_cast<uint32_t>(headerSize));
    if (!WriteOutput(out, bytes)) return std::fprintf(stderr, "cannot write %s\n", out.c_str()), 1;
    return 0;
}
