/*
 * Shows one battle at a time in two popup windows. Init loads the unit table, creates windows and
 * surfaces and starts a drawing thread; StartFight turns a record into side states, loads pictures
 * and sounds and wakes the thread. Its DrawPass derives the frame from the clock, draws into
 * memory surfaces and invalidates the windows, whose paint handler copies the surfaces out. When
 * the planned frames are used up, or on a click, End messages hide the windows, reset the scene
 * and tell the owner. Both threads meet under one recursive lock.
 */
#include "battlescene/scene.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "battlescene/anim.h"
#include "framework/bitmap.h"

using namespace w32;

namespace {

const char* const kAttackerClass = "攻撃側";
const char* const kDefenderClass = "防御側";
const char* const kRegionProp = "BRCV Window Region";
// The first two surfaces belong to attacker and defender; the third, 960 columns wide, is lent to
// whichever side is wide.
constexpr int kSideSurface[2] = {0, 1};
constexpr int kWideSurface = 2;

BRCVSceneState& S() { return BRCVScene::State(); }

// Weapon pictures by animation type (0 = none).
const char* WeaponPictureName(int type) {
    // Type 25 falls into 23-26 and gives wp22.dat. Numbers in the gaps have no name, which
    // LoadSpriteFile answers with -1.
    static const struct {
        int lo, hi;
        const char* name;
    } kRows[] = {{1, 1, "wp01.dat"},   {2, 2, "wp02.dat"},   {3, 3, "wp03.dat"},   {6, 6, "wp07.dat"},
                 {7, 7, "wp12.dat"},   {8, 8, "wp25.dat"},   {9, 9, "wp04.dat"},   {11, 11, "wp05.dat"},
                 {12, 12, "wp06.dat"}, {13, 13, "wp16.dat"}, {16, 17, "wp22.dat"}, {23, 26, "wp22.dat"},
                 {18, 18, "wp28.dat"}, {19, 19, "wp29.dat"}, {21, 21, "wp23.dat"}, {22, 22, "wp24.dat"},
                 {61, 61, "wp24.dat"}, {31, 31, "wp12.dat"}, {32, 32, "wp27.dat"}, {36, 37, "wp08.dat"},
                 {38, 39, "wp09.dat"}, {40, 41, "wp10.dat"}, {42, 43, "wp11.dat"}, {44, 45, "wp33.dat"},
                 {51, 51, "wp13.dat"}, {52, 52, "wp14.dat"}, {53, 54, "wp32.dat"}, {56, 57, "wp30.dat"},
                 {58, 59, "wp31.dat"}, {62, 62, "wp26.dat"}, {66, 67, "wp18.dat"}, {68, 69, "wp19.dat"},
                 {70, 71, "wp20.dat"}, {72, 73, "wp21.dat"}, {74, 74, "wp37.dat"}, {75, 75, "wp38.dat"},
                 {76, 76, "wp15.dat"}, {77, 79, "wp17.dat"}, {80, 80, "wp35.dat"}, {82, 82, "wp36.dat"},
                 {83, 83, "wp39.dat"}};
    for (const auto& r : kRows)
        if (type >= r.lo && type <= r.hi) return r.name;
    return nullptr;
}

// The position is the effect number used by Explosions and LoadWeaponEffects: 13 is ef04a.dat.
// Inserting a name in the middle would shift all later effects.
const char* const kEffectNames[28] = {
    "ef02a.dat", "ef02b.dat", "ef02c.dat", "ef02d.dat", "ef02g.dat", "ef02e.dat", "ef02f.dat",
    "ef03a.dat", "ef03b.dat", "ef03c.dat", "ef03d.dat", "ef03e.dat", "ef03g.dat", "ef04a.dat",
    "ef04b.dat", "ef04c.dat", "ef05a.dat", "ef05b.dat", "ef06.dat",  "ef07.dat",  "ef08a.dat",
    "ef08b.dat", "ef09a.dat", "ef09b.dat", "ef10b.dat", "ef11.dat",  "wp16.dat",  "wp34.dat"};

bool In(int v, std::initializer_list<int> set) {
    for (int s : set)
        if (s == v) return true;
    return false;
}
bool Range(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Explosion pictures A and B of a category (effect numbers, -1 none).
void Explosions(int c, int otherAnimation, int& a, int& b) {
    // Categories not named below, such as 33, keep -1 and get no explosion picture. For 20 and
    // 23-26 the opponent's animation type decides between two pictures.
    a = b = -1;
    if (In(c, {0, 2, 3, 4, 6, 31}))
        a = 13, b = 14;
    else if (In(c, {1, 7, 8, 9, 36, 37}))
        a = b = 13;
    else if (In(c, {5, 38, 39}))
        a = 14, b = 15;
    else if (Range(c, 10, 19))
        a = 20, b = 21;
    else if (c == 20 || Range(c, 23, 26))
        a = b = In(otherAnimation, {13, 72, 73, 76, 77}) ? 18 : 16;
    else if (c == 21 || Range(c, 27, 29))
        a = b = 19;
    else if (In(c, {22, 30, 32}))
        a = b = 16;
}

// The flag stays set until it is cleared through this function, so the drawing thread keeps
// passing its wait while a battle runs, not just once per notification.
void SetEvent(bool on) {
    std::lock_guard<std::mutex> g(S().eventMutex);
    S().eventSet = on;
    S().eventCv.notify_all();
}

uint32_t Now() { return S().clock ? S().clock() : timeGetTime(); }

// One wide surface is enough because ChooseWideSide names at most one side. The answer follows the
// wide flags, so a reference taken before they change is out of date.
BRCVSurface& Target(int side) {
    BRCVSceneState& s = S();
    return s.surfaces[s.wide[side] ? kWideSurface : kSideSurface[side]].view;
}
HDC TargetDc(int side) {
    BRCVSceneState& s = S();
    return s.surfaces[s.wide[side] ? kWideSurface : kSideSurface[side]].dc;
}

// Turns an unusable index, such as the -1 of a failed load, into null, which the sprite copies
// skip.
const BRCVSprite* Sprite(int index) {
    return index >= 0 && index < kCvSpriteCache && S().sprites[index].HasPixels() ? &S().sprites[index]
                                                                                  : nullptr;
}

void CopyPicture(BRCVSurface& t, const BRCVPicture& p) {
    // A picture smaller than the surface would leave the previous frame visible around it. An
    // empty picture ends as plain black.
    if (p.width < t.width || p.height < kCvSurfaceHeight) FillRect(t, 0, 0, t.width, kCvSurfaceHeight, 0, 1);
    BRCVSpan span{0, 0, t.width};
    CopyBackground(t, p, &span, 1);
}

// The animations draw through the scene's surfaces, caches and sound.
BRCVAnimContext AnimContext() {
    // The context holds pointers into the shared state, so it may be used only while the caller
    // holds the lock, and it must be built anew once the wide flags change.
    BRCVSceneState& s = S();
    BRCVAnimContext c;
    for (int side = 0; side < 2; ++side) {
        c.sides[side] = &s.sides[side];
        c.targets[side] = &Target(side);
        c.wide[side] = s.wide[side];
    }
    c.plan = &s.plan;
    c.sprite = [](int index) { return Sprite(index); };
    c.background = [](int slot) -> const BRCVPicture* {
        return slot >= 0 && slot < kCvBackgroundCache ? &S().backgrounds[slot].picture : nullptr;
    };
    c.play = [](int first, int slot) { S().sound.PlaySlot(first, slot); };
    c.diagnostic = [](const char* line) { OutputDebugStringA(line); };
    return c;
}

void DrawLabels(int side, int f) {
    BRCVSceneState& s = S();
    const BRCVSideState& me = s.sides[side];
    HDC dc = TargetDc(side);
    if (!dc) return;
    // Texts and the icon go through the DC: they are not mirrored on the attacker's side.
    const int x0 = s.wide[side] ? 340 : 150;
    const int W = Target(side).width;
    const int x = x0;
    // The blink start is read from the opponent's state, not from that of the side being labelled.
    const COLORREF colour = BRCVScene::LabelColour(f, s.sides[1 - side].criticalBlink);
    // The cap of 32 is the array size less one, so the count stays inside the array even without a
    // terminator.
    const int wn = static_cast<int>(strnlen(me.weaponName, 32));
    const int un = static_cast<int>(strnlen(me.unitName, 32));
    // Two dark copies, one and two pixels off, form the shadow. They go first so that the coloured
    // text lies on top.
    SetTextColor(dc, RGB(16, 16, 16));
    TextOutA(dc, x + 1, 257, me.weaponName, wn);
    TextOutA(dc, x + 1, 26, me.unitName, un);
    TextOutA(dc, x + 2, 258, me.weaponName, wn);
    TextOutA(dc, x + 2, 27, me.unitName, un);
    SetTextColor(dc, colour);
    TextOutA(dc, x, 256, me.weaponName, wn);
    TextOutA(dc, x, 25, me.unitName, un);
    // The side icon, 16 x 16 at (weapon type x 16, owner x 16) of the icon sheet.
    const BRCVPicture& icons = s.icons;
    const int sx = me.weaponType * 16, sy = me.owner * 16;
    if (icons.HasPixels() && sx >= 0 && sy >= 0 && sx + 16 <= icons.width && sy + 16 <= icons.height) {
        BRCVSurface& t = Target(side);
        // The 16-column icon ends four columns before the text. Words of 0 are skipped, so black
        // in the sheet is transparent.
        const int ix = x0 - 20;
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c) {
                const uint16_t px = icons.pixels[static_cast<size_t>(sy + r) * icons.width + sx + c];
                if (px && ix + c >= 0 && ix + c < W) t.Row(26 + r)[ix + c] = px;
            }
    }
}

// Looks in the cache by kind and id before reading the file; an index stays valid until Reset. The
// file is parsed straight into the next free slot, and nextSprite moves on only after success, so
// a failed load leaves the slot free and is tried again at the next request.
int LoadSpriteFile(const char* name, int kind, int id) {
    BRCVSceneState& s = S();
    for (int i = 0; i < s.nextSprite; ++i)
        if (s.sprites[i].kind == kind && s.sprites[i].id == id) return i;
    if (!name || s.nextSprite >= kCvSpriteCache) return -1;
    std::vector<uint8_t> file;
    BRCVSprite& e = s.sprites[s.nextSprite];
    if (!ReadWholeFile(s.dataFolder + name, file) || !ParseSprite(file.data(), file.size(), e)) {
        e.Free();
        return -1;
    }
    e.kind = kind;
    e.id = id;
    return s.nextSprite++;
}

// The weapon picture, effects and extra backgrounds of a side's animation type.
bool LoadWeaponEffects(BRCVSideState& st, const BRCVSideState& other, int) {
    const int a = st.animation;
    if (a == 0) return true;
    st.weaponPicture = BRCVScene::GetSprite(2, a, 0);
    // A type without a picture name or with an unreadable file is not reported as a failure: the
    // side has no weapon picture and its effects stay -1.
    if (st.weaponPicture < 0) return true;
    struct Slot {
        int kind, id;
    };
    // Order counts, as entry i lands in st.effects[i]. Kind 2 entries are weapon pictures: for
    // type 74 it is the one loaded just above, found again in the cache, while type 78 borrows
    // that of type 68.
    std::vector<Slot> slots;
    std::vector<int> extra;
    if (Range(a, 1, 3) || Range(a, 6, 8) || In(a, {31, 57, 59}))
        slots = {{3, 0}};
    else if (a == 9)
        slots = {{3, 0}, {3, 8}};
    else if (a == 21)
        slots = {{3, 27}};
    else if (a == 32)
        slots = {{3, 4}};
    else if (a == 36)
        slots = {{3, 3}};
    else if (In(a, {37, 39, 41, 43, 45, 54}))
        slots = {{3, 1}};
    else if (In(a, {38, 42}))
        slots = {{3, 6}};
    else if (In(a, {40, 53, 58}))
        slots = {{3, 5}};
    else if (In(a, {44, 56}))
        slots = {{3, 2}};
    else if (a == 51)
        slots = {{3, 5}, {3, 22}, {3, 12}};
    else if (a == 52)
        slots = {{3, 4}, {3, 22}, {3, 12}};
    else if (a == 62)
        slots = {{3, 2}, {3, 11}, {3, other.background == 54 ? 19 : 25}};
    else if (In(a, {66, 68, 70}))
        slots = {{3, 2}, {3, 11}};
    else if (In(a, {67, 69, 71}))
        slots = {{3, 1}, {3, 10}};
    else if (a == 72)
        slots = {{3, 2}, {3, 11}, {3, 25}, {3, 26}}, extra = {57};
    else if (a == 73)
        slots = {{3, 1}, {3, 10}, {3, 25}, {3, 26}}, extra = {57};
    else if (a == 74)
        slots = {{2, 74}, {3, 24}}, extra = {51};
    else if (a == 75)
        slots = {{2, 75}, {3, 24}, {3, 25}, {3, 26}}, extra = {51, 57};
    else if (a == 78)
        slots = {{2, 68}, {3, 24}}, extra = {51};
    else if (a == 79)
        slots = {{2, 70}, {3, 24}}, extra = {51};
    else if (a == 80)
        slots = {{3, 24}}, extra = {51};
    bool ok = true;
    for (size_t i = 0; i < slots.size() && i < 4; ++i) {
        // A missing effect is noted and the others still load, whereas a missing extra background
        // ends the function at once.
        st.effects[i] = BRCVScene::GetSprite(slots[i].kind, slots[i].id, 0);
        ok = ok && st.effects[i] >= 0;
    }
    for (size_t i = 0; i < extra.size(); ++i) {
        st.extraBackgrounds[i] = BRCVScene::GetBackground(extra[i]);
        if (st.extraBackgrounds[i] < 0) return false;
    }
    return ok;
}

bool LoadSideAssets() {
    BRCVSceneState& s = S();
    // The loading calls below stand left of && or on their own line, so they run even after an
    // earlier failure. StartFight does not use the result: a battle with a missing picture still
    // starts.
    bool ok = true;
    for (int side = 0; side < 2; ++side) {
        BRCVSideState& st = s.sides[side];
        const BRCVSideState& other = s.sides[1 - side];
        s.hidden[side] = BRCVPicture{};
        if (st.owner == kCvHiddenOwner) ok = LoadPicture(s.dataFolder + "frame2.dat", s.hidden[side]) && ok;
        int b = st.background;
        // For these three categories a narrow window replaces the sky with background 55.
        if (b == 56 && !s.wide[side] && In(st.category, {5, 38, 39})) b = 55;
        st.backgroundSlot = BRCVScene::GetBackground(b);
        ok = ok && st.backgroundSlot >= 0;
        const BRCVUnitRecord& rec = s.units[static_cast<size_t>(st.unitRecord)];
        // The same three categories have one picture per side: variant 1 for the attacker, 2 for
        // the defender.
        const int variant = In(st.category, {5, 38, 39}) ? side + 1 : 0;
        st.unitPicture = BRCVScene::GetSprite(1, rec.picture, variant);
        ok = ok && st.unitPicture >= 0;
        ok = LoadWeaponEffects(st, other, side) && ok;
        int a = -1, bb = -1;
        Explosions(st.category, other.animation, a, bb);
        if (a >= 0) st.explosionA = BRCVScene::GetSprite(3, a, 0);
        if (bb >= 0) st.explosionB = BRCVScene::GetSprite(3, bb, 0);
    }
    ok = LoadPicture(s.dataFolder + "category.dat", s.icons) && ok;
    return ok;
}

void LoadSounds() {
    BRCVSceneState& s = S();
    for (int side = 0; side < 2; ++side) {
        BRCVSideState& st = s.sides[side];
        const BRCVSideState& other = s.sides[1 - side];
        int waves[5];
        ChooseSideWaves(st.category, st.animation, other.animation, other.background, waves);
        for (int slot = 0; slot < 5; ++slot) {
            if (waves[slot] < 0) continue;
            st.sounds[slot] = s.sound.LoadSideWave(s.dataFolder, waves[slot], side, slot);
            // The first wave that cannot be loaded ends loading for both sides; the slots not
            // reached keep -1.
            if (st.sounds[slot] < 0) return;
        }
    }
}

// A DIB section lets text output through the DC and direct pixel writes reach the same memory. At
// 16 bits BI_RGB means RGB555, and the positive height puts the bottom row first, as Row expects.
// DIB rows are padded to 4 bytes, so the width must be even for rows to follow one another without
// a gap.
bool MakeSurface(BRCVDibSurface& d, int width) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = kCvSurfaceHeight;  // bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 16;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    d.bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!d.bitmap || !bits) return false;
    d.dc = CreateCompatibleDC(nullptr);
    if (!d.dc) return false;
    d.oldBitmap = SelectObject(d.dc, d.bitmap);
    d.oldFont = S().labelFont ? SelectObject(d.dc, S().labelFont) : nullptr;
    SetBkMode(d.dc, TRANSPARENT);
    SetTextColor(d.dc, RGB(255, 255, 255));
    d.bits = static_cast<uint16_t*>(bits);
    std::memset(d.bits, 0, static_cast<size_t>(width) * kCvSurfaceHeight * 2);
    d.view.Borrow(width, d.bits);
    return true;
}

