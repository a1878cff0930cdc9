#pragma once
// Shared pieces of the picture popups: loading a picture from the picture folder without
// letting a bad file end the program, drawing text and cells into a working picture, the unit
// picture and machine icons of a troop, and a modal dialog base that paints itself from its
// picture.

#include <memory>
#include <string>

#include "framework/bitmap.h"
#include "framework/dialog.h"
#include "w32/types.h"
#include "w32/ui/dialog.h"
#include "w32/wm/constants.h"

class BRPCGame;
struct BRPCWeapon;
class kwCFont;

// Dialog templates of the popups: 101 a borderless popup, 113 the attack preview, 118 the
// framed merge and split dialog.
constexpr int kPopupTemplate = 101;
constexpr int kAttackArmsTemplate = 113;
constexpr int kMergeTemplate = 118;
void RegisterPopupTemplates();

// The style of the framed modal dialogs: a caption with a close box.
constexpr w32::DWORD kFramedDialogStyle =
    w32::WS_POPUP | w32::WS_CAPTION | w32::WS_SYSMENU | w32::DS_MODALFRAME;
// A dialog template without controls (the dialogs make theirs in code).
w32::DialogTemplate EmptyTemplate(w32::DWORD style, const char* caption = "", w32::DWORD exStyle = 0);

// The game object's font of (height, weight); null without a game or when it has none (tests).
w32::HFONT GameFont(const BRPCGame* game, int height, int weight);
// A visible child control of the dialog at {x, y, width, height} with the font (none: the default).
w32::HWND MakeChildControl(w32::HWND parent, const char* className, const char* text, w32::DWORD style,
                           int id, int x, int y, int width, int height, w32::HFONT font);

// Game font indexes by (height, weight).
enum : int { kFont16 = 0, kFont16Bold = 1, kFont14 = 2, kFont14Bold = 3, kFont12 = 4, kFont12Bold = 5 };
// Shared picture indexes of the game object.
enum : int { kShareCategory = 2, kShareUnit32 = 7, kShareMinkan32 = 8, kSharePanelBtn = 10 };

// Reads a picture of the picture folder (bmp\); the whole file, or only rect of it. A file
// that cannot be read gives null (its error is dropped: the window then draws nothing).
std::unique_ptr<kwCBitmap> LoadInfoPicture(const BRPCGame& game, const char* name);
std::unique_ptr<kwCBitmap> LoadInfoPicture(const BRPCGame& game, const char* name, const w32::RECT& rect);
// The same, but a file that cannot be read shows its error (for windows the player needs).
std::unique_ptr<kwCBitmap> LoadInfoPictureReporting(const BRPCGame& game, const char* name);
// A new picture of the cell rect of whole; null when whole is null or the cell lies outside it.
std::unique_ptr<kwCBitmap> CutInfoPicture(const kwCBitmap* whole, const w32::RECT& rect);
// A copy of a picture of the same size (null for null).
std::unique_ptr<kwCBitmap> CopyInfoPicture(const kwCBitmap* source);

// The cell of a 32 x 32 unit picture: picture numbers of 100 and more are civilian pictures
// in a row of their own; the others are columns of 16 per country block.
struct BRPCUnitCell {
    bool civilian;
    w32::RECT rect;
};
BRPCUnitCell UnitPictureCell(int picture, int country);
// Whether rect lies wholly inside bitmap (a cell taken from a file number is checked first).
bool CellInside(const kwCBitmap* bitmap, const w32::RECT& rect);

// Drawing into a working picture. Every operation does nothing without the picture.
class BRPCPictureCanvas {
public:
    explicit BRPCPictureCanvas(kwCBitmap* target);
    ~BRPCPictureCanvas();
    BRPCPictureCanvas(const BRPCPictureCanvas&) = delete;
    BRPCPictureCanvas& operator=(const BRPCPictureCanvas&) = delete;

