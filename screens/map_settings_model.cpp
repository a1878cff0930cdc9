/*
 * Keeps the alliances of eight countries as groups, where each member's row is the same mask of
 * all members, and judges the settings before they are stored. A click first changes a row and is
 * then spread over the whole group; the civilians copy the row of the group they side with. It
 * touches neither controls nor game records, so the caller supplies current rows and the mask of
 * countries taking part, and takes the results back.
 */
#include "screens/map_settings_model.h"

#include <bit>
#include <cstdio>

#include "game/hexgeometry.h"

const char* const kMapNoEnemy = "敵対国が存在していません。";
const char* const kMapAlliedWithAbsent = "不参戦の陣営と同盟を結んでいます。";
const char* const kMapTurnLimitRange = "ターン制限には1～999までを指定してください。";
const char* const kMapUnitLimitRange = "部隊数制限には1～999までを指定してください。";
const char* const kMapAllyCannotLeave = "同盟を結んでいる陣営は不参戦に設定できません。";

namespace {

uint8_t Bit(int c) { return static_cast<uint8_t>(1u << c); }

}  // namespace

void BRPCAllianceModel::Click(int r, int k, bool checked) {
    if (checked) {
        uint8_t u = static_cast<uint8_t>(rows[k] | rows[r]);
        // A union as large as openCount would leave no enemy, so the first member other than r and
        // k is detached. With three countries, 0 and 1 allied, checking (0, 2) gives 0x07; country
        // 1 goes back to 0x02 and countries 0 and 2 share 0x05.
        if (std::popcount(u) == openCount) {
            for (int i = 0; i < kSettingCountries; ++i) {
                if (i == r || i == k || !(u & Bit(i))) continue;
                rows[i] = Bit(i);
                u = static_cast<uint8_t>(u & ~Bit(i));
                break;
            }
        }
        for (int i = 0; i < kSettingCountries; ++i)
            if (u & Bit(i)) rows[i] = u;
    } else {
        // Country k ends up alone and the rest stay together: unchecking (0, 1) in the group 0x07
        // gives 0x05, 0x02 and 0x05.
        rows[r] = static_cast<uint8_t>(rows[r] & ~Bit(k));
        rows[k] = Bit(k);
        for (int i = 0; i < kSettingCountries; ++i)
            if (i != r && (rows[r] & Bit(i))) rows[i] = rows[r];
    }
}

void BRPCAllianceModel::SplitOnLeave(uint8_t taking) {
    const int n = std::popcount(taking);
    if (n < 2) return;
    const int p = std::countr_zero(taking);
    // Acts only when the first country's row covers all that remain: taking 0x06 with rows[1] =
    // 0x06 becomes rows 0x02 and 0x04.
    if ((rows[p] & taking) != taking) return;
    rows[p] = Bit(p);
    for (int i = 0; i < kSettingCountries; ++i)
        if (i != p) rows[i] = static_cast<uint8_t>(rows[i] & ~Bit(p));
}

void BRPCAllianceModel::SyncCivilians(uint8_t taking) {
    // The lowest checked country decides which row is copied; with none checked it is the first
    // country taking part.
    int i = civilians ? std::countr_zero(civilians) : (taking ? std::countr_zero(taking) : -1);
    if (i < 0) return;
    civilians = rows[i];
}

void BRPCAllianceModel::CivilianClick(int c, bool checked, uint8_t taking) {
    if (checked) {
        civilians = rows[c];
        return;
    }
    // Unchecking moves the civilians to the first country outside c's group, together with its
    // allies. If there is none they stay with c, so they are not left without a side.
    for (int a = 0; a < kSettingCountries; ++a)
        if ((taking & Bit(a)) && !Box(c, a)) {
            civilians = rows[a];
            return;
        }
    civilians = rows[c];
}

BRPCMapSettingCheck CheckMapSettings(const std::array<BRPCMapSettingRow, kSettingCountries>& rows,
                                     long turnLimit) {
    BRPCMapSettingCheck out;
    // Starting above the permitted 999 keeps lowest from reading as 0 when no country takes part.
    long highest = 0, lowest = 1000;
    int shortCountry = -1, shortCount = 0;
    for (int c = 0; c < kSettingCountries; ++c) {
        const BRPCMapSettingRow& r = rows[c];
        if (r.recordKind == 0) continue;
        if (r.unitLimit > highest) highest = r.unitLimit;
        if (r.unitLimit < lowest) lowest = r.unitLimit;
        if (shortCountry < 0 && r.unitLimit < r.troopCount) {
            shortCountry = c;
            shortCount = r.troopCount;
        }
    }
    uint8_t p = 0, u = 0, last = 0;
    for (int c = 0; c < kSettingCountries; ++c) {
        if (rows[c].listData <= 0) continue;
        p |= Bit(c);
        u |= static_cast<uint8_t>(rows[c].row | Bit(c));
        last = static_cast<uint8_t>(rows[c].row | Bit(c));
    }
    out.highestLimit = static_cast<int>(highest);
    // Allies share one row, so if the last country's row equals the mask of those taking part,
    // everyone is in one group. With nobody taking part both are 0 and this fails too.
    if (last == p) {
        out.failed = 1;
        out.message = kMapNoEnemy;
    } else if (u & ~p) {
        out.failed = 2;
        out.message = kMapAlliedWithAbsent;
    } else if (turnLimit <= 0 || turnLimit > 999) {
        out.failed = 3;
        out.message = kMapTurnLimitRange;
    } else if (highest > 999 || lowest == 0) {
        out.failed = 4;
        out.message = kMapUnitLimitRange;
    } else if (shortCountry >= 0) {
        out.failed = 5;
        char text[256];
        std::snprintf(text, sizeof text,
                      "%sは初期部隊、増援部隊で%d部隊保有しています。%d以上の部隊数を設定してください。",
                      GetCountryColorName(shortCountry), shortCount, shortCount);
        out.message = text;
    }
    return out;
}