// Copes with a surface that is only half made or already freed. Bitmap and font have to leave the
// DC before they can be deleted, hence the old objects are selected back first.
void FreeSurface(BRCVDibSurface& d) {
    if (d.dc) {
        if (d.oldFont) SelectObject(d.dc, d.oldFont);
        if (d.oldBitmap) SelectObject(d.dc, d.oldBitmap);
        DeleteDC(d.dc);
    }
    if (d.bitmap) DeleteObject(d.bitmap);
    d.bitmap = nullptr;
    d.dc = nullptr;
    d.oldBitmap = d.oldFont = nullptr;
    d.bits = nullptr;
    d.view.Borrow(0, nullptr);
}

LRESULT CALLBACK AttackerProc(HWND h, UINT m, WPARAM w, LPARAM l);
LRESULT CALLBACK DefenderProc(HWND h, UINT m, WPARAM w, LPARAM l);

// Ends the running battle whatever its number, since wParam 0 passes the battle check. The
// attacker's window is told first; the defender's handler then resets the scene and reports to the
// owner.
void SendEnd() {
    BRCVSceneState& s = S();
    HWND a = s.windows[0], d = s.windows[1];
    if (a) SendMessageA(a, BRCVMsg::End, 0, 0);
    if (d) SendMessageA(d, BRCVMsg::End, 0, 0);
}

