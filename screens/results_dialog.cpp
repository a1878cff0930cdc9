/*
 * Runs the end-of-game report as a paged dialog over an off-screen display. Each page is drawn
 * once into the back buffer by DrawPage, and painting then presents that buffer. The timers
 * animate what follows: the graphs are uncovered from left to right, the roster scrolls through a
 * strip image, and the end page fades into the staff roll. NextPage and PreviousPage stop the
 * roster and staff timers of the page they leave before changing the page number, while DrawPage
 * stops the reveal timer itself. Without a display the pages, timers and buttons still advance,
 * but nothing is shown.
 */
#include "screens/results_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/bitmapbutton.h"
#include "framework/dc.h"
#include "framework/error.h"
#include "framework/sound.h"
#include "game/game.h"
#include "game/hexgeometry.h"
#include "game/textreader.h"
#include "game/troop.h"
#include "screens/results_graph.h"
#include "screens/screen_util.h"
#include "w32/sys/clock.h"
#include "w32/ui/dialog.h"
#include "windows/countryinfo.h"
#include "windows/main_services.h"

using namespace w32;

namespace {

constexpr int kWidth = 640, kHeight = 520;
constexpr COLORREF kWhite = PALETTERGB(255, 255, 255);
constexpr int kCategoryPicture = 2;  // shared pictures of the game object

// The static local makes the registration run once per process, however many reports are opened.
void RegisterTemplate() {
    static const bool done = [] {
        DialogTemplate t;
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
        t.caption = "戦果報告";
        RegisterDialogTemplate(117, t);
        return true;
    }();
    (void)done;
}

// A memory DC with a bitmap selected for the DC's life.
// The back buffer's (screen < 0: an image's) DC while it lives.
class DisplayDC {
public:
    // A negative image number chooses the back buffer. The DC can come back null, so users test
    // get() before they draw.
    DisplayDC(kwCDisplay& d, int image) : display(d), image(image) {
        dc = image < 0 ? d.GetBackBufferDC(0) : d.GetImageDC(image);
    }
    // The release has to match the way the DC was obtained, hence the second test of the image
    // number. A DC that was not obtained is not released.
    ~DisplayDC() {
        if (!dc) return;
        if (image < 0)
            display.ReleaseBackBufferDC(0, dc);
        else
            display.ReleaseImageDC(image, dc);
    }
    HDC get() const { return dc; }

private:
    kwCDisplay& display;
    int image;
    HDC dc = nullptr;
};

// A null font leaves the DC's current font in use. DT_NOPREFIX matters for names from map and game
// data, because an ampersand in them would otherwise be drawn as an underline.
void PutText(HDC dc, const char* text, RECT box, HFONT font, UINT format) {
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kWhite);
    DrawTextA(dc, text, -1, &box, format | DT_NOPREFIX | DT_SINGLELINE);
    // The previous font goes back so that the DC is not released with the passed font still
    // selected.
    if (old) SelectObject(dc, old);
}

// Gives the caller ownership of the picture, or null when loading failed, so each caller has to
// test the result.
std::unique_ptr<kwCBitmap> LoadPicture(const std::string& path) {
    auto b = std::make_unique<kwCBitmap>();
    try {
        b->LoadFile(path.c_str());
        return b;
    } catch (kwCError* e) {
        delete e;  // a missing picture leaves its part undrawn
        return nullptr;
    }
}

// The blend of one pixel of a 16- or 32-bit format, channel by channel.
uint32_t FadePixel(uint32_t a, uint32_t b, const dd::LockedSurface& f, int step) {
    // Bits outside the three channels are taken from the first pixel, and the channels are then
    // filled in one at a time.
    uint32_t out = a & ~(f.redMask | f.greenMask | f.blueMask);
    for (uint32_t mask : {f.redMask, f.greenMask, f.blueMask}) {
        if (!mask) continue;
        // The shift brings the channel down to bit 0 so that the blend works on plain numbers. For
        // a mask of 0x07E0 the shift is 5 and the channel runs from 0 to 63. The zero mask is
        // skipped above because this loop would not end on it.
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        const uint32_t ca = (a & mask) >> shift, cb = (b & mask) >> shift;
        out |= (ResultFadeChannel(ca, cb, step) << shift) & mask;
    }
    return out;
}

