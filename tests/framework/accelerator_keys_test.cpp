// The program's message loop with accelerators: a key the accelerator table takes becomes its
// command and types nothing into the focused edit; other keys and typed text still type.
#include <string>
#include <vector>

#include "tests/framework/window_fixture.h"
#include "w32/ui/controls.h"
#include "w32/ui/menu.h"
#include "w32/wm/host.h"

namespace fwtest {
namespace {

class Main : public kwCFrameWindow {
public:
    Main() : kwCFrameWindow("FwKeysMain") {}
    int OnCommand(kwCMessage*, int id, int) override {
        if (id >= 40000) commands.push_back(id);
        return 1;
    }
    std::vector<int> commands;
};

using AcceleratorKeysTest = FrameworkTest;

TEST_F(AcceleratorKeysTest, AKeyTheTableTookTypesNothingThroughTheProgramLoop) {
    RegisterAcceleratorTable(130, {{FVIRTKEY, static_cast<WORD>(VK_RETURN), 40001}});
    kwCApplication& app = kwCApplication::Instance();
    app.LoadAccelerators(MAKEINTRESOURCEA(130));
    auto* main = new Main;
    ASSERT_TRUE(main->Create());
    app.SetMainWindow(main);
    ShowWindow(main->GetHandle(), SW_SHOW);
    HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 200, 80,
                                main->GetHandle(), reinterpret_cast<HMENU>(7), nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    SetActiveWindow(main->GetHandle());
    SetFocus(edit);
    host::Text("abc");
    for (int vk : {VK_RETURN, VK_BACK}) {
        host::Key(vk, true);
        host::Key(vk, false);
    }
    test::OnIdle([] { PostQuitMessage(0); });
    app.RunMessageLoop();
    test::OnIdle(nullptr);
    char buf[32] = {};
    GetWindowTextA(edit, buf, sizeof buf);
    EXPECT_EQ(std::string(buf), "ab");  // no line break from Enter; Backspace still typed
    EXPECT_EQ(main->commands, std::vector<int>{40001});
    DestroyWindow(main->GetHandle());
}

}  // namespace
}  // namespace fwtest
