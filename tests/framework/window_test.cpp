/*
 * Sends messages to live windows and checks where each one ends up: in the handlers of the
 * window's object, in the class procedure underneath, or in both. Probe appends every handler call
 * to a vector owned by the test, and ClassProcSeen() lists what the class procedure received, so
 * tests clear these records just before the message under study. The vector sits outside the
 * object because several tests read it after the object has been deleted. The remaining tests
 * check window placement, rectangle clamping and fixed-point text, mostly through tables of inputs
 * and expected results.
 */
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "tests/framework/window_fixture.h"
#include "w32/ui/controls.h"

namespace fwtest {
namespace {

// Records every operation call; answers as told.
class Probe : public kwCWindow {
public:
    // A child window's id travels in the menu handle argument of window creation, hence the cast
    // through a pointer-sized integer. The log must outlive the probe, so tests declare it first.
    Probe(std::vector<std::string>* log, const char* cls = kRecordingClass, kwCWindow* parentWindow = nullptr,
          int id = 0)
        : kwCWindow(cls, parentWindow, reinterpret_cast<HMENU>(static_cast<uintptr_t>(id))), log(log) {}
    ~Probe() override { log->push_back("deleted"); }
    // A nonzero return means handled and makes msg->result the reply; zero lets the message go on
    // to the previous procedure.
    int OnMessage(kwCMessage* msg) override {
        log->push_back("msg " + std::to_string(msg->msg));
        if (msg->msg == closeOn) {
            // Read before Close(), because the member may already be freed when Close() returns.
            int answerAfterClose = closeAnswer;
            Close();  // the object is gone after this when it was made with new
            return answerAfterClose;
        }
        // Stays unhandled whatever answer says, so destruction always continues to the previous
        // procedure.
        if (msg->msg == WM_DESTROY) return 0;
        msg->result = answerResult;
        return answer;
    }
    int OnCommand(kwCMessage* msg, int id, int code) override {
        log->push_back("command " + std::to_string(id) + " " + std::to_string(code));
        msg->result = answerResult;
        return answer;
    }
    int OnNotify(kwCMessage* msg, WPARAM wParam, LPARAM lParam) override {
        log->push_back("notify " + std::to_string(wParam) + " " + std::to_string(lParam));
        msg->result = answerResult;
        return answer;
    }
    bool OnDrawItem(DRAWITEMSTRUCT*) override {
        log->push_back("drawitem");
        return drawsItems;
    }
    // Changes this object's class description only, so it has an effect only before the Create()
    // that registers the class name.
    void SetBrush(HBRUSH brush) { windowClass.hbrBackground = brush; }

