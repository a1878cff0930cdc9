/*
 * Keeps bits packed eight to a byte in a heap array that Resize allocates and clears, and that Set
 * and Test then address.
 */
#include "framework/bitarray.h"

#include <cassert>
#include <cstring>
#include <new>

namespace {
// Rounds up, so 9 bits take 2 bytes; widening before adding 7 avoids int overflow for large n.
size_t ByteCount(int n) { return (static_cast<size_t>(n) + 7) / 8; }
}  // namespace

void kwCBitArray::Reset() {
    bits = nullptr;
    count = 0;
    valid = 0;
}

void kwCBitArray::FreeBits() {
    delete[] bits;
    bits = nullptr;
}

void kwCBitArray::Resize(int n) {
    FreeBits();
    // Clears count and valid too, so a refused allocation leaves an empty, invalid array.
    Reset();
    if (n > 0) {
        bits = new (std::nothrow) uint8_t[ByteCount(n)];
        if (!bits) return;
        count = n;
    }
    ClearAll();
    valid = 1;
}

void kwCBitArray::ClearAll() {
    if (count > 0) std::memset(bits, 0, ByteCount(count));
}

void kwCBitArray::Set(int i) {
    assert(i >= 0 && i < count);
    bits[i / 8] = static_cast<uint8_t>(bits[i / 8] | (1u << (i % 8)));
}

bool kwCBitArray::Test(int i) const {
    assert(i >= 0 && i < count);
    return (bits[i / 8] >> (i % 8)) & 1u;
}