struct StatisticPage {
    const char* title;
    int kind;
};
// The order is the page order: entry 0 is shown on page 1 and entry 6 on page 7, as
// DrawStatisticPage indexes with page - 1.
constexpr StatisticPage kStatisticPages[7] = {
    {"領土数：数", kHistBuildings},   {"収入：資金", kHistIncome},  {"戦力数：部隊数", kHistUnits},
    {"戦力価値：価格", kHistForce},   {"撃破数：機数", kHistKills}, {"損害数：機数", kHistLosses},
    {"被害額：価格", kHistValueLost},
};

}  // namespace

// ---- Display ---------------------------------------------------------------------------------

BRPCResultDisplay::BRPCResultDisplay(HWND window, const std::string& bmpFolder) : kwCDisplay(window, 0) {
    auto guard = Guard();
    CreateScreen(window, 0, kWidth, kHeight, kWidth, kHeight);
    if (HDC dc = GetBackBufferDC(0)) {
        kwCDC(dc).FillRect(0, 0, kWidth, kHeight, RGB(0, 0, 0));
        ReleaseBackBufferDC(0, dc);
    }
    struct {
        const char* file;
        int id;
        bool keyed;
    } const pictures[] = {{"end_bg3.bmp", kVictoryImage, false},
                          {"end_bg4.bmp", kStaffBackImage, false},
                          {"staff.bmp", kStaffImage, true},
                          {"creditlogo.bmp", kLogoImage, true}};
    for (const auto& p : pictures) {
        const std::string path = bmpFolder + p.file;
        // Each picture has its own try block, so one that fails to load does not keep the
        // following ones from being added.
        try {
            if (p.keyed)
                AddImageKeyed(path.c_str(), p.id, RGB(0, 0, 0));
            else
                AddImage(path.c_str(), p.id);
        } catch (kwCError* e) {
            delete e;  // a missing picture leaves its part of the staff roll undrawn
        }
    }
    // The strip is two roster blocks of 400 pixels high: the upper half is scrolling out while the
    // lower half scrolls in.
    AddBlankImage(kStripImage, 592, 800);
}

BRPCResultDisplay::~BRPCResultDisplay() {
    auto guard = Guard();
    for (int id : {kStripImage, kVictoryImage, kStaffBackImage, kStaffImage, kLogoImage}) RemoveImage(id);
}

bool BRPCResultDisplay::CrossFade(int step) {
    // StaffRollStep already holds a guard when it calls this, so the guard has to allow nesting on
    // the same thread.
    auto guard = Guard();
    kwCScreen* screen = GetScreen();
    const int ia = FindImage(kVictoryImage), ib = FindImage(kStaffBackImage);
    // An image that failed to load has no index, and the fade is then refused before anything is
    // locked.
    if (!screen || ia < 0 || ib < 0) return false;
    const RECT all{0, 0, kWidth, kHeight};
    dd::LockedSurface ld, la, lb;
    // Each lock is tried only if the one before it succeeded, so okB implies okA and okA implies
    // okD. The unlocking below relies on this and runs in reverse order.
    const bool okD = screen->LockBackBuffer(&all, &ld) == dd::DD_OK;
    const bool okA = okD && GetImage(ia)->Lock(&all, &la) == dd::DD_OK;
    const bool okB = okA && GetImage(ib)->Lock(&all, &lb) == dd::DD_OK;
    bool drawn = false;
    const DWORD depth = la.bitCount;
    // All three surfaces must have the same depth, because the pixels are combined without any
    // conversion between formats.
    if (okB && ld.bitCount == depth && lb.bitCount == depth && (depth == 16 || depth == 24 || depth == 32)) {
        const int bytes = static_cast<int>(depth / 8);
        // The pictures may be smaller than the page. Limiting the loop to the smallest size keeps
        // it from reading past their rows, and the rest of the back buffer stays as it was.
        const int w = std::min<int>({kWidth, static_cast<int>(la.width), static_cast<int>(lb.width)});
        const int h = std::min<int>({kHeight, static_cast<int>(la.height), static_cast<int>(lb.height)});
        for (int y = 0; y < h; ++y) {
            // Rows are found through each surface's own pitch, as a row in memory may be longer
            // than its visible pixels.
            uint8_t* d = static_cast<uint8_t*>(ld.bits) + y * ld.pitch;
            const uint8_t* pa = static_cast<const uint8_t*>(la.bits) + y * la.pitch;
            const uint8_t* pb = static_cast<const uint8_t*>(lb.bits) + y * lb.pitch;
            if (depth == 24) {
                // At 24 bits each channel is a whole byte, so the row is blended as 3 * w separate
                // bytes without masks.
                for (int i = 0; i < 3 * w; ++i)
                    d[i] = static_cast<uint8_t>(ResultFadeChannel(pa[i], pb[i], step));
                continue;
            }
            for (int x = 0; x < w; ++x) {
                // The values start at zero because a 16-bit pixel fills only two of the four
                // bytes. Copying with memcpy also avoids unaligned access.
                uint32_t va = 0, vb = 0, vd = 0;
                std::memcpy(&va, pa + bytes * x, bytes);
                std::memcpy(&vb, pb + bytes * x, bytes);
                std::memcpy(&vd, d + bytes * x, bytes);
                const uint32_t channels = la.redMask | la.greenMask | la.blueMask;
                // Only channel bits are replaced; the other bits of the back buffer's pixel are
                // kept. The masks of the first image are used for all three surfaces.
                const uint32_t v = (vd & ~channels) | (FadePixel(va, vb, la, step) & channels);
                std::memcpy(d + bytes * x, &v, bytes);
            }
        }
        drawn = true;
    }
    if (okB) GetImage(ib)->Unlock();
    if (okA) GetImage(ia)->Unlock();
    if (okD) screen->UnlockBackBuffer();
    return drawn;
}

