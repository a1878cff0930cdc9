/*
 * Ties objects to window handles and routes window messages to them. Attach stores the object in a
 * window property and normally puts WindowProc in place of the window's procedure. WindowProc
 * finds the object with FromHandle, lets PreRoute take a few messages, and passes the rest through
 * HandleMessage to Dispatch and the virtual handlers. A nonzero answer ends the message with its
 * result, while 0 sends it to the previous procedure. WM_DESTROY ends the tie by deleting a heap
 * object or detaching any other. The free functions at the end fit rectangles to an area and
 * convert fixed-point text.
 */
#include "framework/window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "framework/application.h"
#include "framework/placement.h"
#include "w32/sys/kernel.h"
#include "w32/ui/controls.h"
#include "w32/wm/rect.h"

using namespace w32;

namespace {

constexpr const char* kObjectProperty = "w+";
constexpr const char* kLookupMutexName = "QWF_MUT_GETWIN";

// The object being constructed, recorded by kwCWindow::operator new.
thread_local void* g_constructing = nullptr;
HANDLE g_lookupMutex = nullptr;

RECT WorkArea() {
    RECT area{0, 0, 0, 0};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

// In 64 bits: a position read from the settings file may lie at the end of the int range.
bool Inside(const RECT& area, int64_t px, int64_t py) {
    return px >= area.left && px < area.right && py >= area.top && py < area.bottom;
}

// Shared by the cursor rules of the window and dialog procedures: true when the override
// cursor answered WM_SETCURSOR.
bool ApplyOverrideCursor(UINT msg) {
    HCURSOR cursor = kwCApplication::Instance().GetOverrideCursor();
    if (!cursor || (msg != WM_MOUSEMOVE && msg != WM_SETCURSOR)) return false;
    SetCursor(cursor);
    // WM_MOUSEMOVE sets the cursor but still goes on to the object. WM_SETCURSOR must stop here,
    // or default processing would put the class cursor back.
    return msg == WM_SETCURSOR;
}

}  // namespace

void CreateWindowLookupMutex() {
    // The handle is held so that the name exists for FromHandle, which opens the mutex by name on
    // each lookup.
    if (!g_lookupMutex) g_lookupMutex = CreateMutexA(nullptr, FALSE, kLookupMutexName);
}

void CloseWindowLookupMutex() {
    if (g_lookupMutex) CloseHandle(g_lookupMutex);
    g_lookupMutex = nullptr;
}

void* kwCWindow::operator new(std::size_t size) {
    void* p = ::operator new(size);
    // InitParams compares this address with the object under construction to learn whether it came
    // from the heap.
    g_constructing = p;
    return p;
}

void kwCWindow::operator delete(void* p) { ::operator delete(p); }

kwCWindow::kwCWindow(const char* name, kwCWindow* parentWindow, HMENU id) : className(name ? name : "") {
    InitParams(parentWindow, id);
}

void kwCWindow::InitParams(kwCWindow* parentWindow, HMENU id) {
    previousProc = nullptr;
    hwnd = nullptr;
    // An object on the stack or inside another has a different address and is not deleted at
    // WM_DESTROY. The record is cleared so that no later object matches an old address.
    heapOwned = static_cast<void*>(this) == g_constructing;
    g_constructing = nullptr;
    windowClass = WNDCLASSA{};
    windowClass.style = CS_CLASSDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = kwCApplication::Instance().GetInstance();
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    // Points into className, which must therefore stay unchanged until Create has registered the
    // class.
    windowClass.lpszClassName = className.c_str();
    title = nullptr;
    style = parentWindow ? (WS_CHILD | WS_VISIBLE) : 0;
    exStyle = 0;
    x = y = width = height = CW_USEDEFAULT;
    parent = parentWindow;
    menuOrId = id;
}

kwCWindow::~kwCWindow() {
    // Gives the window its previous procedure back, so no later message reaches the freed object.
    Detach();
    kwCApplication::Instance().ForgetWindow(this);
}

void kwCWindow::Close() { DestroyWindow(hwnd); }

bool kwCWindow::Create() {
    HINSTANCE instance = kwCApplication::Instance().GetInstance();
    WNDCLASSA found{};
    // Looks for the class under the program's instance, then among the system's, and registers
    // windowClass only when neither has it. System controls and second windows of a class thus
    // keep the existing one.
    if (!GetClassInfoA(instance, className.c_str(), &found) &&
        !GetClassInfoA(nullptr, className.c_str(), &found))
        RegisterClassA(&windowClass);
    HWND created = CreateWindowExA(exStyle, className.c_str(), title, style, x, y, width, height,
                                   parent ? parent->hwnd : nullptr, menuOrId, instance, nullptr);
    // The object is attached only after creation, so messages sent during it, such as WM_CREATE,
    // go to the class's procedure and never to OnMessage.
    if (created) Attach(created);
    return hwnd != nullptr;
}

int kwCWindow::OnMessage(kwCMessage*) { return 0; }
int kwCWindow::OnCommand(kwCMessage*, int, int) { return 0; }
int kwCWindow::OnNotify(kwCMessage*, WPARAM, LPARAM) { return 0; }
bool kwCWindow::OnDrawItem(DRAWITEMSTRUCT*) { return false; }

void kwCWindow::Attach(HWND window, bool noSubclass) {
    hwnd = window;
    // Set before the procedure is replaced, so that WindowProc finds the object from its first
    // message on.
    SetPropA(window, kObjectProperty, this);
    if (noSubclass) return;
    previousProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&kwCWindow::WindowProc));
}

