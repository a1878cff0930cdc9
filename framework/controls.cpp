/*
 * Holds the shared behaviour of child controls: creating or attaching their windows, filtering
 * typed characters, and drawing picture buttons. A control either takes over a dialog item that
 * has its id or creates a window of its own. The edit filter judges whole Shift-JIS characters,
 * although WM_CHAR delivers them byte by byte, by holding a lead byte until its trail comes. Image
 * buttons cut cells from a picture into bitmaps they own and choose one by the item state while
 * painting. A load that fails shows its error and leaves the button's earlier images in place.
 */
#include "framework/controls.h"

#include <cstdint>
#include <memory>

#include "framework/bitmap.h"
#include "framework/dc.h"
#include "w32/sys/codepage.h"

using namespace w32;

namespace {

constexpr COLORREF kFocusFrameGrey = 0x02404040;

// For a child window the menu argument of window creation carries the control id; GetId turns it
// back.
HMENU IdAsMenu(int id) { return reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)); }

// The range includes ASCII letters such as 'A' (0x41), so a byte can be called a trail only when a
// lead came before it.
bool IsTrailByte(unsigned b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Whether the list holds the character, walking it character by character so that a
// single-byte code never matches the trail byte of a double-byte character.
bool ListHasChar(const char* list, unsigned code) {
    std::string_view text(list);
    for (size_t i = 0; i < text.size();) {
        size_t n = cp::CharLength(text, i);
        unsigned c = static_cast<unsigned char>(text[i]);
        // Puts the lead in the high byte, the form in which OnMessage builds its codes. In a list
        // holding the bytes 83 41 this compares 0x8341, so a typed 'A' (0x41) does not match.
        if (n == 2) c = c << 8 | static_cast<unsigned char>(text[i + 1]);
        if (c == code) return true;
        i += n;
    }
    return false;
}

// A picture file as one bitmap; null (the failure shown) when it cannot be read.
std::unique_ptr<kwCBitmap> LoadPicture(const char* path) {
    auto picture = std::make_unique<kwCBitmap>();
    try {
        picture->LoadFile(path);
        // LoadFile leaves a null handle for a header it does not read; throwing here sends that
        // case through the same message as the other failures.
        if (!picture->GetHandle()) throw new kwCBitmapError(0, nullptr);
    } catch (kwCError* error) {
        error->Show(nullptr, nullptr);
        // The error was thrown as a pointer, so this handler owns it.
        delete error;
        return nullptr;
    }
    return picture;
}

bool RectInside(const kwCBitmap& picture, const RECT& r) {
    int size[2];
    picture.GetSize(size);
    // Right and bottom are exclusive and may equal the picture's size. A picture without a bitmap
    // has size 0 x 0 and fails for any rectangle.
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= size[0] &&
           r.bottom <= size[1];
}

// A new bitmap holding the rectangle of the picture.
kwCBitmap* CutCell(const kwCBitmap& picture, const RECT& r) {
    auto cell = std::make_unique<kwCBitmap>();
    {
        kwCClientDC screen(nullptr);
        // Made from a screen DC because a bitmap compatible with a fresh memory DC would be
        // monochrome.
        cell->Create(screen.GetHandle(), r.right - r.left, r.bottom - r.top);
    }
    if (!cell->GetHandle()) return nullptr;
    cell->DrawBitmap(0, 0, picture.GetHandle(), r);
    // The caller now owns the bitmap.
    return cell.release();
}

// Cuts every rectangle from the file into out[]; false (out untouched) when the file fails or
// any rectangle is empty or outside the picture.
bool LoadCells(const char* path, const RECT* rects, int count, kwCBitmap** out) {
    std::unique_ptr<kwCBitmap> picture = LoadPicture(path);
    if (!picture) return false;
    // Every rectangle is checked before the first cut, so a bad one costs no drawing.
    for (int i = 0; i < count; ++i)
        if (!RectInside(*picture, rects[i])) return false;
    // Holds the cells until the last one has succeeded, so a failure halfway frees the earlier
    // ones. The array limits count to 4.
    std::unique_ptr<kwCBitmap> cells[4];
    for (int i = 0; i < count; ++i) {
        cells[i].reset(CutCell(*picture, rects[i]));
        if (!cells[i]) return false;
    }
    for (int i = 0; i < count; ++i) out[i] = cells[i].release();
    return true;
}

void Replace(kwCBitmap*& slot, kwCBitmap* image) {
    // The new image must not be the one already in the slot. Pointers kept elsewhere, such as
    // kwCBitmapButton's lastImage, go stale here.
    delete slot;
    slot = image;
}

}  // namespace

