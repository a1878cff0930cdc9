/*
 * Runs the briefing dialog: it cuts the briefing block into pages, draws the current page into the
 * picture `back` and lets OnMessage paint the window from that picture. A button press goes
 * through OnCommand to nav, which changes its state and returns an effect; Apply then redraws,
 * switches the blink timer and updates the buttons. The pictures `clean`, `mission1` and
 * `mission2` are never drawn on, so Restore can wipe an area of `back` with them before new text
 * goes there. Drawing shows on screen only after the window is invalidated.
 */
#include "screens/briefing_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/dc.h"
#include "framework/error.h"
#include "framework/sound.h"
#include "framework/bitmapbutton.h"
#include "game/game.h"
#include "game/textreader.h"
#include "screens/map_settings_dialog.h"
#include "screens/rule_dialogs.h"
#include "screens/screen_util.h"
#include "windows/main_services.h"

using namespace w32;

namespace {

// Fields of the briefing block: offset and size.
struct FieldSpan {
    int at, size;
};
// Each field starts where the one before it ends (kNews at 24 + 42 = 66), so resizing one moves
// those after it. The last one ends at 5214 + 450 = 5664, and the block must hold at least that
// many bytes.
constexpr FieldSpan kTitle{0, 24}, kSubtitle{24, 42}, kNews{66, 2402}, kMissionTitle{2468, 62},
    kMission{2530, 2402}, kVictory{4932, 282}, kSides{5214, 450};
constexpr int kBlinkTimer = 1;
constexpr int kPageSound = 10, kStartSound = 11;
// Land kinds from this number on are drawn in the overview by the owner of their building, lower
// ones by their map colour.
constexpr int kFirstFacilityKind = 11;
// Shared bitmap numbers: terrain colours for overview scale 1 and 2, then owner colours for scale
// 1 and 2.
constexpr int kHq1 = 3, kHq2 = 4, kHqc1 = 5, kHqc2 = 6;
const char* const kFace = "ＭＳ ゴシック";

}  // namespace

BRPCBriefingDialog::BRPCBriefingDialog(kwCWindow* parent, BRPCGame& game, BRPCMainServices* services,
                                       int mode)
    : kwCDialog(MAKEINTRESOURCEA(101), parent), game(game), services(services), mode(mode) {
    RegisterScreenTemplates();
    // The block needs its full size first, because CopyBriefing gets a bare pointer into it.
    block.assign(kBriefingBytes, 0);
    game.CopyBriefing(block.data());
    newsPages = BuildPageTable(block.data() + kNews.at, kNews.size, NewsLineWidths());
    missionPages = BuildPageTable(block.data() + kMission.at, kMission.size, MissionLineWidths());
    LoadPictures();
    nav.mode = mode;
    nav.campaignPlay = game.IsCampaign();
    nav.campaignScenario = game.GetCampaignStage();
    nav.newsPages = static_cast<int>(newsPages.size());
    nav.missionPages = static_cast<int>(missionPages.size());
    // Open copies a page count and looks at the mode, so both must be set before this call.
    nav.Open();
    // The overview is 192 pixels square: 96 hexes at 2 pixels just fill it, and a larger map gets
    // 1 pixel per hex.
    scale = (game.MapWidth() > 96 || game.MapHeight() > 96) ? 1 : 2;
    titleFont.Create(48, 400, kFace);
    headFont.Create(18, 700, kFace);
    game.CollectObjectiveHexes(targets);
    game.CollectEvacuationGoals(goals);
}

BRPCBriefingDialog::~BRPCBriefingDialog() = default;

void BRPCBriefingDialog::LoadPictures() {
    // In order; a picture that does not load ends the loading without a message.
    auto load = [this](kwCBitmap& b, const char* name) {
        std::string path;
        MakeDataPath(path, game.GetProgramFolder(), name, 2);
        b.LoadFile(path.c_str());
    };
    try {
        // The same file is loaded twice: `back` is the picture drawn on, `clean` stays untouched
        // as the source for Restore.
        load(back, "news.bmp");
        loaded[0] = true;
        load(clean, "news.bmp");
        loaded[1] = true;
        // An error here also ends the loading, leaving the mission pictures without a handle.
        picture = game.CreateScenarioPicture();
        load(mission1, "mission1.bmp");
        loaded[2] = true;
        load(mission2, "mission2.bmp");
        loaded[3] = true;
    } catch (kwCError* e) {
        // The error is thrown as a pointer, so the handler has to free it.
        delete e;
    }
    if (!loaded[0]) {
        // Without the page the dialog still shows its texts on a plain page.
        HDC screen = GetDC(nullptr);
        back.Create(screen, 640, 480);
        ReleaseDC(nullptr, screen);
        BRPCPictureCanvas dc(&back);
        kwCDC(dc.Dc()).FillRect(0, 0, 639, 479, RGB(236, 230, 212));
    }
}

