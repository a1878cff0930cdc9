// The dialog manager: the dialog class and its default procedure, creation from templates,
// the modal loop, the dialog keyboard interface and the item helpers.
#include "w32/ui/dialog.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "w32/ui/dialog_internal.h"
#include "w32/ui/internal.h"
#include "w32/ui/msgbox.h"
#include "w32/wm/platform.h"

namespace w32::ui {
namespace {

// Builds dialog windows from templates and runs them until they have a result. CreateFromTemplate
// makes the window, whose DlgState hangs off its extra bytes, then the items, then sends
// WM_INITDIALOG; modeless callers get the handle back at that point, while modal ones go on into
// RunModal, which pumps messages until EndDialog marks the state as done. Messages enter through
// DialogWndProc, which offers them to the program's dialog procedure first and falls back to
// Default. Registered templates sit in two maps under one mutex and are copied out on lookup.
constexpr int kStateSlot = DLGWINDOWEXTRA;
const ui::AutoRegister g_autoRegister;

std::mutex g_tplMu;
std::map<int, DialogTemplate> g_byId;
std::map<std::string, DialogTemplate> g_byName;

DlgState* State(HWND h) { return reinterpret_cast<DlgState*>(GetWindowLongPtrA(h, kStateSlot)); }

// For these messages the dialog procedure's return value is itself the answer, such as the brush
// for WM_CTLCOLOREDIT. For others a nonzero return only means "handled", and the answer is read
// from DWL_MSGRESULT.
bool AnswersDirectly(UINT msg) {
    return (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == WM_COMPAREITEM ||
           msg == WM_VKEYTOITEM || msg == WM_CHARTOITEM || msg == WM_QUERYDRAGICON || msg == WM_INITDIALOG;
}

// Handles what the dialog procedure left alone. DefDlgProcA also comes here and may pass a null
// state, hence the tests of s.
LRESULT Default(HWND h, DlgState* s, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_ERASEBKGND: {
            auto dc = reinterpret_cast<HDC>(wp);
            // The dialog asks itself for the brush so that its own procedure can supply one. If it
            // does not, the WM_CTLCOLORDLG case below answers 0 and the button face colour is
            // used.
            auto br =
                reinterpret_cast<HBRUSH>(SendMessageA(h, WM_CTLCOLORDLG, wp, reinterpret_cast<LPARAM>(h)));
            RECT r;
            GetClientRect(h, &r);
            FillUnlessHollow(dc, r, br ? br : GetSysColorBrush(COLOR_BTNFACE));
            return 1;
        }
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
            return 0;
        case WM_CLOSE: {
            // Closing is turned into a Cancel command and destroys nothing here; the dialog
            // procedure has to end the dialog. A disabled Cancel button blocks closing, while a
            // missing one still yields the command, with a null lParam.
            HWND cancel = GetDlgItem(h, IDCANCEL);
            if (!cancel || IsWindowEnabled(cancel))
                SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                             reinterpret_cast<LPARAM>(cancel));
            return 0;
        }
        case WM_SETFONT:
            if (s) s->font = reinterpret_cast<HFONT>(wp);
            return 0;
        case WM_GETFONT:
            return s ? reinterpret_cast<LRESULT>(s->font) : 0;
        case DM_GETDEFID:
            // The high word marks the answer as valid for PressDefault: id 1 gives 0x534B0001.
            return s ? MAKELONG(static_cast<WORD>(s->defId), DC_HASDEFID) : 0;
        case DM_SETDEFID:
            if (s) {
                // The old button must lose its default look before defId is overwritten, since
                // defId is the only record of which button it was.
                if (HWND old = GetDlgItem(h, s->defId)) SendMessageA(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
                s->defId = static_cast<int>(wp);
                if (HWND now = GetDlgItem(h, s->defId))
                    SendMessageA(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
            }
            return TRUE;
        case WM_ACTIVATE:
            // On deactivation the focused control is remembered, if it lies inside this dialog,
            // and it gets the focus back on the next activation.
            if (s && LOWORD(wp) == WA_INACTIVE) {
                HWND f = GetFocus();
                if (f && IsChild(h, f)) s->lastFocus = f;
            } else if (s && s->lastFocus && IsWindow(s->lastFocus)) {
                SetFocus(s->lastFocus);
            }
            return 0;
        case WM_NCDESTROY:
            // The state dies with the window. Clearing the slot makes a later State call answer
            // null instead of a freed pointer.
            delete s;
            SetWindowLongPtrA(h, kStateSlot, 0);
            return DefWindowProcA(h, msg, wp, lp);
        default:
            return DefWindowProcA(h, msg, wp, lp);
    }
}

LRESULT CALLBACK DialogWndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // The state is made here so that the rest of the creation messages already find it.
    if (msg == WM_NCCREATE) SetWindowLongPtrA(h, kStateSlot, reinterpret_cast<LONG_PTR>(new DlgState()));
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(h, DWL_DLGPROC));
    // For WM_NCDESTROY the procedure's answer is ignored, because Default must run to free the
    // state.
    if (proc && msg != WM_NCDESTROY) {
        INT_PTR r = proc(h, msg, wp, lp);
        if (r) return AnswersDirectly(msg) ? r : GetWindowLongPtrA(h, DWL_MSGRESULT);
    } else if (proc) {
        proc(h, msg, wp, lp);
    }
    // The state is fetched only after the procedure has run, since that may have destroyed the
    // window and freed it.
    return Default(h, State(h), msg, wp, lp);
}

// Copies the template while the lock is held, so registering the same key again cannot change what
// the caller is using. The name must not be null: that would be looked up as id 0.
const DialogTemplate* Lookup(LPCSTR name, DialogTemplate* copy) {
    std::lock_guard<std::mutex> lk(g_tplMu);
    auto v = reinterpret_cast<uintptr_t>(name);
    // Values up to 0xFFFF are ids packed into the pointer, so this test has to come before
    // anything reads through name.
    if (v <= 0xFFFF) {
        auto it = g_byId.find(static_cast<int>(v));
        if (it == g_byId.end()) return nullptr;
        *copy = it->second;
        return copy;
    }
    // "#101" finds the same template as the id 101.
    if (name[0] == '#') {
        auto it = g_byId.find(std::atoi(name + 1));
        if (it == g_byId.end()) return nullptr;
        *copy = it->second;
        return copy;
    }
    auto it = g_byName.find(name);
    if (it == g_byName.end()) return nullptr;
    *copy = it->second;
    return copy;
}

// Average character width and height of a font: the dialog base units.
void BaseUnits(HFONT font, int* bx, int* by) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE sz{0, 0};
    const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // The 52 letters' width over 26 is twice the average, and adding 1 before halving rounds it:
    // 338 pixels give 13, then 14 / 2 = 7. If measuring fails, 6 and 12 stand in.
    GetTextExtentPoint32A(dc, letters, 52, &sz);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    *bx = sz.cx > 0 ? (sz.cx / 26 + 1) / 2 : 6;
    *by = tm.tmHeight > 0 ? tm.tmHeight : 12;
}

