/*
 * Carries a Win32 program from start to exit code around a single application object. Main sets up
 * the state, runs the start-up, pumps messages until WM_QUIT and releases what is left. The object
 * holds the main window, the game, the palette, the accelerators and a linked list of modeless
 * dialogs; accelerators and dialogs are offered each message before it is dispatched. The game is
 * deleted when the loop ends or in Release, whichever comes first. Free functions handle memory
 * shortage, random numbers and repainting after a palette change.
 */
#include "framework/application.h"

#include <cstring>
#include <vector>

#include "framework/dialog.h"
#include "framework/error.h"
#include "framework/file.h"
#include "w32/sys/codepage.h"
#include "w32/sys/crt.h"
#include "w32/sys/kernel.h"
#include "w32/ui/ui.h"

using namespace w32;

namespace {

// Tells the user that memory is short and to close some applications or cancel this program.
constexpr const char* kOutOfMemoryText =
    "メモリが足りません。\nいくつかのアプリケーションを終了するか、\nこのプログラムの実行をキャンセルしてくだ"
    "さい。";
constexpr const char* kPlainWindowClass = "BRWXQ5_MAINWINDOW_CNAME";

// Null while no main window is set. The constructor also hands this function to kwCError as its
// way to find the window.
HWND MainWindowHandle() {
    kwCWindow* window = kwCApplication::Instance().GetMainWindow();
    return window ? window->GetHandle() : nullptr;
}

// The stand-in main window: a plain frame "Brakmoor" of 800 x 600.
class kwCPlainWindow : public kwCFrameWindow {
public:
    kwCPlainWindow() : kwCFrameWindow(kPlainWindowClass) {
        title = "Brakmoor";
        width = 800;
        height = 600;
    }
};

}  // namespace

// The application stores only a plain pointer to the window, so a window whose Create failed is
// deleted here, before anything refers to it.
bool kwCPlainStartup::Start(kwCApplication& app) {
    auto* window = new kwCPlainWindow;
    if (!window->Create()) {
        delete window;
        return false;
    }
    app.SetMainWindow(window);
    ShowWindow(window->GetHandle(), app.GetShowCommand());
    UpdateWindow(window->GetHandle());
    return true;
}

// Made on the first call and destroyed at process exit, when the destructor runs Release once
// more.
kwCApplication& kwCApplication::Instance() {
    static kwCApplication application;
    return application;
}

kwCApplication::kwCApplication() {
    CreateWindowLookupMutex();
    kwCError::SetMainWindowLookup(&MainWindowHandle);
}

// Release comes first because it may still destroy the main window, and the error lookup and the
// mutex should exist while that happens.
kwCApplication::~kwCApplication() {
    Release();
    kwCError::SetMainWindowLookup(nullptr);
    CloseWindowLookupMutex();
}

// Can be called repeatedly: after the first call game and palette are null, and Main and the
// destructor both rely on that.
void kwCApplication::Release() {
    DeleteGame();
    if (palette) DeleteObject(palette);
    palette = nullptr;
}

// If the start-up answers false the message loop never runs, and exitCode keeps the value it had.
int kwCApplication::Main(HINSTANCE inst, HINSTANCE previous, char* cmdLine, int show) {
    Init(inst, previous, cmdLine, show);
    RunProgram();
    Release();
    return exitCode;
}

void kwCApplication::Init(HINSTANCE inst, HINSTANCE previous, char* cmdLine, int show) {
    instance = inst;
    previousInstance = previous;
    commandLine = cmdLine;
    showCommand = show;
    game.reset();
    accelerators = nullptr;
    crt::_set_new_handler(&OutOfMemoryHandler);
    // The null name means pal.bmp in the program folder, which is found through instance, so
    // instance must be set before this call.
    CreatePalette(nullptr);
    SeedRandom();
}

void kwCApplication::RunProgram() {
    kwCPlainStartup plain;
    kwCStartup* run = startup ? startup : &plain;
    try {
        // The try encloses the whole loop, so an error that escapes from it ends the run, not just
        // one message; Release then deletes the game.
        if (run->Start(*this)) RunMessageLoop();
    } catch (kwCError* error) {
        error->Show(nullptr, nullptr);
        delete error;
    }
}