int BRPCBriefingDialog::OnInitDialog() {
    int w = 0, h = 0;
    WindowSizeForClient(hwnd, 640, 480, w, h);
    int x = 0, y = 0;
    const RECT area = ScreenWorkArea();
    if (!CentreOnClient(GetParent(hwnd), w, h, x, y)) {
        x = (area.right - area.left - w) / 2;
        y = (area.bottom - area.top - h) / 2;
    }
    MoveInWorkArea(x, y, w, h, false, 1);
    DrawPage();
    // Next and Start share the place at 525, 451. UpdateButtons finds the buttons by id and shows
    // or hides them by the state of nav, so it runs after they have been created.
    new kwCBtn100x26(this, 0, kBackId, 409, 451);
    new kwCBtn100x26(this, 1, kNextId, 525, 451);
    new kwCBtn100x26(this, mode == 0 ? 2 : 5, kStartId, 525, 451);
    new kwCBtn100x26(this, 3, kMapSettingsId, 177, 451);
    new kwCBtn100x26(this, 4, kRuleSetId, 293, 451);
    UpdateButtons();
    // In mode 1 the dialog opens on the mission, so the blinking starts here; in mode 0 Apply
    // starts it when the player gets there.
    if (nav.blinking) StartBlinking();
    return 1;
}

// Copies a rectangle of a background to the same place in `back`. A picture that was not loaded is
// skipped, and the area keeps what it showed.
void BRPCBriefingDialog::Restore(const kwCBitmap& from, int l, int t, int r, int b) {
    if (!from.GetHandle()) return;
    BRPCPictureCanvas dc(&back);
    kwCDC(dc.Dc()).DrawBitmap(l, t, from.GetHandle(), RECT{l, t, r, b});
}

void BRPCBriefingDialog::Text(const char* s, int l, int t, int r, int b, HFONT font, COLORREF colour) {
    BRPCPictureCanvas dc(&back);
    // The former font is selected again before the canvas goes, so the caller's font is not left
    // in use by a device context. A null font keeps the one already selected.
    HGDIOBJ old = font ? SelectObject(dc.Dc(), font) : nullptr;
    SetBkMode(dc.Dc(), TRANSPARENT);
    SetTextColor(dc.Dc(), colour);
    RECT box{l, t, r, b};
    // DT_NOPREFIX draws an ampersand in the text as it is instead of underlining the next letter.
    DrawTextA(dc.Dc(), s, -1, &box, DT_LEFT | DT_NOPREFIX | DT_SINGLELINE);
    if (old) SelectObject(dc.Dc(), old);
}

void BRPCBriefingDialog::DrawPage() {
    // WrapTextLine writes up to n bytes and a closing zero; the widest field read into this buffer
    // here is the mission title with 62.
    char line[128];
    if (nav.kind == 0) {
        Restore(clean, 0, 0, 640, 480);
        kwCBitmap mast;
        // The masthead is loaded anew each time the news page is drawn; if that fails, the page is
        // drawn without it.
        try {
            std::string path;
            MakeDataPath(path, game.GetProgramFolder(), "news2.bmp", 2);
            mast.LoadFile(path.c_str());
            int size[2] = {0, 0};
            mast.GetSize(size);
            BRPCPictureCanvas dc(&back);
            kwCDC(dc.Dc()).DrawBitmap(17, 9, mast.GetHandle(), RECT{0, 0, size[0], size[1]});
        } catch (kwCError* e) {
            delete e;
        }
        WrapTextLine(line, block.data() + kTitle.at, kTitle.size, 0, kTitle.size);
        // The light grey copy lies 3 pixels right of and below the black one drawn next, which
        // gives the title a shadow. Swapping the calls would put the shadow on top.
        Text(line, 60, 19, 588, 67, titleFont.GetHandle(), RGB(222, 222, 222));
        Text(line, 57, 16, 585, 64, titleFont.GetHandle());
        Restore(clean, 20, 86, 400, 104);
        WrapTextLine(line, block.data() + kSubtitle.at, kSubtitle.size, 0, kSubtitle.size);
        Text(line, 20, 86, 400, 104, headFont.GetHandle());
        DrawPicture();
        DrawMapOverview(433, 85, clean, false);
        DrawNewsText();
    } else if (nav.kind == 1) {
        Restore(mission1, 0, 0, 640, 480);
        Restore(mission1, 18, 115, 638, 133);
        WrapTextLine(line, block.data() + kMissionTitle.at, kMissionTitle.size, 0, kMissionTitle.size);
        Text(line, 18, 115, 638, 133, headFont.GetHandle());
        DrawMapOverview(25, 273, mission1, true);
        DrawMissionText();
    } else {
        Restore(mission2, 0, 0, 640, 480);
        DrawConditions();
        Restore(mission2, 33, 453, 193, 469);
        char text[64];
        std::snprintf(text, sizeof text, "難易度 %s", GetDifficultyStars(game.GetMapHeader()[564]));
        Text(text, 33, 453, 193, 469, GameFont(&game, 16, 400));
    }
    // InvalidateRect with a null handle would invalidate every window on the screen, hence the
    // test.
    if (hwnd) InvalidateRect(hwnd, nullptr, FALSE);
}