// ---- Dialog ----------------------------------------------------------------------------------

BRPCResultDialog::BRPCResultDialog(kwCWindow* parent, BRPCGame& game, BRPCMainServices& services)
    : kwCDialog(MAKEINTRESOURCEA(117), parent), game(game), services(services) {
    // The base class has already been given id 117, so the template must be registered before the
    // dialog is opened.
    RegisterTemplate();
    defeat = game.IsUserCountryPlaying() ? 0 : 1;
    // The roster is built only after a victory in a campaign with no further scenario. Otherwise
    // rosterLength stays 0, which tells the page stepping that there is no roster page.
    if (game.IsCampaign() && !defeat && !game.HasNextCampaignScenario()) {
        roster = BuildCampaignRoster(game);
        if (!roster.empty()) {
            rosterLength = RosterLength(roster.size());
            rosterTitles = LoadPicture(BmpPath("end_campt.bmp"));
        }
    }
}

BRPCResultDialog::~BRPCResultDialog() = default;

std::string BRPCResultDialog::BmpPath(const char* file) const {
    std::string path;
    MakeDataPath(path, game.GetProgramFolder(), file, 2);
    return path;
}

int BRPCResultDialog::OnInitDialog() {
    int w = 0, h = 0;
    WindowSizeForClient(hwnd, kWidth, kHeight, w, h);
    int x = 0, y = 0;
    CentreOnClient(GetParent(hwnd), w, h, x, y);
    MoveInWorkArea(x, y, w, h, false, 1);
    try {
        display = std::make_unique<BRPCResultDisplay>(hwnd, BmpPath(""));
        // The display is positioned in screen coordinates, so the client area's corner is
        // converted first. WM_MOVE repeats this whenever the window moves.
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        display->MoveScreen(origin.x, origin.y);
    } catch (kwCError* e) {
        delete e;  // no display: the pages stay black, the buttons still work
        display.reset();
    }
    // k counts only the countries that took part, so their buttons stand without gaps. If
    // countries 2 and 5 played, their buttons are at x 71 and 89, while their ids and bits in
    // shown still follow the country number.
    int k = 0;
    for (int c = 0; c < kCountryCount; ++c) {
        const int player = game.GetCountry(c).player;
        if (player != 1 && player != 2) continue;
        toggles[c] = new kwCColorMarkBtn(this, c, kToggleId + c, 71 + 18 * k++, 480);
        shown |= static_cast<uint8_t>(1 << c);
    }
    // This comes after the toggles are created because DrawPage also hides them on page 0.
    DrawPage();
    new kwCEndBtn(this, 1, kNextId, 544, 480);
    // This button shares its place with the next button. NextPage and PreviousPage swap their
    // visibility so that one of them shows at a time.
    auto* last = new kwCEndBtn(this, 2, kLastId, 544, 480);
    ShowWindow(last->GetHandle(), SW_HIDE);
    auto* previous = new kwCEndBtn(this, 0, kPreviousId, 440, 480);
    EnableWindow(previous->GetHandle(), FALSE);
    services.RequestBgm(defeat ? 10 : 9, true);
    return 1;
}

// Setting an id that is already running replaces its interval, so a caller can change the speed
// without stopping the timer first. The bit at position id in timers records that it runs.
void BRPCResultDialog::StartTimer(UINT_PTR id, UINT ms) {
    SetTimer(hwnd, id, ms, nullptr);
    timers |= 1u << id;
}