// True means the message has been used up and must not be dispatched. Accelerators are tried
// first, so they win over a dialog's own keys.
bool kwCApplication::PreTranslate(MSG* msg) {
    HWND main = MainWindowHandle();
    if (accelerators && main && TranslateAcceleratorA(main, accelerators, msg)) return true;
    for (kwCModelessDialog* dialog = modelessDialogs; dialog;) {
        // Read before IsDialogMessageA, whose handlers may remove the dialog from the list and so
        // clear its nextModeless.
        kwCModelessDialog* next = dialog->nextModeless;
        if (dialog->GetHandle() && IsDialogMessageA(dialog->GetHandle(), msg)) return true;
        dialog = next;
    }
    return false;
}

int kwCApplication::RunMessageLoop() {
    MSG msg{};
    for (;;) {
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) break;
        // GetMessageA answers -1 on an error, when msg holds no new message to dispatch.
        if (got < 0) continue;
        if (PreTranslate(&msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    exitCode = static_cast<int>(msg.wParam);
    DeleteGame();
    return exitCode;
}

// A main window still standing (a quit that did not come through the window's own end, or an
// error that left the loop) goes before the game, with the windows it owns, so that none of
// them holds on to the game when it is deleted.
void kwCApplication::DeleteGame() {
    // IsWindow covers a handle whose window is already gone. Without a game, a standing main
    // window is left alone.
    if (game && mainWindow && IsWindow(mainWindow->GetHandle())) DestroyWindow(mainWindow->GetHandle());
    game.reset();
}

// The links live in the dialogs themselves, so a dialog must be removed before it is deleted. The
// newest goes to the front and is asked first in PreTranslate.
void kwCApplication::AddModelessDialog(kwCModelessDialog* dialog) {
    if (!dialog) return;
    RemoveModelessDialog(dialog);  // never twice in the list
    dialog->nextModeless = modelessDialogs;
    modelessDialogs = dialog;
}

void kwCApplication::RemoveModelessDialog(kwCModelessDialog* dialog) {
    // Walking the links rather than the dialogs lets the head and later entries be unlinked the
    // same way; a dialog not in the list changes nothing.
    for (kwCModelessDialog** link = &modelessDialogs; *link; link = &(*link)->nextModeless) {
        if (*link == dialog) {
            *link = dialog->nextModeless;
            dialog->nextModeless = nullptr;
            return;
        }
    }
}

void kwCApplication::LoadAccelerators(const char* name) { accelerators = LoadAcceleratorsA(instance, name); }

void kwCApplication::SetOverrideCursor(HCURSOR cursor) {
    overrideCursor = cursor;
    SetCursor(cursor);
}

void kwCApplication::ForgetWindow(kwCWindow* window) {
    if (mainWindow == window) mainWindow = nullptr;
}

// On failure the length is 0 and out is empty; a path too long for the buffer is cut short.
DWORD kwCApplication::GetModuleFileName(std::string& out) const {
    char buffer[260] = {0};
    DWORD length = GetModuleFileNameA(instance, buffer, sizeof(buffer));
    out.assign(buffer);
    return length;
}

void kwCApplication::GetProgramFolder(std::string& out) const {
    std::string path;
    GetModuleFileName(path);
    // Up to and with the last separator, read double-byte aware.
    size_t end = 0;
    for (size_t i = 0; i < path.size(); i += cp::CharLength(path, i))
        if (path[i] == '\\' || path[i] == '/' || path[i] == ':') end = i + 1;
    out = path.substr(0, end);
}

void kwCApplication::ReadPaletteFile(const std::string& path) {
    try {
        kwCFile file(path.c_str(), 0);
        // The 14-byte file header and 40-byte info header of a bitmap are read only to reach the
        // colour table behind them.
        BYTE header[14 + 40];
        BYTE table[1024];
        file.Read(header, sizeof(header));
        DWORD got = file.Read(table, sizeof(table));
        // Only complete entries that were really read are copied: 64 bytes fill 16 colours, and
        // the rest keep their former values.
        for (DWORD i = 0; i < 256 && i * 4 + 4 <= got; ++i)
            paletteFileColours[i] =
                RGBQUAD{table[i * 4], table[i * 4 + 1], table[i * 4 + 2], table[i * 4 + 3]};
        file.Close();
    } catch (kwCError* error) {
        // The error stops here, so CreatePalette goes on with the colours already held.
        error->Show(nullptr, nullptr);
        delete error;
    }
}

void kwCApplication::CreatePalette(const char* fileName) {
    std::string path;
    if (fileName) {
        path = fileName;
    } else {
        GetProgramFolder(path);
        path += "pal.bmp";
    }
    HDC memory = CreateCompatibleDC(nullptr);
    if (memory) {
        if (GetDeviceCaps(memory, BITSPIXEL) <= 8) paletteMode = 1;
        DeleteDC(memory);
    }
    ReadPaletteFile(path);
    if (palette) DeleteObject(palette);
    palette = nullptr;

    HDC screen = GetDC(nullptr);
    GetSystemPaletteEntries(screen, 0, 256, systemPalette);
    reservedColours = static_cast<short>(GetDeviceCaps(screen, NUMRESERVED));
    ReleaseDC(nullptr, screen);

    // LOGPALETTE already contains one entry, so 255 more make 256.
    std::vector<BYTE> block(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = 256;
    // The system's reserved colours sit half at each end of the palette. With 20 reserved, entries
    // 0 to 9 and 246 to 255 come from the system and 10 to 245 from the file.
    const int half = reservedColours / 2;
    for (int i = 0; i < 256; ++i) {
        PALETTEENTRY entry{};
        if (i < half || i >= 256 - half) {
            entry =
                PALETTEENTRY{systemPalette[i].peRed, systemPalette[i].peGreen, systemPalette[i].peBlue, 0};
        } else {
            const RGBQUAD& c = paletteFileColours[i];
            entry = PALETTEENTRY{c.rgbRed, c.rgbGreen, c.rgbBlue, 0};
        }
        logical->palPalEntry[i] = entry;
        paletteEntries[i] = entry;
    }
    // The qualifier is needed because the plain name would find this member function.
    palette = w32::CreatePalette(logical);
}

// A nonzero answer makes the allocator try again, so Retry repeats the failed allocation.
int OutOfMemoryHandler(std::size_t) { return OutOfMemoryBox(); }

int OutOfMemoryBox() {
    if (MessageBoxA(nullptr, kOutOfMemoryText, nullptr, MB_TASKMODAL | MB_RETRYCANCEL) == IDRETRY) return 1;
    ExitProcess(static_cast<UINT>(-1));
    return 0;  // only reached when a test has replaced the process exit
}

void SeedRandom() { crt::srand(GetTickCount()); }

// Both ends can come up: for 1 to 6, n is 6 and a rand() of 17 gives 1 + 17 % 6 = 6.
int RandomInRange(int a, int b) {
    if (b < a) return a;
    unsigned n = static_cast<unsigned>(b - a + 1);
    if (n == 0) n = 65535;
    return a + static_cast<int>(static_cast<unsigned>(crt::rand()) % n);
}

namespace {

BOOL CALLBACK RepaintChildWindow(HWND child, LPARAM) {
    EnumChildWindows(child, &RepaintChildWindow, 0);
    // FALSE leaves the background unerased, and UpdateWindow paints at once instead of waiting for
    // the message loop.
    InvalidateRect(child, nullptr, FALSE);
    UpdateWindow(child);
    return TRUE;
}

BOOL RepaintProcessWindow(HWND window, LPARAM process) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // TRUE keeps the enumeration going past windows of other processes; FALSE would end it.
    if (owner != static_cast<DWORD>(process)) return TRUE;
    EnumChildWindows(window, &RepaintChildWindow, 0);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    return TRUE;
}

}  // namespace

void RealizePaletteAndRepaint(HWND hwnd) {
    HPALETTE palette = kwCApplication::Instance().GetPalette();
    HDC dc = GetDC(hwnd);
    SelectPalette(dc, palette, FALSE);
    // RealizePalette answers how many entries were mapped anew; with 0 the colours on screen still
    // hold and no repaint is needed.
    UINT changed = RealizePalette(dc);
    ReleaseDC(hwnd, dc);
    if (changed == 0) return;
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    EnumWindows(&RepaintProcessWindow, static_cast<LPARAM>(process));
}