// Turning a page within the same part changes the text alone, so the background, the overview and
// the marker list stay as DrawPage left them.
void BRPCBriefingDialog::DrawPageText() {
    if (nav.kind == 0) DrawNewsText();
    if (nav.kind == 1) DrawMissionText();
    if (hwnd) InvalidateRect(hwnd, nullptr, FALSE);
}

// Eight lines run from x 18 and seven shorter ones from x 242 lower down. At 8 pixels per byte, 50
// bytes need 400 pixels and 48 need 384. Each call returns where the next line starts, and -1 ends
// the page early.
void BRPCBriefingDialog::DrawNewsText() {
    Restore(clean, 18, 118, 418, 278);
    Restore(clean, 242, 310, 626, 450);
    // With no news at all the table is empty and the index is 0, so the text areas are just wiped.
    if (nav.index >= static_cast<int>(newsPages.size())) return;
    HFONT font = GameFont(&game, 16, 400);
    char line[128];
    int p = newsPages[nav.index];
    for (int i = 0; i < 15 && p >= 0; ++i) {
        p = WrapTextLine(line, block.data() + kNews.at, kNews.size, p, i < 8 ? 50 : 48);
        if (p < 0) break;
        const int x = i < 8 ? 18 : 242, y = i < 8 ? 118 + 20 * i : 310 + 20 * (i - 8);
        Text(line, x, y, x + (i < 8 ? 400 : 384), y + 16, font);
    }
}

// Six lines of 74 bytes span the page; the other eight start at x 233, to the right of the
// overview, which ends at x 217.
void BRPCBriefingDialog::DrawMissionText() {
    Restore(mission1, 25, 149, 617, 269);
    Restore(mission1, 233, 285, 617, 445);
    if (nav.index >= static_cast<int>(missionPages.size())) return;
    HFONT font = GameFont(&game, 16, 400);
    char line[128];
    int p = missionPages[nav.index];
    for (int i = 0; i < 14 && p >= 0; ++i) {
        p = WrapTextLine(line, block.data() + kMission.at, kMission.size, p, i < 6 ? 74 : 48);
        if (p < 0) break;
        const int x = i < 6 ? 25 : 233, y = i < 6 ? 149 + 20 * i : 285 + 20 * (i - 6);
        Text(line, x, y, x + (i < 6 ? 592 : 384), y + 16, font);
    }
}

void BRPCBriefingDialog::DrawPicture() {
    if (!picture || !picture->GetHandle()) return;
    int size[2] = {0, 0};
    picture->GetSize(size);
    Restore(clean, 18, 302, 234, 462);
    const BRPCSize s = FitPicture(size[0], size[1]);
    // Centres the picture in its frame of 216 by 160. A 432 by 200 picture is fitted to 216 by 100
    // and starts at y 302 + 30 = 332.
    const int l = 18 + (216 - s.w) / 2, t = 302 + (160 - s.h) / 2;
    BRPCPictureCanvas dc(&back);
    kwCDC(dc.Dc()).StretchBitmap(RECT{l, t, l + s.w, t + s.h}, picture->GetHandle(),
                                 RECT{0, 0, size[0], size[1]});
}

