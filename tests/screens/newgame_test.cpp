// The new-game list over a folder of good, damaged and truncated map files: the entries, the
// pages, the chosen file and the ways out; and the preview controls fed untrusted cells.
#include <cstring>
#include <filesystem>
#include <fstream>

#include "game/datafile.h"
#include "game/scenario.h"
#include "screens/newgame_dialog.h"
#include "screens/preview_controls.h"
#include "tests/screens/screens_fixture.h"

namespace screentest {
namespace {

namespace fs = std::filesystem;

// Builds folders of map files from one good scenario, some of them cut short or altered, and
// checks what the new-game list makes of them and how its dialog pages, picks and cancels. Files
// and folder setting must be in place before a dialog is constructed, since its entries are read
// before Create; Script comes before Create, which runs modally. The second half feeds hand-made
// header and cell bytes to the thumbnail and the building table and reads their pictures back
// pixel by pixel.
std::vector<uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Replaces a file that is already there; an empty vector leaves a file of 0 bytes.
void WriteBytes(const fs::path& p, const std::vector<uint8_t>& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// The file offset of a map file's header record (directory entry 1).
size_t HeaderOffset(const std::vector<uint8_t>& file) {
    // The directory follows the magic and four more bytes, with kScenarioEntryBytes for each
    // entry. An entry begins with its record's offset.
    const size_t at = kScenarioMagicBytes + 4 + kScenarioEntryBytes * kEntryMapHeader;
    // The offset is stored low byte first. The top byte is widened before the shift, because
    // shifting it by 24 as an int could run into the sign bit.
    return file[at] | (file[at + 1] << 8) | (file[at + 2] << 16) | (static_cast<size_t>(file[at + 3]) << 24);
}

class NewGameTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        duel = ReadBytes(ProgramDir() + "map/duel.hxm");
        // The tests cut this image and patch bytes inside it, so a missing or tiny file has to
        // stop them here, before they index past its end.
        ASSERT_GT(duel.size(), 1000u);
        folder = temp / "maps";
        fs::create_directories(folder);
    }
    // Sets the profile value from which GetNewGameFolder takes the folder. The value is written as
    // given, so a test decides whether it ends in a backslash.
    void UseFolder(const std::string& value) {
        kwCProfile key("Environment", "NewGamePath");
        key.WriteString(value.c_str());
    }
    // n good copies named m00.hxm ...
    void Copies(int n) {
        for (int i = 0; i < n; ++i) {
            char name[16];
            // Two digits keep byte order and number order the same, so m10 does not sort before
            // m02 and entry i of the list is file i.
            std::snprintf(name, sizeof name, "m%02d.hxm", i);
            WriteBytes(folder / name, duel);
        }
    }
    std::vector<uint8_t> duel;
    fs::path folder;
};

TEST_F(NewGameTest, TheListKeepsEveryGoodFileInByteOrderAndSkipsDamagedOnes) {
    WriteBytes(folder / "a.hxm", duel);
    WriteBytes(folder / "B.hxm", duel);
    WriteBytes(folder / "c.hxm", std::vector<uint8_t>(duel.begin(), duel.begin() + duel.size() / 2));
    std::vector<uint8_t> bad = duel;
    // Flipping bits makes the byte differ from the right one whatever its value is.
    bad[3] ^= 0x55;  // magic
    WriteBytes(folder / "d.hxm", bad);
    WriteBytes(folder / "e.hxm", {});
    // A map name with no terminator, of double-byte characters past the item's 39 bytes.
    std::vector<uint8_t> longName = duel;
    const size_t h = HeaderOffset(duel);
    // Writes 21 characters of two bytes each, 42 bytes without a zero, so the reader has to stop
    // by length. Of these, 19 characters or 38 bytes fit into 39 bytes; a twentieth would be cut
    // in half.
    for (size_t i = 0; i < 42; i += 2) {
        longName[h + kHeaderMapName + i] = 0x82;
        longName[h + kHeaderMapName + i + 1] = 0xA0;
    }
    WriteBytes(folder / "f.hxm", longName);
    // No map name: the older name field, unterminated too.
    std::vector<uint8_t> oldName = duel;
    longName[h + kHeaderMapName] = 0;
    // With the first name field all zero the title has to come from the older one, whose 32 bytes
    // are all used and have no terminator.
    std::memset(oldName.data() + h + kHeaderMapName, 0, 42);
    std::memset(oldName.data() + h + kHeaderOldMapName, 'Q', 32);
    WriteBytes(folder / "g.hxm", oldName);
    WriteBytes(folder / "h.hxc", duel);  // another kind

    MakeGame();
    UseFolder(folder.string());  // no trailing backslash
    const std::vector<BRPCNewGameEntry> list = ListGameFiles(GetNewGameFolder(ProgramDir()), false);
    std::vector<std::string> names;
    // The list joins folder and file name with a backslash, so the name is what follows the last
    // one.
    for (const auto& e : list) names.push_back(e.path.substr(e.path.find_last_of('\\') + 1));
    // "B" before "a": plain byte order.
    EXPECT_EQ(names, (std::vector<std::string>{"B.hxm", "a.hxm", "f.hxm", "g.hxm"}));
    ASSERT_EQ(list.size(), 4u);
    // The expected title, style and colour are read from the same scenario through the full
    // reader, so the test needs no copy of their values.
    BRPCScenarioData data;
    ASSERT_TRUE(BRPCScenarioReader::ReadFile(ProgramDir() + "map/duel.hxm", data));
    EXPECT_EQ(list[0].title,
              std::string(reinterpret_cast<const char*>(data.mapHeader.data() + kHeaderMapName)));
    EXPECT_EQ(list[0].style, data.mapHeader[527]);
    EXPECT_EQ(list[0].colour, data.mapHeader[528]);
    EXPECT_EQ(list[2].title.size(), 38u);  // 19 whole characters, never half of one
    EXPECT_EQ(list[3].title, std::string(32, 'Q'));

    // The same folder written with its trailing backslash finds the same files.
    UseFolder(folder.string() + "\\");
    EXPECT_EQ(ListGameFiles(GetNewGameFolder(ProgramDir()), false).size(), 4u);
}

TEST_F(NewGameTest, CampaignTitlesComeFromTheTitleRecord) {
    WriteBytes(folder / "camp.hxc", ReadBytes(ProgramDir() + "map/campaign.hxc"));
    // Has the campaign extension but only 30 bytes of a map, so it must be dropped for its
    // content; map.hxm is dropped for its kind.
    WriteBytes(folder / "short.hxc", std::vector<uint8_t>(duel.begin(), duel.begin() + 30));
    WriteBytes(folder / "map.hxm", duel);
    const std::vector<BRPCNewGameEntry> list = ListGameFiles(folder.string() + "\\", true);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FALSE(list[0].title.empty());
}

// One folder size with the client height and paging expected for it. Twenty items fill 520 pixels,
// 26 each. A paged dialog is 52 higher, 572, and its first item starts at 26 rather than at the
// top.
struct PagingCase {
    int files;
    int clientHeight;
    bool paged;
};

TEST_F(NewGameTest, PagesOfTwentyWithTheirButtonsAndLabel) {
    const PagingCase cases[] = {{20, 520, false}, {21, 572, true}, {41, 572, true}};
    MakeGame();
    UseFolder(folder.string());
    for (const PagingCase& c : cases) {
        SCOPED_TRACE(c.files);
        // Clears out the files of the case before, which would otherwise be counted again.
        fs::remove_all(folder);
        fs::create_directories(folder);
        Copies(c.files);
        BRPCNewGameDialog dialog(owner.get(), *game, &services, 0);
        ASSERT_EQ(dialog.GetEntries().size(), static_cast<size_t>(c.files));
        // Rounds up: 20 files make 1 page, 21 make 2 and 41 make 3.
        const int pages = (c.files + 19) / 20;
        std::vector<std::function<void()>> s;
        s.push_back([&] {
            HWND d = dialog.GetHandle();
            RECT client{};
            GetClientRect(d, &client);
            EXPECT_EQ(client.right, 298);
            EXPECT_EQ(client.bottom, c.clientHeight);
            // The page buttons and the label are not created at all when one page is enough, while
            // all twenty items, 1000 to 1019, exist in either case.
            EXPECT_EQ(GetDlgItem(d, 1020) != nullptr, c.paged);
            EXPECT_EQ(GetDlgItem(d, 1024) != nullptr, c.paged);
            EXPECT_NE(GetDlgItem(d, 1019), nullptr);
            if (c.paged) {
                EXPECT_FALSE(Enabled(d, 1020));
                EXPECT_TRUE(Enabled(d, 1021));
                EXPECT_EQ(ItemRect(d, 1000).top, 26);
            }
        });
        for (int p = 1; p < pages; ++p) {
            s.push_back([&] { ClickItem(dialog.GetHandle(), 1021); });
            // The click and its checks are separate steps, so the dialog can handle the page
            // change in between. p is captured by value because the steps run inside Create, after
            // this loop has ended; the other captures are still alive then.
            s.push_back([&, p] {
                HWND d = dialog.GetHandle();
                EXPECT_EQ(dialog.GetPageStart(), 20 * p);
                char label[16] = {};
                GetDlgItemTextA(d, 1024, label, sizeof label);
                EXPECT_EQ(std::string(label), "-" + std::to_string(p + 1) + "-");
                EXPECT_TRUE(Enabled(d, 1020));
                EXPECT_EQ(Enabled(d, 1021), p + 1 < pages);
                // With 41 files the third page holds 41 - 40 = 1 entry: item 1000 is enabled,
                // while 1001 is disabled and has lost the text of the page before.
                const int onPage = std::min(20, c.files - 20 * p);
                EXPECT_TRUE(Enabled(d, 1000 + onPage - 1));
                if (onPage < 20) {
                    EXPECT_FALSE(Enabled(d, 1000 + onPage));
                    auto* item =
                        static_cast<BRPCTitleItem*>(kwCWindow::FromHandle(GetDlgItem(d, 1000 + onPage)));
                    ASSERT_NE(item, nullptr);
                    EXPECT_STREQ(item->GetText(), "");
                }
            });
        }
        // Item 1000 on the last page stands for entry 20 * (pages - 1), which is entry 40 with 41
        // files. This catches a choice that ignores the page start.
        s.push_back([&] { ClickItem(dialog.GetHandle(), 1000); });
        Script(s);
        dialog.Create();
        EXPECT_EQ(dialog.GetResult(), 1);
        EXPECT_EQ(dialog.GetChosenPath(), dialog.GetEntries()[20 * (pages - 1)].path);
    }
}

TEST_F(NewGameTest, EnterPicksTheHoveredItemAndRightClicksCancel) {
    Copies(3);
    MakeGame();
    UseFolder(folder.string());
    {
        BRPCNewGameDialog dialog(owner.get(), *game, &services, 0);
        Script({
            [&] { SetFocus(GetDlgItem(dialog.GetHandle(), 0)); },
            [&] {
                test::KeyDown(VK_RETURN);  // no item has the focus: stays open
                test::KeyUp(VK_RETURN);
            },
            [&] {
                // The handle is gone once the dialog has closed, so this shows that the Enter of
                // the step before did not end it.
                ASSERT_NE(dialog.GetHandle(), nullptr);
                RECT r{};
                GetWindowRect(GetDlgItem(dialog.GetHandle(), 1002), &r);
                test::MouseMove(r.left + 10, r.top + 10);  // the hover gives the item the focus
            },
            [&] {
                EXPECT_EQ(GetDlgCtrlID(GetFocus()), 1002);
                test::KeyDown(VK_RETURN);
                test::KeyUp(VK_RETURN);
            },
        });
        dialog.Create();
        EXPECT_EQ(dialog.GetResult(), 1);
        // Item 1002 is the third on the first page, hence entry 2.
        EXPECT_EQ(dialog.GetChosenPath(), dialog.GetEntries()[2].path);
    }
    {
        BRPCNewGameDialog dialog(owner.get(), *game, &services, 0);
        // The last argument makes it a right click. It lands on a valid item and still has to
        // cancel instead of choosing that item.
        Script({[&] { ClickItem(dialog.GetHandle(), 1001, 1); }});
        dialog.Create();
        EXPECT_EQ(dialog.GetResult(), 0);
        EXPECT_TRUE(dialog.GetChosenPath().empty());
    }
}

TEST_F(NewGameTest, AnEmptyFolderShowsItsMessageAndAnswersNothing) {
    MakeGame();
    // This folder is never created, so a missing folder has to behave like an empty one.
    UseFolder((temp / "missing").string());
    BRPCNewGameDialog dialog(owner.get(), *game, &services, 1);
    Script({[&] {
        HWND d = dialog.GetHandle();
        RECT client{};
        GetClientRect(d, &client);
        // Without entries the dialog shrinks to a small box with the message and one button.
        EXPECT_EQ(client.right, 176);
        EXPECT_EQ(client.bottom, 60);
        char text[64] = {};
        GetDlgItemTextA(d, 1023, text, sizeof text);
        EXPECT_STREQ(text, "シナリオが存在しません。");
        ClickItem(d, 1022);
    }});
    dialog.Create();
    EXPECT_EQ(dialog.GetResult(), 0);
}

// ---- Preview controls with untrusted cells ----------------------------------------------------

TEST(ThumbnailLayout, ScaleAndOrigin) {
    struct Case {
        int w, h, scale, x0, y0;
    };
    // The box is 144 pixels square. The scale is 2 while both sides have at most 72 cells, else 1,
    // and the map is centred: 73x20 at scale 1 starts at (144 - 73) / 2 = 35, rounded down, and
    // (144 - 20) / 2 = 62. 10x72 at scale 2 is 20 pixels wide and starts at 62.
    const Case cases[] = {{72, 72, 2, 0, 0}, {73, 20, 1, 35, 62}, {10, 72, 2, 62, 0}, {144, 144, 1, 0, 0}};
    for (const Case& c : cases) {
        const BRPCThumbnailLayout l = ThumbnailLayout(c.w, c.h);
        EXPECT_EQ(l.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_EQ(l.x0, c.x0);
        EXPECT_EQ(l.y0, c.y0);
    }
    EXPECT_FALSE(IsPreviewSizeUsable(200, 200));
    EXPECT_FALSE(IsPreviewSizeUsable(0, 5));
    EXPECT_TRUE(IsPreviewSizeUsable(128, 128));
}

class PreviewTest : public ScreenTest {
protected:
    // Looks the terrain up by its kind in the loaded table, so the tests do not depend on its
    // order. The tests check for -1 before use, because the index is stored in a byte, where -1
    // would turn into 255.
    int LandOfKind(int kind) {
        for (int i = 0; i < game->GetLandCount(); ++i)
            if (game->GetLand(i).kind == kind) return i;
        return -1;
    }
};

TEST_F(PreviewTest, DamagedPreviewCellsAreSkippedAndCountedSafely) {
    MakeGame();
    const int capital = LandOfKind(11), plain = LandOfKind(0), city = LandOfKind(13);
    ASSERT_GE(capital, 0);
    ASSERT_GE(plain, 0);
    ASSERT_GE(city, 0);
    std::vector<uint8_t> header(kMapHeaderBytes, 0);
    // A cell takes 10 bytes: the terrain index in byte 0 and the owner in byte 1. The other bytes
    // stay zero here.
    std::vector<uint8_t> cells(kMaxMapHexes * 10, 0);
    header[kMapHeaderWidth] = 6;
    header[kMapHeaderHeight] = 2;
    // The owner is stored as the country plus 1, with 0 for nobody, so 3 means country 2 and 8 is
    // the highest valid value.
    auto cell = [&](int i, int terrain, int owner) {
        cells[i * 10] = static_cast<uint8_t>(terrain);
        cells[i * 10 + 1] = static_cast<uint8_t>(owner);
    };
    cell(0, capital, 3);   // a capital of country 2
    cell(1, capital, 12);  // owner out of range
    cell(2, 250, 1);       // terrain out of range
    cell(3, city, 0);      // a city of nobody
    cell(4, capital, 8);   // the last country
    cell(5, plain, 1);
    for (int i = 6; i < 12; ++i) cell(i, plain, 0);
    const BRPCBuildingCounts counts = CountPreviewBuildings(*game, header.data(), cells.data());
    // Owners are passed as stored, plus 1. Class 0 holds the capitals and class 1 the cities.
    EXPECT_EQ(BuildingClassValues(counts, 3)[0], 1u);
    EXPECT_EQ(BuildingClassValues(counts, 8)[0], 1u);
    EXPECT_EQ(BuildingClassValues(counts, 0)[1], 1u);
    uint32_t all = 0;
    for (int o = 0; o <= 8; ++o)
        for (uint32_t v : BuildingClassValues(counts, o)) all += v;
    // Two capitals and one city. The sum over all valid owners shows that the two bad cells were
    // not booked under some other owner or class.
    EXPECT_EQ(all, 3u);

    // A header naming more cells than a preview holds counts nothing.
    header[kMapHeaderWidth] = 200;
    header[kMapHeaderHeight] = 200;
    EXPECT_EQ(BuildingClassValues(CountPreviewBuildings(*game, header.data(), cells.data()), 3)[0], 0u);

    // The thumbnail draws the good cells and leaves the bad ones black.
    header[kMapHeaderWidth] = 6;
    header[kMapHeaderHeight] = 2;
    auto* thumb = new BRPCMapThumbnail(owner.get(), game.get(), 900, 0, 0, WS_VISIBLE);
    thumb->hasData = 1;
    // The control gets bare pointers into the vectors and not a copy, so they must stay valid
    // while it renders.
    thumb->previewHeader = header.data();
    thumb->previewCells = cells.data();
    thumb->Render();
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, thumb->Picture().GetHandle());
    // 6x2 at scale 2 is 12x4 pixels, centred at x0 = 66 and y0 = 70. at() reads the first pixel of
    // a cell's 2x2 block.
    const BRPCThumbnailLayout l = ThumbnailLayout(6, 2);
    auto at = [&](int c, int r) { return GetPixel(dc, l.x0 + 2 * c, l.y0 + 2 * r); };
    EXPECT_NE(at(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(at(1, 0), RGB(0, 0, 0));
    EXPECT_EQ(at(2, 0), RGB(0, 0, 0));
    EXPECT_NE(at(0, 0), at(4, 0));                // two owners, two colours
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));  // outside the map
    // The picture is taken out of the DC before the next Render, since a bitmap can be selected
    // into only one memory DC at a time.
    SelectObject(dc, old);
    DeleteDC(dc);

    // Building mode changes the terrain blocks only.
    thumb->buildingMode = 1;
    thumb->Render();
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, thumb->Picture().GetHandle());
    const COLORREF capitalInBuildingMode = GetPixel(dc, l.x0, l.y0);
    const COLORREF plainInBuildingMode = GetPixel(dc, l.x0 + 2 * 5, l.y0);
    SelectObject(dc, old);
    DeleteDC(dc);
    thumb->buildingMode = 0;
    thumb->Render();
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, thumb->Picture().GetHandle());
    EXPECT_EQ(GetPixel(dc, l.x0, l.y0), capitalInBuildingMode);
    EXPECT_NE(GetPixel(dc, l.x0 + 2 * 5, l.y0), plainInBuildingMode);
    SelectObject(dc, old);
    DeleteDC(dc);

    auto* table = new BRPCBuildingCountTable(owner.get(), game.get(), 901, 0, 150, WS_VISIBLE);
    table->previewHeader = header.data();
    table->previewCells = cells.data();
    table->Recount();
    table->previewCells = nullptr;  // a preview without data counts zero
    table->Recount();
}

