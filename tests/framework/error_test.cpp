/*
 * Checks the text class kwCString and how kwCError and kwCFileError show themselves in a message
 * box. The box tests replace the platform's message box policy with one that stores the arguments
 * and answers OK, so Show runs to its end without a user. Each test then compares the stored
 * owner, text, caption and type with what was asked for. The policy and the main window lookup are
 * global, so both are cleared after each of these tests.
 */
#include "framework/error.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/file.h"
#include "w32/ui/msgbox.h"
#include "w32/ui/msgbox_policy.h"

namespace {

// Holds copies of the strings, so a record stays valid after the error that supplied them is
// deleted. Text and caption must arrive non-null, as std::string cannot be built from null.
struct Box {
    w32::HWND owner;
    std::string text;
    std::string caption;
    w32::UINT type;
};

// Records every message box instead of showing it.
class BoxLog : public ::testing::Test {
protected:
    void SetUp() override {
        // The callback captures this fixture, so TearDown has to remove it before the object goes
        // away.
        w32::SetMessageBoxPolicy(
            [this](w32::HWND owner, const char* text, const char* caption, w32::UINT type) {
                boxes.push_back({owner, text, caption, type});
                return w32::IDOK;
            });
    }
    void TearDown() override {
        w32::SetMessageBoxPolicy(nullptr);
        kwCError::SetMainWindowLookup(nullptr);
    }
    std::vector<Box> boxes;
};

TEST(String, EmptyStringsOwnNoBufferAndCopiesCopyText) {
    kwCString empty;
    EXPECT_STREQ(empty.GetText(), "");
    EXPECT_EQ(empty.GetBuffer(), nullptr);
    kwCString fromEmpty("");
    EXPECT_EQ(fromEmpty.GetBuffer(), nullptr);
    kwCString fromNull(static_cast<const char*>(nullptr));
    EXPECT_EQ(fromNull.GetLength(), 0);
    kwCString copyOfEmpty(empty);
    EXPECT_EQ(copyOfEmpty.GetBuffer(), nullptr);
    kwCString absent("x");
    absent.InitCopy(nullptr);
    EXPECT_TRUE(absent.IsEmpty());

    kwCString text("表示");
    // The length counts bytes, not characters: two characters of two bytes each give 4.
    EXPECT_EQ(text.GetLength(), 4);
    kwCString copy(text);
    EXPECT_STREQ(copy.GetText(), "表示");
    // Different addresses show that the copy has its own buffer.
    EXPECT_NE(copy.GetText(), text.GetText());
    copy = copy;  // self-assignment keeps the text
    EXPECT_STREQ(copy.GetText(), "表示");
    copy = empty;
    EXPECT_TRUE(copy.IsEmpty());

    kwCString sized(256);
    ASSERT_NE(sized.GetBuffer(), nullptr);
    EXPECT_EQ(sized.GetLength(), 256);
    // The terminator lies beyond the 256 requested bytes, so index 256 must be readable.
    EXPECT_EQ(sized.GetBuffer()[256], '\0');
    sized.Allocate(0);
    EXPECT_EQ(sized.GetBuffer(), nullptr);
    EXPECT_STREQ(sized.GetText(), "");
}

TEST_F(BoxLog, FileErrorsShowTheTextOfTheirCodeAndTheOpenErrorThePathAsCaption) {
    // Code 5 and the unknown code 99 share the general text.
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {0, "ファイルのオープンに失敗しました"}, {1, "ファイルの読み込みに失敗しました"},
        {2, "ファイルの書き込みに失敗しました"}, {3, "ファイルのシークに失敗しました"},
        {4, "ファイルのクローズに失敗しました"}, {5, "ファイルエラーが発生しました"},
        {99, "ファイルエラーが発生しました"},
    };
    kwCString path("C:\\game\\save\\auto.sav");
    for (const auto& c : cases) {
        // Only code 0 gets a path, which becomes its caption; the text passed to Show is not used
        // by file errors.
        kwCError* e = new kwCFileError(c.code, c.code == 0 ? &path : nullptr);
        boxes.clear();
        e->Show(nullptr, "ignored");  // through the virtual slot, as catchers call it
        delete e;
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].type, w32::MB_OK);
        // The platform shows its default caption for a null caption.
        EXPECT_EQ(boxes[0].caption, c.code == 0 ? "C:\\game\\save\\auto.sav" : "エラー") << c.code;
    }
}

// A global, so that the plain function MainWindow can return it and the test can change the answer
// between calls.
w32::HWND g_main = nullptr;
w32::HWND MainWindow() { return g_main; }

// Goes through four cases in order: no lookup, a lookup answering null, a lookup answering a
// window, and an explicit owner, which wins over the main window. The handles are made-up values
// that are only compared.
TEST_F(BoxLog, ANullOwnerStandsForTheMainWindowOnceThereIsOne) {
    auto* owner = w32::MakeHandle<w32::HWND>(0x20000010);
    kwCError base(0, nullptr);
    base.Show(nullptr, nullptr);  // no main window yet
    kwCError::SetMainWindowLookup(MainWindow);
    g_main = nullptr;
    base.Show(nullptr, nullptr);  // lookup set, window not yet made
    g_main = w32::MakeHandle<w32::HWND>(0x20000020);
    base.Show(nullptr, "text");
    base.Show(owner, "text");
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].text, "");  // a base error with no text shows an empty box
    EXPECT_EQ(boxes[1].owner, nullptr);
    EXPECT_EQ(boxes[2].owner, g_main);
    EXPECT_EQ(boxes[3].owner, owner);
}

}  // namespace
