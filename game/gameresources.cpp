#include "game/gameresources.h"

const BRPCFontSpec kGameFonts[kGameFontCount] = {
    {"ＭＳ ゴシック", 16, 400}, {"ＭＳ ゴシック", 16, 700}, {"ＭＳ ゴシック", 14, 400},
    {"ＭＳ ゴシック", 14, 700}, {"ＭＳ ゴシック", 12, 400}, {"ＭＳ ゴシック", 12, 700},
    {"ＭＳ ゴシック", 10, 400},
};

const char* const kSharedBitmapNames[kSharedBitmapCount] = {
    "land32_base.bmp", "land32_build.bmp", "category.bmp", "hq1.bmp",   "hq2.bmp",       "hqc1.bmp",
    "hqc2.bmp",        "unit32.bmp",       "minkan32.bmp", "exnum.bmp", "panel_btn.bmp",
};
