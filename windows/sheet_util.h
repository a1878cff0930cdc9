#pragma once
// Helpers the weapon and production windows share: their empty dialog templates, the game's
// fonts, child controls made in code, centring on an owner and the low-value colours' sheet
// pictures loaded from the "bmp" folder.

#include <functional>
#include <memory>
#include <string>

#include "w32/w32.h"
#include "windows/infoart.h"

class BRPCGame;
class kwCBitmap;
class kwCImageButton;
class kwCWindow;
struct kwCMessage;

// The buttons of the weapon and troop sheets.
namespace sheetid {
constexpr int kCloseId = 1000, kTransformId = 1003, kFirstTabId = 1004, kNextId = 1008, kPreviousId = 1009;
}

// Makes the sheet's previous, next, close and transform buttons and one tab per arm set (into
// tabs[0..tabCount-1]).
void MakeSheetButtons(kwCWindow* sheet, kwCImageButton** tabs, int tabCount);
// Shows the previous and next buttons where there is one to step to, and the transform button.
void ShowSheetStepButtons(w32::HWND sheet, int previous, int next, bool transform);
// The weapon the weapon transforms into, or -1 when it has none (or one outside the list).
int SheetTransformWeapon(const BRPCGame& game, int weapon);

// Registers templates 109 (生 産), 111, 112 and 115 once per process.
void RegisterSheetTemplates();

// The game's fonts (GameFont) and child controls made in code (MakeChildControl) come from the
// popups' helpers.

// Sizes the window for the client area and centres it on the owner's client area (the screen
// without an owner), fitted into the work area.
void CentreSheetWindow(kwCWindow& window, w32::HWND owner, int clientWidth, int clientHeight);

// A picture of the "bmp" folder, or null when it cannot be read (the error is dropped).
std::unique_ptr<kwCBitmap> LoadSheetPicture(const BRPCGame& game, const char* name);

// Shows a message box owned by the window with an OK button.
void SheetWarning(w32::HWND owner, const char* text, const char* caption = "警告");

// The working-picture canvas with the game's 12-pixel font and white text, for the sheet
// painters; restored when it goes out of scope.
class BRPCSheetPictureDC {
public:
    BRPCSheetPictureDC(const BRPCGame& game, kwCBitmap& picture);
    ~BRPCSheetPictureDC();
    BRPCSheetPictureDC(const BRPCSheetPictureDC&) = delete;
    BRPCSheetPictureDC& operator=(const BRPCSheetPictureDC&) = delete;
    w32::HDC Get() const { return canvas.Dc(); }
    // Copies the rectangle of another picture to the same place.
    void CopyFrom(const kwCBitmap& source, const w32::RECT& r);

private:
    BRPCPictureCanvas canvas;
    w32::HGDIOBJ oldFont = nullptr;
};

// Copies the picture to the window's device context at (0, 0), or only the rectangle.
void PaintSheetPicture(w32::HDC dc, const kwCBitmap& picture, const w32::RECT* only = nullptr);

// The messages the sheet windows answer alike: the placement saved under placementName when the
// window goes (the default handling still runs), painting and erasing from the sheet, close on
// the close box or a right click, kept on the work area while moved. True when the message was
// answered (OnMessage returns 1); without a sheet the paint messages are left to the default.
bool AnswerSheetMessage(kwCWindow& window, kwCMessage* msg, const kwCBitmap* sheet, const char* placementName,
                        const std::function<void()>& close);
