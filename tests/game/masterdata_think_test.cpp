/*
 * Checks how think routines are read from comma text into named lists of commands. A line with a
 * name opens a routine, and lines with a blank name add to the one before. The last test takes the
 * same path through a file on disk.
 */
#include <gtest/gtest.h>

#include "masterdata_fixture.h"

namespace {

using Cmd = BRPCThinkCommand;

TEST(MasterDataThink, ReadsRoutinesInGroupsOfFour) {
    const auto entries =
        ParseThinkEntries(Bytes("before,1,2,3,4\n"  // a routine: the first line names it
                                "標準 ,1,2,3,4,5,6,7,8,9\r\n"
                                ",0,1,1,1,3,-10,300,1\n"
                                "　,256,1,2,3,12,0,0,0,99\n"
                                "攻撃\n"
                                "防御,2,1,0,0"));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[1].name, "標準 ");  // the name as written
    // Groups start afresh on each line, so the spare 9 and 99 are dropped. Groups led by 0 or 256
    // vanish, 256 being 0 in a byte. Parameters wrap to bytes as well: -10 gives 246 and 300 gives
    // 44.
    const std::vector<Cmd> standard = {{1, {2, 3, 4}}, {5, {6, 7, 8}}, {3, {246, 44, 1}}, {12, {0, 0, 0}}};
    EXPECT_EQ(entries[1].commands, standard);
    EXPECT_TRUE(entries[2].commands.empty());
    EXPECT_EQ(entries[3].commands, (std::vector<Cmd>{{2, {1, 0, 0}}}));
}

TEST(MasterDataThink, LinesBeforeTheFirstNameAreIgnored) {
    // A full-width space counts as a blank name too, so the second line opens no routine.
    const auto entries = ParseThinkEntries(Bytes(",1,2,3,4\n　,5,6,7,8\n名,9,0,0,0\n"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].commands, (std::vector<Cmd>{{9, {0, 0, 0}}}));
    EXPECT_TRUE(ParseThinkEntries({}).empty());
}

TEST(MasterDataThink, LoaderAndMissingFile) {
    TempFolder t;
    BRPCMasterData m;
    m.SetDataFolder(t.Folder());
    m.LoadThinkEntries();
    EXPECT_EQ(m.GetThinkEntryCount(), 0);
    EXPECT_EQ(m.GetThinkEntry(0), nullptr);
    t.Write("think.dat", "a,1,0,0,0\nb,2,0,0,0\n");
    m.LoadThinkEntries();
    ASSERT_EQ(m.GetThinkEntryCount(), 2);
    EXPECT_EQ(m.GetThinkEntry(1)->name, "b");
}

}  // namespace