LRESULT WindowProcFor(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, int side) {
    BRCVSceneState& s = S();
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            {
                // Keeps the drawing thread from changing the surface during the copy.
                std::lock_guard<std::recursive_mutex> g(s.lock);
                const BRCVDibSurface& src = s.surfaces[s.wide[side] ? kWideSurface : kSideSurface[side]];
                if (src.dc) BitBlt(dc, 0, 0, src.view.width, kCvSurfaceHeight, src.dc, 0, 0, SRCCOPY);
            }
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            // Painting covers the window with the surface, so erasing first would only add
            // flicker.
            return 1;
        case WM_MOUSEMOVE:
            return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            SendEnd();
            break;
        case BRCVMsg::Destroy:
            // Windows lets only the creating thread destroy a window; through this message another
            // thread can ask for it.
            DestroyWindow(hwnd);
            return 0;
        case WM_DESTROY: {
            // A window's properties have to be removed before it is gone. The region itself has
            // belonged to the system since SetWindowRgn and is not deleted here.
            HANDLE r = RemovePropA(hwnd, kRegionProp);
            (void)r;
            std::lock_guard<std::recursive_mutex> g(s.lock);  // the drawing thread reads them
            for (HWND& w : s.windows)
                if (w == hwnd) w = nullptr;
            return 0;
        }
        case BRCVMsg::Start: {
            std::lock_guard<std::recursive_mutex> g(s.lock);
            // Frame 0 lets DrawPass work again, lastDrawn -1 forces the first picture, and
            // startTime -1 makes that pass take its own time as the start.
            s.frame = 0;
            s.lastDrawn = -1;
            if (side == 1) s.startTime = -1;
            return 0;
        }
        case BRCVMsg::End: {
            {
                std::lock_guard<std::recursive_mutex> g(s.lock);
                // The drawing thread sends the number of the battle it finished. If battle 4 was
                // clicked away and battle 5 has begun, a queued message with 4 is dropped instead
                // of closing the new battle.
                if (wParam != 0 && wParam != s.battle) return 0;  // an earlier battle's end
            }
            // Enabled before the window is hidden, so that activation can return to the owner.
            if (s.owner) EnableWindow(s.owner, TRUE);
            ShowWindow(hwnd, SW_HIDE);
            // Both windows get an End message, but only the defender's resets and reports, so one
            // pair gives the owner one message.
            if (side == 1) {
                BRCVScene::Reset();
                if (s.owner) PostMessageA(s.owner, BRCVMsg::End, 0, 0);
            }
            return 0;
        }
        default:
            break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The window class decides the side, so the handler knows it even for messages that arrive during
// creation, before the handle is stored.
LRESULT CALLBACK AttackerProc(HWND h, UINT m, WPARAM w, LPARAM l) { return WindowProcFor(h, m, w, l, 0); }
LRESULT CALLBACK DefenderProc(HWND h, UINT m, WPARAM w, LPARAM l) { return WindowProcFor(h, m, w, l, 1); }

// Registers both classes; a class registered before stays (creating the windows then shows
// whether they can be made).
void RegisterClasses(HINSTANCE instance) {
    for (int side = 0; side < 2; ++side) {
        WNDCLASSA wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = side == 0 ? &AttackerProc : &DefenderProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
        wc.lpszClassName = side == 0 ? kAttackerClass : kDefenderClass;
        RegisterClassA(&wc);
    }
}

bool ReadShape(const std::string& path, std::vector<BRCVRect>& out) {
    std::vector<uint8_t> file;
    // Success means that the file was read, not that it held any rectangles.
    if (!ReadWholeFile(path, file, kCvMaxShapeRects * sizeof(BRCVRect))) return false;
    out = ParseShape(file.data(), file.size());
    return true;
}

void ThreadMain() {
    BRCVSceneState& s = S();
    while (s.running.load()) {
        {
            std::unique_lock<std::mutex> lk(s.eventMutex);
            // The event lock is released before DrawPass takes the state lock. Reset takes the
            // state lock and then the event lock, so holding them here in the opposite order could
            // deadlock.
            s.eventCv.wait(lk, [&] { return s.eventSet; });
        }
        // Shutdown clears running and then sets the event to wake this thread, so the flag is
        // tested again after the wait.
        if (!s.running.load()) break;
        uint32_t battle = 0;
        if (BRCVScene::DrawPass(Now(), &battle)) {
            // Posted, never sent: the window thread may be joining this thread.
            HWND a = nullptr, d = nullptr;
            {
                std::lock_guard<std::recursive_mutex> g(s.lock);
                a = s.windows[0];
                d = s.windows[1];
            }
            if (a) PostMessageA(a, BRCVMsg::End, battle, 0);
            if (d) PostMessageA(d, BRCVMsg::End, battle, 0);
        }
        // Until the next frame boundary, at most a few milliseconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
}

}  // namespace

bool LoadPicture(const std::string& path, BRCVPicture& out) {
    out = BRCVPicture{};
    std::vector<uint8_t> file;
    return ReadWholeFile(path, file) && ParsePicture(file.data(), file.size(), out);
}

namespace {

// The pictures the scene converts: uncompressed 8, 24 or 32 bits, at most 8192 x 8192.
bool PictureHeaderFits(const BITMAPINFOHEADER& h) {
    // Widened before negating, because the smallest 32-bit height has no positive counterpart. A
    // negative height marks rows stored top first.
    const int64_t rows = h.biHeight < 0 ? -int64_t{h.biHeight} : h.biHeight;
    const int bpp = h.biBitCount;
    if (h.biWidth <= 0 || rows <= 0 || h.biWidth > 8192 || rows > 8192) return false;
    return h.biCompression == BI_RGB && (bpp == 8 || bpp == 24 || bpp == 32);
}

}  // namespace

bool ParsePicture(const uint8_t* data, size_t size, BRCVPicture& out) {
    out = BRCVPicture{};
    kwCDibBlock block;
    try {
        // The header first: a picture the scene refuses is not read (its pixel area would be
        // allocated at full size, however short the file).
        kwCMemoryStream head(data, size);
        kwCDibInfo info;
        if (ReadDibHeaders(head, &info).empty() || !PictureHeaderFits(info.header)) return false;
        // A fresh stream, since reading the headers has moved the first one on.
        kwCMemoryStream stream(data, size);
        block = kwCBitmap::ReadDib(stream);
    } catch (kwCError* e) {
        delete e;
        return false;
    }
    if (block.size() < sizeof(BITMAPINFOHEADER)) return false;
    BITMAPINFOHEADER h;
    std::memcpy(&h, block.data(), sizeof h);
    if (!PictureHeaderFits(h)) return false;
    const int w = h.biWidth;
    const int rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    const int bpp = h.biBitCount;
    const size_t table = DibColorTableBytes(h);
    // Rows are padded to 4 bytes: 5 pixels of 24 bits need 15 bytes and take 16.
    const size_t stride = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
    const size_t offset = sizeof(BITMAPINFOHEADER) + table;
    // Covers all the pixel reads below; the colour index needs its own test.
    if (block.size() < offset + stride * rows) return false;
    const uint8_t* colours = block.data() + sizeof(BITMAPINFOHEADER);
    const size_t colourCount = table / 4;
    out.width = w;
    out.height = rows;
    out.pixels.resize(static_cast<size_t>(w) * rows);
    for (int y = 0; y < rows; ++y) {
        // Output rows run top first, so a bottom-up picture of 300 rows begins with stored row
        // 299.
        const int srcRow = h.biHeight > 0 ? rows - 1 - y : y;
        const uint8_t* p = block.data() + offset + stride * srcRow;
        for (int x = 0; x < w; ++x) {
            int r = 0, g = 0, b = 0;
            if (bpp == 8) {
                // An index beyond the colour table gives black. Table entries take four bytes:
                // blue, green, red and an unused one.
                const size_t i = p[x];
                if (i < colourCount) b = colours[4 * i], g = colours[4 * i + 1], r = colours[4 * i + 2];
            } else {
                const uint8_t* q = p + x * (bpp / 8);
                b = q[0], g = q[1], r = q[2];
            }
            out.pixels[static_cast<size_t>(y) * w + x] = Rgb555(r >> 3, g >> 3, b >> 3);
        }
    }
    return true;
}

namespace BRCVScene {

BRCVSceneState& State() {
    static BRCVSceneState state;
    return state;
}

bool IsInitialised() { return S().initialised; }

// With v below 1 the text is plain white. Otherwise the colour changes every two frames: with v
// 75, frames 75 and 76 are red, 77 and 78 white, and from 107 on it stays white.
COLORREF LabelColour(int f, int v) {
    if (v >= 1) {
        const int e = (f - v) / 2;
        if (e < 16 && e % 2 == 0) return RGB(255, 0, 0);
    }
    return RGB(255, 255, 255);
}

int GetSprite(int kind, int id, int variant) {
    char name[32];
    if (kind == 1) {
        // The variant is folded into the id so that the cache keeps the pictures apart: picture
        // 123 as variant 2 is file 0123b.dat under id 20123.
        if (variant == 1 || variant == 2) {
            std::snprintf(name, sizeof name, "%04d%c.dat", id, variant == 1 ? 'a' : 'b');
            return LoadSpriteFile(name, 1, id + 10000 * variant);
        }
        std::snprintf(name, sizeof name, "%04d.dat", id);
        return LoadSpriteFile(name, 1, id);
    }
    if (kind == 2)
        return id >= 0 && id < kCvAnimationTypes ? LoadSpriteFile(WeaponPictureName(id), 2, id) : -1;
    if (kind == 3) return id >= 0 && id < 28 ? LoadSpriteFile(kEffectNames[id], 3, id) : -1;
    return -1;
}

int GetBackground(int number) {
    BRCVSceneState& s = S();
    if (number < 0 || number > 57) return -1;
    for (int i = 0; i < kCvBackgroundCache; ++i)
        if (s.backgrounds[i].number == number) return i;
    // A slot is free while its number is negative. The number is set only once the picture has
    // loaded, so a failed file takes up no slot; a full cache gives -1.
    for (int i = 0; i < kCvBackgroundCache; ++i)
        if (s.backgrounds[i].number < 0) {
            char name[16];
            std::snprintf(name, sizeof name, "bg%02d.dat", number);
            if (!LoadPicture(s.dataFolder + name, s.backgrounds[i].picture)) return -1;
            s.backgrounds[i].number = number;
            return i;
        }
    return -1;
}

Layout ComputeLayout(int W, int H, const bool (&wide)[2], int owner0, int owner1, int b0, int b1) {
    Layout L{};
    int a0 = 0, a1 = 0;
    // Two narrow windows move apart by an eighth of their height when their backgrounds differ in
    // level, the sky up or the underwater side down; a hidden owner turns this off. With the
    // attacker in the sky, the defender on land and H 768, row 234 becomes 197 and 271.
    if (!wide[0] && !wide[1] && owner0 != kCvHiddenOwner && owner1 != kCvHiddenOwner) {
        if (b0 == 56) {
            a0 = -1;
            if (b1 != 56) a1 = 1;
        } else if (b0 != 54 && b1 == 54) {
            a0 = -1, a1 = 1;
        } else if (b1 == 56 || (b0 == 54 && b1 != 54)) {
            a0 = 1, a1 = -1;
        }
    }
    if (!wide[0] && !wide[1]) {
        L.pos[0].y = L.pos[1].y = H / 2 - 150;
        // Two windows of 500 with 16 columns between them need 1016: at W 1024 they start at 4 and
        // 520. On a narrower screen they go to the edges and overlap below 1000.
        if (W < 1016) {
            L.pos[0].x = 0;
            L.pos[1].x = W - 500;
        } else {
            L.pos[0].x = W / 2 - 508;
            L.pos[1].x = W / 2 + 8;
        }
    } else if (wide[0]) {
        // The wide window takes the upper place. The defender moves 460 columns right so that the
        // right edges meet, 460 + 500 = 960. At H 768 the windows start at rows 42 and 426.
        L.pos[0].x = L.pos[1].x = (W - 960) / 2;
        L.pos[1].x += 460;
        L.pos[0].y = (H - 600) / 4;
        L.pos[1].y = (H - 600) / 4 + H / 2;
    } else {
        L.pos[0].x = L.pos[1].x = (W - 960) / 2;
        L.pos[1].y = (H - 600) / 4;
        L.pos[0].y = (H - 600) / 4 + H / 2;
    }
    L.pos[0].y += a0 * 300 / 8;
    L.pos[1].y += a1 * 300 / 8;
    L.width[0] = wide[0] ? 960 : 500;
    L.width[1] = wide[1] ? 960 : 500;
    return L;
}

// Joins the batches of SplitShape into one region. A batch that Windows refuses is skipped, and
// null comes back if none succeeded. The caller owns the result until it hands it to a window.
HRGN MakeShapeRegion(const std::vector<BRCVRect>& rects) {
    HRGN total = nullptr;
    for (const BRCVShapeBatch& b : SplitShape(rects)) {
        // The region data is a header followed directly by the rectangles, so it is put together
        // in a byte buffer sized for this batch.
        std::vector<uint8_t> data(sizeof(RGNDATAHEADER) + b.rects.size() * sizeof(RECT));
        RGNDATAHEADER h{};
        h.dwSize = sizeof(RGNDATAHEADER);
        h.iType = RDH_RECTANGLES;
        h.nCount = static_cast<DWORD>(b.rects.size());
        h.rcBound = RECT{b.bounds.left, b.bounds.top, b.bounds.right, b.bounds.bottom};
        std::memcpy(data.data(), &h, sizeof h);
        for (size_t i = 0; i < b.rects.size(); ++i) {
            const RECT r{b.rects[i].left, b.rects[i].top, b.rects[i].right, b.rects[i].bottom};
            std::memcpy(data.data() + sizeof h + i * sizeof(RECT), &r, sizeof r);
        }
        HRGN part = ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()),
                                    reinterpret_cast<RGNDATA*>(data.data()));
        if (!part) continue;
        if (!total) {
            total = part;
        } else {
            CombineRgn(total, total, part, RGN_OR);
            DeleteObject(part);
        }
    }
    return total;
}