void BRPCBriefingDialog::DrawMapOverview(int bx, int by, kwCBitmap& background, bool mission) {
    Restore(background, bx, by, bx + 192, by + 192);
    const int d = scale, w = game.MapWidth(), h = game.MapHeight();
    // Centres the map in the square: 60 by 40 hexes at scale 2 take 120 by 80 pixels, so they
    // start 36 pixels in and 56 down.
    const int ox = bx + (192 - d * w) / 2, oy = by + (192 - d * h) / 2;
    kwCBitmap* strip = game.GetSharedBitmap(d == 1 ? kHq1 : kHq2);
    kwCBitmap* owners = game.GetSharedBitmap(d == 1 ? kHqc1 : kHqc2);
    // The news page takes its colours from the second row of the strip, the mission page from the
    // first.
    const int row = mission ? 0 : d;
    {
        // GDI allows a bitmap in one device context at a time, so this canvas ends with the block
        // before another is opened on `back`.
        BRPCPictureCanvas dc(&back);
        kwCDC k(dc.Dc());
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                const int terrain = game.TerrainAt(c, r).terrain;
                if (terrain >= game.GetLandCount()) continue;
                const BRPCLand& land = game.GetLand(terrain);
                const int x = ox + d * c, y = oy + d * r;
                if (land.kind < kFirstFacilityKind) {
                    if (!strip) continue;
                    // A colour is a square of d by d pixels: at scale 2, colour 5 is cut from x 10
                    // to 12.
                    const int n = land.miniMapColour;
                    k.DrawBitmap(x, y, strip->GetHandle(), RECT{d * n, row, d * (n + 1), row + d});
                } else if (const BRPCBuilding* b = game.BuildingOnHex(c, r)) {
                    if (!owners) continue;
                    // Owners 1 to 8 use columns 0 to 7; owner 0 and numbers above 8 share column
                    // 8.
                    const int col = b->owner == 0 || b->owner > 8 ? 8 : b->owner - 1;
                    k.DrawBitmap(x, y, owners->GetHandle(), RECT{d * col, 0, d * (col + 1), d});
                }
            }
    }
    if (!mission) return;
    // The list is rebuilt with each drawing of the mission overview, or coming back to the page
    // would add the targets again. The targets are not drawn here: BlinkTargets fills them at each
    // timer tick, while the goals get a fixed white frame.
    markers.clear();
    for (const BRPCHexPoint& t : targets)
        markers.push_back({ox + MarkerOffset(d, t.col, w), oy + MarkerOffset(d, t.row, h)});
    BRPCPictureCanvas dc(&back);
    kwCDC k(dc.Dc());
    for (const BRPCHexPoint& g : goals) {
        const int px = ox + MarkerOffset(d, g.col, w), py = oy + MarkerOffset(d, g.row, h);
        k.FrameRect(px, py, px + 4, py + 4, RGB(255, 255, 255));
    }
}

// Both texts share one limit of 15 lines, so a long victory text leaves fewer for the sides. With
// 3 victory lines, y goes from 113 to 173, the heading stands at 193 and the first side at 215.
void BRPCBriefingDialog::DrawConditions() {
    HFONT font = GameFont(&game, 16, 400);
    char line[128];
    int y = 113, lines = 0;
    int p = 0;
    while (lines < 15) {
        p = WrapTextLine(line, block.data() + kVictory.at, kVictory.size, p, 74);
        if (p < 0) break;
        Text(line, 38, y, 630, y + 16, font);
        y += 20;
        ++lines;
    }
    y += 20;
    Text("参戦陣営", 38, y, 118, y + 18, headFont.GetHandle());
    y += 22;
    p = 0;
    while (lines < 15) {
        p = WrapTextLine(line, block.data() + kSides.at, kSides.size, p, 74);
        if (p < 0) break;
        Text(line, 38, y, 630, y + 16, font);
        y += 20;
        ++lines;
    }
}

void BRPCBriefingDialog::BlinkTargets() {
    const int v = BlinkGrey(blinkCounter);
    {
        BRPCPictureCanvas dc(&back);
        kwCDC k(dc.Dc());
        for (const BRPCHexPoint& m : markers) k.FillRect(m.col, m.row, m.col + 4, m.row + 4, RGB(v, v, v));
    }
    // This is the overview's square on the mission page and must move with the position DrawPage
    // passes to DrawMapOverview. Invalidating no more than this keeps the repaint small.
    RECT box{25, 273, 217, 465};
    InvalidateRect(hwnd, &box, FALSE);
    UpdateWindow(hwnd);
    ++blinkCounter;
}

