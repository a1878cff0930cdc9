// The country table: the changing cells with fog of war, the state texts, the alliance marks,
// and the window that shows the table.

#include <string>

#include "game/game.h"
#include "tests/windows/popup_fixture.h"
#include "framework/dc.h"
#include "windows/countryinfo.h"
#include "windows/infoart.h"
#include "windows/info_messages.h"
#include "windows/main_services.h"

namespace {

using namespace popuptest;

class CountryInfoTest : public PopupTest {};

TEST_F(CountryInfoTest, FiguresFollowRule32AndTheViewingCountry) {
    G().GetCountry(0).funds = 99999999;
    world.Troop(1, 0, tank, 1, 1);
    struct Case {
        int rule32, viewer;
        bool hide;
        bool shown0, shown1;
    };
    // Viewer 0 sees its own figures but not those of country 1, and viewer 8, which is no country,
    // sees neither. Either rule 32 or a false hide flag opens both. Hidden or not, a cell is nine
    // characters wide, so the columns stay aligned.
    const Case cases[] = {{0, 0, true, true, false},
                          {0, 8, true, false, false},
                          {1, 8, true, true, true},
                          {0, 8, false, true, true}};  // the results report hides nothing
    for (const Case& c : cases) {
        G().RulesInForce().SetRule(32, static_cast<uint8_t>(c.rule32));
        G().TurnState().viewer = static_cast<uint8_t>(c.viewer);
        const BRPCCountryCells a = CountryTableCells(G(), 0, c.hide);
        const BRPCCountryCells b = CountryTableCells(G(), 1, c.hide);
        EXPECT_EQ(a.funds, c.shown0 ? " 99999999" : "?????????");
        EXPECT_EQ(b.units, c.shown1 ? "        1" : "?????????");
        EXPECT_EQ(b.buildings, c.shown1 ? "        0" : "?????????");
    }
}

TEST_F(CountryInfoTest, StateTextsAndColours) {
    struct Case {
        int participation, result;
        const char* text;
        COLORREF colour;
    };
    // The result has a say besides participation: with participation 2, result 103 reads as
    // destroyed but 113 as defeated. Both lost states are grey, while the others are white.
    const Case cases[] = {{1, 0, "健　　在", RGB(255, 255, 255)},
                          {1, 3, "勝　　利", RGB(255, 255, 255)},
                          {1, 101, "敗　　北", RGB(128, 128, 128)},
                          {2, 103, "滅　　亡", RGB(128, 128, 128)},
                          {2, 113, "敗　　北", RGB(128, 128, 128)}};
    for (const Case& c : cases) {
        G().GetCountry(0).participation = static_cast<uint16_t>(c.participation);
        G().GetCountry(0).result = static_cast<uint16_t>(c.result);
        const BRPCCountryCells cells = CountryTableCells(G(), 0, false);
        EXPECT_EQ(cells.state, c.text) << c.result;
        EXPECT_EQ(cells.colour, c.colour) << c.result;
    }
}

TEST_F(CountryInfoTest, AllianceMarksAreCentredOnTheColumn) {
    for (int i = 2; i < 8; ++i) world.Country(i, 2);
    EXPECT_TRUE(CountryTableCells(G(), 0, false).allies.empty());
    // All eight bits are set, but a country is not marked as its own ally, which leaves seven
    // marks.
    G().GetCountry(0).alliance = 0xFF;  // allied with everybody, itself included
    const BRPCCountryCells c = CountryTableCells(G(), 0, false);
    EXPECT_EQ(c.allies, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(c.alliesLeft, 107 - 2);
    G().GetCountry(5).alliance = 1 << 6;
    const BRPCCountryCells d = CountryTableCells(G(), 5, false);
    EXPECT_EQ(d.allies, std::vector<int>{6});
    // Country 5 stands in the second column of the lower block, hence 107 + 124. A single mark
    // starts 52 pixels into the column and seven start at -2, so each further mark moves the row 9
    // pixels to the left.
    EXPECT_EQ(d.alliesLeft, 107 + 124 + 52);
}

TEST_F(CountryInfoTest, WindowOpensWithoutItsPictureAndAsksToClose) {
    class Services : public BRPCMainServices {
    public:
        explicit Services(HWND h) : h_(h) {}
        HWND MainWindowHandle() override { return h_; }
        HWND h_;
    } services(main->GetHandle());
    auto* window = new BRPCCountryInfoWindow(&*main, G(), services);
    HWND h = window->GetHandle();
    ASSERT_TRUE(IsWindow(h));
    RECT cr{};
    GetClientRect(h, &cr);
    EXPECT_EQ(cr.right, 603);
    EXPECT_EQ(cr.bottom, 431);
    // The test game has no picture folder: refreshes do nothing, closing still works.
    SendMessageA(h, BRPCInfoMsg::ListRebuild, 0, 0);
    SendMessageA(h, BRPCInfoMsg::ListRefresh, 0, 0);
    // WM_CLOSE must leave the window standing and only ask the main window to close it; the test
    // then destroys it in the main window's place.
    SendMessageA(h, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(h));
    EXPECT_TRUE(WaitFor([&] { return main->Saw(BRPCInfoMsg::MainCloseCountryInfo); }));
    DestroyWindow(h);
}

}  // namespace

namespace {

using namespace popuptest;

TEST_F(CountryInfoTest, PaintersLeaveAColumnOfACountryNotTakingPartAlone) {
    kwCBitmap picture;
    HDC screen = GetDC(nullptr);
    picture.Create(screen, 603, 431);
    ReleaseDC(nullptr, screen);
    BRPCPictureCanvas canvas(&picture);
    ASSERT_TRUE(canvas.Ok());
    // A green unlike the black, white and grey of the table, so that a painted pixel shows up as a
    // difference.
    const COLORREF paper = RGB(10, 200, 30);
    kwCDC(canvas.Dc()).FillRect(0, 0, 603, 431, paper);
    // Countries 0 and 1 take part; 2 (column x 355-477, upper block) does not.
    DrawCountryTableHeader(canvas.Dc(), G());
    DrawCountryTableCells(canvas.Dc(), G(), false);
    int changed = 0;
    // Counts touched pixels over the whole column of country 2 in the upper block, so stray text
    // or borders are caught as well as filled cells.
    for (int y = 0; y < 216; ++y)
        for (int x = 355; x < 477; ++x) changed += GetPixel(canvas.Dc(), x, y) != paper;
    EXPECT_EQ(changed, 0);
    // Country 0's figure cells are filled black (a corner of its funds cell holds no text).
    EXPECT_EQ(GetPixel(canvas.Dc(), 107, 91), RGB(0, 0, 0));
    // The same spot two columns further on, at x = 355, belongs to country 2 and must still show
    // the background.
    EXPECT_EQ(GetPixel(canvas.Dc(), 107 + 124 * 2, 91), paper);
}

}  // namespace
