#pragma once
// Headless tests of dialogs with an owner: a fresh window manager per test, a settings file in a
// folder of the test's own, a recording message-box policy, a plain owner window, and a script
// runner for modal loops that cannot hang.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/profile.h"
#include "framework/window.h"
#include "w32/ui/msgbox_policy.h"
#include "w32/w32.h"
#include "w32/wm/test.h"

namespace fixture {

class OwnedDialogTest : public ::testing::Test {
protected:
    // tempPrefix names the test's folder, ownerClass the owner window's class.
    OwnedDialogTest(std::string tempPrefix, std::string ownerClass)
        : tempPrefix(std::move(tempPrefix)), ownerClass(std::move(ownerClass)) {}

    void SetUp() override {
        w32::test::Init();
        temp = std::filesystem::temp_directory_path() /
               (tempPrefix + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(temp);
        std::filesystem::create_directories(temp);
        kwCProfile::SetFilePathForTests((temp / "test.ini").string());
        w32::SetMessageBoxPolicy([this](w32::HWND, const char* text, const char* caption, w32::UINT) {
            boxes.push_back({text, caption});
            return w32::IDOK;
        });
        owner = std::make_unique<kwCFrameWindow>(ownerClass.c_str());
        ASSERT_TRUE(owner->Create());
    }
    void TearDown() override {
        w32::test::OnIdle(nullptr);
        w32::SetMessageBoxPolicy(nullptr);
        BeforeOwnerGone();
        if (owner && owner->GetHandle()) w32::DestroyWindow(owner->GetHandle());
        owner.release();  // a frame object deletes itself with its window
        AfterOwnerGone();
        w32::MSG m;
        for (int i = 0; i < 10000 && w32::PeekMessageA(&m, nullptr, 0, 0, w32::PM_REMOVE); ++i) {
        }
        kwCProfile::SetFilePathForTests("");
        w32::test::Shutdown();
        std::error_code ec;
        std::filesystem::remove_all(temp, ec);
    }
    // What a suite puts back before the owner window goes, and after it has gone.
    virtual void BeforeOwnerGone() {}
    virtual void AfterOwnerGone() {}
    bool HasOwner() const { return owner && owner->GetHandle(); }

    // Runs the steps one per idle moment of whichever modal loop is running; afterwards a quit
    // message ends any loop still waiting, so a test cannot hang.
    void Script(std::vector<std::function<void()>> list) {
        steps = std::move(list);
        next = 0;
        overrun = 0;
        w32::test::OnIdle([this] {
            if (next < steps.size()) {
                auto step = steps[next++];
                step();
            } else if (++overrun > 5) {
                w32::PostQuitMessage(99);
            }
            // A step that posts nothing must not leave the loop waiting for ever.
            w32::PostMessageA(owner ? owner->GetHandle() : nullptr, w32::WM_NULL, 0, 0);
        });
    }

    // A click at the centre of a dialog item, through the input router.
    static void ClickItem(w32::HWND dialog, int id, int button = 0) {
        w32::RECT r{};
        w32::GetWindowRect(w32::GetDlgItem(dialog, id), &r);
        w32::test::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2, button);
    }
    static std::string ItemText(w32::HWND dialog, int id) {
        char text[128] = {};
        w32::GetDlgItemTextA(dialog, id, text, sizeof text);
        return text;
    }
    static bool Checked(w32::HWND dialog, int id) {
        return w32::IsDlgButtonChecked(dialog, id) == w32::BST_CHECKED;
    }
    static bool Enabled(w32::HWND dialog, int id) {
        return w32::IsWindowEnabled(w32::GetDlgItem(dialog, id)) != 0;
    }
    // The item's rectangle in the dialog's client area, as {x, y, width, height}.
    static w32::RECT ItemRect(w32::HWND dialog, int id) {
        w32::RECT r{};
        w32::HWND item = w32::GetDlgItem(dialog, id);
        w32::GetWindowRect(item, &r);
        w32::POINT tl{r.left, r.top};
        w32::ScreenToClient(dialog, &tl);
        return {tl.x, tl.y, r.right - r.left, r.bottom - r.top};
    }

    struct Box {
        std::string text, caption;
    };
    std::vector<Box> boxes;
    std::filesystem::path temp;
    std::unique_ptr<kwCFrameWindow> owner;
    std::vector<std::function<void()>> steps;
    size_t next = 0;
    int overrun = 0;

private:
    std::string tempPrefix, ownerClass;
};

}  // namespace fixture
