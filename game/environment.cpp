/*
 * Ties every INI key of the settings to its field in the caller's record and to its default, so
 * that code can walk one table instead of naming the fields. The table holds pointers into that
 * record and must not be used after it is gone.
 */
#include "game/environment.h"

void GetEnvironmentKeys(BRPCEnvironment& e, BRPCEnvironmentKey (&k)[kEnvironmentKeyCount]) {
    // A freshly built record supplies the defaults, so they are stated just once, in the member
    // initialisers.
    const BRPCEnvironment d;
    int i = 0;
    // Exactly one of the two pointers is set, which tells the entry's kind. Every call advances i,
    // so the calls must number kEnvironmentKeyCount: 17 flags and 3 values make 20.
    auto flag = [&](const char* key, bool& f, bool def) { k[i++] = {key, &f, nullptr, def, 0}; };
    auto value = [&](const char* key, int& v, int def) { k[i++] = {key, nullptr, &v, false, def}; };
    flag("ShowFight", e.showFight, d.showFight);
    flag("FightOnReal", e.fightOnReal, d.fightOnReal);
    flag("FightOfAll", e.fightOfAll, d.fightOfAll);
    flag("MapOnTroopNum", e.mapOnTroopNum, d.mapOnTroopNum);
    flag("MapOnBombAnim", e.mapOnBombAnim, d.mapOnBombAnim);
    flag("MapOnLabel", e.mapOnLabel, d.mapOnLabel);
    flag("MapOnLabelSize", e.mapOnLabelSize, d.mapOnLabelSize);
    flag("PlayBGM", e.playBgm, d.playBgm);
    flag("PlaySE", e.playSe, d.playSe);
    flag("PlayChime", e.playChime, d.playChime);
    flag("ShowIncome", e.showIncome, d.showIncome);
    flag("ShowTurnEnd", e.showTurnEnd, d.showTurnEnd);
    flag("TroopCommandFix", e.troopCommandFix, d.troopCommandFix);
    flag("MapOnWinLabel", e.mapOnWinLabel, d.mapOnWinLabel);
    flag("MapOnWinLabelSize", e.mapOnWinLabelSize, d.mapOnWinLabelSize);
    value("TroopMoveAnim", e.troopMoveAnim, d.troopMoveAnim);
    value("WaveVolume", e.waveVolume, d.waveVolume);
    value("SeVolume", e.seVolume, d.seVolume);
    flag("AutoSave", e.autoSave, d.autoSave);
    flag("MailVsHistory", e.mailVsHistory, d.mailVsHistory);
}