// Does nothing for a timer that is not running, so it can be called on every page change and on
// destruction.
void BRPCResultDialog::StopTimer(UINT_PTR id) {
    if (!((timers >> id) & 1)) return;
    KillTimer(hwnd, id);
    timers &= ~(1u << id);
}

void BRPCResultDialog::Present() {
    if (!display) return;
    try {
        display->Present(0);
    } catch (kwCError* e) {
        delete e;
    }
}

// Draws the current page from scratch. The reveal timer is stopped first, since leaving a
// half-revealed graph would otherwise let it copy graph columns over the next page.
void BRPCResultDialog::DrawPage() {
    StopTimer(kRevealTimer);
    if (page == 0) {
        DrawSummaryPage();
    } else if (page <= 7) {
        DrawStatisticPage();
        // The graph page starts with its axes only; the curves are ready in pagePicture and are
        // uncovered by the timer.
        revealWidth = 0;
        StartTimer(kRevealTimer, 50);
    } else if (page == kRosterPage) {
        DrawRosterBlock(true);
    } else {
        DrawEndPage();
    }
    ShowToggles(page >= 1 && page <= 7);
}

void BRPCResultDialog::ShowToggles(bool show) {
    for (int c = 0; c < kCountryCount; ++c) {
        // Countries that did not take part have no button, so their entry is null.
        if (!toggles[c]) continue;
        toggles[c]->SetLatched((shown >> c) & 1);
        ShowWindow(toggles[c]->GetHandle(), show ? SW_SHOW : SW_HIDE);
        InvalidateRect(toggles[c]->GetHandle(), nullptr, FALSE);
    }
}

void BRPCResultDialog::DrawSummaryPage() {
    pagePicture = LoadPicture(BmpPath("jinei.bmp"));
    if (!pagePicture || !display) return;
    {
        // The inner block ends the canvas before the finished picture is copied to the back buffer
        // below, as GDI lets a bitmap be selected into only one DC at a time.
        BRPCPictureCanvas dc(pagePicture.get());
        DrawCountryTableHeader(dc.Dc(), game);
        DrawCountryTableCells(dc.Dc(), game, false);
    }
    auto guard = display->Guard();
    DisplayDC back(*display, -1);
    if (!back.get()) return;
    kwCDC out(back.get());
    out.FillRect(0, 0, kWidth, kHeight, RGB(0, 0, 0));
    int size[2] = {0, 0};
    pagePicture->GetSize(size);
    out.DrawBitmap(16, 36, pagePicture->GetHandle(), RECT{0, 0, size[0], size[1]});
    const uint8_t* header = game.GetMapHeader();
    // A nonzero byte at 568 selects the name field of up to 42 bytes there; otherwise the one at
    // 530 with up to 32 bytes is used. strnlen stops at the field's end because a full field may
    // have no terminator.
    const bool longName = header[568] != 0;
    const char* from = reinterpret_cast<const char*>(header + (longName ? 568 : 530));
    const std::string name(from, strnlen(from, longName ? 42 : 32));
    HFONT font = GameFont(&game, 14, 400);
    PutText(back.get(), ("マップ名： " + name).c_str(), RECT{10, 10, 381, 24}, font, DT_LEFT);
    char turn[48];
    std::snprintf(turn, sizeof turn, "終了ターン数： %d", game.TurnState().turn);
    PutText(back.get(), turn, RECT{360, 10, 486, 24}, font, DT_LEFT);
}

void BRPCResultDialog::DrawStatisticPage() {
    const StatisticPage& p = kStatisticPages[page - 1];
    DrawStatisticGraph(p.title, p.kind);
}