void kwCWindow::Detach(bool keepProcedure) {
    // Makes a second call harmless, as when the destructor follows a detach at WM_DESTROY.
    if (!hwnd) return;
    if (!keepProcedure && previousProc)
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc));
    RemovePropA(hwnd, kObjectProperty);
    hwnd = nullptr;
}

kwCWindow* kwCWindow::FromHandle(HWND window) {
    if (!window) return nullptr;
    // When the mutex does not exist the open fails, and the property is read without a lock.
    HANDLE mutex = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, kLookupMutexName);
    if (mutex) WaitForSingleObject(mutex, INFINITE);
    auto* object = static_cast<kwCWindow*>(GetPropA(window, kObjectProperty));
    if (mutex) {
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    }
    return object;
}

int kwCWindow::Dispatch(kwCMessage* msg) {
    if (msg->msg == WM_NOTIFY) return OnNotify(msg, msg->wParam, msg->lParam);
    // The low word of wParam is the item's id and the high word the notification code: 0x00010005
    // gives id 5, code 1.
    if (msg->msg == WM_COMMAND)
        return OnCommand(msg, static_cast<int>(LOWORD(msg->wParam)), static_cast<int>(HIWORD(msg->wParam)));
    return OnMessage(msg);
}

LRESULT kwCWindow::HandleMessage(kwCMessage* msg) {
    // Copied first: an operation may destroy the window, and with it a heap object.
    HWND window = hwnd;
    WNDPROC previous = previousProc;
    if (Dispatch(msg)) return msg->result;
    if (!previous) return DefWindowProcA(window, msg->msg, msg->wParam, msg->lParam);
    return CallWindowProcA(previous, window, msg->msg, msg->wParam, msg->lParam);
}

void kwCWindow::ReleaseAtDestroy(kwCWindow* object, bool keepProcedure) {
    // Deleting also detaches, through the destructor. Callers must not touch the object after
    // this.
    if (object->heapOwned)
        delete object;
    else
        object->Detach(keepProcedure);
}

bool kwCWindow::PreRoute(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    kwCApplication& app = kwCApplication::Instance();
    switch (msg) {
        case WM_DRAWITEM: {
            auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            // Menu items carry no control id; they stay with the owner.
            if (!draw || draw->CtlType == ODT_MENU) return false;
            // An item with an object is drawn by it alone, whatever its drawing answers.
            kwCWindow* item = FromHandle(GetDlgItem(window, static_cast<int>(draw->CtlID)));
            // Without an object for the control, the message goes on to the owner's OnMessage.
            if (!item) return false;
            item->OnDrawItem(draw);
            return true;
        }
        case WM_QUERYNEWPALETTE:
        case WM_PALETTECHANGED:
            if (app.IsPaletteMode()) RealizePaletteAndRepaint(window);
            return false;
        case WM_MOUSEMOVE:
        case WM_SETCURSOR:
            return ApplyOverrideCursor(msg);
        case WM_ACTIVATEAPP:
            app.SetActive(wParam == 1);
            return false;
        default:
            return false;
    }
}

LRESULT kwCWindow::WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    kwCWindow* object = FromHandle(window);
    if (!object) return DefWindowProcA(window, msg, wParam, lParam);
    kwCMessage record{msg, wParam, lParam, 0};
    // The object handles the message first and is released after, so the answer is kept in a
    // local. Later messages, such as WM_NCDESTROY, no longer come here once the previous procedure
    // is back.
    if (msg == WM_DESTROY) {
        LRESULT answer = object->HandleMessage(&record);
        ReleaseAtDestroy(object, false);
        return answer;
    }
    if (PreRoute(window, msg, wParam, lParam)) return 1;
    return object->HandleMessage(&record);
}

bool kwCWindow::MoveInWorkArea(int px, int py, int w, int h, bool repaint, int mode) {
    // px and py are changed by reference, so MoveWindow gets the fitted position. The answer tells
    // whether it moved.
    bool changed = FitToWorkArea(WorkArea(), px, py, w, h, mode);
    MoveWindow(hwnd, px, py, w, h, repaint);
    return changed;
}

void kwCWindow::SavePlacement(const char* name) { SaveWindowPlacement(hwnd, name); }

void kwCWindow::RestorePlacement(const char* name, bool resizable, bool show) {
    RestoreWindowPlacement(hwnd, name, resizable, show);
}

void kwCWindow::SetTextFixed(int value, int scale) {
    SetWindowTextA(hwnd, FormatFixed(value, scale).c_str());
}

