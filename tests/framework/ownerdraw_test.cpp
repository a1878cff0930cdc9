// An owner-drawn item that has an object is drawn by that object only: the message stops there
// even when the object's drawing answers that it drew nothing.
#include <string>
#include <vector>

#include "tests/framework/window_fixture.h"
#include "w32/ui/controls.h"

namespace fwtest {
namespace {

class Recorder : public kwCWindow {
public:
    Recorder(std::vector<std::string>* log, kwCWindow* parentWindow = nullptr, int id = 0)
        : kwCWindow(kRecordingClass, parentWindow, reinterpret_cast<HMENU>(static_cast<uintptr_t>(id))),
          log(log) {}
    int OnMessage(kwCMessage* msg) override {
        if (msg->msg == WM_DRAWITEM) log->push_back("owner");
        return 0;
    }
    bool OnDrawItem(DRAWITEMSTRUCT*) override {
        log->push_back("item");
        return false;  // drew nothing
    }
    std::vector<std::string>* log;
};

using OwnerDrawTest = FrameworkTest;

TEST_F(OwnerDrawTest, AnItemWhoseObjectDrawsNothingStaysOutOfTheOwner) {
    std::vector<std::string> log;
    Recorder owner(&log);
    ASSERT_TRUE(owner.Create());
    auto* item = new Recorder(&log, &owner, 5);
    ASSERT_TRUE(item->Create());
    ClassProcSeen().clear();
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_BUTTON;
    draw.CtlID = 5;
    LRESULT r = SendMessageA(owner.GetHandle(), WM_DRAWITEM, 5, reinterpret_cast<LPARAM>(&draw));
    EXPECT_EQ(r, 1);
    EXPECT_EQ(log, std::vector<std::string>{"item"});
    EXPECT_TRUE(ClassProcSeen().empty());  // nor the owner's class procedure
    owner.Close();
}

}  // namespace
}  // namespace fwtest