// Splits the page in two: title and axes go straight to the back buffer, while the curves go into
// a separate 500 x 400 picture that CopyRevealed lays over them bit by bit.
void BRPCResultDialog::DrawStatisticGraph(const char* title, int kind) {
    std::vector<BRPCHistory> history;
    for (int t = 0; t < game.GetHistoryCount(); ++t) history.push_back(*game.GetHistory(t));
    const BRPCAxisSteps turns = TurnAxisFor(game.TurnState().turn);
    const BRPCAxisSteps values = ValueAxisFor(LargestHistoryValue(history, kind));
    if (display) {
        auto guard = display->Guard();
        DisplayDC back(*display, -1);
        if (HDC dc = back.get()) {
            kwCDC out(dc);
            out.FillRect(0, 0, kWidth, kHeight, RGB(0, 0, 0));
            HFONT small = GameFont(&game, 12, 400);
            char number[16];
            // Turn axis.
            out.DrawLine(71, 436, 570, 436, kWhite, nullptr);
            // The pixel distance between ticks on an axis 500 pixels long. With a tick of 5 and a
            // maximum of 50 it is 50, so marks stand at x 120, 170 and so on to 570. The division
            // drops fractions, and marks fall short of the end when it is not exact.
            const int dx = turns.tick * 500 / turns.maximum;
            for (int v = turns.tick, x = dx + 70; v <= turns.maximum; v += turns.tick, x += dx) {
                // Ticks at multiples of the label step get a longer mark and a number, the others
                // just a short mark.
                const bool label = v % turns.label == 0;
                out.DrawLine(x, 436, x, label ? 440 : 438, kWhite, nullptr);
                if (!label) continue;
                std::snprintf(number, sizeof number, "%d", v);
                PutText(dc, number, RECT{x - 12, 442, x + 12, 454}, small, DT_CENTER);
            }
            // Value axis.
            out.DrawLine(70, 36, 70, 436, kWhite, nullptr);
            // The same on 400 pixels, counted upwards from the base line at 436. A tick of 100
            // with a maximum of 1000 gives 40, so the first mark is at y 396 and the last at 36.
            const int dy = values.tick * 400 / values.maximum;
            for (int v = values.tick, y = 436 - dy; v <= values.maximum; v += values.tick, y -= dy) {
                const bool label = v % values.label == 0;
                out.DrawLine(label ? 66 : 68, y, 70, y, kWhite, nullptr);
                if (!label) continue;
                std::snprintf(number, sizeof number, "%d", v);
                PutText(dc, number, RECT{10, y - 6, 64, y + 6}, small, DT_RIGHT);
            }
            PutText(dc, title, RECT{100, 10, 240, 24}, GameFont(&game, 14, 400), DT_LEFT);
        }
    }
    // The old picture is dropped before the new one is made. If creating the bitmap fails,
    // pagePicture stays null and CopyRevealed draws nothing.
    pagePicture.reset();
    HDC screen = GetDC(hwnd);
    auto picture = std::make_unique<kwCBitmap>();
    picture->Create(screen, 500, 400);
    ReleaseDC(hwnd, screen);
    if (!picture->GetHandle()) return;
    BRPCPictureCanvas dc(picture.get());
    kwCDC out(dc.Dc());
    out.FillRect(0, 0, 500, 400, RGB(0, 0, 0));
    for (const BRPCGraphSegment& s : BuildGraphSegments(history, kind, shown, turns.maximum, values.maximum))
        out.DrawLine(s.x0, s.y0, s.x1, s.y1, GetCountryColor(s.country + 1), nullptr);
    // Moving the pointer hands over ownership without moving the bitmap object, so the pointer
    // given to the canvas stays good until the function ends.
    pagePicture = std::move(picture);
}

void BRPCResultDialog::CopyRevealed() {
    // A width of 0 means that nothing has been uncovered yet, as when a toggle is clicked before
    // the first timer tick.
    if (!display || !pagePicture || revealWidth <= 0) return;
    auto guard = display->Guard();
    DisplayDC back(*display, -1);
    if (back.get())
        kwCDC(back.get()).DrawBitmap(71, 36, pagePicture->GetHandle(), RECT{0, 0, revealWidth, 400});
}

void BRPCResultDialog::RevealGraph() {
    // Five columns per tick uncover the 500 columns in 100 ticks, about five seconds at 50 ms
    // each. The whole revealed part is copied again each time.
    revealWidth = std::min(revealWidth + 5, 500);
    CopyRevealed();
    const RECT graph{71, 36, 571, 436};
    InvalidateRect(hwnd, &graph, FALSE);
    if (revealWidth >= 500) StopTimer(kRevealTimer);
}

void BRPCResultDialog::NextPage() {
    if (page == 0) EnableWindow(GetDlgItem(hwnd, kPreviousId), TRUE);
    // On the end page the same button finishes the report with result 1, whereas closing the
    // window or right-clicking gives 0.
    if (page == kEndPage) {
        StopTimer(kStaffTimer);
        result = 1;
        Close();
        return;
    }
    if (page == kRosterPage) StopTimer(kRosterTimer);
    page = NextResultPage(page, rosterLength > 0);
    DrawPage();
    InvalidateRect(hwnd, nullptr, FALSE);
    if (page == kEndPage) {
        ShowWindow(GetDlgItem(hwnd, kLastId), SW_SHOW);
        ShowWindow(GetDlgItem(hwnd, kNextId), SW_HIDE);
    }
}

