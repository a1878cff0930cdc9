#pragma once
// The results report at the end of every game: a summary with the country table, the seven
// statistics as graphs over the turns, the campaign roster after a campaign's final victory and
// the end page with the staff roll. Everything is drawn into an off-screen display of 640 x 520.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/bitmap.h"
#include "framework/dialog.h"
#include "framework/display.h"

class BRPCGame;
class BRPCMainServices;
class kwCImageButton;

// The report's display: images 0 victory background, 1 staff-roll background, 2 credits and 3
// credit picture (both black transparent), 4 the roster strip.
class BRPCResultDisplay : public kwCDisplay {
public:
    static constexpr int kVictoryImage = 0, kStaffBackImage = 1, kStaffImage = 2, kLogoImage = 3,
                         kStripImage = 4;
    BRPCResultDisplay(w32::HWND window, const std::string& bmpFolder);
    ~BRPCResultDisplay();
    // Blends image 0 into image 1 on the back buffer, step 1-16 (16 shows image 1 alone);
    // false when a lock failed or the depth is not 16, 24 or 32 bits.
    bool CrossFade(int step);
};

class BRPCResultDialog : public kwCDialog {
public:
    static constexpr int kNextId = 1001, kPreviousId = 1002, kLastId = 1003, kToggleId = 1004;
    static constexpr w32::UINT_PTR kRevealTimer = 1, kStaffTimer = 2, kRosterTimer = 3;

    BRPCResultDialog(kwCWindow* parent, BRPCGame& game, BRPCMainServices& services);
    ~BRPCResultDialog() override;

    int OnInitDialog() override;
    int OnMessage(kwCMessage* msg) override;
    int OnCommand(kwCMessage* msg, int id, int code) override;

    // What the report shows (read by the tests).
    int Page() const { return page; }
    int RevealWidth() const { return revealWidth; }
    uint8_t ShownCountries() const { return shown; }
    bool IsDefeat() const { return defeat != 0; }
    const std::vector<uint32_t>& Roster() const { return roster; }
    int RosterPosition() const { return rosterPosition; }
    int RosterCursor() const { return rosterCursor; }
    int StaffPhase() const { return staffPhase; }
    int StaffCounter() const { return staffCounter; }
    bool MusicReplaced() const { return musicReplaced != 0; }
    bool IsTimerRunning(w32::UINT_PTR id) const { return (timers >> id) & 1; }
    kwCDisplay* Display() { return display.get(); }

    // The sleep of the volume fade; the platform clock's by default.
    void SetSleep(void (*sleep)(uint64_t ms)) { sleepFn = sleep; }

private:
    void DrawPage();
    void DrawSummaryPage();
    void DrawStatisticPage();
    void DrawStatisticGraph(const char* title, int kind);
    void BuildGraphLines(int kind, int turnMax, int valueMax);
    void CopyRevealed();
    void RevealGraph();
    void ShowToggles(bool show);
    void NextPage();
    void PreviousPage();
    void DrawRosterBlock(bool first);
    void ScrollRoster();
    void DrawEndPage();
    void StaffRollStep();
    bool StaffRollArmed() const;
    void StartTimer(w32::UINT_PTR id, w32::UINT ms);
    void StopTimer(w32::UINT_PTR id);
    void Present();
    std::string BmpPath(const char* file) const;

    BRPCGame& game;
    BRPCMainServices& services;
    std::unique_ptr<kwCBitmap> pagePicture;
    std::unique_ptr<BRPCResultDisplay> display;
    int page = 0;
    int revealWidth = 0;
    int staffCounter = 0, staffPhase = 0;
    int defeat = 0;
    uint8_t shown = 0;
    int rosterLength = 0, rosterPosition = 0;
    std::vector<uint32_t> roster;
    int rosterCursor = -1;
    std::unique_ptr<kwCBitmap> rosterTitles;
    uint8_t musicReplaced = 0;
    unsigned timers = 0;
    kwCImageButton* toggles[8] = {};
    void (*sleepFn)(uint64_t) = nullptr;
};
