// The game-file commands: the save question, new game and campaign, save, save as and load.
#include <string>
#include <vector>

#include "framework/file.h"
#include "framework/profile.h"
#include "game/game.h"
#include "game/textreader.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/savequestion.h"
#include "w32/ui/msgbox.h"

using namespace w32;

namespace {

std::string ReadSaveFolder() {
    kwCProfile profile(kEnvironmentSection, "SaveGamePath");
    std::string folder;
    profile.ReadString(folder);
    return folder;
}

void WriteSaveFolder(const std::string& folder) {
    kwCProfile profile(kEnvironmentSection, "SaveGamePath");
    profile.WriteString(folder.c_str());
}

}  // namespace

// Switches the think window's click flag off while a question or chooser is open; had tells
// whether there was a window to switch, saved its flag before.
void BRPCMainWindow::SetThinkClickable(bool on, bool& saved, bool& had) {
    if (!on) {
        had = thinkWindow_ != nullptr;
        if (had) {
            saved = subsystems_.infoWindows->IsThinkButtonActive(thinkWindow_);
            subsystems_.infoWindows->SetThinkButtonActive(thinkWindow_, false);
        }
    } else if (had && thinkWindow_) {
        subsystems_.infoWindows->SetThinkButtonActive(thinkWindow_, saved);
    }
}

int BRPCMainWindow::AskSaveChanges() {
    bool saved = false, had = false;
    SetThinkClickable(false, saved, had);
    int answer = 1;
    if (!game_.gameSaved) {
        BRPCSaveQuestionDialog question(this);
        question.Create();
        switch (question.GetResult()) {
            case IDYES:
                answer = game_.GetSavePath().empty() ? SaveGameAs() : SaveGame();
                break;
            case IDNO:
                answer = 1;
                break;
            default:
                answer = 0;
                break;
        }
    }
    SetThinkClickable(true, saved, had);
    return answer;
}

int BRPCMainWindow::NewGame(int mode) {
    if (game_.Requests().notificationsActive) {
        if (AskSaveChanges() == 0) return 0;
        game_.StopGamePlay();
        CloseGameWindows(true);
    }
    for (;;) {
        std::string path;
        if (!subsystems_.screens->RunNewGameDialog(*this, mode, path)) return 0;
        const bool loaded = mode == 0 ? game_.LoadScenarioFile(path) : game_.LoadCampaign(path);
        if (!loaded) return 0;
        game_.SetSavePath("");
        if (mode == 0) game_.ClearCampaign();
        if (subsystems_.screens->RunBriefing(*this, 0) == 1) break;
    }
    game_.StartGamePlay();
    UpdateTitle();
    return 1;
}

int BRPCMainWindow::SaveGame() {
    if (game_.GetSavePath().empty()) return SaveGameAs();
    // Only a write that succeeded counts: a failed one keeps the game unsaved, so the save
    // question still protects it.
    const std::string path = game_.GetSavePath();
    if (!game_.SaveToFile(path, 1)) return 0;
    game_.gameSaved = true;
    return 1;
}

int BRPCMainWindow::SaveGameAs() {
    bool saved = false, had = false;
    SetThinkClickable(false, saved, had);
    std::string path, folder;
    int result = 0;
    if (subsystems_.screens->RunSaveChooser(*this, ReadSaveFolder(), path, folder)) {
        WriteSaveFolder(folder);
        if (game_.SaveToFile(path, 1)) {
            game_.gameSaved = true;
            UpdateTitle();
            result = 1;
        }
    }
    SetThinkClickable(true, saved, had);
    return result;
}

int BRPCMainWindow::LoadGame() {
    if (game_.Requests().notificationsActive && AskSaveChanges() == 0) return 0;
    std::string start = ReadSaveFolder();
    if (start.empty()) MakeDataPath(start, game_.GetProgramFolder(), "save\\", 0);
    std::string path, folder;
    if (!subsystems_.screens->RunLoadChooser(*this, start, path, folder)) return 0;
    WriteSaveFolder(folder);
    // The file is read and checked before the running game is stopped: a file that is missing,
    // unreadable or damaged shows why and leaves that game playing.
    std::vector<uint8_t> bytes;
    if (!game_.ReadSaveFile(path, bytes)) return 0;
    game_.StopGamePlay();
    game_.ClearCampaign();
    if (!game_.ReadSave(bytes.data(), bytes.size())) {
        game_.ShowLoadFailure(path);
        return 0;
    }
    game_.SetSavePath(path);
    game_.StartGamePlay();
    game_.gameSaved = true;
    UpdateTitle();
    return 1;
}