void BRPCResultDialog::PreviousPage() {
    if (page <= 0) return;
    if (page == kEndPage) {
        StopTimer(kStaffTimer);
        ShowWindow(GetDlgItem(hwnd, kNextId), SW_SHOW);
        ShowWindow(GetDlgItem(hwnd, kLastId), SW_HIDE);
        // The report's own music is requested again only if the staff roll had replaced it;
        // otherwise it is still the current request.
        if (musicReplaced) {
            services.RequestBgm(defeat ? 10 : 9, true);
            musicReplaced = 0;
        }
    }
    if (page == kRosterPage) StopTimer(kRosterTimer);
    page = PreviousResultPage(page, rosterLength > 0);
    DrawPage();
    InvalidateRect(hwnd, nullptr, FALSE);
    if (page == 0) EnableWindow(GetDlgItem(hwnd, kPreviousId), FALSE);
}

// ---- Roster ----------------------------------------------------------------------------------

void BRPCResultDialog::DrawRosterBlock(bool first) {
    // The first call resets the scrolling and draws the heading. Later calls only prepare the next
    // 20 lines while the scrolling goes on.
    if (first) {
        rosterCursor = -1;
        rosterPosition = 0;
        auto heading = LoadPicture(BmpPath("end_camptitle.bmp"));
        if (display) {
            auto guard = display->Guard();
            DisplayDC back(*display, -1);
            if (back.get()) {
                kwCDC out(back.get());
                out.FillRect(0, 0, kWidth, kHeight, RGB(0, 0, 0));
                if (heading) out.DrawBitmap(80, 16, heading->GetHandle(), RECT{0, 0, 480, 56});
            }
        }
    }
    if (display) {
        auto guard = display->Guard();
        DisplayDC strip(*display, BRPCResultDisplay::kStripImage);
        if (HDC dc = strip.get()) {
            kwCDC out(dc);
            if (first) {
                // With the upper half black, the first lines scroll in from below on an empty
                // area.
                out.FillRect(0, 0, 592, 800, RGB(0, 0, 0));
            } else {
                // The block just scrolled into view moves to the upper half, and the lower half is
                // cleared for new lines. The halves do not overlap, so copying within one DC is
                // sound.
                BitBlt(dc, 0, 0, 592, 400, dc, 0, 400, SRCCOPY);
                out.FillRect(0, 400, 592, 800, RGB(0, 0, 0));
            }
        }
    }
    // A cursor of -1 means start at the first entry; otherwise the block continues 20 entries on.
    rosterCursor = rosterCursor < 0 ? 0 : rosterCursor + 20;
    if (display) {
        auto guard = display->Guard();
        DisplayDC strip(*display, BRPCResultDisplay::kStripImage);
        HDC dc = strip.get();
        HFONT font = GameFont(&game, 16, 400);
        for (int i = 0; dc && i < 20; ++i) {
            const size_t at = static_cast<size_t>(rosterCursor + i);
            // The last block may have fewer than 20 entries; its remaining lines stay black.
            if (at >= roster.size()) break;
            const uint32_t e = roster[at];
            const int y = 400 + 20 * i;
            kwCDC out(dc);
            if (IsRosterHeader(e)) {
                // The high half of a header entry holds 10 * layer + row. Row 0 is an empty line,
                // and rows 1 to 3 are slices of a title 43 pixels high: 20, 20 and 3. The value 12
                // means layer 1, row 2, so its slice starts at 43 + 40 - 20 = 63.
                const int layer = static_cast<int>(e >> 16) / 10, row = static_cast<int>(e >> 16) % 10;
                if (row == 0 || !rosterTitles) continue;
                const int top = 43 * layer + 20 * row - 20;
                out.DrawBitmap(221, y, rosterTitles->GetHandle(),
                               RECT{0, top, 150, top + (row == 3 ? 3 : 20)});
                continue;
            }
            // In a troop entry the low half is the first index for GetTroop and the high half the
            // second.
            const BRPCTroop* t = game.GetTroop(static_cast<int>(e & 0xFFFF), static_cast<int>(e >> 16));
            const BRPCWeapon& w = game.TroopWeapon(*t);
            if (kwCBitmap* icons = game.GetSharedBitmap(kCategoryPicture)) {
                const int column = w.GetIconIndex(game.GetTransformWeapon(w));
                // The icon sheet has cells of 16 x 16 pixels, and the row is one more than the
                // entry's low half.
                const int row = static_cast<int>(e & 0xFFFF) + 1;
                out.DrawBitmap(0, y, icons->GetHandle(),
                               RECT{16 * column, 16 * row, 16 * column + 16, 16 * row + 16});
            }
            char name[36] = {};
            // The zeroed buffer ends the copied name with a terminator provided the troop's name
            // field is shorter than 36 bytes.
            std::memcpy(name, t->name, sizeof t->name);
            char level[32];
            std::snprintf(level, sizeof level, "Lv.%s", GetExperienceRankName(GetExperienceRank(*t)));
            PutText(dc, std::string(w.name, strnlen(w.name, sizeof w.name)).c_str(), RECT{18, y, 274, y + 16},
                    font, DT_LEFT);
            PutText(dc, name, RECT{282, y, 538, y + 16}, font, DT_LEFT);
            PutText(dc, level, RECT{546, y, 586, y + 16}, font, DT_LEFT);
        }
    }
    // Later blocks are drawn from within this timer's ticks, so only the first call starts it.
    if (first) StartTimer(kRosterTimer, 50);
}