// A horizontal unit is a quarter of baseX, a vertical one an eighth of baseY. Edges are converted
// rather than sizes, so adjoining items still meet after rounding: with baseX 7, x 3 and cx 5 end
// at 8 * 7 / 4 = 14, exactly where an item at x 8 begins.
RECT ToPixels(const DlgState* s, int x, int y, int cx, int cy) {
    return RECT{x * s->baseX / 4, y * s->baseY / 8, (x + cx) * s->baseX / 4, (y + cy) * s->baseY / 8};
}

// Where the dialog goes: centred over its owner (or the screen) when the template says so or
// gives no position; otherwise relative to the owner's client area.
POINT Place(const DialogTemplate& t, HWND owner, int w, int h, const RECT& offset) {
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // A hidden owner is passed over for centring, which then uses the whole screen.
    if (owner && IsWindowVisible(owner)) GetWindowRect(owner, &area);
    if ((t.style & DS_CENTER) || (t.x == 0 && t.y == 0))
        return POINT{(area.left + area.right - w) / 2, (area.top + area.bottom - h) / 2};
    POINT o{0, 0};
    if (owner) ClientToScreen(owner, &o);
    return POINT{o.x + offset.left, o.y + offset.top};
}

void CreateItems(HWND dlg, DlgState* s, const DialogTemplate& t, HINSTANCE inst) {
    for (const auto& it : t.items) {
        RECT r = ToPixels(s, it.x, it.y, it.cx, it.cy);
        HWND c = CreateWindowExA(it.exStyle, it.className.c_str(), it.text.c_str(),
                                 it.style | WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                                 r.bottom - r.top, dlg, reinterpret_cast<HMENU>(static_cast<intptr_t>(it.id)),
                                 inst, nullptr);
        // An item that cannot be created is left out and the dialog carries on without it.
        if (!c) continue;
        SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(s->font), FALSE);
        // The class is tested as well because other classes give the same low style bits other
        // meanings. With several default buttons the last one wins; with none, defId keeps its
        // initial 1.
        if ((it.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && it.className == "Button") s->defId = it.id;
    }
}

}  // namespace

