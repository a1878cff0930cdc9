#pragma once
// The briefing "newspaper": the news pages, the mission pages with blinking target markers and
// the conditions page. At the start of a game (mode 0) it is the last step before play and offers
// the rule set and the map settings; during play (mode 1) it opens on the mission.

#include <memory>
#include <vector>

#include "framework/bitmap.h"
#include "framework/dialog.h"
#include "framework/font.h"
#include "game/hexgeometry.h"
#include "screens/briefing_text.h"

class BRPCGame;
class BRPCMainServices;

class BRPCBriefingDialog : public kwCDialog {
public:
    static constexpr int kBackId = 1000, kNextId = 1001, kStartId = 1002, kRuleSetId = 1003,
                         kMapSettingsId = 1004;

    BRPCBriefingDialog(kwCWindow* parent, BRPCGame& game, BRPCMainServices* services, int mode);
    ~BRPCBriefingDialog() override;

    int OnMessage(kwCMessage* msg) override;
    int OnCommand(kwCMessage* msg, int id, int code) override;
    int OnInitDialog() override;

    const BRPCBriefingNav& Nav() const { return nav; }
    const std::vector<BRPCHexPoint>& MarkerPoints() const { return markers; }
    int OverviewScale() const { return scale; }
    kwCBitmap& BackPicture() { return back; }

private:
    void LoadPictures();
    void DrawPage();
    void DrawPageText();
    void DrawNewsText();
    void DrawMissionText();
    void DrawPicture();
    void DrawMapOverview(int bx, int by, kwCBitmap& background, bool mission);
    void DrawConditions();
    void Restore(const kwCBitmap& from, int l, int t, int r, int b);
    void Text(const char* s, int l, int t, int r, int b, w32::HFONT font, w32::COLORREF colour = 0);
    void BlinkTargets();
    void UpdateButtons();
    void StartBlinking();
    void StopBlinking();
    void PlaySound(int id);
    void Apply(BRPCBriefingNav::Effect e);
    int Field(int at) const { return at; }

    BRPCGame& game;
    BRPCMainServices* services;
    int mode;
    std::vector<uint8_t> block;
    kwCBitmap back, clean, mission1, mission2;
    std::unique_ptr<kwCBitmap> picture;
    bool loaded[4] = {};
    kwCFont titleFont, headFont;
    std::vector<int> newsPages, missionPages;
    BRPCBriefingNav nav;
    int scale = 2;
    std::vector<BRPCHexPoint> targets, goals, markers;
    int blinkCounter = 0;
    bool timerOn = false;
};
