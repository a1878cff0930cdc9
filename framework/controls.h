// Child controls: objects over the standard control classes (or the program's own child classes)
// that are created at a rectangle of their parent or bound to the parent's existing item of their
// id; the edit that filters typed characters; the owner-drawn image button.
#pragma once

#include <string>

#include "framework/window.h"
#include "w32/ui/controls.h"

class kwCBitmap;

class kwCControl : public kwCWindow {
public:
    // style gets WS_CHILD | WS_VISIBLE; an item of the parent with this id is bound at once.
    kwCControl(const char* className, kwCWindow* parent, int id, w32::DWORD style);
    ~kwCControl() override = default;

    // True when bound (now or before) to the parent's item of the control's id.
    bool AttachToDialogItem();
    // Rectangles are {x, y, width, height} in the parent's client pixels. A bound item keeps its
    // text. True when the control has a window.
    bool CreateWithText(const char* text, const w32::RECT& rect);
    bool CreateAt(const w32::RECT& rect);

    // Takes the focus on a mouse move when focusOnHover is set; always leaves the message to
    // the control.
    int OnMessage(kwCMessage* msg) override;

    void SetFocusOnHover(bool on) { focusOnHover = on; }
    bool GetFocusOnHover() const { return focusOnHover; }
    int GetId() const;
    void SetExStyle(w32::DWORD ex) { exStyle = ex; }
    w32::DWORD GetStyle() const { return style; }

protected:
    bool focusOnHover = false;
};

class kwCButton : public kwCControl {
public:
    kwCButton(kwCWindow* parent, int id, w32::DWORD style) : kwCControl("Button", parent, id, style) {}
};

class kwCRadioButton : public kwCButton {
public:
    kwCRadioButton(kwCWindow* parent, int id)
        : kwCButton(parent, id, w32::BS_AUTORADIOBUTTON | w32::WS_TABSTOP) {}
};

class kwCCheckBox : public kwCControl {
public:
    kwCCheckBox(kwCWindow* parent, int id)
        : kwCControl("Button", parent, id, w32::BS_AUTOCHECKBOX | w32::BS_PUSHLIKE | w32::WS_TABSTOP) {}
};

class kwCStatic : public kwCControl {
public:
    kwCStatic(kwCWindow* parent, int id) : kwCControl("Static", parent, id, 0) {}
};

class kwCComboBox : public kwCControl {
public:
    kwCComboBox(kwCWindow* parent, int id, w32::DWORD style) : kwCControl("ComboBox", parent, id, style) {}
};

class kwCDropDownList : public kwCComboBox {
public:
    kwCDropDownList(kwCWindow* parent, int id)
        : kwCComboBox(parent, id,
                      w32::CBS_DROPDOWNLIST | w32::WS_VSCROLL | w32::WS_TABSTOP | w32::WS_BORDER) {}
};

// Owner-drawn lists derive from it and paint their items in OnDrawItem.
class kwCListBox : public kwCControl {
public:
    kwCListBox(kwCWindow* parent, int id, w32::DWORD style) : kwCControl("ListBox", parent, id, style) {}
};

// The judgement of one typed character against the lists (either may be null): true when it
// may be typed. code is a single byte, or lead << 8 | trail for a double-byte character, which
// matches only the same double-byte character of a list.
bool EditAcceptsChar(unsigned code, const char* allowed, const char* forbidden);

class kwCEdit : public kwCControl {
public:
    kwCEdit(kwCWindow* parent, int id, w32::DWORD style) : kwCControl("Edit", parent, id, style) {}
    ~kwCEdit() override = default;

    // A copy of text replaces the list; null clears it.
    void SetAllowedChars(const char* text);
    void SetForbiddenChars(const char* text);

    // Swallows WM_CHAR of a code of 20 or more that the lists refuse. A double-byte character
    // arrives as two WM_CHAR bytes: the lead is held and the pair judged as one character, then
    // passed on or swallowed together.
    int OnMessage(kwCMessage* msg) override;

private:
    static const char* ListOrNull(const std::string& list, bool set) { return set ? list.c_str() : nullptr; }
    void PassHeldLead();

    std::string allowedChars, forbiddenChars;
    bool allowedSet = false, forbiddenSet = false;
    int heldLead = -1;
};

class kwCLineEdit : public kwCEdit {
public:
    kwCLineEdit(kwCWindow* parent, int id)
        : kwCEdit(parent, id, w32::WS_BORDER | w32::WS_TABSTOP | w32::ES_AUTOHSCROLL) {}
};

// An owner-drawn button drawn from up to four images by its state.
class kwCImageButton : public kwCControl {
public:
    kwCImageButton(kwCWindow* parent, int id, w32::DWORD style) : kwCControl("Button", parent, id, style) {}
    ~kwCImageButton() override;

    // The loaders show a failure (and keep the previous images). A rectangle that is empty or
    // does not lie inside the picture loads nothing, also keeping the previous images.
    void SetBitmapFile(const char* path);
    void SetStateBitmaps(const char* path, const w32::RECT& normal, const w32::RECT& pressed,
                         const w32::RECT& disabled);
    void SetFocusBitmap(const char* path, const w32::RECT& rect);
    void SetColorKey(w32::COLORREF key);

    bool OnDrawItem(w32::DRAWITEMSTRUCT* item) override;

    void SetLatched(bool on) { latched = on; }
    bool IsLatched() const { return latched; }
    kwCBitmap* GetNormalImage() const { return normalImage; }
    kwCBitmap* GetPressedImage() const { return pressedImage; }
    kwCBitmap* GetDisabledImage() const { return disabledImage; }
    kwCBitmap* GetFocusImage() const { return focusImage; }
    const w32::RECT& GetSourceRect() const { return sourceRect; }

protected:
    // The image a state shows when the button has both a normal and a pressed image.
    kwCBitmap* PickStateImage(w32::UINT state) const;
    // Copies sourceRect of the image to (x, y), colour-keyed when a key is set.
    void DrawImage(w32::HDC dc, kwCBitmap* image, int x, int y, bool keyed) const;

    kwCBitmap* normalImage = nullptr;
    kwCBitmap* pressedImage = nullptr;
    kwCBitmap* disabledImage = nullptr;
    kwCBitmap* focusImage = nullptr;
    w32::COLORREF colourKey = 0;
    bool colourKeySet = false;
    bool latched = false;
    w32::RECT sourceRect{0, 0, 0, 0};
};