bool ApplyShape(HWND window, int side, int shape) {
    BRCVSceneState& s = S();
    // Asking again for the shape in use changes nothing and also returns false.
    if (!window || shape < 0 || shape > 1 || s.currentShape[side] == shape) return false;
    HANDLE old = RemovePropA(window, kRegionProp);
    (void)old;
    HRGN total = MakeShapeRegion(s.shapes[shape]);
    if (!total) return false;
    // From here on the system owns the region, so it must not be deleted, not even when the next
    // shape replaces it.
    SetWindowRgn(window, total, TRUE);
    SetPropA(window, kRegionProp, total);
    s.currentShape[side] = shape;
    return true;
}

bool Init(HINSTANCE instance, HWND owner, const std::string& programFolder) {
    BRCVSceneState& s = S();
    if (s.initialised) return true;
    s.owner = owner;
    s.drawnPasses = s.endsPosted = 0;
    s.dataFolder = programFolder;
    if (!s.dataFolder.empty() && s.dataFolder.back() != '/' && s.dataFolder.back() != '\\')
        s.dataFolder += '/';
    s.dataFolder += "cv/";
    std::vector<uint8_t> file;
    if (!ReadWholeFile(s.dataFolder + "unitdata.dat", file)) return false;
    s.units = ParseUnitTable(file.data(), file.size());
    if (s.units.empty()) return false;  // every record number is taken modulo the count
    s.sound.Init();
    // The font has to exist before MakeSurface, which selects it into each DC.
    s.labelFont = CreateFontA(18, 0, 0, 0, 700, 0, 0, 0, SHIFTJIS_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                              DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "ＭＳ ゴシック");
    if (!s.labelFont) return false;
    s.rng.seed(timeGetTime());
    RegisterClasses(instance);
    // The defender's window comes first because it owns the attacker's, which therefore stays
    // above it and is destroyed along with it.
    s.windows[1] = CreateWindowExA(0, kDefenderClass, kDefenderClass, WS_POPUP, 0, 0, 500, 300, owner,
                                   nullptr, instance, nullptr);
    s.windows[0] = s.windows[1] ? CreateWindowExA(0, kAttackerClass, kAttackerClass, WS_POPUP, 0, 0, 500, 300,
                                                  s.windows[1], nullptr, instance, nullptr)
                                : nullptr;
    auto fail = [&] {
        for (HWND& w : s.windows)
            if (w) DestroyWindow(w), w = nullptr;
        // The surfaces go before the font, which is still selected in their DCs.
        for (BRCVDibSurface& d : s.surfaces) FreeSurface(d);
        if (s.labelFont) DeleteObject(s.labelFont), s.labelFont = nullptr;
        s.sound.Release();
        s.units.clear();
        return false;
    };
    if (!s.windows[0] || !s.windows[1]) return fail();
    if (!ReadShape(s.dataFolder + "bg_mask1.dat", s.shapes[0]) ||
        !ReadShape(s.dataFolder + "bg_mask2.dat", s.shapes[1]))
        return fail();
    if (!MakeSurface(s.surfaces[0], kCvSideWidth) || !MakeSurface(s.surfaces[1], kCvSideWidth) ||
        !MakeSurface(s.surfaces[2], kCvWideWidth))
        return fail();
    // With no shape recorded, the first ApplyShape cannot be skipped as unchanged.
    s.currentShape[0] = s.currentShape[1] = -1;
    // The event is cleared and running is set before the thread starts, so that it enters its loop
    // and then waits for a battle.
    SetEvent(false);
    s.running = true;
    s.thread = std::thread(ThreadMain);
    s.initialised = true;
    Reset();
    s.frame = s.lastDrawn = -1;
    s.startTime = -1;
    return true;
}

