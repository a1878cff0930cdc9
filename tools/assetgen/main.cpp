// assetgen OUTPUT_DIR [--data DATA_DIR] [--stamp FILE]: writes every generated asset of the
// program folder. The same inputs always give the same bytes.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/assetgen/generator.h"
#include "tools/assetgen/terrain_art.h"

int main(int argc, char** argv) {
    std::string outDir, dataDir, stamp;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc)
            dataDir = argv[++i];
        else if (std::strcmp(argv[i], "--stamp") == 0 && i + 1 < argc)
            stamp = argv[++i];
        else
            outDir = argv[i];
    }
    if (outDir.empty()) {
        std::fprintf(stderr, "usage: assetgen OUTPUT_DIR [--data DATA_DIR] [--stamp FILE]\n");
        return 2;
    }
    assetgen::Context ctx{assetgen::LoadMasterData(dataDir)};
    for (const auto& p : assetgen::CheckPictures(ctx.data))
        std::fprintf(stderr, "assetgen: land: %s\n", p.c_str());
    assetgen::Output out(outDir);
    std::vector<std::string> errors;
    if (!assetgen::RunAll(ctx, out, errors)) {
        for (const auto& e : errors) std::fprintf(stderr, "assetgen: %s\n", e.c_str());
        return 1;
    }
    // The stamp tells the build that the whole set is written: it goes in place last, by rename.
    if (!stamp.empty()) {
        const std::string temp = stamp + ".tmp";
        {
            std::ofstream s(temp, std::ios::trunc);
            for (const auto& f : out.Written()) s << f << '\n';
            s.close();
            if (!s) return std::fprintf(stderr, "assetgen: cannot write %s\n", stamp.c_str()), 1;
        }
        std::error_code ec;
        std::filesystem::rename(temp, stamp, ec);
        if (ec) return std::fprintf(stderr, "assetgen: cannot write %s\n", stamp.c_str()), 1;
    }
    return 0;
}