    std::vector<std::string>* log;
    int answer = 0;
    LRESULT answerResult = 0;
    // Zero equals WM_NULL, which no test sends, so a probe does not close itself by default.
    UINT closeOn = 0;
    int closeAnswer = 1;
    bool drawsItems = false;
};

using WindowTest = FrameworkTest;

TEST_F(WindowTest, MessagesAreRoutedByKindAndUnhandledOnesReachThePreviousProcedure) {
    struct Case {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        const char* expected;
    };
    // MAKEWPARAM puts the id 40018 in the low word and the code 1 in the high word. WM_USER is
    // 1024, so WM_USER + 5 is logged as 1029.
    const Case cases[] = {
        {WM_COMMAND, MAKEWPARAM(40018, 1), 0, "command 40018 1"},
        {WM_NOTIFY, 7, 99, "notify 7 99"},
        {WM_USER + 5, 1, 2, "msg 1029"},
    };
    std::vector<std::string> log;
    Probe probe(&log);
    ASSERT_TRUE(probe.Create());
    for (const Case& c : cases) {
        for (int handled : {0, 1}) {
            SCOPED_TRACE(std::string(c.expected) + (handled ? " handled" : " unhandled"));
            log.clear();
            ClassProcSeen().clear();
            probe.answer = handled;
            probe.answerResult = 1234;
            LRESULT r = SendMessageA(probe.GetHandle(), c.msg, c.wParam, c.lParam);
            EXPECT_EQ(log, std::vector<std::string>{c.expected});
            // Looks for this one message and ignores others in the list. Requiring exactly one
            // also catches an unhandled message that is forwarded twice.
            bool fellThrough = std::count(ClassProcSeen().begin(), ClassProcSeen().end(), c.msg) == 1;
            EXPECT_EQ(fellThrough, !handled);
            if (handled) {
                EXPECT_EQ(r, 1234);
            }
        }
    }
    // The destructor of a stack object would leave the window open, so it is closed by hand.
    probe.Close();
}

// The object is connected to its window only after WM_CREATE has been processed, so a derived
// class cannot do its setup in a WM_CREATE handler.
TEST_F(WindowTest, CreationMessagesNeverReachTheObject) {
    std::vector<std::string> log;
    Probe probe(&log);
    ASSERT_TRUE(probe.Create());
    EXPECT_NE(std::find(ClassProcSeen().begin(), ClassProcSeen().end(), WM_CREATE), ClassProcSeen().end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "msg " + std::to_string(WM_CREATE)), log.end());
    EXPECT_EQ(kwCWindow::FromHandle(probe.GetHandle()), &probe);
    probe.Close();
}

TEST_F(WindowTest, AHeapObjectSeesWmDestroyAndThenDeletesItself) {
    std::vector<std::string> log;
    auto* probe = new Probe(&log);
    EXPECT_TRUE(probe->IsHeapOwned());
    ASSERT_TRUE(probe->Create());
    // Copied out first, since probe dangles once DestroyWindow returns.
    HWND hwnd = probe->GetHandle();
    ClassProcSeen().clear();
    DestroyWindow(hwnd);
    // WM_DESTROY is the object's last message, then it is deleted.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "msg " + std::to_string(WM_DESTROY));
    EXPECT_EQ(log.back(), "deleted");
    // WM_DESTROY went to the previous procedure too, WM_NCDESTROY only there.
    EXPECT_NE(std::find(ClassProcSeen().begin(), ClassProcSeen().end(), WM_NCDESTROY), ClassProcSeen().end());
    EXPECT_EQ(kwCWindow::FromHandle(hwnd), nullptr);
}

// Close() destroys the window in the middle of the SendMessageA call, so the object is deleted
// while its own OnMessage is still on the stack. A count of one rules out both a leak and a second
// delete.
TEST_F(WindowTest, AHeapObjectThatClosesItselfInsideAHandlerIsDeletedOnce) {
    for (int answer : {1, 0}) {
        SCOPED_TRACE(answer);
        std::vector<std::string> log;
        auto* probe = new Probe(&log);
        probe->closeOn = WM_USER + 1;
        probe->closeAnswer = answer;  // unhandled: the fall-through must not touch the freed object
        ASSERT_TRUE(probe->Create());
        HWND hwnd = probe->GetHandle();
        SendMessageA(hwnd, WM_USER + 1, 0, 0);
        EXPECT_FALSE(IsWindow(hwnd));
        EXPECT_EQ(std::count(log.begin(), log.end(), "deleted"), 1);
    }
}

TEST_F(WindowTest, AStackObjectIsOnlyDetachedAndItsWindowOutlivesIt) {
    std::vector<std::string> log;
    HWND hwnd = nullptr;
    {
        Probe probe(&log);
        EXPECT_FALSE(probe.IsHeapOwned());
        ASSERT_TRUE(probe.Create());
        hwnd = probe.GetHandle();
    }
    // The window stays, with its class procedure back and without the object.
    ASSERT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(kwCWindow::FromHandle(hwnd), nullptr);
    // Drops the "deleted" entry that the destructor wrote at the end of the block.
    log.clear();
    ClassProcSeen().clear();
    SendMessageA(hwnd, WM_USER + 9, 0, 0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(ClassProcSeen(), std::vector<UINT>{WM_USER + 9});

    // A stack object whose window is destroyed only lets go of it.
    Probe second(&log);
    ASSERT_TRUE(second.Create());
    DestroyWindow(second.GetHandle());
    EXPECT_EQ(second.GetHandle(), nullptr);
    // The second probe is still in scope here, so an entry would mean that losing the window had
    // destroyed a stack object.
    EXPECT_EQ(std::count(log.begin(), log.end(), "deleted"), 0);
    DestroyWindow(hwnd);
}

TEST_F(WindowTest, DrawItemGoesToTheItemsObjectOrElseToTheOwner) {
    std::vector<std::string> ownerLog, itemLog, menuChildLog;
    Probe owner(&ownerLog);
    ASSERT_TRUE(owner.Create());
    // Never deleted by the test: closing the owner destroys its child windows, and each heap
    // object goes with its window.
    auto* item = new Probe(&itemLog, kRecordingClass, &owner, 5);
    item->drawsItems = true;
    ASSERT_TRUE(item->Create());
    // A menu item can also carry CtlID 0. This child would accept the drawing if the lookup went
    // by id alone, so its empty log shows that menus skip the child lookup.
    auto* idZero = new Probe(&menuChildLog, kRecordingClass, &owner, 0);
    idZero->drawsItems = true;
    ASSERT_TRUE(idZero->Create());
    MakePlain(owner.GetHandle(), 6);  // a plain child with no object

    struct Case {
        UINT type;
        UINT id;
        bool toItem;
    };
    const Case cases[] = {{ODT_BUTTON, 5, true},
                          {ODT_BUTTON, 6, false},
                          {ODT_MENU, 0, false}};  // item with object, plain child, menu
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ownerLog.clear();
        itemLog.clear();
        menuChildLog.clear();
        ClassProcSeen().clear();
        DRAWITEMSTRUCT draw{};
        draw.CtlType = c.type;
        draw.CtlID = c.id;
        LRESULT r = SendMessageA(owner.GetHandle(), WM_DRAWITEM, c.id, reinterpret_cast<LPARAM>(&draw));
        // A drawn item stops there: neither the owner nor a class procedure hears of it. Otherwise
        // the owner logs one call, declines it, and the message falls through once.
        EXPECT_EQ(itemLog.size(), c.toItem ? 1u : 0u);
        EXPECT_TRUE(menuChildLog.empty());
        EXPECT_EQ(ownerLog.size(), c.toItem ? 0u : 1u);
        EXPECT_EQ(ClassProcSeen().size(), c.toItem ? 0u : 1u);
        if (c.toItem) {
            EXPECT_EQ(r, 1);
        }
    }
    owner.Close();
}

TEST_F(WindowTest, OverrideCursorAnswersSetCursorAndActivationSetsTheActiveFlag) {
    std::vector<std::string> log;
    Probe probe(&log);
    ASSERT_TRUE(probe.Create());
    HWND hwnd = probe.GetHandle();
    kwCApplication& app = kwCApplication::Instance();
    HCURSOR cross = LoadCursorA(nullptr, IDC_CROSS);
    app.SetOverrideCursor(cross);
    // Starts from the arrow, so a cross found afterwards can only come from the message.
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(SendMessageA(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), 1), 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(GetCursor(), cross);
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    // Unlike WM_SETCURSOR, a mouse move restores the override cursor and still reaches the object.
    SendMessageA(hwnd, WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(GetCursor(), cross);
    EXPECT_EQ(log, std::vector<std::string>{"msg " + std::to_string(WM_MOUSEMOVE)});
    // With the override off, WM_SETCURSOR goes to the object again. The application object is
    // shared, so a cursor left set here would outlast this test.
    app.SetOverrideCursor(nullptr);
    log.clear();
    SendMessageA(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), 1);
    EXPECT_EQ(log.size(), 1u);

    SendMessageA(hwnd, WM_ACTIVATEAPP, 1, 0);
    EXPECT_TRUE(app.IsActive());
    SendMessageA(hwnd, WM_ACTIVATEAPP, 0, 0);
    EXPECT_FALSE(app.IsActive());
    probe.Close();
}

TEST_F(WindowTest, TheFirstCreateOfAClassNameRegistersItForEveryLaterObject) {
    std::vector<std::string> log;
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    Probe first(&log, "FwRegistered");
    first.SetBrush(black);
    ASSERT_TRUE(first.Create());
    Probe second(&log, "FwRegistered");  // keeps the default white brush
    ASSERT_TRUE(second.Create());
    WNDCLASSA wc{};
    ASSERT_TRUE(GetClassInfoA(nullptr, "FwRegistered", &wc));
    // The second Create() found the name registered and left the class alone, so its own white
    // brush had no effect.
    EXPECT_EQ(wc.hbrBackground, black);
    EXPECT_EQ(wc.style, CS_CLASSDC | CS_HREDRAW | CS_VREDRAW);
    first.Close();
    second.Close();
}

TEST_F(WindowTest, DeletingAFrameWindowPostsQuitEvenWhenItsWindowIsGone) {
    auto* frame = new kwCFrameWindow("FwFrame");
    ASSERT_TRUE(frame->Create());
    HWND hwnd = frame->GetHandle();
    // The style is a combination of bits; comparing with the full mask requires all of them.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)) & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
    SendMessageA(hwnd, WM_CLOSE, 0, 0);  // destroys the window, which deletes the object
    EXPECT_FALSE(IsWindow(hwnd));
    // This quit has to be taken now, or the check after the second frame could pass on it.
    EXPECT_TRUE(TakeQuit());

    delete new kwCFrameWindow("FwFrame");  // never had a window
    int code = -1;
    EXPECT_TRUE(TakeQuit(&code));
    EXPECT_EQ(code, 0);
}

// Attaching makes the object findable by handle but leaves the window's procedure in place.
// Leaving the scope undoes the lookup and keeps the window.
TEST_F(WindowTest, AnAttachedWindowIsFoundButReceivesNothing) {
    HWND foreign = MakePlain();
    {
        kwCAttachedWindow attached(foreign);
        EXPECT_EQ(kwCWindow::FromHandle(foreign), &attached);
        ClassProcSeen().clear();
        SendMessageA(foreign, WM_USER + 3, 0, 0);
        EXPECT_EQ(ClassProcSeen(), std::vector<UINT>{WM_USER + 3});
    }
    EXPECT_EQ(kwCWindow::FromHandle(foreign), nullptr);
    EXPECT_TRUE(IsWindow(foreign));
    EXPECT_EQ(kwCWindow::FromHandle(nullptr), nullptr);
    DestroyWindow(foreign);
}

TEST(WorkAreaFitting, ModesTable) {
    const RECT area{0, 0, 1024, 738};
    struct Case {
        int mode, x, y, w, h, ex, ey;
        bool changed;
    };
    // Mode 1 keeps the whole window inside: 900 + 200 passes 1024, so x becomes 1024 - 200 = 824.
    // A window too large for that goes to the left and top edges. Mode 2 limits only the top-left
    // corner, at most to the last pixel, 1023 and 737. Mode 3 moves the window to the area's
    // origin when neither tested corner is inside. Other modes change nothing. Near INT_MAX, x + w
    // does not fit an int, so the sums need a wider type.
    const Case cases[] = {
        {1, 100, 100, 200, 100, 100, 100, false},   // inside
        {1, 900, 700, 200, 100, 824, 638, true},    // crossing right and bottom
        {1, -50, -10, 200, 100, 0, 0, true},        // left of and above the area
        {1, 100, 100, 1200, 900, 0, 0, true},       // larger than the area
        {2, 1100, 800, 200, 100, 1023, 737, true},  // corner beyond the right and bottom
        {2, -5, 10, 200, 100, 0, 10, true},
        {2, 900, 700, 200, 100, 900, 700, false},    // corner inside, rest outside
        {3, 1000, 700, 200, 100, 1000, 700, false},  // top-left corner inside
        {3, -150, -50, 200, 100, -150, -50, false},  // bottom-right corner inside
        {3, 2000, 2000, 200, 100, 0, 0, true},       // no corner inside
        {0, 5000, 5000, 10, 10, 5000, 5000, false},
        {7, -5000, 0, 10, 10, -5000, 0, false},
        // A position edited by hand at the end of the int range is still fitted.
        {1, INT_MAX - 10, INT_MAX, 200, 100, 824, 638, true},
        {3, INT_MAX - 10, INT_MAX, 200, 100, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at " << c.x << "," << c.y);
        // The position is passed by reference and edited in place, so each case works on copies.
        int x = c.x, y = c.y;
        EXPECT_EQ(FitToWorkArea(area, x, y, c.w, c.h, c.mode), c.changed);
        EXPECT_EQ(x, c.ex);
        EXPECT_EQ(y, c.ey);
    }
}

TEST_F(WindowTest, MoveInWorkAreaMovesTheWindowToTheFittedPosition) {
    std::vector<std::string> log;
    Probe probe(&log);
    ASSERT_TRUE(probe.Create());
    RECT area{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    // Mode 1 pulls the window back until its right edge meets the area's: with a right edge of
    // 1024, x goes from 1014 to 724.
    EXPECT_TRUE(probe.MoveInWorkArea(area.right - 10, 5, 300, 200, true, 1));
    RECT r{};
    GetWindowRect(probe.GetHandle(), &r);
    EXPECT_EQ(r.left, area.right - 300);
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(r.bottom - r.top, 200);
    probe.Close();
}

TEST(MovingRectClamp, RulesTable) {
    const RECT area{0, 0, 1024, 768};
    struct Case {
        RECT in, out;
    };
    // The size is kept and a strip stays reachable: 20 pixels at the bottom (768 - 20 = 748), top
    // and right (1024 - 20 = 1004), but 30 at the left, where the right edge moves from -300 to
    // 30.
    const Case cases[] = {
        {{100, 2000, 400, 2300}, {100, 748, 400, 1048}},   // below the bottom
        {{100, -500, 400, -300}, {100, -180, 400, 20}},    // above the screen origin
        {{1500, 100, 1800, 300}, {1004, 100, 1304, 300}},  // beyond the right edge
        {{-600, 100, -300, 300}, {-270, 100, 30, 300}},    // left of the origin
        {{10, 10, 310, 210}, {10, 10, 310, 210}},          // on screen
    };
    for (const Case& c : cases) {
        RECT r = c.in;
        ClampMovingRect(&r, area);
        EXPECT_EQ(r.left, c.out.left);
        EXPECT_EQ(r.top, c.out.top);
        EXPECT_EQ(r.right, c.out.right);
        EXPECT_EQ(r.bottom, c.out.bottom);
    }
}

TEST(FixedPointText, ParseAndFormatTable) {
    struct Parse {
        const char* text;
        int scale, value;
    };
    // The digits after the point are added as a whole number, not as a fraction: "1.5" at scale
    // 1000 gives 1 * 1000 + 5 = 1005, and "12.5" at scale 1 gives 17. The sign comes from the
    // text, since the whole part of "-0.5" is zero and cannot carry it.
    const Parse parses[] = {{"1.500", 1000, 1500}, {"1.5", 1000, 1005}, {"-2.250", 1000, -2250},
                            {"12.5", 1, 17},       {"", 1, 0},          {"42", 1, 42},
                            {"-7", 1, -7},         {"-0.5", 1000, -5}};
    for (const Parse& p : parses) EXPECT_EQ(ParseFixed(p.text, p.scale), p.value) << p.text;
    struct Format {
        int value, scale;
        const char* text;
    };
    // The fraction is padded to the number of zeros in the scale, which is what lets the parser
    // read it back. -500 keeps its minus although its whole part is 0. Scale 7 is no power of ten,
    // so the number is written without a point.
    const Format formats[] = {{1500, 1000, "1.500"}, {-2250, 1000, "-2.250"}, {-500, 1000, "-0.500"},
                              {125, 100, "1.25"},    {7, 10, "0.7"},          {1234, 7, "1234"},
                              {-3, 1, "-3"}};
    for (const Format& f : formats) EXPECT_EQ(FormatFixed(f.value, f.scale), f.text) << f.value;
}

TEST_F(WindowTest, WindowTextAsFixedPointRoundTrips) {
    std::vector<std::string> log;
    Probe probe(&log);
    ASSERT_TRUE(probe.Create());
    probe.SetTextFixed(-2250, 1000);
    char text[32] = {};
    GetWindowTextA(probe.GetHandle(), text, sizeof(text));
    EXPECT_STREQ(text, "-2.250");
    // Works because the text is padded to three decimals: 2 * 1000 + 250, then negated.
    EXPECT_EQ(probe.GetTextFixed(1000), -2250);
    probe.Close();
}

}  // namespace
}  // namespace fwtest
