#pragma once
// The new-game selection dialog: the scenario (*.hxm) or campaign (*.hxc) files of the map folder
// as title items in pages of 20; answers the chosen file's path.

#include <string>
#include <vector>

#include "framework/dialog.h"

class BRPCGame;
class BRPCMainServices;
class BRPCTitleItem;

struct BRPCNewGameEntry {
    std::string path;
    std::string title;
    uint8_t style = 0;
    uint8_t colour = 0;
};

// The folder of NewGamePath ("map\" of the program folder when unset), always ending in "\".
std::string GetNewGameFolder(const std::string& programFolder);
// Every file of the folder with the extension, sorted by bytes (stable), whose header reads; a
// file that does not read is left out.
std::vector<BRPCNewGameEntry> ListGameFiles(const std::string& folder, bool campaign);

constexpr int kNewGamePageSize = 20;

class BRPCNewGameDialog : public kwCDialog {
public:
    // mode 1 lists campaigns, any other value scenarios. The list is built at once.
    BRPCNewGameDialog(kwCWindow* parent, BRPCGame& game, BRPCMainServices* services, int mode);
    ~BRPCNewGameDialog() override = default;

    // After a result of 1: the chosen file.
    const std::string& GetChosenPath() const { return chosenPath; }
    const std::vector<BRPCNewGameEntry>& GetEntries() const { return entries; }
    int GetPageStart() const { return pageStart; }
    bool IsCampaign() const { return campaign; }

    void BuildList();
    int OnMessage(kwCMessage* msg) override;
    int OnCommand(kwCMessage* msg, int id, int code) override;
    int OnInitDialog() override;

private:
    void RefreshItems();
    void UpdatePageLabel();
    void Choose(int item);
    void PlayPageSound();

    BRPCGame& game;
    BRPCMainServices* services;
    bool campaign;
    std::vector<BRPCNewGameEntry> entries;
    int pageStart = 0;
    int itemCount = 0;
    BRPCTitleItem* items[kNewGamePageSize] = {};
    std::string chosenPath;
};
