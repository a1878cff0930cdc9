// Saving and loading through the platform's file dialog with the preview panel: the preview of
// good, damaged and other files, the overwrite question, the saved folder, a damaged save that
// keeps the running game, and a folder that cannot be written.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "game/game.h"
#include "screens/gamefile_dialog.h"
#include "tests/screens/screens_fixture.h"
#include "w32/ui/commdlg.h"

namespace screentest {
namespace {

namespace fs = std::filesystem;

// Runs the save and load dialogs on a temporary folder and checks the files, the message boxes and
// the state of the running game. The fixture loads a scenario and offers helpers that write files
// and work the open dialog; queued steps call them while the modal dialog runs. Whether a load
// left the game alone is decided by comparing two save images of it.
std::string Text(HWND h, int id) {
    char t[256] = {};
    GetDlgItemTextA(h, id, t, sizeof t);
    return t;
}

class GameFileTest : public ScreenTest {
protected:
    // Each test starts with its own save folder under temp and a game loaded from duel.hxm, which
    // has no save path yet.
    void SetUp() override {
        ScreenTest::SetUp();
        saves = temp / "save";
        fs::create_directories(saves);
        BRPCGame& g = MakeGame();
        ASSERT_TRUE(g.LoadScenarioFile(ProgramDir() + "map/duel.hxm"));
    }
    // Serialises the running game as a save. Two equal images mean that nothing a save records has
    // changed in between.
    std::vector<uint8_t> Image() {
        std::vector<uint8_t> out;
        game->WriteSave(out);
        return out;
    }
    void Write(const fs::path& p, const std::vector<uint8_t>& b) {
        std::ofstream out(p, std::ios::binary);
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    // Types a name into the open file dialog and presses its OK button.
    static void TypeAndOk(const char* name) {
        // The steps run while the file dialog is open, so it is the active window.
        HWND d = GetActiveWindow();
        SetDlgItemTextA(d, kFileDlgName, name);
        SendMessageA(d, WM_COMMAND, IDOK, 0);
    }
    // Selects the list entry of the open file dialog that has the name.
    static void Select(const char* name) {
        HWND d = GetActiveWindow();
        HWND list = GetDlgItem(d, kFileDlgList);
        const int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char t[260] = {};
            SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t));
            if (std::string(t) == name) {
                SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
                // LB_SETCURSEL does not notify the parent, so the selection change is sent by
                // hand; without it the dialog would not learn of the new entry.
                SendMessageA(d, WM_COMMAND, MAKEWPARAM(kFileDlgList, LBN_SELCHANGE),
                             reinterpret_cast<LPARAM>(list));
                return;
            }
        }
        // Without this failure a missing entry would go unnoticed, and the next step would read
        // the preview of the entry before it.
        ADD_FAILURE() << "no entry " << name;
    }
    fs::path saves;
};

TEST_F(GameFileTest, SaveWritesTheGameRemembersTheFolderAndAsksBeforeOverwriting) {
    const std::string folder = saves.string();
    // The name is typed without an extension; the dialog is expected to add .hxd.
    Script({[] { TypeAndOk("first"); }});
    ASSERT_TRUE(SaveGameAs(*game, owner->GetHandle(), folder));
    EXPECT_TRUE(fs::exists(saves / "first.hxd"));
    EXPECT_EQ(game->GetSavePath(), folder + "\\first.hxd");
    std::string remembered;
    kwCProfile("Environment", "SaveGamePath").ReadString(remembered);
    EXPECT_EQ(remembered, folder + "\\");  // ends in the separator before the name
    EXPECT_TRUE(boxes.empty());

    // The same name again: the question comes after the dialog closed; OK is not Yes.
    const auto before = fs::last_write_time(saves / "first.hxd");
    Script({[] { TypeAndOk("first.hxd"); }});
    EXPECT_FALSE(SaveGameAs(*game, owner->GetHandle(), folder));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "確認");
    EXPECT_EQ(fs::last_write_time(saves / "first.hxd"), before);
}