bool StartFight(const BRCVFightRecord& record, bool loadSounds) {
    BRCVSceneState& s = S();
    // Without both windows nothing would ever report the battle's end.
    if (!s.initialised || !s.windows[0] || !s.windows[1]) return false;
    {
        // Held over the whole setup so that no pass draws a half-loaded battle. The call must come
        // from the windows' own thread: Start is sent with the lock held and its handler takes the
        // lock again, which a recursive mutex allows only to the same thread.
        std::lock_guard<std::recursive_mutex> g(s.lock);
        SetupBattle(record, s.units, s.rng, s.sides, s.plan);
        // The wide flags are copied before the assets and the layout, which both read them.
        s.wide[0] = s.plan.wide[0];
        s.wide[1] = s.plan.wide[1];
        LoadSideAssets();
        // The windows are placed on the whole screen (the desktop has no window rectangle here).
        const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
        const Layout L = ComputeLayout(screenW, screenH, s.wide, s.sides[0].owner, s.sides[1].owner,
                                       s.sides[0].background, s.sides[1].background);
        for (int side = 0; side < 2; ++side) {
            s.positions[side] = L.pos[side];
            SetWindowPos(s.windows[side], nullptr, L.pos[side].x, L.pos[side].y, L.width[side],
                         kCvSurfaceHeight, SWP_NOACTIVATE | SWP_NOZORDER);
            ApplyShape(s.windows[side], side, s.wide[side] ? 1 : 0);
        }
        if (loadSounds) LoadSounds();
        s.sound.TakeVolume();
        s.ending = false;
        if (++s.battle == 0) s.battle = 1;  // 0 means any battle
        SendMessageA(s.windows[0], BRCVMsg::Start, 0, 0);
        SendMessageA(s.windows[1], BRCVMsg::Start, 0, 0);
    }
    SetEvent(true);
    ShowWindow(s.windows[0], SW_SHOWNOACTIVATE);
    ShowWindow(s.windows[1], SW_SHOWNOACTIVATE);
    return true;
}