void BRPCResultDialog::ScrollRoster() {
    ++rosterPosition;
    // Every 400 pixels the visible window has reached the lower half, and the halves are shifted.
    // Position 399 shows rows 400 to 799; at 400 the former row 401 has become row 1, so the
    // movement continues without a jump.
    if (rosterPosition % 400 == 0) DrawRosterBlock(false);
    const int p = rosterPosition % 400;
    if (display) {
        auto guard = display->Guard();
        const POINT at{24, 76};
        const RECT src{0, p + 1, 592, p + 401};
        display->DrawImage(0, &at, BRPCResultDisplay::kStripImage, &src, 0);
        Present();
    }
    if (rosterPosition >= rosterLength) {
        // Starts the roster over. The next tick raises the position to 0, which is a multiple of
        // 400, so a block is drawn, and the cursor of -1 makes it begin with the first entry.
        rosterPosition = -1;
        rosterCursor = -1;
    }
}

// ---- End page and staff roll -----------------------------------------------------------------

bool BRPCResultDialog::StaffRollArmed() const {
    // True for every victory except one in a campaign that still has a scenario to come, so single
    // games get the staff roll too.
    return !defeat && !(game.IsCampaign() && game.HasNextCampaignScenario());
}

void BRPCResultDialog::DrawEndPage() {
    // The victory picture is the same file as the display's first fade image, so the fade starts
    // from what is already on the screen.
    pagePicture = LoadPicture(BmpPath(defeat ? "end_bg2.bmp" : "end_bg3.bmp"));
    if (pagePicture && display) {
        auto guard = display->Guard();
        DisplayDC back(*display, -1);
        if (back.get())
            kwCDC(back.get()).DrawBitmap(0, 0, pagePicture->GetHandle(), RECT{0, 0, kWidth, kHeight});
    }
    if (StaffRollArmed()) {
        staffPhase = 0;
        staffCounter = 0;
        StartTimer(kStaffTimer, 5000);
    }
}

