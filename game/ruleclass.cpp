/*
 * Converts a rule class to "key=value" text and back, with kRuleOptions supplying the option keys
 * for both directions, so a key edited in the table changes what is written and what is recognised
 * together. Parsing starts from a default rule class and overwrites what it recognises: unknown
 * lines are passed over and an absent option stays 0. The class number is not part of the text and
 * comes from the caller.
 */
#include "game/ruleclass.h"

#include <cstdio>
#include <cstring>

#include "game/textreader.h"

// A row's position is the option's index in BRPCRules::options. Saves store options by position,
// not by key, so moving a row would give stored bytes another meaning.
const BRPCRuleOption kRuleOptions[kRuleCount] = {
    {"最低燃料消費", "●最低燃料消費", "1/2", "1/4"},
    {"ZOC", "●ZOC(支配地域)", "なし", "あり"},
    {"ZOC攻撃武器必要", "・ZOC発生に攻撃可能武器が", "不要", "必要"},
    {"索敵", "●索敵", "なし", "あり"},
    {"索敵階層化", "・索敵の階層化", "なし", "あり"},
    {"占領耐久度", "●占領耐久度", "なし", "あり"},
    {"収納", "●収納", "なし", "あり"},
    {"補給フェイズ", "●補給フェイズ", "なし", "あり"},
    {"補給軍事費消費", "●補給で軍資金を消費", "しない", "する"},
    {"相場", "●相場", "なし", "あり"},
    {"隠蔽", "・隠蔽", "なし", "あり"},
    {"疲労度", "●疲労度", "なし", "あり"},
    {"経験値", "●経験値", "なし", "あり"},
    {"生産可能建物の首都から距離", "・生産可能建物は首都/司令部から", "８HEX以内", "無制限"},
    {"首都隣接ヘックスでの生産", "・首都/司令部隣接ﾍｯｸｽでの生産", "なし", "あり"},
    {"爆撃", "●建物の破壊", "なし", "あり"},
    {"ミサイルフェイズ", "●ミサイルフェイズ", "なし", "あり"},
    {"スタック", "●スタック", "なし", "あり"},
    {"合流", "●合流", "なし", "あり"},
    {"高速移動", "●高速移動", "なし", "あり"},
    {"誤射", "●誤射", "なし", "あり"},
    {"包囲効果", "●包囲効果", "なし", "あり"},
    {"クリティカルヒット", "●クリティカルヒット", "なし", "あり"},
    {"同盟国への攻撃占領", "●同盟国への占領、攻撃", "なし", "あり"},
    {"壊滅建物の所属", "・破壊された建物の所有国", "そのまま", "中立国"},
    {"首都占領時の建物所属", "●勝利条件達成時の敗北陣営建物", "達成国", "中立国"},
    {"搭載可能となる建物所属", "・搭載及び発進可能な建物", "味方建物", "全建物"},
    {"搭載機数制限", "●搭載機数制限", "なし", "あり"},
    {"分散", "●分散", "なし", "あり"},
    {"補充", "●補充/修理", "なし", "あり"},
    {"誤射による味方ダメージ", "●味方命中時の損害", "なし", "あり"},
    {"迎撃", "●迎撃", "なし", "あり"},
    {"陣営情報公開", "●陣営情報", "非公開", "公開"},
    {"生産", "●生産", "なし", "あり"},
    {"首都破壊", "・首都の破壊", "なし", "あり"},
};

const char* GetRuleClassKey(int k) {
    static const char* const kFixed[3] = {"Name", "Date", "Time"};
    // Key 3 is option 0 and key 37 is option 34; an index outside 0-37 gives an empty string.
    if (k < 0 || k >= kRuleClassKeyCount) return "";
    return k < 3 ? kFixed[k] : kRuleOptions[k - 3].key;
}

std::string RuleClassFileName(int n) { return "class" + std::to_string(n) + ".rul"; }

BRPCRuleClass ParseRuleClass(const std::vector<uint8_t>& bytes, int classNumber) {
    BRPCRuleClass c;
    c.rules.classNumber = static_cast<uint8_t>(classNumber);
    BRPCTextReader reader;
    reader.Assign(bytes);
    char line[kLineCapacity];
    while (!reader.AtEnd()) {
        reader.ReadLine(line, sizeof line);
        for (int k = 0; k < kRuleClassKeyCount; ++k) {
            const char* key = GetRuleClassKey(k);
            const size_t n = std::strlen(key);
            // The "=" test makes the match exact: a "ZOC攻撃武器必要=1" line also starts with "ZOC", but
            // '=' does not follow there, so the search goes on to the longer key.
            if (std::strncmp(line, key, n) != 0 || line[n] != '=') continue;
            const char* value = line + n + 1;
            // The cast in the last branch keeps only the low 8 bits of the parsed number.
            if (k == 0)
                c.Name = value;
            else if (k == 1)
                c.Date = value;
            else if (k == 2)
                c.Time = value;
            else
                c.rules.options[k - 3] = static_cast<uint8_t>(ParseNumber(value));
            // A line sets at most one field. If a key occurs twice in the text, the later line
            // wins.
            break;
        }
    }
    return c;
}

std::vector<uint8_t> WriteRuleClass(const BRPCRuleClass& c) {
    std::string text;
    const std::string* texts[3] = {&c.Name, &c.Date, &c.Time};
    for (int k = 0; k < 3; ++k) text += std::string(GetRuleClassKey(k)) + "=" + *texts[k] + "\r\n";
    // to_string promotes the byte to int, so an option holding 1 is written as the digit 1, not as
    // a control character.
    for (int i = 0; i < kRuleCount; ++i)
        text += std::string(kRuleOptions[i].key) + "=" + std::to_string(c.rules.options[i]) + "\r\n";
    return std::vector<uint8_t>(text.begin(), text.end());
}