HFONT TemplateFont(const DialogTemplate& t) {
    static std::mutex mu;
    static std::map<std::pair<std::string, int>, HFONT> fonts;
    std::lock_guard<std::mutex> lk(mu);
    // Fonts are cached by face and size and shared between dialogs, so callers must not delete
    // them. A failed creation leaves a null entry, which is tried again next time. The height is
    // rounded at 96 dots per inch: 9 points give (864 + 36) / 72 = 12, negated to mean character
    // height.
    HFONT& f = fonts[{t.fontFace, t.pointSize}];
    if (!f)
        f = CreateFontA(-(t.pointSize * 96 + 36) / 72, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0,
                        0, t.fontFace.c_str());
    return f;
}

HWND CreateFromTemplate(HINSTANCE inst, const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM param) {
    EnsureClasses();
    if (owner && !IsWindow(owner)) owner = nullptr;
    HFONT font = TemplateFont(t);
    int bx, by;
    BaseUnits(font, &bx, &by);
    // The window has no state of its own yet, so a temporary one carries the base units into
    // ToPixels.
    DlgState units;
    units.baseX = bx;
    units.baseY = by;
    RECT client = ToPixels(&units, t.x, t.y, t.cx, t.cy);
    RECT frame{0, 0, client.right - client.left, client.bottom - client.top};
    DWORD ex = t.exStyle | ((t.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0);
    // Visibility is held back until the items exist and WM_INITDIALOG has run.
    DWORD style = t.style & ~WS_VISIBLE;
    AdjustWindowRectEx(&frame, style, FALSE, ex);
    int w = frame.right - frame.left, h = frame.bottom - frame.top;
    POINT at = Place(t, owner, w, h, client);
    HWND dlg = CreateWindowExA(ex, kDialogClass, t.caption.c_str(), style, at.x, at.y, w, h, owner, nullptr,
                               inst, nullptr);
    if (!dlg) return nullptr;
    // WM_NCCREATE made this state inside CreateWindowExA.
    DlgState* s = State(dlg);
    s->baseX = bx;
    s->baseY = by;
    s->font = font;
    // Set only after the state is filled in, so the procedure sees no message before its base
    // units and font are there. Earlier messages went straight to Default.
    SetWindowLongPtrA(dlg, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    CreateItems(dlg, s, t, inst);
    SendMessageA(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The messages sent so far ran the program's procedure, which may have destroyed the dialog
    // and with it s.
    if (!IsWindow(dlg)) return nullptr;
    HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
    // A nonzero answer asks for the default focus; zero means that the procedure has placed the
    // focus itself.
    LRESULT focusIt = SendMessageA(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    if (!IsWindow(dlg)) return nullptr;
    // The initialisation may have made the controls (an empty template) or changed the tab order:
    // the default focus goes to the first tab stop there is now.
    if (focusIt) first = GetNextDlgTabItem(dlg, nullptr, FALSE);
    if (focusIt && first && IsWindow(first)) {
        s->lastFocus = first;
        SetFocus(first);
    }
    if (t.style & WS_VISIBLE) ShowWindow(dlg, SW_SHOW);
    return dlg;
}

DlgState* DialogState(HWND dlg) { return IsWindow(dlg) ? State(dlg) : nullptr; }

INT_PTR RunModal(HWND dlg, HWND owner) {
    DlgState* s = State(dlg);
    // Without a state there is nothing to wait on, so this counts as a failure.
    if (!s) return -1;
    s->modal = true;
    // EndDialog may already have been called during WM_INITDIALOG. Then the dialog is never shown,
    // the loop does not turn and the result is delivered at once.
    if (!s->done) ShowWindow(dlg, SW_SHOW);
    // Only an owner that was enabled is disabled and later restored, so a nested dialog does not
    // re-enable a window that an outer one has disabled.
    bool disabled = owner && IsWindowEnabled(owner);
    if (disabled) EnableWindow(owner, FALSE);
    bool quit = false;
    int quitCode = 0;
    MSG m;
    // Dispatching can destroy the dialog and free its state, so the window is tested first and the
    // state fetched anew on each turn, not through s.
    while (IsWindow(dlg) && !State(dlg)->done) {
        if (!GetMessageA(&m, nullptr, 0, 0)) {
            quit = true;
            quitCode = static_cast<int>(m.wParam);
            break;
        }
        if (!IsDialogMessageA(dlg, &m)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
    // Must be read before DestroyWindow frees the state. WM_QUIT gives 0, and a dialog destroyed
    // without EndDialog gives -1.
    INT_PTR result = IsWindow(dlg) && State(dlg)->done ? State(dlg)->result : (quit ? 0 : -1);
    // The owner is enabled before the dialog goes away; while still disabled it could not take
    // over the activation.
    if (disabled) EnableWindow(owner, TRUE);
    if (IsWindow(dlg)) {
        if (owner && GetActiveWindow() == dlg) SetActiveWindow(owner);
        DestroyWindow(dlg);
    }
    // This loop swallowed WM_QUIT, so it is posted again for the loop outside.
    if (quit) PostQuitMessage(quitCode);
    return result;
}

void RegisterDialogClass() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_SAVEBITS | CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = DialogWndProc;
    // The 8 bytes past the standard ones hold the DlgState pointer at kStateSlot.
    wc.cbWndExtra = DLGWINDOWEXTRA + 8;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kDialogClass;
    wm::RegisterSystemClass(wc);
}

bool IsDialog(HWND h) {
    // Longer class names are cut to 15 characters and so cannot match; a failed call leaves the
    // name empty, which does not match either.
    char name[16] = {};
    GetClassNameA(h, name, sizeof name);
    return std::string(name) == kDialogClass;
}

const DialogTemplate* FindTemplate(LPCSTR name, DialogTemplate* copy) {
    return name ? Lookup(name, copy) : nullptr;
}

}  // namespace w32::ui

namespace w32 {

using namespace ui;

void RegisterDialogTemplate(int id, DialogTemplate tpl) {
    std::lock_guard<std::mutex> lk(g_tplMu);
    g_byId[id] = std::move(tpl);
}

void RegisterDialogTemplate(const std::string& name, DialogTemplate tpl) {
    std::lock_guard<std::mutex> lk(g_tplMu);
    g_byName[name] = std::move(tpl);
}

// A child control given as owner is replaced by its top-level window, so that RunModal disables
// the whole window.
static HWND ModalOwner(HWND owner) {
    return owner && IsWindow(owner) ? GetAncestor(owner, GA_ROOT) : nullptr;
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, const DialogTemplate* tpl, HWND owner, DLGPROC proc,
                                LPARAM param) {
    if (!tpl) return -1;
    owner = ModalOwner(owner);
    // The caller's template is const, so a copy loses WS_VISIBLE; RunModal decides whether to show
    // the dialog.
    DialogTemplate t = *tpl;
    t.style &= ~WS_VISIBLE;
    HWND dlg = CreateFromTemplate(instance, t, owner, proc, param);
    if (!dlg) return -1;
    return RunModal(dlg, owner);
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
    DialogTemplate copy;
    const DialogTemplate* t = FindTemplate(templateName, &copy);
    return t ? DialogBoxIndirectParamA(instance, t, owner, proc, param) : -1;
}

HWND CreateDialogIndirectParamA(HINSTANCE instance, const DialogTemplate* tpl, HWND owner, DLGPROC proc,
                                LPARAM param) {
    return tpl ? CreateFromTemplate(instance, *tpl, owner, proc, param) : nullptr;
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
    DialogTemplate copy;
    const DialogTemplate* t = FindTemplate(templateName, &copy);
    return t ? CreateFromTemplate(instance, *t, owner, proc, param) : nullptr;
}

// Only marks the dialog as done. A modal one is destroyed by RunModal; a modeless one is merely
// hidden and stays the program's to destroy.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    DlgState* s = DialogState(dialog);
    if (!s || !IsDialog(dialog)) return FALSE;
    s->done = true;
    s->result = result;
    if (!s->modal) ShowWindow(dialog, SW_HIDE);
    PostMessageA(dialog, WM_NULL, 0, 0);  // wakes the modal loop, whichever thread ended it
    return TRUE;
}

// Leaves out the dialog procedure, so a procedure can call this for the message it is handling
// without being handed it again.
LRESULT DefDlgProcA(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    return ui::Default(dialog, DialogState(dialog), msg, wParam, lParam);
}

}  // namespace w32