void BRPCBriefingDialog::StartBlinking() {
    // Apply calls this after each page turn while the markers blink; without the test SetTimer
    // would restart the running interval each time.
    if (timerOn) return;
    SetTimer(hwnd, kBlinkTimer, 100, nullptr);
    timerOn = true;
}

void BRPCBriefingDialog::StopBlinking() {
    if (!timerOn) return;
    KillTimer(hwnd, kBlinkTimer);
    timerOn = false;
}

void BRPCBriefingDialog::UpdateButtons() {
    auto show = [this](int id, bool on) { ShowWindow(GetDlgItem(hwnd, id), on ? SW_SHOW : SW_HIDE); };
    show(kBackId, nav.ShowsBack());
    show(kNextId, nav.ShowsNext());
    show(kStartId, nav.ShowsStart());
    show(kRuleSetId, nav.ShowsSetup());
    show(kMapSettingsId, nav.ShowsSetup());
    // A hidden button keeps no focus: it goes to the button now in its place.
    HWND focus = GetFocus();
    // Needs the visibility set above. On the last page Next disappears, for example, and the focus
    // moves to Start.
    if (!focus || !IsWindowVisible(focus)) SetFocus(GetDlgItem(hwnd, nav.ShowsNext() ? kNextId : kStartId));
}

void BRPCBriefingDialog::PlaySound(int id) {
    if (!game.Settings().playSe || !services) return;
    if (kwCSound* sound = services->Sound()) sound->Play(id, 1);
}

// Closing returns before any drawing. Otherwise the page is drawn first, which fills the marker
// list for the mission, and then the timer and buttons follow the new state of nav.
void BRPCBriefingDialog::Apply(BRPCBriefingNav::Effect e) {
    if (e == BRPCBriefingNav::CloseBack) {
        StopBlinking();
        result = 0;
        Close();
        return;
    }
    if (e == BRPCBriefingNav::TextRedrawn)
        DrawPageText();
    else
        DrawPage();
    if (nav.blinking)
        StartBlinking();
    else
        StopBlinking();
    UpdateButtons();
}

int BRPCBriefingDialog::OnCommand(kwCMessage* msg, int id, int code) {
    switch (id) {
        case IDOK:
            // Enter starts the game from any page in mode 0 and is swallowed in mode 1.
            if (mode != 0) return 1;
            result = 1;
            Close();
            return 1;
        case IDCANCEL:
            return 1;  // Escape does nothing
        case kBackId:
            PlaySound(kPageSound);
            Apply(nav.Back());
            return 1;
        case kNextId:
            PlaySound(kPageSound);
            Apply(nav.Next());
            return 1;
        case kStartId:
            PlaySound(kStartSound);
            result = 1;
            Close();
            return 1;
        case kRuleSetId: {
            BRPCRuleSetDialog rules(this, game, game.RulesInForce());
            rules.Create();
            // The chosen rules reach the game only when the dialog ends with result 1; any other
            // result leaves the rules in force alone.
            if (rules.GetResult() == 1) game.RulesInForce() = rules.GetRules();
            return 1;
        }
        case kMapSettingsId: {
            BRPCMapSettingDialog settings(this, game, services);
            settings.Create();
            return 1;
        }
        default:
            return kwCDialog::OnCommand(msg, id, code);
    }
}

int BRPCBriefingDialog::OnMessage(kwCMessage* msg) {
    if (PaintFromPicture(*this, msg, &back, false)) return 1;
    switch (msg->msg) {
        case WM_DESTROY:
            // Start and Enter close the dialog without stopping the timer themselves, so it is
            // stopped here; a second call does nothing.
            StopBlinking();
            break;
        case WM_CLOSE:
        case WM_RBUTTONDOWN:
        case WM_NCRBUTTONDOWN:  // every point answers as the caption, so a right click arrives here
            StopBlinking();
            result = 0;
            Close();
            return 1;
        case WM_NCHITTEST:
            // Reporting the caption everywhere lets the player drag the window by any point of the
            // page.
            msg->result = HTCAPTION;
            return 1;
        case WM_MOVING:
            // lParam points to the rectangle Windows is about to use, so changing it in place
            // limits the move.
            ClampMovingRect(reinterpret_cast<RECT*>(msg->lParam));
            msg->result = 1;
            return 1;
        case WM_TIMER:
            // KillTimer does not remove a WM_TIMER that is already queued, so a late one is caught
            // by timerOn.
            if (msg->wParam == kBlinkTimer && timerOn) BlinkTargets();
            return 1;
        default:
            break;
    }
    return kwCDialog::OnMessage(msg);
}