int kwCWindow::GetTextFixed(int scale) const {
    char text[64] = {0};
    GetWindowTextA(hwnd, text, sizeof(text));
    return ParseFixed(text, scale);
}

kwCFrameWindow::kwCFrameWindow(const char* name) : kwCWindow(name, nullptr, nullptr) {
    style = WS_OVERLAPPEDWINDOW;
    windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
}

// A heap frame is deleted at WM_DESTROY, so closing it also ends the message loop.
kwCFrameWindow::~kwCFrameWindow() { PostQuitMessage(0); }

int kwCFrameWindow::OnMessage(kwCMessage*) { return 0; }

kwCAttachedWindow::kwCAttachedWindow(HWND foreign) : kwCWindow(nullptr, nullptr, nullptr) {
    x = y = width = height = 0;
    Attach(foreign);
    // Only the lookup through "w+" is wanted: the window keeps its own procedure.
    SetWindowLongPtrA(foreign, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc));
}

kwCAttachedWindow::~kwCAttachedWindow() { Detach(); }

// Moves the position only, never the size. Mode 1 brings in the whole rectangle, mode 2 just its
// top-left corner, and mode 3 acts only when all four corners lie outside; other modes change
// nothing.
bool FitToWorkArea(const RECT& area, int& px, int& py, int w, int h, int mode) {
    const int ox = px, oy = py;
    if (mode == 1) {
        if (px < area.left) px = area.left;
        if (py < area.top) py = area.top;
        // With a right edge of 1920 and w 500, px 1600 becomes 1420. A rectangle wider than the
        // area is aligned left. The sum is taken in 64 bits so that a huge px cannot overflow.
        if (int64_t{px} + w > area.right) px = std::max<int>(area.right - w, area.left);
        if (int64_t{py} + h > area.bottom) py = std::max<int>(area.bottom - h, area.top);
    } else if (mode == 2) {
        if (px < area.left) px = area.left;
        if (px >= area.right) px = area.right - 1;
        if (py < area.top) py = area.top;
        if (py >= area.bottom) py = area.bottom - 1;
    } else if (mode == 3) {
        // The last pixel inside the rectangle, hence the - 1: px -499 with w 500 gives 0, which
        // still counts as inside an area starting at 0.
        const int64_t right = int64_t{px} + w - 1, bottom = int64_t{py} + h - 1;
        bool anyInside = Inside(area, px, py) || Inside(area, right, py) || Inside(area, px, bottom) ||
                         Inside(area, right, bottom);
        if (!anyInside) {
            px = area.left;
            py = area.top;
            return true;
        }
    }
    return px != ox || py != oy;
}

void ClampMovingRect(RECT* rect) { ClampMovingRect(rect, WorkArea()); }

void ClampMovingRect(RECT* rect, const RECT& area) {
    // Moves opposite edges together, so the rectangle keeps its size.
    auto shift = [rect](int dx, int dy) {
        rect->left += dx;
        rect->right += dx;
        rect->top += dy;
        rect->bottom += dy;
    };
    // With area.bottom at 1040 the top may reach 1020 at most: a top of 1030 moves the whole
    // rectangle up by 10.
    if (rect->top > area.bottom - 20) shift(0, (area.bottom - 20) - rect->top);
    if (rect->bottom < 20) shift(0, 20 - rect->bottom);
    if (rect->left > area.right - 20) shift((area.right - 20) - rect->left, 0);
    if (rect->right < 30) shift(30 - rect->right, 0);
}

std::string FormatFixed(int value, int scale) {
    char text[48];
    const char* format = scale == 1000  ? "%s%d.%03d"
                         : scale == 100 ? "%s%d.%02d"
                         : scale == 10  ? "%s%d.%01d"
                                        : nullptr;
    // Scales other than 10, 100 and 1000 have no format and give the plain integer.
    if (!format) {
        std::snprintf(text, sizeof(text), "%d", value);
        return text;
    }
    int whole = value / scale;
    // -1234 at scale 1000 gives whole -1 and fraction 234, so "-1.234"; abs keeps a second minus
    // out of the fraction.
    int fraction = std::abs(value % scale);
    // A value between -1 and 0 keeps its sign, which the integer part alone would lose.
    const char* sign = (value < 0 && whole == 0) ? "-" : "";
    std::snprintf(text, sizeof(text), format, sign, whole, fraction);
    return text;
}

int ParseFixed(const char* text, int scale) {
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    // The sign is taken from the text, since atoi gives 0 for "-0.50" and would lose it. At scale
    // 100 that text gives 0 + 50, negated to -50.
    bool negative = *p == '-';
    int whole = std::abs(std::atoi(text));
    const char* point = std::strchr(text, '.');
    // The digits are added as they stand, so the text needs as many as FormatFixed writes for the
    // scale: "1.05" at 100 gives 105. Without a point the fraction is 0.
    int fraction = point ? std::atoi(point + 1) : 0;
    int sum = whole * scale + fraction;
    return negative ? -sum : sum;
}
