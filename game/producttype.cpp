/*
 * Converts production-type records between memory, their 284-byte stored form and two file
 * layouts: a list with one size word in front, and a single-record export behind a magic. Both
 * writers go through ToBytes and both parsers through FromBytes, so the record layout is defined
 * in that pair alone.
 */
#include "game/producttype.h"

#include <cstring>

#include "game/lebytes.h"

const char kProductTypeMagic[17] = "HXKVQ57UPD000000";

bool BRPCProductType::Allows(int w) const {
    if (w < 0 || w >= kProductTypeWeapons) return false;
    // Low bit first: weapon 10 is bit 2 of byte 1.
    return (bits[w / 8] >> (w % 8)) & 1;
}

void BRPCProductType::SetAllowed(int w, bool on) {
    if (w < 0 || w >= kProductTypeWeapons) return;
    const uint8_t bit = static_cast<uint8_t>(1u << (w % 8));
    bits[w / 8] = static_cast<uint8_t>(on ? bits[w / 8] | bit : bits[w / 8] & ~bit);
}

void BRPCProductType::ToBytes(uint8_t out[kSize]) const {
    std::memcpy(out, name, sizeof name);
    std::memcpy(out + sizeof name, bits, sizeof bits);
}

void BRPCProductType::FromBytes(const uint8_t* in, size_t n) {
    uint8_t b[kSize] = {};
    std::memcpy(b, in, n < kSize ? n : kSize);
    std::memcpy(name, b, sizeof name);
    // Forces a terminator, so a stored name filling all 34 bytes loses its last one.
    name[sizeof name - 1] = '\0';
    std::memcpy(bits, b + sizeof name, sizeof bits);
}

std::vector<BRPCProductType> ParseProductTypeFile(const std::vector<uint8_t>& bytes, size_t limit) {
    std::vector<BRPCProductType> out;
    LeReader r(bytes);
    const uint32_t size = r.U32();
    if (!r.Ok() || size == 0) return out;
    // The division counts the size word too. With size 284, 572 bytes give two records, and 570
    // still give two, the second missing its last two bytes; a tail shorter than 280 bytes is
    // dropped.
    const size_t count = bytes.size() / size;
    for (size_t i = 0; i < count && out.size() < limit; ++i) {
        const size_t take = size < BRPCProductType::kSize ? size : BRPCProductType::kSize;
        const size_t have = r.Remaining() < take ? r.Remaining() : take;
        BRPCProductType t;
        t.FromBytes(bytes.data() + r.Position(), have);
        // Advances by the stored size, not by the bytes taken, so longer records stay aligned.
        r.Skip(size < r.Remaining() ? size : r.Remaining());
        out.push_back(t);
    }
    return out;
}

std::vector<uint8_t> WriteProductTypeFile(const std::vector<BRPCProductType>& records) {
    std::vector<uint8_t> out;
    LeWriter w(out);
    w.U32(BRPCProductType::kSize);
    for (const BRPCProductType& t : records) {
        uint8_t b[BRPCProductType::kSize];
        t.ToBytes(b);
        w.Bytes(b, sizeof b);
    }
    return out;
}

std::vector<uint8_t> WriteProductTypeExport(const BRPCProductType* record) {
    std::vector<uint8_t> out;
    LeWriter w(out);
    w.Bytes(kProductTypeMagic, 16);
    // With a null record the file ends here at 20 bytes, and parsing it yields an empty record and
    // true.
    w.U32(record ? BRPCProductType::kSize : 0);
    if (record) {
        uint8_t b[BRPCProductType::kSize];
        record->ToBytes(b);
        w.Bytes(b, sizeof b);
    }
    return out;
}

bool ParseProductTypeExport(const std::vector<uint8_t>& bytes, BRPCProductType& out) {
    if (bytes.size() < 16 || std::memcmp(bytes.data(), kProductTypeMagic, 12) != 0) return false;
    LeReader r(bytes);
    r.Skip(16);
    const uint32_t size = r.U32();
    const size_t take = size < BRPCProductType::kSize ? size : BRPCProductType::kSize;
    const size_t have = r.Remaining() < take ? r.Remaining() : take;
    out = BRPCProductType();
    out.FromBytes(bytes.data() + r.Position(), have);
    return true;
}

bool IsCompleteProductTypeExport(const std::vector<uint8_t>& bytes) {
    // 20 is the 16-byte magic plus the size word, so 304 bytes are the minimum.
    if (bytes.size() < 20 + BRPCProductType::kSize || std::memcmp(bytes.data(), kProductTypeMagic, 12) != 0)
        return false;
    LeReader r(bytes);
    r.Skip(16);
    return r.U32() >= BRPCProductType::kSize;
}