void Reset() {
    BRCVSceneState& s = S();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    SetEvent(false);
    // A thread that is already past the event wait is turned back by this value in DrawPass.
    s.frame = -1;
    s.ending = false;
    for (BRCVPicture& p : s.hidden) p = BRCVPicture{};
    // The side states hold indexes into these caches, so both are cleared under the same lock; an
    // old index would otherwise name a picture of the next battle.
    for (auto& b : s.backgrounds) b = BRCVSceneState::Background{};
    for (BRCVSprite& sp : s.sprites) sp.Free();
    s.nextSprite = 0;
    s.icons = BRCVPicture{};
    s.sound.ClearAll();
    for (BRCVSideState& st : s.sides) st = EmptySideState();
}

void Shutdown() {
    BRCVSceneState& s = S();
    if (!s.initialised) return;
    Reset();
    s.running = false;
    SetEvent(true);
    // Joined without the state lock, because the thread may be waiting for it in DrawPass. The
    // surfaces can be freed only after this, when nothing draws into them any more.
    if (s.thread.joinable()) s.thread.join();
    s.sound.Release();
    for (BRCVDibSurface& d : s.surfaces) FreeSurface(d);
    s.shapes[0].clear();
    s.shapes[1].clear();
    if (s.labelFont) DeleteObject(s.labelFont);
    s.labelFont = nullptr;
    for (HWND& w : s.windows)
        if (w && IsWindow(w)) DestroyWindow(w);
    s.windows[0] = s.windows[1] = nullptr;
    s.units.clear();
    s.initialised = false;
    SetEvent(false);
}

