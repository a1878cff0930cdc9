// The application object: process-wide framework state, the start-up run and the message loop.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "framework/window.h"
#include "w32/gdi/gdi.h"
#include "w32/types.h"
#include "w32/wm/wm.h"

class kwCApplication;
class kwCModelessDialog;

// The game object as the application owns it: deleted through its virtual destructor.
class kwCGameObject {
public:
    virtual ~kwCGameObject() = default;
};

// What the run does before the message loop: create the game object and the main window.
// Answers false when the run ends there (the reason already shown).
class kwCStartup {
public:
    virtual ~kwCStartup() = default;
    virtual bool Start(kwCApplication& app) = 0;
};

// The start-up used until the program installs its own: one plain frame window "Brakmoor".
class kwCPlainStartup : public kwCStartup {
public:
    bool Start(kwCApplication& app) override;
};

class kwCApplication {
public:
    // The one application object.
    static kwCApplication& Instance();
    ~kwCApplication();
    kwCApplication(const kwCApplication&) = delete;
    kwCApplication& operator=(const kwCApplication&) = delete;

    // What WinMain does: Init, the run, Release; answers the exit code.
    int Main(w32::HINSTANCE instance, w32::HINSTANCE previous, char* commandLine, int show);
    void Init(w32::HINSTANCE instance, w32::HINSTANCE previous, char* commandLine, int show);
    // The start-up (the installed one, or kwCPlainStartup) and then the message loop. A
    // framework error that escapes is shown and deleted.
    void RunProgram();
    // Runs until WM_QUIT, then deletes the game object (a main window still open goes first).
    int RunMessageLoop();
    // Deletes the game object and the palette; also done by the destructor. A main window still
    // open when the game object is deleted is destroyed before it.
    void Release();

    void SetStartup(kwCStartup* startup) { this->startup = startup; }

    void AddModelessDialog(kwCModelessDialog* dialog);
    void RemoveModelessDialog(kwCModelessDialog* dialog);
    kwCModelessDialog* GetModelessDialogs() const { return modelessDialogs; }
    void LoadAccelerators(const char* name);
    void SetAccelerators(w32::HACCEL table) { accelerators = table; }
    w32::HACCEL GetAccelerators() const { return accelerators; }
    void SetOverrideCursor(w32::HCURSOR cursor);
    w32::HCURSOR GetOverrideCursor() const { return overrideCursor; }

    w32::DWORD GetModuleFileName(std::string& out) const;
    void GetProgramFolder(std::string& out) const;

    // Reads the palette file (null: "pal.bmp" in the program folder) and builds the palette.
    void CreatePalette(const char* fileName);
    w32::HPALETTE GetPalette() const { return palette; }
    bool IsPaletteMode() const { return paletteMode != 0; }
    const w32::PALETTEENTRY* GetPaletteEntries() const { return paletteEntries; }

    void SetGame(std::unique_ptr<kwCGameObject> object) { game = std::move(object); }
    kwCGameObject* GetGame() const { return game.get(); }
    void SetMainWindow(kwCWindow* window) { mainWindow = window; }
    kwCWindow* GetMainWindow() const { return mainWindow; }
    // Called by every window object as it goes, so no pointer here outlives its window.
    void ForgetWindow(kwCWindow* window);

    w32::HINSTANCE GetInstance() const { return instance; }
    const char* GetCommandLine() const { return commandLine; }
    int GetShowCommand() const { return showCommand; }
    int GetExitCode() const { return exitCode; }
    bool IsActive() const { return active; }
    void SetActive(bool on) { active = on; }

private:
    kwCApplication();
    bool PreTranslate(w32::MSG* msg);
    void DeleteGame();
    void ReadPaletteFile(const std::string& path);

    w32::HINSTANCE instance = nullptr;
    char* commandLine = nullptr;
    w32::HINSTANCE previousInstance = nullptr;
    int showCommand = 0;
    int exitCode = 0;
    kwCModelessDialog* modelessDialogs = nullptr;
    std::unique_ptr<kwCGameObject> game;
    w32::HCURSOR overrideCursor = nullptr;
    bool active = false;
    w32::PALETTEENTRY systemPalette[256] = {};
    short reservedColours = 0;
    w32::HACCEL accelerators = nullptr;
    kwCWindow* mainWindow = nullptr;
    kwCStartup* startup = nullptr;

    int paletteMode = 0;
    w32::HPALETTE palette = nullptr;
    w32::PALETTEENTRY paletteEntries[256] = {};
    w32::RGBQUAD paletteFileColours[256] = {};
};

// The allocator's out-of-memory handler: the Retry/Cancel box; Cancel ends the process (-1).
int OutOfMemoryHandler(std::size_t size);
int OutOfMemoryBox();
// Seeds this thread's generator from the tick count.
void SeedRandom();
// a + rand() mod (b - a + 1); a when b < a.
int RandomInRange(int a, int b);
// Realizes the application palette in the window and repaints the process's windows when the
// realization changed an entry.
void RealizePaletteAndRepaint(w32::HWND hwnd);