    bool Ok() const { return dc_ != nullptr; }
    w32::HDC Dc() const { return dc_; }
    // Copies a cell of source to (x, y); checked against both pictures.
    void Copy(int x, int y, const kwCBitmap* source, const w32::RECT& cell);
    // The same, black transparent.
    void CopyKeyed(int x, int y, const kwCBitmap* source, const w32::RECT& cell);
    // One line of Shift-JIS text, transparent, no prefix processing; flags add DT_RIGHT etc.
    void Text(const std::string& text, const w32::RECT& rect, kwCFont* font, w32::COLORREF colour,
              w32::UINT flags = 0);

private:
    kwCBitmap* target_;
    w32::HDC dc_ = nullptr;
    w32::HGDIOBJ previous_ = nullptr;
};

// The colour of the picture's pixel (x, y); CLR_INVALID without a picture.
w32::COLORREF PicturePixel(const kwCBitmap* picture, int x, int y);

// The unit picture of a weapon for a country at (x, y), black transparent: the 32-pixel counter
// the map shows for it (its icon number; the picture number names its weapon-sheet picture).
void DrawUnitPicture(BRPCPictureCanvas& canvas, const BRPCGame& game, const BRPCWeapon& weapon, int country,
                     int x, int y);
// n machine icons of a weapon from (x, y) every step pixels, in colour row (country + 1, 0 grey).
void DrawMachineIcons(BRPCPictureCanvas& canvas, const BRPCGame& game, const BRPCWeapon& weapon, int row,
                      int x, int y, int step, int n);

// printf into a byte string (the formats are ASCII, the arguments Shift-JIS).
std::string FormatSJ(const char* format, ...);

// The screen position of a w x h window centred on the owner's client area; false (x and y
// left as they are) without an owner.
bool CentreOnClient(w32::HWND owner, int w, int h, int& x, int& y);
// Places a window of size w x h centred on the owner's client area (the desktop work area
// without an owner) and fits it wholly into the work area.
void CentreOnOwner(kwCWindow& window, w32::HWND owner, int w, int h);
// The size of a window whose client area is w x h.
void WindowSizeForClient(w32::HWND hwnd, int w, int h, int& outW, int& outH);

// WM_SIZING of a list window that grows by whole rows: the dragged edge (edge, a WMSZ_ code) moves so
// that the height is fixed + step * n for the largest n >= 0 that fits. The columns form does the
// same with the width.
void SnapSizingToRows(w32::RECT* r, w32::WPARAM edge, int fixed, int step);
void SnapSizingToColumns(w32::RECT* r, w32::WPARAM edge, int fixed, int step);

// WM_PAINT and WM_ERASEBKGND of a window that shows a picture at (0, 0); the erase draws the
// update rectangle (left invalid for the paint when keepInvalid). True when answered; false
// without a picture, which leaves the message to the default handling.
bool PaintFromPicture(kwCWindow& window, kwCMessage* msg, const kwCBitmap* picture, bool keepInvalid);

// The messages the movable information windows answer alike: the placement saved under
// placementName when the window goes, painting and erasing from the picture, closing by the close box or a
// right click (closeMessage posted to the main window), raised by a left click, kept on the work area while
// moved. True when the message was answered, with what OnMessage returns in *answer.
bool AnswerInfoWindowMessage(kwCWindow& window, kwCMessage* msg, const kwCBitmap* picture,
                             const char* placementName, w32::HWND main, w32::UINT closeMessage, int* answer);

// A modal popup that paints itself from a picture: WM_PAINT and WM_ERASEBKGND come from the
// picture, WM_MOVING keeps it on the work area, a right click or WM_CLOSE ends it with 0.
class BRPCPictureDialog : public kwCDialog {
public:
    BRPCPictureDialog(int templateId, kwCWindow* owner, BRPCGame& game);
    int OnMessage(kwCMessage* msg) override;
    // The picture painted; null before one is set or when it could not be read.
    kwCBitmap* Picture() const { return picture_.get(); }
    BRPCGame& Game() const { return game_; }
    kwCWindow* Owner() const { return owner_; }

protected:
    w32::HWND OwnerHandle() const;
    // Ends the modal run with result (the dialog's Close path).
    void End(int value);
    std::unique_ptr<kwCBitmap> picture_;
    BRPCGame& game_;
    kwCWindow* owner_;
    // Answer WM_NCHITTEST with the caption code (dragged by any point).
    bool dragAnywhere_ = false;
};