kwCControl::kwCControl(const char* name, kwCWindow* parentWindow, int id, DWORD controlStyle)
    : kwCWindow(name, parentWindow, IdAsMenu(id)) {
    style |= WS_CHILD | WS_VISIBLE | controlStyle;
    // Succeeds when the parent is a dialog that already has an item with this id; otherwise the
    // window waits for CreateWithText or CreateAt.
    AttachToDialogItem();
}

int kwCControl::GetId() const { return static_cast<int>(reinterpret_cast<uintptr_t>(menuOrId)); }

bool kwCControl::AttachToDialogItem() {
    // Makes repeated calls harmless: a control that has its window keeps it.
    if (hwnd) return true;
    if (!parent || !parent->GetHandle()) return false;
    HWND item = GetDlgItem(parent->GetHandle(), GetId());
    if (!item) return false;
    Attach(item);
    return true;
}

bool kwCControl::CreateWithText(const char* text, const RECT& rect) {
    // The rectangle carries x, y, width and height. {10, 20, 80, 24} is a control 80 wide that
    // ends at x 90, not at 80.
    x = rect.left;
    y = rect.top;
    width = rect.right;
    height = rect.bottom;
    // An existing dialog item wins, and then the text is not applied.
    if (AttachToDialogItem()) return true;
    title = text;
    bool made = Create();
    title = nullptr;  // the caller's text need not outlive the call
    return made;
}

bool kwCControl::CreateAt(const RECT& rect) { return CreateWithText(nullptr, rect); }

int kwCControl::OnMessage(kwCMessage* msg) {
    // The focus test keeps each further mouse move from setting the focus again.
    if (msg->msg == WM_MOUSEMOVE && focusOnHover && GetFocus() != hwnd) SetFocus(hwnd);
    return 0;
}

bool EditAcceptsChar(unsigned code, const char* allowed, const char* forbidden) {
    // A null list sets no limit, but an empty allowed list refuses every character. A character on
    // both lists is refused.
    if (allowed && !ListHasChar(allowed, code)) return false;
    return !(forbidden && ListHasChar(forbidden, code));
}

void kwCEdit::SetAllowedChars(const char* text) {
    // The flag keeps null (no filter) apart from an empty string, which the stored copy alone
    // could not do.
    allowedSet = text != nullptr;
    allowedChars = text ? text : "";
}

void kwCEdit::SetForbiddenChars(const char* text) {
    forbiddenSet = text != nullptr;
    forbiddenChars = text ? text : "";
}

void kwCEdit::PassHeldLead() {
    WPARAM lead = static_cast<WPARAM>(heldLead);
    heldLead = -1;
    // Goes straight to the control's former window procedure, because sending the lead through
    // OnMessage would only hold it again. It is cleared first, so the held state is already empty
    // during the call.
    if (previousProc) CallWindowProcA(previousProc, hwnd, WM_CHAR, lead, 1);
}

int kwCEdit::OnMessage(kwCMessage* msg) {
    // Half a character must not join up with a byte typed after the focus returns.
    if (msg->msg == WM_KILLFOCUS) heldLead = -1;
    if (msg->msg != WM_CHAR || !(allowedSet || forbiddenSet)) return kwCControl::OnMessage(msg);
    const char* allowed = ListOrNull(allowedChars, allowedSet);
    const char* forbidden = ListOrNull(forbiddenChars, forbiddenSet);
    unsigned code = static_cast<unsigned>(msg->wParam);
    msg->result = 0;
    if (heldLead >= 0) {
        if (code <= 0xFF && IsTrailByte(code)) {
            // A held 0x83 followed by 0x41 is judged as the single code 0x8341.
            bool accept = EditAcceptsChar(static_cast<unsigned>(heldLead) << 8 | code, allowed, forbidden);
            if (!accept) {
                // Both bytes are dropped: the lead was never passed on, and returning 1 swallows
                // the trail.
                heldLead = -1;
                return 1;
            }
            // The lead has to reach the control before its trail, which then follows through the
            // normal handling of this message.
            PassHeldLead();
            return kwCControl::OnMessage(msg);
        }
        // The current byte is not lost with it; it goes on to be judged by itself below.
        heldLead = -1;  // a lead byte without its trail is no character: dropped
    }
    // Control codes such as backspace (8) and Enter (13) pass without being on the allowed list,
    // or editing would stop working.
    if (code < 20) return kwCControl::OnMessage(msg);
    if (code <= 0xFF && cp::IsLeadByte(static_cast<unsigned char>(code))) {
        heldLead = static_cast<int>(code);
        return 1;
    }
    if (!EditAcceptsChar(code, allowed, forbidden)) return 1;
    return kwCControl::OnMessage(msg);
}