TEST_F(GameFileTest, ThePreviewShowsSavedGamesOnlyAndClearsForAnythingElse) {
    const auto image = Image();
    Write(saves / "good.hxd", image);
    // The extension is right but only the first 100 bytes are there, so the content has to be what
    // makes the preview refuse it.
    Write(saves / "short.hxd", std::vector<uint8_t>(image.begin(), image.begin() + 100));
    // The same good bytes as good.hxd: only the capitals in the extension can keep the preview
    // empty.
    Write(saves / "upper.HXD", image);
    std::string goodName, afterShort, afterUpper, info, limit;
    // Each step reads the panel for the entry selected by the step before it and then selects the
    // next one.
    Script({[] { Select("good.hxd"); },
            [&] {
                HWND p = BRPCGameFileDialog::CurrentPanel();
                goodName = Text(p, 1000);
                info = Text(p, 1013);
                limit = Text(p, 1005);
                Select("short.hxd");
            },
            [&] {
                afterShort = Text(BRPCGameFileDialog::CurrentPanel(), 1013);
                Select("upper.HXD");
            },
            [&] {
                afterUpper = Text(BRPCGameFileDialog::CurrentPanel(), 1000);
                SendMessageA(GetActiveWindow(), WM_COMMAND, IDCANCEL, 0);
            }});
    BRPCGameFileDialog d(*game, owner->GetHandle());
    EXPECT_FALSE(d.RunLoad(saves.string()));
    EXPECT_NE(goodName, "マップ名：");
    EXPECT_NE(info.find("ターン：0"), std::string::npos) << info;
    EXPECT_NE(info.find("担　当："), std::string::npos);
    EXPECT_FALSE(limit.empty());
    EXPECT_TRUE(afterShort.empty());
    // The bare label without a name after it is the cleared state of this field.
    EXPECT_EQ(afterUpper, "マップ名：");
}

TEST(GameFileInformation, ASideOutsideTheTableHasNoColourName) {
    w32::SYSTEMTIME t{};
    t.wYear = 2026;
    t.wMonth = 3;
    t.wDay = 9;
    t.wHour = 7;
    t.wMinute = 5;
    t.wSecond = 1;
    // The side counts from 1, so 1 is RED and 8 the civilians; 12 lies outside the table and gives
    // a dash. The year keeps its last two digits, and the date and time parts are padded to two.
    EXPECT_EQ(BRPCGameFileDialog::FileInformation(t, 12, 1),
              "日　付：26/03/09\r\n時　間：07:05:01\r\nターン：12\r\n担　当：RED");
    EXPECT_NE(BRPCGameFileDialog::FileInformation(t, 1, 8).find("民間人"), std::string::npos);
    EXPECT_NE(BRPCGameFileDialog::FileInformation(t, 1, 12).find("担　当：－"), std::string::npos);
    EXPECT_TRUE(BRPCGameFileDialog::HasSaveExtension("a.hxd"));
    EXPECT_TRUE(BRPCGameFileDialog::HasSaveExtension("a.hxq"));  // the third letter is not tested
    EXPECT_FALSE(BRPCGameFileDialog::HasSaveExtension("a.HXD"));
    EXPECT_FALSE(BRPCGameFileDialog::HasSaveExtension("a.hx"));
}

TEST_F(GameFileTest, ADamagedSaveShowsItsErrorAndKeepsTheRunningGame) {
    auto image = Image();
    image.resize(image.size() / 2);
    Write(saves / "broken.hxd", image);
    // Changed after the image was taken, so the running game differs from the file and a load that
    // copied part of it could be noticed.
    game->GetCountry(0).funds = 777;
    const auto running = Image();
    Script({[] { TypeAndOk("broken"); }});
    EXPECT_FALSE(LoadGameFromDialog(*game, owner->GetHandle(), saves.string()));
    EXPECT_EQ(Image(), running);

    // A missing name keeps the dialog open with the warning; Cancel then leaves.
    Script({[] { TypeAndOk("missing"); }, [] { SendMessageA(GetActiveWindow(), WM_COMMAND, IDCANCEL, 0); }});
    // Drops the box from the damaged load, so boxes[0] below is the warning about the missing
    // name.
    boxes.clear();
    EXPECT_FALSE(LoadGameFromDialog(*game, owner->GetHandle(), saves.string()));
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes[0].text.find("ファイルが見つかりません。"), std::string::npos);
    EXPECT_EQ(Image(), running);
}

TEST_F(GameFileTest, AFolderThatCannotBeWrittenFailsTheSaveAndKeepsNoPath) {
    fs::permissions(saves, fs::perms::owner_read | fs::perms::owner_exec);
    // Some users, such as root, can write whatever the mode bits say. The save would then succeed
    // and the test could not show a failure, so it is skipped, with the permissions put back
    // first.
    if (::access(saves.c_str(), W_OK) == 0) {
        fs::permissions(saves, fs::perms::owner_all);
        GTEST_SKIP() << "this user writes into read-only folders";
    }
    Script({[] { TypeAndOk("locked"); }});
    EXPECT_FALSE(SaveGameAs(*game, owner->GetHandle(), saves.string()));
    // Restored before the checks, so the folder can be emptied again even if one of them fails.
    fs::permissions(saves, fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(saves / "locked.hxd"));
    EXPECT_TRUE(game->GetSavePath().empty());
}

}  // namespace
}  // namespace screentest
