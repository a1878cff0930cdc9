/*
 * Builds the game's fonts and shared pictures and hands them out by index. CreateFonts and
 * LoadSharedBitmaps each rebuild one vector in table order, so a position in the table is the
 * number for GetFont or GetSharedBitmap. The provider owns the objects, and callers borrow raw
 * pointers that end with the next load or free. ActivateMainWindow stands apart and shares no
 * state with the provider.
 */
#include "game/gameresources.h"

#include "framework/bitmap.h"
#include "framework/error.h"
#include "framework/font.h"
#include "w32/sys/kernel.h"
#include "w32/wm/wm.h"

const BRPCFontSpec kGameFonts[kGameFontCount] = {
    {"ＭＳ ゴシック", 16, 400}, {"ＭＳ ゴシック", 16, 700}, {"ＭＳ ゴシック", 14, 400},
    {"ＭＳ ゴシック", 14, 700}, {"ＭＳ ゴシック", 12, 400}, {"ＭＳ ゴシック", 12, 700},
    {"ＭＳ ゴシック", 10, 400},
};

// The position is the picture's number: hq1.bmp stands at 3, so GetSharedBitmap(3) gives it once
// this table is loaded. Reordering the names changes what callers draw.
const char* const kSharedBitmapNames[kSharedBitmapCount] = {
    "land32_base.bmp", "land32_build.bmp", "category.bmp", "hq1.bmp",   "hq2.bmp",       "hqc1.bmp",
    "hqc2.bmp",        "unit32.bmp",       "minkan32.bmp", "exnum.bmp", "panel_btn.bmp",
};

BRPCFileResourceProvider::BRPCFileResourceProvider() = default;
BRPCFileResourceProvider::~BRPCFileResourceProvider() {
    FreeSharedBitmaps();
    FreeFonts();
}

void BRPCFileResourceProvider::CreateFonts(const BRPCFontSpec* specs, int count) {
    fonts_.clear();
    for (int i = 0; i < count; ++i) {
        auto font = std::make_unique<kwCFont>();
        font->Create(specs[i].height, specs[i].weight, specs[i].face);
        fonts_.push_back(std::move(font));
    }
}

void BRPCFileResourceProvider::LoadSharedBitmaps(const std::string& folder, const char* const* names,
                                                 int count) {
    std::string prefix = folder;
    // A separator is added only where one is needed: "pic" becomes "pic\", while "pic/" stays as
    // it is. An empty folder stays empty, so the bare file names are used.
    if (!prefix.empty() && prefix.back() != '\\' && prefix.back() != '/') prefix += '\\';
    bitmaps_.clear();
    for (int i = 0; i < count; ++i) {
        auto bitmap = std::make_unique<kwCBitmap>();
        try {
            bitmap->LoadFile((prefix + names[i]).c_str());
        } catch (kwCError* error) {
            // Nothing half-loaded stays behind; the error goes on to end the start-up.
            bitmaps_.clear();
            // The bare throw passes on the same error pointer, so it must not be deleted here.
            error->Show(nullptr, nullptr);
            throw;
        }
        bitmaps_.push_back(std::move(bitmap));
    }
}

kwCFont* BRPCFileResourceProvider::GetFont(int i) const {
    // The range test also covers the time before a load and after a free, when the vector is
    // empty.
    return i >= 0 && i < static_cast<int>(fonts_.size()) ? fonts_[i].get() : nullptr;
}

kwCBitmap* BRPCFileResourceProvider::GetSharedBitmap(int i) const {
    return i >= 0 && i < static_cast<int>(bitmaps_.size()) ? bitmaps_[i].get() : nullptr;
}

void BRPCFileResourceProvider::FreeSharedBitmaps() { bitmaps_.clear(); }
void BRPCFileResourceProvider::FreeFonts() { fonts_.clear(); }

namespace {
constexpr const char* kMainWindowClass = "BRWXQ5_MAINWINDOW_CNAME";
// Five rounds of at most 1000 ms each bound the wait to about five seconds.
constexpr int kActivateRounds = 5;
constexpr w32::DWORD kInputIdleWaitMs = 1000;
}  // namespace

void ActivateMainWindow() {
    for (int round = 0; round < kActivateRounds; ++round) {
        // The window is looked up afresh in each round, so one that closes during the wait ends
        // the loop.
        w32::HWND main = w32::FindWindowA(kMainWindowClass, nullptr);
        if (!main) return;
        w32::SetForegroundWindow(main);
        w32::SetFocus(main);
        // The handle is the own process; the platform waits for the program's window thread.
        if (w32::WaitForInputIdle(nullptr, kInputIdleWaitMs) != w32::WAIT_TIMEOUT) return;
    }
}