TEST_F(PreviewTest, ACountOfAThousandOrMoreShows999InRed) {
    MakeGame();
    const int capital = LandOfKind(11);
    ASSERT_GE(capital, 0);
    std::vector<uint8_t> header(kMapHeaderBytes, 0);
    std::vector<uint8_t> cells(kMaxMapHexes * 10, 0);
    // 100 x 10 gives exactly 1000 cells, so the second round fills the map with capitals and the
    // first leaves a single cell to nobody.
    header[kMapHeaderWidth] = 100;
    header[kMapHeaderHeight] = 10;
    // The two sides of the limit: 999 is shown as it is in black, while 1000 is shown as 999 too,
    // so only the colour tells them apart.
    for (int count : {999, 1000}) {
        SCOPED_TRACE(count);
        for (int i = 0; i < 1000; ++i) {
            cells[i * 10] = static_cast<uint8_t>(capital);
            cells[i * 10 + 1] = i < count ? 1 : 0;  // country 0 (stored 1), the rest nobody
        }
        auto* table = new BRPCBuildingCountTable(owner.get(), game.get(), 901, 0, 150, WS_VISIBLE);
        table->previewHeader = header.data();
        table->previewCells = cells.data();
        table->Recount();
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, table->Picture().GetHandle());
        // Only pure red and pure black are counted, so the cell's background does not matter.
        // Checking both colours also catches a cell in which no number was drawn.
        int red = 0, black = 0;
        for (int y = 16; y < 30; ++y)
            for (int x = 38; x < 56; ++x) {  // the capitals cell of country 0
                const COLORREF c = GetPixel(dc, x, y);
                red += c == RGB(255, 0, 0);
                black += c == RGB(0, 0, 0);
            }
        SelectObject(dc, old);
        DeleteDC(dc);
        EXPECT_EQ(red > 0, count >= 1000);
        EXPECT_EQ(black > 0, count < 1000);
        // Removes this round's table, so the next one does not share the owner with an older
        // control of the same id.
        DestroyWindow(table->GetHandle());
    }
}

}  // namespace
}  // namespace screentest
