// kwCBitArray: a fixed number of bits, cleared when sized. Bit i is bit i % 8 (from the least
// significant) of byte i / 8.
#pragma once

#include <cstdint>

class kwCBitArray {
public:
    explicit kwCBitArray(int n) { Resize(n); }
    ~kwCBitArray() { FreeBits(); }
    kwCBitArray(const kwCBitArray&) = delete;
    kwCBitArray& operator=(const kwCBitArray&) = delete;

    // Empty fields; frees nothing.
    void Reset();
    void FreeBits();
    // Frees the old bits and makes n cleared ones; n <= 0 gives none. valid is 0 only when
    // the allocation was refused.
    void Resize(int n);
    void ClearAll();
    // i must lie in 0 .. GetCount() - 1 (checked in debug builds only).
    void Set(int i);
    bool Test(int i) const;

    int GetCount() const { return count; }
    bool IsValid() const { return valid != 0; }
    const uint8_t* GetBits() const { return bits; }

private:
    uint8_t* bits = nullptr;
    int count = 0;
    uint8_t valid = 0;
};
