/*
 * Shows the outcome of the game's current engagement in a small dialog. Free functions first
 * reduce the game state to plain figures and a list of drawing steps, without needing a window.
 * The dialog then draws those steps into an in-memory panel bitmap, and painting merely copies
 * that panel to the screen. Timers drive the rest: one adds loss marks to the panel and then hands
 * over to the closing timer, while another blinks the critical-hit label. A second, untouched copy
 * of the background picture is kept to wipe the label away again.
 */
#include "battlescene/fight_easy_window.h"

#include <cstdio>
#include <cstring>

#include "battlescene/templates.h"
#include "framework/bitmapbutton.h"
#include "framework/font.h"
#include "game/game.h"
#include "game/textreader.h"
#include "game/troop.h"
#include "game/weapon.h"
#include "w32/w32.h"

using namespace w32;

namespace {

constexpr int kClientWidth = 600;
constexpr int kClientHeight = 264;
constexpr int kCloseId = 1000;
constexpr int kTimerClose = 1;
constexpr int kTimerLosses = 2;
constexpr int kTimerBlink = 3;
constexpr int kFont12 = 4;  // (12, 400) in the game's font table
const char* const kUnknownName = "？？？？？？？？";
const char* const kUnknownType = "？？？？？？";
const char* const kNoArm = "なし";
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kChosenArm = RGB(150, 200, 255);
constexpr COLORREF kOtherArm = RGB(40, 120, 200);

BRPCEasyDraw Text(int l, int t, int r, int b, std::string text, COLORREF colour = kWhite) {
    BRPCEasyDraw d;
    d.kind = BRPCEasyDraw::Text;
    d.box = RECT{l, t, r, b};
    d.text = std::move(text);
    d.colour = colour;
    return d;
}

// Takes the source as a corner and a size and stores it as a rectangle with exclusive right and
// bottom edges; the piece is drawn unscaled at x, y.
BRPCEasyDraw Piece(BRPCEasyDraw::Kind kind, int sheet, int sx, int sy, int w, int h, int x, int y) {
    BRPCEasyDraw d;
    d.kind = kind;
    d.sheet = sheet;
    d.src = RECT{sx, sy, sx + w, sy + h};
    d.x = x;
    d.y = y;
    return d;
}

// The name arrays may be filled to the last byte without a terminator, so the length is bounded by
// n.
std::string Field(const char* s, size_t n) { return std::string(s, strnlen(s, n)); }

std::string Number2(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%2d", v);
    return buf;
}

const BRPCTroop* SideTroop(const BRPCGame& g, int s) {
    const BRPCEngagementSide& e = g.engagement.side[s];
    return e.HasTroop() ? g.GetTroop(e.list, e.index) : nullptr;
}

// The weapon of a side, or null when the engagement names none the master data has.
const BRPCWeapon* SideWeapon(const BRPCGame& g, int s) {
    const BRPCEngagementSide& e = g.engagement.side[s];
    if (!e.HasTroop() || e.weapon >= g.GetWeaponCount()) return nullptr;
    return &g.GetWeapon(e.weapon);
}

void LayoutSide(const BRPCGame& g, const BRPCEasyFigures& f, int s, std::vector<BRPCEasyDraw>& out) {
    // Each side takes half of the 600-pixel client width, so every x of side 1 is shifted by 300.
    const int X = 300 * s;
    const BRPCTroop* troop = SideTroop(g, s);
    const BRPCWeapon* weapon = SideWeapon(g, s);
    // Past the early return below, troop and weapon are both non-null; the rest of the function
    // relies on that.
    const bool seen = f.seen[s] && troop && weapon;
    if (!seen) {
        out.push_back(Text(X + 96, 12, X + 288, 24, kUnknownName));
        out.push_back(Text(X + 96, 30, X + 288, 42, kUnknownName));
        out.push_back(Text(X + 64, 52, X + 160, 64, kUnknownType));
        out.push_back(Text(X + 276, 52, X + 288, 64, "??"));
        return;
    }
    const BRPCEngagementSide& e = g.engagement.side[s];
    const int owner = e.country;
    // The 32 x 32 unit picture by the weapon's icon code.
    const int code = weapon->icon;
    // Codes from 100 index a single row: 103 starts at x 96. Lower codes fill columns of 16, with
    // four columns per country: code 35 of country 1 is column 2 + 4 = 6, row 3, so its source
    // corner is (192, 96).
    if (code >= 100)
        out.push_back(
            Piece(BRPCEasyDraw::Keyed, kEasySheetMinkan32, (code - 100) * 32, 0, 32, 32, X + 12, 12));
    else
        out.push_back(Piece(BRPCEasyDraw::Keyed, kEasySheetUnit32, (code / 16 + 4 * owner) * 32,
                            (code % 16) * 32, 32, 32, X + 12, 12));
    out.push_back(Text(X + 96, 12, X + 288, 24, Field(troop->name, sizeof troop->name)));
    out.push_back(Text(X + 96, 30, X + 288, 42, Field(weapon->name, sizeof weapon->name)));
    // The GetWeaponType(0) inside sizeof is not evaluated; it only supplies the size of the name
    // array.
    const std::string typeName =
        weapon->weaponType < g.GetWeaponTypeCount()
            ? Field(g.GetWeaponType(weapon->weaponType).name, sizeof g.GetWeaponType(0).name)
            : std::string(kUnknownType);
    out.push_back(Text(X + 64, 52, X + 160, 64, typeName));
    const int rank = GetExperienceRank(*troop);
    // Rank pictures run from right to left: rank 0 is read at x 544, rank 4 at x 480.
    out.push_back(Piece(BRPCEasyDraw::Copy, kEasySheetPanelBtn, (34 - rank) * 16, 16, 16, 16, X + 214, 48));
    out.push_back(Text(X + 276, 52, X + 288, 64, Number2(troop->strength)));
    // One machine icon per displayed machine before the battle.
    const int n = g.engagement.StrengthBefore(g, s);
    // transformTo counts from 1 and 0 means none, so a value of 3 selects weapon 2. That is why
    // the upper test is <= rather than <.
    const BRPCWeapon* transform = weapon->transformTo && weapon->transformTo <= g.GetWeaponCount()
                                      ? &g.GetWeapon(weapon->transformTo - 1)
                                      : nullptr;
    const int icon = weapon->GetIconIndex(transform);
    const int row = owner == 8 ? 0 : owner + 1;
    // The spacing of 20 and the corner (12, 72) must stay equal to those in EasyLossMark, or the
    // marks would miss their icons.
    for (int k = 0; k < n; ++k)
        out.push_back(
            Piece(BRPCEasyDraw::Keyed, kEasySheetCategory, 16 * icon, 16 * row, 16, 16, X + 12 + 20 * k, 72));
    // The armaments; the one used in the battle on its highlight band.
    const BRPCWeapon* other = SideWeapon(g, 1 - s);
    // Without a weapon on the other side, the attack values shown are those against class 0.
    const int targetClass = other ? other->GetTargetClass() : 0;
    for (int k = 0; k < kArmCount; ++k) {
        const BRPCArm& arm = weapon->arms[k];
        const std::string name = Field(arm.name, sizeof arm.name);
        // An empty slot is skipped but keeps its row, since y comes from k.
        if (name == kNoArm) continue;
        const int y = 120 + 22 * k;
        const bool chosen = e.arm == k;
        if (chosen) {
            // The band goes into the list before the texts so that they are drawn over it. Its
            // source follows side and row: row 0 is read at y 392, row 1 at y 414.
            out.push_back(Piece(BRPCEasyDraw::Copy, kEasySheetPanelBtn, s == 0 ? 284 : 0, y + 272, 284, 22,
                                X + 8, y - 5));
            out.push_back(Piece(BRPCEasyDraw::Copy, kEasySheetPanelBtn, 480, 92, 20, 20, X + 12, y - 4));
        }
        const COLORREF c = chosen ? kChosenArm : kOtherArm;
        const int attack = targetClass >= 0 && targetClass < kTargetClassCount ? arm.attack[targetClass] : 0;
        out.push_back(Text(X + 36, y, X + 228, y + 12, name, c));
        out.push_back(Text(X + 236, y, X + 248, y + 12, Number2(attack), c));
        out.push_back(Text(X + 256, y, X + 268, y + 12, Number2(arm.hitPower), c));
        out.push_back(Text(X + 276, y, X + 288, y + 12, Number2(troop->ammo[k]), c));
    }
}

}  // namespace

