// The window base class: an object bound to its window through the property "w+", receiving
// the window's messages as kwCMessage records through its virtual operations.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

#include "w32/gdi/gdi.h"
#include "w32/types.h"
#include "w32/wm/wm.h"

namespace w32 {
struct DRAWITEMSTRUCT;
}

// One message as the window's operations see it; result is answered when an operation reports
// the message handled.
struct kwCMessage {
    w32::UINT msg;
    w32::WPARAM wParam;
    w32::LPARAM lParam;
    w32::LRESULT result;
};

// The named mutex that guards the lookup of a window's object.
void CreateWindowLookupMutex();
void CloseWindowLookupMutex();

class kwCWindow {
public:
    // Objects made with new go through this pair; such objects delete themselves at WM_DESTROY.
    static void* operator new(std::size_t size);
    static void operator delete(void* p);

    // className may be null (dialogs); parent is the owner or parent object; menuOrId is the
    // creation's menu argument (a control's id).
    kwCWindow(const char* className, kwCWindow* parent, w32::HMENU menuOrId);
    // Detaches (the previous procedure put back); the window itself stays.
    virtual ~kwCWindow();
    kwCWindow(const kwCWindow&) = delete;
    kwCWindow& operator=(const kwCWindow&) = delete;

    virtual void Close();
    // Registers the class when needed, creates the window and subclasses it. True when the
    // object has a window afterwards.
    virtual bool Create();
    // Operations answer nonzero when they handled the message (the answer in msg->result).
    virtual int OnMessage(kwCMessage* msg);
    virtual int OnCommand(kwCMessage* msg, int id, int code);
    virtual int OnNotify(kwCMessage* msg, w32::WPARAM wParam, w32::LPARAM lParam);
    // Owner-drawn controls draw themselves here and answer true; other windows answer false,
    // which leaves WM_DRAWITEM to their owner.
    virtual bool OnDrawItem(w32::DRAWITEMSTRUCT* item);

    void Attach(w32::HWND hwnd, bool noSubclass = false);
    void Detach(bool keepProcedure = false);
    static kwCWindow* FromHandle(w32::HWND hwnd);

    int Dispatch(kwCMessage* msg);
    w32::LRESULT HandleMessage(kwCMessage* msg);
    static w32::LRESULT WindowProc(w32::HWND hwnd, w32::UINT msg, w32::WPARAM wParam, w32::LPARAM lParam);

    // Fits the position to the desktop work area by mode (FitToWorkArea) and moves the window
    // there with its size; true when the position was changed.
    bool MoveInWorkArea(int x, int y, int width, int height, bool repaint, int mode);
    // The window's placement in the INI file under name (framework/placement.h).
    void SavePlacement(const char* name);
    void RestorePlacement(const char* name, bool resizable, bool show);
    void SetTextFixed(int value, int scale);
    int GetTextFixed(int scale) const;

    w32::HWND GetHandle() const { return hwnd; }
    kwCWindow* GetParentWindow() const { return parent; }
    bool IsHeapOwned() const { return heapOwned; }
    const std::string& GetClassName() const { return className; }

protected:
    void InitParams(kwCWindow* parentWindow, w32::HMENU id);
    // The end of a window's life, shared by the window and dialog procedures: a heap object is
    // deleted, any other is detached.
    static void ReleaseAtDestroy(kwCWindow* object, bool keepProcedure);
    // The rules both procedures apply before dispatching: owner-drawn items to their control,
    // the palette, the override cursor and the active flag. True when the message was answered
    // (with 1) and goes no further.
    static bool PreRoute(w32::HWND hwnd, w32::UINT msg, w32::WPARAM wParam, w32::LPARAM lParam);

    w32::WNDPROC previousProc;
    bool heapOwned;
    w32::HWND hwnd;
    std::string className;
    w32::WNDCLASSA windowClass;
    const char* title;
    w32::DWORD style;
    w32::DWORD exStyle;
    int x, y, width, height;
    kwCWindow* parent;
    w32::HMENU menuOrId;
};

// Top-level windows. Deleting the object posts WM_QUIT, which ends the message loop.
class kwCFrameWindow : public kwCWindow {
public:
    explicit kwCFrameWindow(const char* className);
    ~kwCFrameWindow() override;
    int OnMessage(kwCMessage* msg) override;
};

// An object for a window another component made: found through "w+", receives no messages.
class kwCAttachedWindow : public kwCWindow {
public:
    explicit kwCAttachedWindow(w32::HWND foreign);
    ~kwCAttachedWindow() override;
};

// The position fitting of MoveInWorkArea on the work area {L, T, R, B} (R and B exclusive).
// Modes: 1 whole window inside, 2 top-left corner inside, 3 to the area's top-left when no
// corner is inside, others unchanged. True when the position was changed.
bool FitToWorkArea(const w32::RECT& area, int& x, int& y, int width, int height, int mode);
// Keeps a dragged window (the RECT of WM_MOVING) reachable within the work area.
void ClampMovingRect(w32::RECT* rect);
void ClampMovingRect(w32::RECT* rect, const w32::RECT& area);
// The text of SetTextFixed and the value of GetTextFixed.
std::string FormatFixed(int value, int scale);
int ParseFixed(const char* text, int scale);
