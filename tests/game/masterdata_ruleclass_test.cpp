/*
 * Checks the text form of rule classes, from parsing single keys to saving and reloading every
 * slot, and then the anthem list. The save test compares a second instance with the first, so
 * values have to survive the trip through the files.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "masterdata_fixture.h"

namespace {

TEST(MasterDataRuleClass, KeysMatchOnlyWhenFollowedByEquals) {
    const BRPCRuleClass c = ParseRuleClass(Bytes("Name=\r\nDate=2026/12/21\nZOC攻撃武器必要=1\nZOC=2\n"
                                                 "ZOC 3\n首都破壊=7x\nTime\n生産=300\nunknown=5\n"),
                                           9);
    EXPECT_EQ(c.Name, "");
    EXPECT_EQ(c.Date, "2026/12/21");
    EXPECT_EQ(c.Time, "");
    EXPECT_EQ(c.rules.classNumber, 9);
    EXPECT_EQ(c.rules.GetRule(2), 1);
    EXPECT_EQ(c.rules.GetRule(1), 2);
    EXPECT_EQ(c.rules.GetRule(34), 7);
    // Rule values are kept in one byte, so 300 wraps to 44.
    EXPECT_EQ(c.rules.GetRule(33), 300 & 0xFF);
    EXPECT_EQ(c.rules.GetRule(0), 0);
}

TEST(MasterDataRuleClass, SaveAndLoadEverySlot) {
    TempFolder t;
    BRPCMasterData m;
    m.SetDataFolder(t.Folder());
    m.LoadRuleClasses();
    for (int i = 0; i < kRuleClassCount; ++i) {
        // The slot is checked before it is overwritten below, so this sees the state left by
        // loading from an empty folder.
        EXPECT_EQ(m.GetRuleClass(i).rules.classNumber, i);  // missing files: empty classes
        EXPECT_EQ(m.GetRuleClass(i).rules.GetRule(5), 0);
        BRPCRuleClass c;
        c.Name = "クラス" + std::to_string(i);
        c.Date = "2026/01/02";
        c.Time = "03:04";
        c.rules.classNumber = static_cast<uint8_t>(i);
        // Alternating values make neighbouring rules and classes differ, so a shifted key would
        // show. Rule 2 of class 3 gets (3 + 2) % 2 = 1, the value searched for in the file text
        // below.
        for (int r = 0; r < kRuleCount; ++r) c.rules.SetRule(r, static_cast<uint8_t>((i + r) % 2));
        m.SetRuleClass(i, c);
        ASSERT_TRUE(m.SaveRuleClass(i));
    }
    EXPECT_FALSE(m.SaveRuleClass(24));
    const std::string text = t.Read("class3.rul");
    // The 19 bytes are 5 for the key, 6 for three Shift-JIS characters, 1 digit, 2 for the line
    // end and 5 for the next key.
    EXPECT_EQ(text.substr(0, 19), "Name=\x83N\x83\x89\x83X3\r\nDate=");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kRuleClassKeyCount);
    EXPECT_NE(text.find("\r\nZOC攻撃武器必要=1\r\n"), std::string::npos);

    BRPCMasterData again;
    again.SetDataFolder(t.Folder());
    again.LoadRuleClasses();
    for (int i = 0; i < kRuleClassCount; ++i) EXPECT_EQ(again.GetRuleClass(i), m.GetRuleClass(i)) << i;
}

TEST(MasterDataAnthem, TwoFieldLinesOnlyAndTheWaveOfAnIndex) {
    TempFolder t;
    BRPCMasterData m;
    m.SetDataFolder(t.Folder());
    m.LoadAnthems();
    std::string wave;
    m.GetAnthemWave(0, wave);
    EXPECT_EQ(wave, "Japan1.wav");
    std::string list;
    for (int i = 1; i <= 12; ++i)
        list += "国歌" + std::to_string(i) + ",wave\\a" + std::to_string(i) + ".wav\n";
    t.Write("anthem.lst", list + "three,fields,here\nalone\n\n");
    m.LoadAnthems();
    ASSERT_EQ(m.GetAnthemCount(), 12);
    // An index outside the list, below or above, gives the wave of the last entry.
    m.GetAnthemWave(-1, wave);
    EXPECT_EQ(wave, "wave\\a12.wav");
    m.GetAnthemWave(12, wave);
    EXPECT_EQ(wave, "wave\\a12.wav");
    m.GetAnthemWave(0, wave);
    EXPECT_EQ(wave, "wave\\a1.wav");
}

}  // namespace