BRPCEasyFigures ReadEasyFigures(const BRPCGame& g) {
    BRPCEasyFigures f;
    for (int s = 0; s < 2; ++s) {
        const BRPCEngagementSide& e = g.engagement.side[s];
        // Visibility is judged for the country whose turn the game reports as current, not for the
        // owners of the two sides.
        f.seen[s] = e.HasTroop() && g.IsTroopSeenBy(g.GetCurrentCountry(), e.list, e.index);
        const int lost =
            e.HasTroop() ? g.engagement.StrengthBefore(g, s) - g.engagement.StrengthAfter(g, s) : 0;
        // A side that ended stronger than it began counts as no loss, so it gets no marks.
        f.losses[s] = lost > 0 ? lost : 0;
        f.critical[s] = g.criticalHit[s] != 0;
    }
    return f;
}

std::vector<BRPCEasyDraw> BuildEasyLayout(const BRPCGame& g) {
    const BRPCEasyFigures f = ReadEasyFigures(g);
    std::vector<BRPCEasyDraw> out;
    for (int s = 0; s < 2; ++s) LayoutSide(g, f, s, out);
    return out;
}

// Covers machine icon number step: step 2 of side 1 lands at x 300 + 12 + 40 = 352.
BRPCEasyDraw EasyLossMark(int side, int step) {
    return Piece(BRPCEasyDraw::Keyed, kEasySheetPanelBtn, 428, 56, 16, 16, 300 * side + 12 + 20 * step, 72);
}

