#pragma once
// The map settings dialog "マップ設定": the turn limit and, for each of the eight countries, who
// plays it, its name, production type, funds, unit limit, anthem, think entry and alliances.
// Participation changes reach the records at once (undone by cancel); the rest only on a valid OK.

#include <array>
#include <cstdint>

#include "framework/dialog.h"
#include "screens/map_settings_model.h"

class BRPCGame;
class BRPCMainServices;
class BRPCMapThumbnail;
class BRPCBuildingCountTable;

class BRPCMapSettingDialog : public kwCDialog {
public:
    BRPCMapSettingDialog(kwCWindow* parent, BRPCGame& game, BRPCMainServices* services);
    ~BRPCMapSettingDialog() override = default;

    int OnMessage(kwCMessage* msg) override;
    int OnCommand(kwCMessage* msg, int id, int code) override;
    int OnInitDialog() override;
    // 1: checks the controls and writes them into the game; answers 1 when written, 0 when a
    // check refused (its message shown). Any other direction is answered unchanged.
    int ExchangeData(int direction) override;

    // Control ids of country c.
    static int ParticipationId(int c) { return 1083 + c; }
    static int NameId(int c) { return 1091 + c; }
    static int ProductionId(int c) { return 1099 + c; }
    static int FundsId(int c) { return 1107 + c; }
    static int UnitLimitId(int c) { return 1115 + c; }
    static int AnthemId(int c) { return 1123 + c; }
    static int ThinkId(int c) { return 1131 + c; }
    static int AllianceId(int c, int j) { return 1139 + 8 * c + j; }
    static int CivilianId(int c) { return 1203 + c; }
    static int BgmId(int c) { return 1211 + c; }
    static constexpr int kOkId = 1219, kCancelId = 1220, kTurnLimitId = 1006;
    static constexpr int kImageRadioId = 1003, kBuildingRadioId = 1004;

private:
    void FillCountry(int c);
    uint8_t TakingMask() const;
    void ReadBoxes();
    void WriteBoxes();
    void EnableAllianceBoxes();
    void EnableCountryControls(int c);
    void OnParticipation(int c);
    void OnAnthemPreview(int c);
    void Cancel();
    int ListData(int id) const;
    long EditNumber(int id) const;

    BRPCGame& game;
    BRPCMainServices* services;
    std::array<uint8_t, kSettingCountries> savedKinds{};
    bool musicStopped = false;
    BRPCAllianceModel model;
    BRPCMapThumbnail* thumbnail = nullptr;
    BRPCBuildingCountTable* buildingTable = nullptr;
};