// Phase 0 fades through steps 1 to 16, phase 1 scrolls the credits and phase 2 is the finished
// state. The counter is restarted between the first two.
void BRPCResultDialog::StaffRollStep() {
    if (staffPhase == 0) {
        // Step 16 stays up for one more tick before the scrolling begins at its faster interval.
        if (staffCounter >= 16) {
            staffPhase = 1;
            staffCounter = 0;
            StartTimer(kStaffTimer, 50);
            return;
        }
        ++staffCounter;
        if (display) {
            auto guard = display->Guard();
            display->CrossFade(staffCounter);
            Present();
        }
        // Only the first step goes on to change the music and the interval, from the initial wait
        // of 5000 ms to 80 ms.
        if (staffCounter != 1) return;
        StopTimer(kStaffTimer);
        if (game.Settings().playBgm) {
            // The music fades out while the first fade step stays on the screen.
            kwCSound* sound = services.Sound();
            // This loop blocks the dialog. From a volume of 0 it takes 41 steps of 50 ms, about
            // two seconds; a starting volume below -4000 skips it.
            for (int volume = game.Settings().waveVolume; volume >= -4000; volume -= 100) {
                if (sound) sound->SetVolume(0, volume);
                if (sleepFn)
                    sleepFn(50);
                else
                    clk::Sleep(50);
            }
        }
        StartTimer(kStaffTimer, 80);
        services.RequestBgm(12, true);
        musicReplaced = 1;
        return;
    }
    if (staffPhase != 1) return;
    ++staffCounter;
    const BRPCStaffRollDraw d = StaffRollDraw(staffCounter);
    if (display) {
        auto guard = display->Guard();
        const POINT column{80, 0};
        // Restoring the background column erases the previous frame before the transparent
        // pictures are drawn over it.
        const RECT back{80, 0, 560, kHeight};
        display->DrawImage(0, &column, BRPCResultDisplay::kStaffBackImage, &back, 0);
        if (d.staffHeight > 0) {
            const POINT at{80, d.staffY};
            const RECT src{0, d.staffTop, 480, d.staffTop + d.staffHeight};
            display->DrawImage(0, &at, BRPCResultDisplay::kStaffImage, &src, dd::DDBLTFAST_SRCCOLORKEY);
        }
        if (d.logoHeight > 0) {
            const POINT at{80, d.logoY};
            const RECT src{0, 0, 480, d.logoHeight};
            display->DrawImage(0, &at, BRPCResultDisplay::kLogoImage, &src, dd::DDBLTFAST_SRCCOLORKEY);
        }
        Present();
    }
    // A staff height of 0 ends the roll. The test follows Present so that the final frame is shown
    // first.
    if (d.staffHeight == 0) {
        staffPhase = 2;  // the credit picture stays where it stopped
        StopTimer(kStaffTimer);
    }
}

// ---- Messages --------------------------------------------------------------------------------

int BRPCResultDialog::OnCommand(kwCMessage* msg, int id, int code) {
    if (id >= kToggleId && id < kToggleId + kCountryCount) {
        const int c = id - kToggleId;
        // Flips just this country's bit; the other curves keep their state.
        shown ^= static_cast<uint8_t>(1 << c);
        if (toggles[c]) {
            toggles[c]->SetLatched((shown >> c) & 1);
            InvalidateRect(toggles[c]->GetHandle(), nullptr, FALSE);
        }
        if (page >= 1 && page <= 7) {
            // DrawStatisticPage is called rather than DrawPage so that the reveal does not
            // restart. It clears the graph area, so the part uncovered so far is copied back at
            // once, and a running timer carries on from there.
            DrawStatisticPage();
            CopyRevealed();
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 1;
    }
    switch (id) {
        case kNextId:
        case kLastId:
            NextPage();
            return 1;
        case kPreviousId:
            PreviousPage();
            return 1;
        // Handled here without effect, so these standard commands do not reach the base class.
        case IDOK:
        case IDCANCEL:
            return 1;
        default:
            return kwCDialog::OnCommand(msg, id, code);
    }
}

int BRPCResultDialog::OnMessage(kwCMessage* msg) {
    switch (msg->msg) {
        case WM_DESTROY:
            StopTimer(kRevealTimer);
            StopTimer(kStaffTimer);
            StopTimer(kRosterTimer);
            services.StopBgm();
            return kwCDialog::OnMessage(msg);
        case WM_MOVE:
            // The window can be moved while it is being set up, before the display exists.
            if (display) {
                POINT origin{0, 0};
                ClientToScreen(hwnd, &origin);
                auto guard = display->Guard();
                display->MoveScreen(origin.x, origin.y);
            }
            return 1;
        case WM_PAINT:
            Present();
            // Painting goes through the display without BeginPaint, so the window has to be
            // validated by hand or WM_PAINT would be sent again and again.
            ValidateRect(hwnd, nullptr);
            return 1;
        case WM_ERASEBKGND:
            // Reports the background as erased, which avoids flicker because the page covers the
            // client area.
            msg->result = 1;
            return 1;
        case WM_CLOSE:
        case WM_RBUTTONDOWN:
            result = 0;
            Close();
            return 1;
        case WM_TIMER:
            if (msg->wParam == kRevealTimer) RevealGraph();
            if (msg->wParam == kStaffTimer) StaffRollStep();
            if (msg->wParam == kRosterTimer) ScrollRoster();
            return 1;
        case WM_MOVING:
            ClampMovingRect(reinterpret_cast<RECT*>(msg->lParam));
            msg->result = 1;
            return 1;
        default:
            return kwCDialog::OnMessage(msg);
    }
}