// The size of 76 x 16 matches the label piece that Blink copies. Ten machine icons end at x 208,
// so a label starting at 212 leaves them alone when it is drawn and wiped.
RECT EasyCriticalRect(int side) {
    const int x = 212 + 300 * side;
    return RECT{x, 72, x + 76, 88};
}

// ---- The window ------------------------------------------------------------------------------

BRPCFightEasyWindow::BRPCFightEasyWindow(kwCWindow* parent, BRPCGame& game)
    : kwCDialog(MAKEINTRESOURCEA(113), parent), parentWindow(parent), game(game) {
    RegisterBattleTemplates();
    std::string path;
    MakeDataPath(path, game.GetProgramFolder(), "panel_fig2.bmp", 2);
    try {
        // Both copies are loaded before either member is set, so a failure leaves both null rather
        // than only one.
        auto a = std::make_unique<kwCBitmap>();
        a->LoadFile(path.c_str());
        auto b = std::make_unique<kwCBitmap>();
        b->LoadFile(path.c_str());
        panel = std::move(a);
        cleanPanel = std::move(b);
    } catch (kwCError* e) {
        delete e;  // no picture: the window draws nothing and still closes on its timers
    }
}

BRPCFightEasyWindow::~BRPCFightEasyWindow() = default;

void BRPCFightEasyWindow::Draw(const BRPCEasyDraw& d) {
    if (!panel) return;
    if (d.kind == BRPCEasyDraw::Text) {
        HDC screen = GetDC(nullptr);
        kwCMemoryDC dc(screen);
        ReleaseDC(nullptr, screen);
        // GDI lets a bitmap be selected into only one DC at a time, so the panel must be
        // deselected again below before other code draws on or from it.
        HGDIOBJ oldBitmap = SelectObject(dc.GetHandle(), panel->GetHandle());
        kwCFont* font = game.GetFont(kFont12);
        HGDIOBJ oldFont = font ? SelectObject(dc.GetHandle(), font->GetHandle()) : nullptr;
        SetBkMode(dc.GetHandle(), TRANSPARENT);
        SetTextColor(dc.GetHandle(), d.colour);
        RECT box = d.box;
        // DT_NOPREFIX keeps an ampersand in a name literal, and DT_NOCLIP lets a text wider than
        // its box run on instead of being cut.
        DrawTextA(dc.GetHandle(), d.text.c_str(), -1, &box, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
        if (oldFont) SelectObject(dc.GetHandle(), oldFont);
        SelectObject(dc.GetHandle(), oldBitmap);
        return;
    }
    kwCBitmap* sheet = game.GetSharedBitmap(d.sheet);
    if (!sheet) return;
    // Keyed pieces treat pure black as transparent; Copy pieces overwrite the whole rectangle.
    if (d.kind == BRPCEasyDraw::Keyed)
        panel->DrawBitmapTransparent(d.x, d.y, sheet->GetHandle(), d.src, RGB(0, 0, 0));
    else
        panel->DrawBitmap(d.x, d.y, sheet->GetHandle(), d.src);
}

void BRPCFightEasyWindow::Invalidate(const RECT& r) {
    // Without a window there is nothing to repaint, so the step functions can still update the
    // panel and their counters.
    if (!hwnd) return;
    // No background erase is requested, and UpdateWindow paints at once instead of waiting for the
    // message queue to empty.
    InvalidateRect(hwnd, &r, FALSE);
    UpdateWindow(hwnd);
}

void BRPCFightEasyWindow::Render() {
    for (const BRPCEasyDraw& d : BuildEasyLayout(game)) Draw(d);
}

int BRPCFightEasyWindow::OnInitDialog() {
    // Taken once here; the loss marks and the blinking label work from this snapshot, while Render
    // reads the game again.
    figures = ReadEasyFigures(game);
    int w = kClientWidth, h = kClientHeight;
    RECT outer{0, 0, kClientWidth, kClientHeight};
    // Grows the wanted client area by the frame of the dialog's actual style. The left and top
    // edges can become negative, hence the subtractions below.
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)));
    w = outer.right - outer.left;
    h = outer.bottom - outer.top;
    // Centred over the owner's client area.
    int x = 0, y = 0;
    HWND owner = parentWindow ? parentWindow->GetHandle() : nullptr;
    if (owner) {
        RECT c{};
        GetClientRect(owner, &c);
        // A client rectangle starts at 0, 0, so right and bottom are its size. An 800 x 600 owner
        // and a 606 x 293 window give the offset (97, 153).
        POINT p{(c.right - w) / 2, (c.bottom - h) / 2};
        ClientToScreen(owner, &p);
        x = p.x;
        y = p.y;
    }
    Render();
    closeButton = new kwCPanelBtn80x24(this, 0, kCloseId, 420, 234);
    MoveInWorkArea(x, y, w, h, false, 1);
    RestorePlacement("ClashviewEasy", false, false);
    // Only one of these two timers runs at a time, and the flags record which, so that WM_DESTROY
    // can stop it.
    if (figures.losses[0] == 0 && figures.losses[1] == 0) {
        SetTimer(hwnd, kTimerClose, 2500, nullptr);
        autoCloseArmed = 1;
    } else {
        SetTimer(hwnd, kTimerLosses, 200, nullptr);
        lossTimerArmed = 1;
    }
    SetTimer(hwnd, kTimerBlink, 100, nullptr);
    return 1;
}