kwCImageButton::~kwCImageButton() {
    delete normalImage;
    delete pressedImage;
    delete disabledImage;
    delete focusImage;
}

void kwCImageButton::SetBitmapFile(const char* path) {
    std::unique_ptr<kwCBitmap> picture = LoadPicture(path);
    if (!picture) return;
    int size[2];
    picture->GetSize(size);
    sourceRect = RECT{0, 0, size[0], size[1]};
    // Sets only the normal image; while no pressed image is loaded, OnDrawItem shows the states
    // with edges instead.
    Replace(normalImage, picture.release());
}

void kwCImageButton::SetStateBitmaps(const char* path, const RECT& normal, const RECT& pressed,
                                     const RECT& disabled) {
    const RECT rects[3] = {normal, pressed, disabled};
    kwCBitmap* cells[3];
    if (!LoadCells(path, rects, 3, cells)) return;
    // Each cell is now a bitmap of its own, so the source starts at 0: a cell {520, 72, 540, 92}
    // gives {0, 0, 20, 20}. The normal cell's size serves for all the states.
    sourceRect = RECT{0, 0, normal.right - normal.left, normal.bottom - normal.top};
    Replace(normalImage, cells[0]);
    Replace(pressedImage, cells[1]);
    Replace(disabledImage, cells[2]);
}

void kwCImageButton::SetFocusBitmap(const char* path, const RECT& rect) {
    kwCBitmap* cell;
    if (!LoadCells(path, &rect, 1, &cell)) return;
    // Overwrites the size shared with the state images, so the focus cell should have the same
    // size as theirs.
    sourceRect = RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top};
    Replace(focusImage, cell);
}

void kwCImageButton::SetColorKey(COLORREF key) {
    colourKey = key;
    // A separate flag, because any colour value, 0 included, can be a key.
    colourKeySet = true;
}

kwCBitmap* kwCImageButton::PickStateImage(UINT state) const {
    // Pressed comes before disabled and focus, and it is returned even when null; callers make
    // sure it is loaded. A missing disabled or focus image falls through to the next choice.
    if ((state & ODS_SELECTED) || latched) return pressedImage;
    if ((state & ODS_DISABLED) && disabledImage) return disabledImage;
    if ((state & ODS_FOCUS) && focusImage) return focusImage;
    return normalImage;
}

void kwCImageButton::DrawImage(HDC dc, kwCBitmap* image, int px, int py, bool keyed) const {
    if (!image || !image->GetHandle()) return;
    kwCDC target(dc);
    if (keyed)
        target.DrawBitmapTransparent(px, py, image->GetHandle(), sourceRect, colourKey);
    else
        target.DrawBitmap(px, py, image->GetHandle(), sourceRect);
}

bool kwCImageButton::OnDrawItem(DRAWITEMSTRUCT* item) {
    const UINT state = item->itemState;
    kwCDC dc(item->hDC);
    RECT edge = item->rcItem;
    // With both images the pictures show the state themselves, so no edge is drawn; otherwise the
    // edge does that work.
    if (normalImage && pressedImage) {
        DrawImage(item->hDC, PickStateImage(state), 0, 0, colourKeySet);
    } else if ((state & ODS_SELECTED) || latched) {
        // Shifted by one pixel so that the picture seems to move in with the sunken edge.
        DrawImage(item->hDC, normalImage, 1, 1, colourKeySet);
        dc.DrawSunkenEdge(&edge);
    } else if ((state & ODS_FOCUS) && focusImage) {
        DrawImage(item->hDC, focusImage, 0, 0, colourKeySet);
    } else {
        DrawImage(item->hDC, normalImage, 0, 0, colourKeySet);
        if (!(state & ODS_DISABLED)) dc.DrawRaisedEdge(&edge);
    }
    if ((state & ODS_FOCUS) && !focusImage)
        dc.FrameRect(sourceRect.left + 3, sourceRect.top + 3, sourceRect.right - 4, sourceRect.bottom - 4,
                     kFocusFrameGrey);
    return true;
}
