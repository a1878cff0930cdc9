#pragma once
// The save and load questions for saved games (*.hxd): the platform's file dialog with a preview
// panel below it that shows the selected game's map, buildings, difficulty, turn limit and the
// file's date, time, turn and the side whose turn it was.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "w32/w32.h"

class BRPCGame;
class BRPCMainServices;
class kwCWindow;
class kwCAttachedWindow;

class BRPCGameFileDialog {
public:
    BRPCGameFileDialog(BRPCGame& game, w32::HWND owner);
    ~BRPCGameFileDialog();
    BRPCGameFileDialog(const BRPCGameFileDialog&) = delete;
    BRPCGameFileDialog& operator=(const BRPCGameFileDialog&) = delete;

    // True when a file was chosen (saving: and overwriting it was agreed); the full path and its
    // folder (ending in its separator) are then set.
    bool RunSave(const std::string& initialFolder);
    bool RunLoad(const std::string& initialFolder);
    const std::string& GetFullPath() const { return fullPath; }
    const std::string& GetFolder() const { return folder; }

    // The preview panel while the dialog is open (tests read its controls); null otherwise.
    static w32::HWND CurrentPanel();

    // Whether a selected path gets a preview by its name: a four-character extension whose
    // period and first two letters are ".hx" ... of ".hxd", compared as they stand.
    static bool HasSaveExtension(const std::string& path);
    // The file-information text of a preview (a side outside 0-8 shows "－").
    static std::string FileInformation(const w32::SYSTEMTIME& local, int turn, int side);

private:
    bool Run(bool save, const std::string& initialFolder);
    static w32::UINT_PTR HookProc(w32::HWND h, w32::UINT msg, w32::WPARAM wp, w32::LPARAM lp);
    void CreatePanel(w32::HWND panel);
    void OnSelectionChange(w32::HWND panel);
    void ShowSavePreview(w32::HWND panel, const std::string& path);
    void ClearPreview(w32::HWND panel);

    BRPCGame& game;
    w32::HWND owner;
    bool requireExisting = false;
    std::vector<uint8_t> header, turnState, cells;
    std::string fullPath, folder;
    class BRPCMapThumbnail* thumbnail = nullptr;
    class BRPCBuildingCountTable* table = nullptr;
    w32::HWND panel = nullptr;
    std::unique_ptr<kwCAttachedWindow> panelWindow;
};

// The save-as command's dialog part: the question, the setting SaveGamePath and the game's atomic
// save (remembering the path). True when the game was written.
bool SaveGameAs(BRPCGame& game, w32::HWND owner, const std::string& initialFolder);
// The load command's dialog part: the question, the setting and the load; a file that is refused
// has shown its error and leaves the running game as it was. True when the game was replaced.
bool LoadGameFromDialog(BRPCGame& game, w32::HWND owner, const std::string& initialFolder);
