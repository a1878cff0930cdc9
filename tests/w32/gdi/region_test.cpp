// Regions from rectangle lists, combination and hit-testing.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "w32/gdi/gdi.h"
#include "w32/gdi/internal.h"
#include "w32/gdi/region.h"

using namespace w32;

namespace {

// A region-data block of the given rectangles, as the window shapes are built.
std::vector<uint8_t> RegionData(const std::vector<RECT>& rects) {
    // The header takes 32 bytes and each rectangle 16, so two rectangles give a 64-byte block.
    std::vector<uint8_t> buf(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    // The region size and the bounding box stay zero, so ExtCreateRegion has to work out the shape
    // from the rectangles and their count.
    RGNDATAHEADER h{sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(rects.size()), 0, {0, 0, 0, 0}};
    std::memcpy(buf.data(), &h, sizeof h);
    // The data() of an empty vector may be null, and memcpy must not be given a null pointer even
    // for zero bytes.
    if (!rects.empty()) std::memcpy(buf.data() + sizeof h, rects.data(), rects.size() * sizeof(RECT));
    return buf;
}

// The block lives until this returns, while the caller owns the region and must delete it.
HRGN FromRects(const std::vector<RECT>& rects) {
    auto buf = RegionData(rects);
    return ExtCreateRegion(nullptr, static_cast<DWORD>(buf.size()),
                           reinterpret_cast<const RGNDATA*>(buf.data()));
}

// A brute-force answer to check regions against. Left and top are inside, right and bottom
// outside: {0, 0, 4, 4} holds (3, 3) but not (4, 4).
bool InAny(const std::vector<RECT>& rects, int x, int y) {
    for (auto& r : rects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

}  // namespace

TEST(Region, RectangleListsInBatchesUniteToTheSameShape) {
    // 450 scattered rectangles applied in batches of 200, as the shaped windows do.
    std::mt19937 rng(7);
    // The fixed seed gives the same rectangles on each run, so a failure can be repeated.
    std::vector<RECT> rects;
    for (int i = 0; i < 450; ++i) {
        int x = rng() % 500, y = rng() % 300;
        // The added 1 keeps every rectangle non-empty. The furthest right edge is 499 + 1 + 39 =
        // 539 and the lowest bottom 299 + 1 + 19 = 319, which the scans below go past.
        rects.push_back({x, y, x + 1 + static_cast<int>(rng() % 40), y + 1 + static_cast<int>(rng() % 20)});
    }
    HRGN all = nullptr;
    // Batches start at 0, 200 and 400, and the last holds only 50.
    for (size_t start = 0; start < rects.size(); start += 200) {
        std::vector<RECT> batch(rects.begin() + start, rects.begin() + std::min(rects.size(), start + 200));
        HRGN part = FromRects(batch);
        ASSERT_NE(part, nullptr);
        // The first batch's handle becomes the running union and must outlive the loop; later
        // parts are merged into it and deleted.
        if (!all) {
            all = part;
        } else {
            // The target is also the first source, so the result must not be written over the
            // source while it is still being read.
            EXPECT_EQ(CombineRgn(all, all, part, RGN_OR), COMPLEXREGION);
            DeleteObject(part);
        }
    }
    for (int y = -2; y < 325; y += 3)
        for (int x = -2; x < 545; x += 3)
            ASSERT_EQ(PtInRegion(all, x, y) != 0, InAny(rects, x, y)) << x << "," << y;
    // The rectangles the window manager gets cover the same pixels and do not overlap.
    std::vector<RECT> out;
    ASSERT_TRUE(w32::gdi::GetRegionRects(all, &out));
    long area = 0;
    // Overlapping rectangles would count their shared pixels twice here, while the scan below
    // counts each pixel once, so equal totals rule out overlap.
    for (auto& r : out) area += long(r.right - r.left) * (r.bottom - r.top);
    long expected = 0;
    for (int y = 0; y < 330; ++y)
        for (int x = 0; x < 550; ++x) expected += InAny(rects, x, y);
    EXPECT_EQ(area, expected);
    RECT box;
    GetRgnBox(all, &box);
    EXPECT_GE(box.left, 0);
    EXPECT_LE(box.right, 540);
    DeleteObject(all);
}

TEST(Region, CombineModesOffsetAndBox) {
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), r = CreateRectRgn(0, 0, 0, 0);
    struct Case {
        int mode, kind;
        POINT in, out;
    };
    // The squares share 5 to 10 on both axes. For RGN_OR, (12, 2) lies inside the bounding box but
    // in neither square; for RGN_COPY, (10, 10) lies in b, which that mode ignores.
    const Case cases[] = {
        {RGN_AND, SIMPLEREGION, {7, 7}, {2, 2}},    {RGN_OR, COMPLEXREGION, {12, 12}, {12, 2}},
        {RGN_XOR, COMPLEXREGION, {2, 2}, {7, 7}},   {RGN_DIFF, COMPLEXREGION, {2, 7}, {7, 7}},
        {RGN_COPY, SIMPLEREGION, {9, 9}, {10, 10}},
    };
    for (auto& k : cases) {
        EXPECT_EQ(CombineRgn(r, a, b, k.mode), k.kind) << k.mode;
        EXPECT_TRUE(PtInRegion(r, k.in.x, k.in.y)) << k.mode;
        EXPECT_FALSE(PtInRegion(r, k.out.x, k.out.y)) << k.mode;
    }
    // The loop left r as a copy of a, so the union is rebuilt; its box of 0 to 15 moves to 100 to
    // 115 and -5 to 10.
    CombineRgn(r, a, b, RGN_OR);
    EXPECT_EQ(OffsetRgn(r, 100, -5), COMPLEXREGION);
    RECT box;
    EXPECT_EQ(GetRgnBox(r, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 100);
    EXPECT_EQ(box.top, -5);
    EXPECT_EQ(box.right, 115);
    EXPECT_EQ(box.bottom, 10);
    EXPECT_EQ(OffsetRgn(r, INT32_MAX, 0), NULLREGION);  // pushed past the coordinate range: empty
    // Two touching rectangles merge into one band.
    EXPECT_EQ(w32::gdi::Region::FromRects({{0, 0, 5, 5}, {5, 0, 9, 5}}).Kind(), SIMPLEREGION);
    EXPECT_EQ(CombineRgn(r, a, a, RGN_DIFF), NULLREGION);
    // The stock brush is a live handle of the wrong kind, so the handle's type has to be checked
    // too. ERROR is 0 and differs from NULLREGION, a valid empty result.
    EXPECT_EQ(CombineRgn(r, a, reinterpret_cast<HRGN>(GetStockObject(WHITE_BRUSH)), RGN_OR), ERROR);
    EXPECT_EQ(CombineRgn(r, a, b, 99), ERROR);
    for (HRGN h : {a, b, r}) DeleteObject(h);
}

TEST(Region, LyingRegionDataIsRefused) {
    // Each step below spoils one field and mends it before the next, so a refusal can come only
    // from the field under test.
    auto buf = RegionData({{0, 0, 4, 4}, {8, 8, 9, 9}});
    auto* data = reinterpret_cast<RGNDATA*>(buf.data());
    DWORD size = static_cast<DWORD>(buf.size());
    EXPECT_EQ(ExtCreateRegion(nullptr, size - 1, data), nullptr);  // count beyond the bytes given
    // The product wraps to 16, and with the 32-byte header a 32-bit sum gives 48, which would
    // wrongly fit in the 64 bytes.
    data->rdh.nCount = 0x10000001;                                 // count * 16 overflows 32 bits
    EXPECT_EQ(ExtCreateRegion(nullptr, size, data), nullptr);
    data->rdh.nCount = 2;
    data->rdh.dwSize = 40;
    EXPECT_EQ(ExtCreateRegion(nullptr, size, data), nullptr);
    data->rdh.dwSize = 32;
    data->rdh.iType = 2;
    EXPECT_EQ(ExtCreateRegion(nullptr, size, data), nullptr);
    data->rdh.iType = RDH_RECTANGLES;
    HRGN ok = ExtCreateRegion(nullptr, size, data);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(PtInRegion(ok, 8, 8));
    EXPECT_FALSE(PtInRegion(ok, 5, 5));
    DeleteObject(ok);
    EXPECT_FALSE(PtInRegion(ok, 8, 8));  // stale
    EXPECT_FALSE(w32::gdi::GetRegionRects(ok, nullptr));
}
