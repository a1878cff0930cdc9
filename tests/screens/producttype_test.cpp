// The production type list and editor: the slot summaries, reading good, damaged and foreign
// files, writing and deleting, the editor's lists, moves and totals, and the name box's filter.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "framework/profile.h"
#include "game/producttype.h"
#include "screens/producttype_editor.h"
#include "screens/producttype_list.h"
#include "tests/windows/windows_fixture.h"
#include "w32/ui/commdlg.h"

namespace wintest {
namespace {

// Weapons not listed keep the bit a fresh BRPCProductType gives them. The name is copied without a
// length check, so it must fit t.name together with its terminator.
BRPCProductType Named(const char* name, std::vector<int> weapons) {
    BRPCProductType t;
    std::strcpy(t.name, name);
    for (int w : weapons) t.SetAllowed(w, true);
    return t;
}

// Modal code runs here without a person: the two policies installed in SetUp answer each message
// box and file dialog and record what was asked. A test sets answer and chosen before the press
// that needs them. The steps given to Script run while the dialog's Create() is busy, so results
// are checked after Create() returns.
class ProductTypeTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Saving a slot writes productutype.dat into the data folder, so that folder must be the
        // test's own; the reading test looks for the file there.
        world.G().SetDataFolder(temp.string() + "/");
        SetMessageBoxPolicy([this](HWND, const char* text, const char* caption, UINT) {
            boxes.push_back({text, caption});
            // Only a box captioned 確認 is a question and gets the test's answer. Other boxes just
            // need IDOK, whatever answer is set to.
            return std::string(caption) == "確認" ? answer : IDOK;
        });
        SetFileDialogPolicy([this](bool save, OPENFILENAMEA* ofn) {
            // Title and folder may be null in the structure, and a std::string must not be built
            // from a null pointer, so null is recorded as an empty string.
            dialogs.push_back({save, ofn->lpstrTitle ? ofn->lpstrTitle : "",
                               ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "", ofn->lpfnHook != nullptr});
            // An empty chosen plays the user who cancels: the dialog reports FALSE and the path
            // buffer stays untouched.
            if (chosen.empty()) return FALSE;
            // strncpy fills the rest of its range with zeros, so a path shorter than nMaxFile - 1
            // ends in a terminator.
            std::strncpy(ofn->lpstrFile, chosen.c_str(), ofn->nMaxFile - 1);
            return TRUE;
        });
    }
    void TearDown() override {
        // The policy's lambda holds this fixture's address, so it has to go before the fixture is
        // destroyed.
        SetFileDialogPolicy(nullptr);
        WindowTest::TearDown();
    }
    // Binary mode keeps a 0x0A byte in the data from growing into two. The unnamed stream closes
    // at the end of its statement, so the file is complete when the path is returned.
    std::string File(const std::string& name, const std::string& bytes) {
        const std::string path = (temp / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // The bytes come from the program's own writer, so the test files follow the export format
    // without a second description of it here.
    static std::string Export(const BRPCProductType& t) {
        const auto b = WriteProductTypeExport(&t);
        return std::string(b.begin(), b.end());
    }
    // SendMessageA returns only after the dialog has handled the click, including any message box
    // or file dialog the click opened, so the next line can check the outcome at once.
    static void Press(HWND h, int id) { SendMessageA(h, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    struct Dialog {
        bool save;
        std::string title, folder;
        bool hook;
    };
    ProductionWorld world;
    std::vector<Dialog> dialogs;
    // The path the file dialog hands back; while it is empty, the dialog counts as cancelled.
    std::string chosen;
    int answer = IDYES;
};

TEST_F(ProductTypeTest, SummaryCountsEverySetBitButTheEditorOnlyAvailableOnes) {
    // Tank (ground, 100), fighter (high air, 100), the unavailable prototype (ground, 100) and a
    // bit far beyond the six weapons of the list, which is skipped.
    const BRPCProductType t = Named("mix", {kTank, kFighter, kPrototype, 1500});
    // The bits of tank, fighter and prototype count and 1500 does not, which gives 3 weapons.
    // Layer 0 is high air with the fighter, layer 2 is ground with the other two. Three prices of
    // 100 sum to 3000, so the total is ten times the listed prices.
    const BRPCProductSlotSummary s = SummariseProductType(world.G(), t);
    EXPECT_STREQ(s.name, "mix");
    EXPECT_EQ(s.weapons, 3);
    EXPECT_EQ(s.perLayer[0], 1);
    EXPECT_EQ(s.perLayer[2], 2);
    EXPECT_EQ(s.totalPrice, 3000);
    // Index 0 holds the sum over the layers and layer n sits at n + 1: high air at 1, ground at 3.
    // Without the prototype two weapons remain, hence 2000 instead of 3000.
    const BRPCProductTotals e = EditorTotals(world.G(), t);
    EXPECT_EQ(e.weapons[0], 2);
    EXPECT_EQ(e.price[0], 2000);
    EXPECT_EQ(e.weapons[1], 1);
    EXPECT_EQ(e.weapons[3], 1);
}

// One dialog stays open for the four files, and their order matters: the good file fills the slot
// first, and each later case then proves that a rejected file leaves "armour" in place.
TEST_F(ProductTypeTest, ReadingAGoodADamagedAndAForeignFile) {
    const std::string good = Export(Named("armour", {kTank, kScout}));
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;  // null: none
        // The name the slot must carry after the step, whether or not the file was accepted.
        const char* slotName;
    };
    const std::vector<Case> cases = {
        {"good", good, nullptr, "armour"},
        {"cut", good.substr(0, good.size() - 100),
         "選択されたファイルはユーザ定義生産タイプデータではありません。", "armour"},
        {"foreign", "BM\x36\x00\x00\x00 not a production type at all",
         "選択されたファイルはユーザ定義生産タイプデータではありません。", "armour"},
        {"absent weapon", Export(Named("ghost", {1500})),
         "本製品に含まれていない兵器データが使用されています。", "armour"},
    };
    BRPCProductListDialog d(owner.get(), world.G(), &services, BRPCProductListDialog::kRead);
    std::vector<std::function<void()>> steps;
    for (const Case& c : cases) {
        // The step runs long after this loop has ended, so it takes its own copy of c; cases, d
        // and boxes are still alive then and can be captured by reference.
        steps.push_back([&, c] {
            // Without clearing, a message from the case before would be counted again.
            boxes.clear();
            chosen = File(std::string(c.what) + ".upd", c.bytes);
            Press(d.GetHandle(), BRPCProductListDialog::kActionId);
            // From the second case on the slot is filled, so the overwrite question appears as
            // well. It is left out here, and only the complaints about the file are compared.
            std::vector<std::string> texts;
            for (const Box& b : boxes)
                if (b.caption != "確認") texts.push_back(b.text);
            if (c.message)
                EXPECT_EQ(texts, std::vector<std::string>{c.message}) << c.what;
            else
                EXPECT_TRUE(texts.empty()) << c.what;
            // Product type 200 is user slot 0: what SetUserProductType(0, ...) stores is read back
            // under that number.
            EXPECT_STREQ(world.G().GetProductType(200).name, c.slotName) << c.what;
            EXPECT_STREQ(d.Summary(0).name, c.slotName) << c.what;
        });
    }
    // The closing press must be the last step, since it ends the dialog and lets Create() return.
    steps.push_back([&] { Press(d.GetHandle(), BRPCProductListDialog::kCloseId); });
    Script(steps);
    d.Create();
    // All four presses got as far as the file dialog, because the default answer IDYES agreed to
    // each overwrite question.
    ASSERT_EQ(dialogs.size(), 4u);
    EXPECT_EQ(dialogs[0].title, "ユーザ定義生産タイプ読込");
    // Before a file has been picked, the dialog starts in the program's mail folder.
    EXPECT_EQ(dialogs[0].folder, world.G().GetProgramFolder() + "mail");
    EXPECT_TRUE(dialogs[0].hook);
    EXPECT_EQ(dialogs[1].folder, temp.string() + "/");  // the folder chosen last
    EXPECT_EQ(d.Summary(0).weapons, 2);
    EXPECT_TRUE(std::filesystem::exists(temp / "productutype.dat"));
}

TEST_F(ProductTypeTest, ReadingIntoAFilledSlotAsksFirstAndNoKeepsIt) {
    world.G().SetUserProductType(0, Named("kept", {kTank}));
    answer = IDNO;
    // A valid file stands ready, so an overwrite in spite of the "no" would show as the name "new"
    // in the slot.
    chosen = File("a.upd", Export(Named("new", {kScout})));
    BRPCProductListDialog d(owner.get(), world.G(), &services, BRPCProductListDialog::kRead);
    Script({[&] {
        Press(d.GetHandle(), BRPCProductListDialog::kActionId);
        Press(d.GetHandle(), BRPCProductListDialog::kCloseId);
    }});
    d.Create();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "既存の生産タイプに上書きしますか？");
    // The question comes before the file dialog, so a "no" means that no file has to be picked at
    // all.
    EXPECT_TRUE(dialogs.empty());
    EXPECT_STREQ(world.G().GetProductType(200).name, "kept");
}

TEST_F(ProductTypeTest, WriteModeEnablesTheButtonOnlyForAFilledSlotAndAsksBeforeOverwriting) {
    world.G().SetUserProductType(2, Named("out", {kTank}));
    // Only the path is set; the file must not exist yet, or the first write would already ask.
    chosen = (temp / "out.upd").string();
    BRPCProductListDialog d(owner.get(), world.G(), &services, BRPCProductListDialog::kWrite);
    // The starting values are the opposite of what is expected, so a step that never runs fails
    // the test. The later tests set up their flags the same way.
    bool atStart = true, onFilled = false;
    Script({[&] {
        HWND h = d.GetHandle();
        atStart = Enabled(h, BRPCProductListDialog::kActionId);
        Press(h, BRPCProductListDialog::kFirstSlotId + 2);
        onFilled = Enabled(h, BRPCProductListDialog::kActionId);
        Press(h, BRPCProductListDialog::kActionId);  // a new file: no question
        EXPECT_TRUE(boxes.empty());
        // Set only now, because the first press must pass without a question and the second must
        // get one that is refused.
        answer = IDNO;
        Press(h, BRPCProductListDialog::kActionId);  // it exists now
        Press(h, BRPCProductListDialog::kCloseId);
    }});
    d.Create();
    EXPECT_FALSE(atStart);
    EXPECT_TRUE(onFilled);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "同じ名前のファイルが存在しています。\n上書きしますか？");
    std::ifstream in(chosen, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The refused second write leaves the file exactly as the first one wrote it.
    EXPECT_EQ(bytes, Export(Named("out", {kTank})));
    EXPECT_FALSE(std::filesystem::exists(chosen + ".tmp"));
    char folder[260] = {};
    // Writing also stores the chosen file's folder in the profile, with its closing slash and
    // without the file name.
    kwCProfile("Environment", "UserProductPath").ReadText("", folder, sizeof folder);
    EXPECT_EQ(std::string(folder), temp.string() + "/");
}

TEST_F(ProductTypeTest, DeleteNamesTheSlotAndNoLeavesIt) {
    world.G().SetUserProductType(0, Named("doomed", {kTank}));
    BRPCProductListDialog d(owner.get(), world.G(), &services, BRPCProductListDialog::kEdit);
    bool enabledAfter = true;
    Script({[&] {
        HWND h = d.GetHandle();
        // The refusal has to come first: after a confirmed deletion there is nothing left in the
        // slot to ask about.
        answer = IDNO;
        Press(h, BRPCProductListDialog::kDeleteId);
        EXPECT_STREQ(world.G().GetProductType(200).name, "doomed");
        answer = IDYES;
        Press(h, BRPCProductListDialog::kDeleteId);
        // The deleted slot is still the selected one, and as an empty slot it has nothing to
        // delete, so the button goes off.
        enabledAfter = Enabled(h, BRPCProductListDialog::kDeleteId);
        Press(h, BRPCProductListDialog::kCloseId);
    }});
    d.Create();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "生産タイプ[ doomed ]を削除しますか？");
    EXPECT_TRUE(world.G().GetProductType(200).IsEmpty());
    EXPECT_FALSE(enabledAfter);
}

// ---- Editor ----------------------------------------------------------------------------------

class EditorTest : public ProductTypeTest {
protected:
    void SetUp() override {
        ProductTypeTest::SetUp();
        // The prototype is set although it is not available, so each editor test begins with one
        // bit that the lists do not show.
        world.G().SetUserProductType(0, Named("mine", {kTank, kFighter, kPrototype}));
    }
};

TEST_F(EditorTest, ListsFilterMovesGoInByIndexAndTheLayerFilterKeepsHiddenBits) {
    BRPCProductEditDialog d(owner.get(), world.G(), &services, 0);
    std::vector<int32_t> left0, right0, left1, right1, left2, right2;
    bool saveBefore = true, saveAfter = false;
    Script({[&] {
        HWND h = d.GetHandle();
        left0 = d.ListWeapons(0);
        right0 = d.ListWeapons(1);
        saveBefore = Enabled(h, BRPCProductEditDialog::kSaveId);
        // Select scout and artillery on the right (by weapon type: scout, gunship, artillery).
        HWND right = GetDlgItem(h, BRPCProductEditDialog::kCandidateListId);
        // LB_SETSEL picks rows by index, so this relies on the right list's opening order. Row 1,
        // kTwinTank, which the comments call gunship, stays unselected and must remain on the
        // right.
        SendMessageA(right, LB_SETSEL, TRUE, 0);
        SendMessageA(right, LB_SETSEL, TRUE, 2);
        Press(h, BRPCProductEditDialog::kAddId);
        left1 = d.ListWeapons(0);
        right1 = d.ListWeapons(1);
        saveAfter = Enabled(h, BRPCProductEditDialog::kSaveId);
        Press(h, BRPCProductEditDialog::kLayerId + 2);  // ground off
        // With ground off only the fighter is left to show. The working copy still allows scout
        // and prototype, so the filter changes the view and not the type.
        left2 = d.ListWeapons(0);
        right2 = d.ListWeapons(1);
        SendMessageA(h, WM_CLOSE, 0, 0);  // discards without asking
    }});
    d.Create();
    EXPECT_EQ(left0, (std::vector<int32_t>{kFighter, kTank}));  // the prototype is not available
    EXPECT_EQ(right0, (std::vector<int32_t>{kScout, kTwinTank, kArtillery}));
    // The two new weapons stand behind the old ones, artillery before scout, although the scout
    // stood above the artillery on the right.
    EXPECT_EQ(left1, (std::vector<int32_t>{kFighter, kTank, kArtillery, kScout}));
    EXPECT_EQ(right1, (std::vector<int32_t>{kTwinTank}));
    EXPECT_FALSE(saveBefore);
    EXPECT_TRUE(saveAfter);
    EXPECT_EQ(left2, (std::vector<int32_t>{kFighter}));
    EXPECT_TRUE(right2.empty());
    EXPECT_TRUE(d.WorkingCopy().Allows(kScout));
    EXPECT_TRUE(d.WorkingCopy().Allows(kPrototype));  // hidden weapons keep their bits
    // WM_CLOSE ends the editor with 0 even with unsaved moves, while the close button gives 1 and
    // asks first if something was modified.
    EXPECT_EQ(d.GetResult(), 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(world.G().GetProductType(200).Allows(kScout));  // nothing stored
}

TEST_F(EditorTest, HeadersSortAndTheSameHeaderReverses) {
    BRPCProductEditDialog d(owner.get(), world.G(), &services, 0);
    std::vector<std::vector<int32_t>> orders;
    Script({[&] {
        HWND h = d.GetHandle();
        // 1044 sorts by price, 1043 by name and 1042 by weapon type. The second press on 1044
        // turns 30, 50, 100 into 100, 50, 30, and a change of header begins in ascending order
        // again.
        for (int id : {1044, 1044, 1043, 1042}) Press(h, id), orders.push_back(d.ListWeapons(1));
        SendMessageA(h, WM_CLOSE, 0, 0);
    }});
    d.Create();
    // Prices: gunship 50, scout 30, artillery 100; names: artillery, gunship, scout.
    EXPECT_EQ(orders, (std::vector<std::vector<int32_t>>{{kScout, kTwinTank, kArtillery},
                                                         {kArtillery, kTwinTank, kScout},
                                                         {kArtillery, kTwinTank, kScout},
                                                         {kScout, kTwinTank, kArtillery}}));
}

TEST_F(EditorTest, TheNameBoxRefusesPathCharactersButTakesDoubleByteOnesWithThoseTrailBytes) {
    BRPCProductEditDialog d(owner.get(), world.G(), &services, 0);
    std::string typed;
    bool modified = false;
    Script({[&] {
                HWND h = d.GetHandle();
                HWND edit = GetDlgItem(h, BRPCProductEditDialog::kNameId);
                // Removes the name "mine", so the text read back holds only what the filter let
                // through.
                SetWindowTextA(edit, "");
                SetFocus(edit);
                // "A", "\", "ソ" (0x83 0x5C), "*", "|" and "表" (0x95 0x5C).
                for (unsigned c : {0x41u, 0x5Cu, 0x83u, 0x5Cu, 0x2Au, 0x7Cu, 0x95u, 0x5Cu})
                    SendMessageA(edit, WM_CHAR, c, 0);
                char text[64] = {};
                GetWindowTextA(edit, text, sizeof text);
                // Of the eight bytes five remain. 0x5C is refused after "A" but accepted after the
                // lead bytes 0x83 and 0x95, so the filter has to remember the byte before; testing
                // each byte alone would break both characters.
                typed = text;
                modified = d.IsModified();
            },
            [&] {
                HWND h = d.GetHandle();
                HWND edit = GetDlgItem(h, BRPCProductEditDialog::kNameId);
                SetWindowTextA(edit, " \x81\x40");  // only spaces, one of them full-width
                Press(h, BRPCProductEditDialog::kSaveId);
                // The refused save stores nothing, so the editor must still count as modified.
                EXPECT_TRUE(d.IsModified());
                // The full-width space at the end is cut off on saving, which is why the slot is
                // later named "Arm".
                SetWindowTextA(edit, "Arm\x81\x40");
                Press(h, BRPCProductEditDialog::kSaveId);
                EXPECT_FALSE(d.IsModified());
                EXPECT_FALSE(Enabled(h, BRPCProductEditDialog::kSaveId));
                // After the save nothing is pending, so closing asks no question and the complaint
                // about the empty name remains the only box.
                Press(h, BRPCProductEditDialog::kCloseId);
            }});
    d.Create();
    EXPECT_EQ(typed, "A\x83\x5C\x95\x5C");
    EXPECT_TRUE(modified);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "生産タイプ名を入力してください。");
    EXPECT_STREQ(world.G().GetProductType(200).name, "Arm");
    EXPECT_EQ(d.GetResult(), 1);
}

TEST_F(EditorTest, CloseAsksWhenModifiedAndTheDetailButtonPostsTheFirstSelectedWeapon) {
    BRPCProductEditDialog d(owner.get(), world.G(), &services, 0);
    answer = IDNO;
    bool stayed = false;
    MSG posted{};
    bool gotPost = false;
    Script({[&] {
        HWND h = d.GetHandle();
        HWND left = GetDlgItem(h, BRPCProductEditDialog::kMemberListId);
        SendMessageA(left, LB_SETSEL, TRUE, 1);  // the tank
        // LB_SETSEL from a program does not notify the parent, so the message that a click would
        // cause is sent by hand.
        SendMessageA(h, WM_COMMAND, MAKEWPARAM(BRPCProductEditDialog::kMemberListId, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(left));
        Press(h, BRPCProductEditDialog::kDetailId);
        // The detail button posts message 1171 to the owner with the weapon in wParam. It is taken
        // out of the queue here, before the owner's own message loop can dispatch it.
        gotPost = PeekMessageA(&posted, owner->GetHandle(), 1171, 1171, PM_REMOVE) != FALSE;
        // The double click moves the tank out of the type, and this change is what makes the close
        // button ask.
        SendMessageA(h, WM_COMMAND, MAKEWPARAM(BRPCProductEditDialog::kMemberListId, LBN_DBLCLK),
                     reinterpret_cast<LPARAM>(left));
        Press(h, BRPCProductEditDialog::kCloseId);
        // After the "no" the window must still exist, otherwise the second press would have
        // nothing to close.
        stayed = IsWindow(h) != FALSE;
        answer = IDYES;
        Press(h, BRPCProductEditDialog::kCloseId);
    }});
    d.Create();
    EXPECT_TRUE(stayed);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "保存されていない生産タイプですが、編集を終了してよろしいですか？");
    EXPECT_EQ(d.GetResult(), 1);
    EXPECT_FALSE(d.WorkingCopy().Allows(kTank));  // the double click removed it
    ASSERT_TRUE(gotPost);
    EXPECT_EQ(posted.wParam, static_cast<WPARAM>(kTank));
}

}  // namespace
}  // namespace wintest
