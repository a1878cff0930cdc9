/*
 * Checks production types from the single record up to the files and lists built from them. A
 * record is 284 bytes, a name area of 34 and then one bit for each of 2000 weapons. Master types
 * are numbered from 0 and the twenty user types are 200 to 219, each group with its own file.
 * Exported types travel in a file with a 20-byte header and pass through validation on import. The
 * fixture works in a temporary folder, and separate BRPCMasterData instances reread it to prove
 * what reached the disk.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "game/lebytes.h"
#include "masterdata_fixture.h"
#include "w32/ui/msgbox.h"
#include "w32/ui/msgbox_policy.h"

namespace {

// The name is copied without a length check, so callers must pass one that fits the fixed name
// field.
BRPCProductType Named(const char* name, std::initializer_list<int> weapons = {}) {
    BRPCProductType t;
    std::strcpy(t.name, name);
    for (int w : weapons) t.SetAllowed(w, true);
    return t;
}

// A product-type file of the given record size whose records hold a name and bytes 1..
std::vector<uint8_t> FileOfSize(uint32_t size, int records) {
    std::vector<uint8_t> out;
    LeWriter w(out);
    w.U32(size);
    for (int r = 0; r < records; ++r) {
        // Byte 0 is a letter that identifies the record, and the zeros up to byte 33 end its name.
        // From byte 34 on each byte holds its own offset modulo 256, so reading from a wrong
        // position shows up as a wrong value.
        for (uint32_t i = 0; i < size; ++i) w.U8(i == 0 ? 'A' + r : i < 34 ? 0 : static_cast<uint8_t>(i));
    }
    return out;
}

TEST(MasterDataProductType, BitSetAddressesWeaponsLeastSignificantFirst) {
    BRPCProductType t = Named("x", {0, 9, 1999});
    uint8_t b[BRPCProductType::kSize];
    t.ToBytes(b);
    // Weapon w is bit w % 8 of byte 34 + w / 8. Weapon 9 is bit 1 of byte 35, giving 0x02, and
    // weapon 1999 is bit 7 of byte 283, the last one, giving 0x80.
    EXPECT_EQ(b[34], 0x01);
    EXPECT_EQ(b[35], 0x02);
    EXPECT_EQ(b[283], 0x80);
    EXPECT_TRUE(t.Allows(1999));
    // Numbers outside 0 to 1999 are answered with false instead of reaching bytes outside the bit
    // set.
    EXPECT_FALSE(t.Allows(2000));
    EXPECT_FALSE(t.Allows(-1));
}

TEST(MasterDataProductType, FilesOfEveryRecordSize) {
    const auto roundTrip = ParseProductTypeFile(WriteProductTypeFile({Named("a", {3}), Named("b")}), 200);
    ASSERT_EQ(roundTrip.size(), 2u);
    EXPECT_EQ(roundTrip[0], Named("a", {3}));

    // The record count is the whole file length, size word included, divided by the record size:
    // 904 / 300 gives 3, and a bare header of 4 / 284 gives 0. A size of 0 must yield no records
    // before any division takes place.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t records;
    } cases[] = {
        {"no size word", {0x1C, 0x01}, 0},
        {"size word 0", FileOfSize(0, 0), 0},
        {"records of 300 bytes", FileOfSize(300, 3), 3},
        {"records of 100 bytes", FileOfSize(100, 3), 3},  // 304 / 100
        {"header only", FileOfSize(284, 0), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseProductTypeFile(c.bytes, 200).size(), c.records) << c.what;

    // A longer record is cut to 284 bytes and the next one still starts at its own offset.
    const auto longer = ParseProductTypeFile(FileOfSize(300, 3), 200);
    EXPECT_STREQ(longer[1].name, "B");
    // bits[0] is byte 34 of the record and bits[249] is byte 283, whose stored value is 27. Bytes
    // 284 to 299 are dropped.
    EXPECT_EQ(longer[1].bits[0], 34);
    EXPECT_EQ(longer[1].bits[249], 283 & 0xFF);
    // A shorter record leaves the rest zero.
    const auto shorter = ParseProductTypeFile(FileOfSize(100, 3), 200);
    EXPECT_STREQ(shorter[2].name, "C");
    // Byte 99 is the last one a 100-byte record has, and it lands in bits[65]; bits[66] is the
    // first that gets no data.
    EXPECT_EQ(shorter[2].bits[65], 99);
    EXPECT_EQ(shorter[2].bits[66], 0);
    // The last record cut short by the end of the file reads what is there.
    std::vector<uint8_t> cut = FileOfSize(284, 2);
    cut.resize(4 + 284 + 40);
    // The file is padded to 568 bytes, 4 less than two full records with their size word. 568 /
    // 284 still gives 2, whereas leaving the size word out of the length would give 1.
    cut.resize(284 * 2, 0);
    EXPECT_EQ(ParseProductTypeFile(cut, 200).size(), 2u);
    EXPECT_EQ(ParseProductTypeFile(FileOfSize(1, 5000), 200).size(), 200u);  // the master limit
}

class ProductTypes : public ::testing::Test {
protected:
    // Weapons 0 to 2 are available and weapon 3 lacks the mark in column 1. The import tests need
    // one weapon that exists but is unavailable.
    void SetUp() override {
        m.SetDataFolder(t.Folder());
        std::string weapons;
        for (int i = 0; i < 4; ++i)
            weapons += CsvLine(kWeaponColumns, {{0, "w" + std::to_string(i)}, {1, i == 3 ? "" : "○"}}) + "\n";
        m.ReadWeapons(Bytes(weapons));
    }
    TempFolder t;
    RecordingMasterData m;
};

TEST_F(ProductTypes, MasterAndUserFilesRoundTrip) {
    m.LoadProductTypes();
    m.LoadUserProductTypes();
    EXPECT_EQ(m.GetMasterProductTypeCount(), 0);
    EXPECT_TRUE(m.GetProductType(219).IsEmpty());
    // Setting a number beyond the end grows the master table up to it, so the count becomes 11 and
    // types 0 to 9 are filled in as empty ones.
    m.SetProductType(10, Named("ten", {1}));
    EXPECT_EQ(m.GetMasterProductTypeCount(), 11);
    EXPECT_TRUE(m.GetProductType(9).IsEmpty());
    m.SetUserProductType(19, Named("user", {2}));
    ASSERT_TRUE(m.SaveProductTypes());
    ASSERT_TRUE(m.SaveUserProductTypes());
    // The user file always holds all twenty slots, empty ones included: 4 + 20 * 284 = 5684.
    EXPECT_EQ(t.Read("productutype.dat").size(), 5684u);

    RecordingMasterData again;
    again.SetDataFolder(t.Folder());
    again.LoadProductTypes();
    again.LoadUserProductTypes();
    EXPECT_EQ(again.GetMasterProductTypeCount(), 11);
    EXPECT_EQ(again.GetProductType(10), Named("ten", {1}));
    EXPECT_EQ(again.GetProductType(219), Named("user", {2}));
    EXPECT_TRUE(again.GetProductType(220).IsEmpty());  // no such number: an empty type
    EXPECT_TRUE(again.GetProductType(150).IsEmpty());

    // No save call follows these deletions, yet the third instance finds both types gone.
    // DeleteProductType thus writes the file itself, for user and master types alike.
    again.DeleteProductType(210 + 9);
    again.DeleteProductType(10);
    RecordingMasterData third;
    third.SetDataFolder(t.Folder());
    third.LoadProductTypes();
    third.LoadUserProductTypes();
    EXPECT_TRUE(third.GetProductType(10).IsEmpty());
    EXPECT_TRUE(third.GetProductType(219).IsEmpty());
}

TEST_F(ProductTypes, UserFileOfTheWrongLengthStillGivesTwentySlots) {
    // The temporary vector lives until the end of the full statement, long enough for the string
    // to copy its 856 bytes.
    t.Write("productutype.dat",
            std::string(reinterpret_cast<const char*>(FileOfSize(284, 3).data()), 4 + 3 * 284));
    m.LoadUserProductTypes();
    EXPECT_STREQ(m.GetProductType(202).name, "C");
    m.SetUserProductType(19, Named("last"));
    EXPECT_STREQ(m.GetProductType(219).name, "last");
}

TEST_F(ProductTypes, ExportAndImport) {
    m.SetProductType(0, Named("base", {0, 2}));
    m.SetProductType(2, Named("two"));
    ASSERT_TRUE(m.ExportProductType(t.File("a.upd"), 0));
    EXPECT_EQ(t.Read("a.upd").size(), 20u + 284u);
    // The result is 1 for an import, 0 for an unusable file or slot, and -1 when the type names a
    // weapon that cannot be used. Only the last case shows a message.
    EXPECT_EQ(m.ImportProductType(t.File("a.upd"), 205), 1);
    EXPECT_EQ(m.GetProductType(205), Named("base", {0, 2}));

    // Exporting a number without a record still succeeds but writes the header alone, which the
    // import then rejects without touching the target slot.
    ASSERT_TRUE(m.ExportProductType(t.File("none.upd"), 5));  // master 5 of 3 records
    EXPECT_EQ(t.Read("none.upd").size(), 20u);
    m.SetUserProductType(6, Named("kept"));
    EXPECT_EQ(m.ImportProductType(t.File("none.upd"), 206), 0);  // a file without a record is refused
    EXPECT_STREQ(m.GetProductType(206).name, "kept");

    std::string good = t.Read("a.upd");
    std::string tail = good;
    tail.replace(12, 4, "9999");
    t.Write("tail.upd", tail);
    EXPECT_EQ(m.ImportProductType(t.File("tail.upd"), 1), 1);  // the last four magic bytes are free
    std::string bad = good;
    bad[3] = 'x';
    t.Write("bad.upd", bad);
    EXPECT_EQ(m.ImportProductType(t.File("bad.upd"), 1), 0);
    t.Write("cut.upd", good.substr(0, good.size() - 10));
    EXPECT_EQ(m.ImportProductType(t.File("cut.upd"), 1), 0);
    // The record starts after the 20-byte header, so clearing byte 20 leaves an empty name.
    std::string nameless = good;
    nameless[20] = '\0';
    t.Write("nameless.upd", nameless);
    EXPECT_EQ(m.ImportProductType(t.File("nameless.upd"), 1), 0);
    t.Write("short.upd", "HXKVQ57");
    EXPECT_EQ(m.ImportProductType(t.File("short.upd"), 1), 0);
    EXPECT_EQ(m.ImportProductType(t.File("missing.upd"), 1), 0);
    EXPECT_EQ(m.ImportProductType(t.File("a.upd"), 220), 0);  // no such slot
    EXPECT_EQ(m.ImportProductType(t.File("a.upd"), -1), 0);
    EXPECT_TRUE(m.messages.empty());
}

TEST_F(ProductTypes, ImportRefusesWeaponsThatAreAbsentOrUnavailable) {
    const BRPCProductType before = m.GetProductType(200);
    // With four weapons loaded, 1999 is far outside the table, 4 is just past its end and 3 exists
    // but is unavailable. Weapon 0 is valid in each case, so one bad weapon is enough to refuse
    // the whole type.
    for (int w : {1999, 4, 3}) {
        t.Write("w.upd", "");
        BRPCProductType p = Named("p", {0, w});
        const auto bytes = WriteProductTypeExport(&p);
        t.Write("w.upd", std::string(bytes.begin(), bytes.end()));
        EXPECT_EQ(m.ImportProductType(t.File("w.upd"), 200), -1) << w;
        EXPECT_EQ(m.GetProductType(200), before);
    }
    ASSERT_EQ(m.messages.size(), 3u);
    EXPECT_EQ(m.messages[0], std::string("注意|本製品に含まれていない兵器データが使用されています。"));
}

TEST_F(ProductTypes, ImportReadsAtMostOneRecordOfALongerSize) {
    // A null type gives the bare header, whose record size sits at offset 16 in little-endian
    // order. The 284 record bytes are followed by 16 bytes of 0xFF to fill the 300; none of them
    // may show up in the imported type.
    std::vector<uint8_t> bytes = WriteProductTypeExport(nullptr);
    bytes[16] = 0x2C, bytes[17] = 0x01;  // 300
    BRPCProductType p = Named("long", {1});
    uint8_t rec[BRPCProductType::kSize];
    p.ToBytes(rec);
    bytes.insert(bytes.end(), rec, rec + sizeof rec);
    bytes.resize(bytes.size() + 16, 0xFF);
    t.Write("long.upd", std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(m.ImportProductType(t.File("long.upd"), 0), 1);
    EXPECT_EQ(m.GetProductType(0), p);
}

TEST_F(ProductTypes, ProducibleWeaponsAndTheirOrder) {
    std::string weapons;
    auto add = [&](const char* name, const char* flag, int machines, int price, const char* type = "") {
        weapons += CsvLine(kWeaponColumns, {{0, name},
                                            {1, "○"},
                                            {6, type},
                                            {7, std::to_string(machines)},
                                            {8, "1"},
                                            {17, flag},
                                            {24, std::to_string(price)}}) +
                   "\n";
    };
    m.ReadWeaponTypes(Bytes("t0\nt1\n"));
    add("c", "○", 5, 30);                                               // 0: by production type
    add("a", "", 10, 10, "t1");                                         // 1: open
    add("b", "", 5, 20);                                                // 2: open
    add("d", "○", 1, 20, "t1");                                         // 3: by production type
    weapons += CsvLine(kWeaponColumns, {{0, "off"}, {7, "1"}}) + "\n";  // 4: unavailable
    m.ReadWeapons(Bytes(weapons));
    m.SetProductType(0, Named("only d", {3}));
    m.SetUserProductType(0, Named("only c", {0}));

    // Weapons without the flag are in every list. 0 adds all flagged ones, 1 adds those of master
    // type 0, and 200 adds those of the first user type, whose number is not shifted by one. A
    // number with no type behind it, such as 999, leaves just the open weapons. Weapon 4 is
    // unavailable and never appears.
    struct Case {
        int n;
        std::vector<int32_t> list;
    } cases[] = {{0, {0, 1, 2, 3}}, {1, {1, 2, 3}}, {2, {1, 2}}, {200, {0, 1, 2}}, {999, {1, 2}}};
    for (const Case& c : cases) {
        m.BuildProducibleWeapons(c.n);
        EXPECT_EQ(m.GetProducibleWeapons(), c.list) << c.n;
    }
    // Keys 0 to 3 order by weapon type, name, machines and price, and ties keep their earlier
    // order: 2 and 3 both cost 20 and stay in that order. Keys 4 and 7 change nothing. With
    // reverse set, the expected list is the unsorted one backwards, 3 2 1 0, and not the price
    // order backwards, which would be 0 3 2 1.
    struct Sort {
        int key, reverse;
        std::vector<int32_t> list;
    } sorts[] = {{0, 0, {0, 2, 1, 3}}, {1, 0, {1, 2, 0, 3}}, {2, 0, {3, 0, 2, 1}}, {3, 0, {1, 2, 3, 0}},
                 {4, 0, {0, 1, 2, 3}}, {7, 0, {0, 1, 2, 3}}, {3, 1, {3, 2, 1, 0}}};
    for (const Sort& s : sorts) {
        // The list is sorted in place, so it is rebuilt for each case; otherwise the order left by
        // the previous key would decide the ties.
        m.BuildProducibleWeapons(0);
        m.SortProducibleWeapons(s.key, s.reverse);
        EXPECT_EQ(m.GetProducibleWeapons(), s.list) << s.key << " " << s.reverse;
        EXPECT_EQ(m.GetProducibleSortKey(), s.key);
    }
}

// The last user slot (219) is kept; one past it (220) addresses nothing, for every operation.
TEST_F(ProductTypes, LastUserSlotAndOnePast) {
    m.LoadUserProductTypes();
    m.SetUserProductType(19, Named("last", {0}));
    // User slot 20 would be number 220. The call must be ignored, and must not spill into slot 219
    // either.
    m.SetUserProductType(20, Named("past", {0, 1, 2}));
    EXPECT_EQ(m.GetProductType(219), Named("last", {0}));
    EXPECT_TRUE(m.GetProductType(220).IsEmpty());
    m.DeleteProductType(220);
    EXPECT_EQ(m.GetProductType(219), Named("last", {0}));

    ASSERT_TRUE(m.ExportProductType(t.File("last.upd"), 219));
    EXPECT_EQ(t.Read("last.upd").size(), 20u + 284u);
    ASSERT_TRUE(m.ExportProductType(t.File("past.upd"), 220));
    EXPECT_EQ(t.Read("past.upd").size(), 20u) << "no record";
    EXPECT_EQ(m.ImportProductType(t.File("last.upd"), 200), 1);
    EXPECT_EQ(m.GetProductType(200), Named("last", {0}));

    m.DeleteProductType(219);
    EXPECT_TRUE(m.GetProductType(219).IsEmpty());
    EXPECT_EQ(m.GetProductType(200), Named("last", {0})) << "the first user slot stays";
    EXPECT_TRUE(m.messages.empty());
}

// Stands in for a full disk: no file may grow past a few bytes while it lives.
class FullDisk {
public:
    FullDisk() {
        getrlimit(RLIMIT_FSIZE, &old_);
        // Exceeding the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write fails with an error that the code under test can handle.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tiny = old_;
        // Only the soft limit is lowered, since an unprivileged process could not raise a lowered
        // hard limit again. The limit applies to the whole process, so the object should live no
        // longer than the writes it is meant to stop.
        tiny.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &tiny);
    }
    ~FullDisk() {
        // The limit goes back first, so the default signal action is never active while the small
        // limit still holds.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

// A rewrite of the production types or of a rule class that cannot be completed reports the
// failure and leaves the file as it was.
TEST_F(ProductTypes, AFailedRewriteLeavesTheOldFilesWhole) {
    m.SetProductType(0, Named("old", {1}));
    m.SetUserProductType(0, Named("old user", {1}));
    BRPCRuleClass c;
    c.Name = "old";
    m.SetRuleClass(3, c);
    ASSERT_TRUE(m.SaveProductTypes());
    ASSERT_TRUE(m.SaveUserProductTypes());
    ASSERT_TRUE(m.SaveRuleClass(3));
    const std::string types = t.Read("producttype.dat"), user = t.Read("productutype.dat"),
                      rules = t.Read("class3.rul");
    m.SetProductType(1, Named("new", {2}));
    m.SetUserProductType(1, Named("new user", {2}));
    c.Name = "new";
    m.SetRuleClass(3, c);
    int shown = 0;
    // The handler counts the boxes and answers them at once, so no dialog waits for input. It
    // holds a reference to shown and therefore has to be removed before this function returns.
    w32::SetMessageBoxPolicy([&shown](w32::HWND, const char*, const char*, w32::UINT) {
        ++shown;
        return w32::IDOK;
    });
    {
        // The inner block ends the limit before the files are read back and compared.
        FullDisk full;
        EXPECT_FALSE(m.SaveProductTypes());
        EXPECT_FALSE(m.SaveUserProductTypes());
        EXPECT_FALSE(m.SaveRuleClass(3));
    }
    w32::SetMessageBoxPolicy(nullptr);
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(t.Read("producttype.dat"), types);
    EXPECT_EQ(t.Read("productutype.dat"), user);
    EXPECT_EQ(t.Read("class3.rul"), rules);
    EXPECT_FALSE(std::filesystem::exists(t.File("producttype.dat.tmp")));
}

}  // namespace