void BRPCFightEasyWindow::StepLosses() {
    const int s = lossStep;
    // The larger loss sets the length: losses of 3 and 5 take five marking ticks, and the sixth
    // tick switches to the closing timer.
    if (s < figures.losses[0] || s < figures.losses[1]) {
        for (int side = 0; side < 2; ++side) {
            // An unseen side gets no marks, yet its losses still prolong the sequence through the
            // test above.
            if (s >= figures.losses[side] || !figures.seen[side]) continue;
            const BRPCEasyDraw mark = EasyLossMark(side, s);
            Draw(mark);
            Invalidate(RECT{mark.x, mark.y, mark.x + 16, mark.y + 16});
        }
        ++lossStep;
        return;
    }
    if (hwnd) {
        KillTimer(hwnd, kTimerLosses);
        SetTimer(hwnd, kTimerClose, 2500, nullptr);
    }
    lossTimerArmed = 0;
    autoCloseArmed = 1;
}

void BRPCFightEasyWindow::Blink() {
    ++blinkCount;
    for (int side = 0; side < 2; ++side) {
        if (!figures.critical[side]) continue;
        const RECT r = EasyCriticalRect(side);
        if (!panel) continue;
        // Odd ticks draw the label and even ticks copy the same rectangle back from the clean
        // picture, so a full blink takes two ticks, about 200 ms.
        if (blinkCount % 2 == 1) {
            kwCBitmap* sheet = game.GetSharedBitmap(kEasySheetPanelBtn);
            if (sheet) panel->DrawBitmap(r.left, r.top, sheet->GetHandle(), RECT{352, 56, 428, 72});
        } else if (cleanPanel) {
            panel->DrawBitmap(r.left, r.top, cleanPanel->GetHandle(), r);
        }
        Invalidate(r);
    }
}