// Returns true in the one pass that finds the battle over; ending then turns later passes away
// until Reset or StartFight clears it.
bool DrawPass(uint32_t now, uint32_t* endedBattle) {
    BRCVSceneState& s = S();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    ++s.passCount;
    if (s.frame < 0 || s.ending) return false;
    bool first = false;
    // The battle's clock starts with its first pass, so loading time is not counted.
    if (s.startTime < 0) {
        s.startTime = now;
        first = true;
    }
    // Thirty frames a second: 2500 ms give frame 75, the first of phase 1. The unsigned difference
    // stays right when the millisecond counter wraps.
    s.frame = static_cast<int>((30u * (now - static_cast<uint32_t>(s.startTime))) / 1000u);
    if (s.frame != s.lastDrawn) {
        // A late pass can find the frame at or past the duration; the formation is then drawn with
        // the last planned frame.
        const int f = std::min(s.frame.load(), s.plan.duration - 1);
        const int p = s.frame / 75;
        for (int side = 0; side < 2; ++side) {
            // Value 3 shows the hidden-owner picture alone, without formation or labels; if it was
            // not loaded the surface is black.
            if (s.plan.PlanValue(side, p) == 3) {
                CopyPicture(Target(side), s.hidden[side]);
                continue;
            }
            BRCVAnimContext anim = AnimContext();
            BRCVScene::DrawFormation(anim, f, side, p);
            DrawLabels(side, f);
            // Depends on the opponent's weapon but is drawn on this side, last, so that it covers
            // formation and labels.
            if (s.sides[1 - side].animation == 83 && s.plan.PlanValue(side, p) == 2)
                BRCVScene::DrawType83Arrival(anim, f - 75 * p, side);
        }
        BRCVAnimContext anim = AnimContext();
        BRCVScene::ReportMissedArrivals(anim, s.frame);
        // Only asks for a repaint; the window thread copies the surface later, under the lock.
        for (HWND w : s.windows)
            if (w) InvalidateRect(w, nullptr, FALSE);
        s.lastDrawn = s.frame;
        ++s.drawnPasses;
    }
    // The opening sounds start once the first picture has been drawn.
    if (first) {
        s.sound.PlaySlot(s.sides[0].sounds[0], 0);
        s.sound.PlaySlot(s.sides[1].sounds[0], 0);
    }
    if (s.frame >= s.plan.duration) {
        s.ending = true;
        ++s.endsPosted;
        if (endedBattle) *endedBattle = s.battle;
        return true;
    }
    return false;
}

}  // namespace BRCVScene
