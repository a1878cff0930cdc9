#pragma once
// Production types: which weapons a country may build. Files: producttype.dat (master list),
// productutype.dat (20 user slots) and the single-type export file (.upd).

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kProductTypeBitBytes = 250;
constexpr int kProductTypeWeapons = 2000;
constexpr int kMasterProductTypeLimit = 200;  // numbers 0-199 address the master list
constexpr int kUserProductTypeBase = 200;     // numbers 200-219 the user slots
constexpr int kUserProductTypeCount = 20;

// 284 bytes in files: name (34, empty = empty slot), then the bit set of weapons 0-1999.
struct BRPCProductType {
    static constexpr size_t kSize = 284;
    char name[34] = {};
    uint8_t bits[kProductTypeBitBytes] = {};

    bool IsEmpty() const { return name[0] == '\0'; }
    bool Allows(int w) const;
    void SetAllowed(int w, bool on);
    void Clear() { *this = BRPCProductType(); }
    void ToBytes(uint8_t out[kSize]) const;
    // From the first n bytes of a stored record; the rest stays zero.
    void FromBytes(const uint8_t* in, size_t n);
    bool operator==(const BRPCProductType&) const = default;
};

// A production-type file: u32 record size, then records of that size. The count is the file
// size divided by the record size; each record is read into a zeroed record (a longer stored
// record is cut, a shorter or the last partial one leaves the rest zero). A file too short for
// its size word, or with size word 0, has no records. At most limit records are kept.
std::vector<BRPCProductType> ParseProductTypeFile(const std::vector<uint8_t>& bytes, size_t limit);
// The file of these records, size word 284.
std::vector<uint8_t> WriteProductTypeFile(const std::vector<BRPCProductType>& records);

// The export file: 16-byte magic, u32 record size (284, or 0 for no record), the record.
extern const char kProductTypeMagic[17];  // "HXKVQ57UPD000000"
std::vector<uint8_t> WriteProductTypeExport(const BRPCProductType* record);
// False when the file is too short for the magic or the magic's first 12 bytes differ. A
// record size above 284 reads 284 bytes; a short file leaves the rest zero.
bool ParseProductTypeExport(const std::vector<uint8_t>& bytes, BRPCProductType& out);
// The file holds the magic, a size word of at least 284 and a whole record.
bool IsCompleteProductTypeExport(const std::vector<uint8_t>& bytes);