int BRPCFightEasyWindow::OnCommand(kwCMessage* msg, int id, int code) {
    // Enter and the close button end with result 1, like the automatic close; Escape goes to the
    // base class.
    if (id == IDOK || id == kCloseId) {
        result = 1;
        Close();
        return 1;
    }
    return kwCDialog::OnCommand(msg, id, code);
}

int BRPCFightEasyWindow::OnMessage(kwCMessage* msg) {
    switch (msg->msg) {
        case WM_ERASEBKGND: {
            RECT r{};
            if (panel && GetUpdateRect(hwnd, &r, FALSE)) {
                kwCDC dc(reinterpret_cast<HDC>(msg->wParam));
                dc.DrawBitmap(r.left, r.top, panel->GetHandle(), r);
            }
            // A nonzero result tells Windows that the background is done, so it does not erase it
            // with the class brush.
            msg->result = 1;
            return 1;
        }
        case WM_PAINT: {
            // Built even when there is no panel, because an update region that is not validated
            // makes Windows send WM_PAINT again and again.
            kwCPaintDC dc(hwnd);
            if (panel) dc.DrawBitmap(0, 0, panel->GetHandle(), RECT{0, 0, kClientWidth, kClientHeight});
            return 1;
        }
        case WM_CLOSE:
        case WM_RBUTTONDOWN:
            // Closing by hand from the frame or with the right button gives 0, unlike the button
            // and the timer.
            result = 0;
            Close();
            return 1;
        case WM_TIMER:
            if (msg->wParam == kTimerClose) {
                autoCloseArmed = 0;
                // Windows timers repeat until they are killed, so this one is stopped before the
                // dialog closes.
                KillTimer(hwnd, kTimerClose);
                result = 1;
                Close();
            } else if (msg->wParam == kTimerBlink) {
                Blink();
            } else {
                // Every timer other than the two tested above lands here, so a new timer needs its
                // own branch.
                StepLosses();
            }
            return 1;
        case WM_MOVING:
            // For WM_MOVING, lParam points to the drag rectangle itself, which a handler may
            // change in place.
            ClampMovingRect(reinterpret_cast<RECT*>(msg->lParam));
            return 0;
        case WM_DESTROY:
            // OnInitDialog starts the blink timer in every case, so it needs no flag.
            KillTimer(hwnd, kTimerBlink);
            if (autoCloseArmed) KillTimer(hwnd, kTimerClose);
            if (lossTimerArmed) KillTimer(hwnd, kTimerLosses);
            SavePlacement("ClashviewEasy");
            return 0;
        default:
            break;
    }
    return kwCDialog::OnMessage(msg);
}
