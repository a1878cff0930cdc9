#pragma once
// Little-endian byte buffers for the records that files store. Records are written and read
// field by field through these, never by casting a buffer.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Appends little-endian fields to a growing byte buffer.
class LeWriter {
  public:
    explicit LeWriter(std::vector<uint8_t>& out) : out_(out) {}
    void U8(uint8_t v) { out_.push_back(v); }
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        U16(static_cast<uint16_t>(v));
        U16(static_cast<uint16_t>(v >> 16));
    }
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        out_.insert(out_.end(), b, b + n);
    }
    size_t Size() const { return out_.size(); }

  private:
    std::vector<uint8_t>& out_;
};

// Reads little-endian fields from a byte range. A read past the end yields zeros and sets the
// failed flag, which stays set; callers test Ok() once after a record.
class LeReader {
  public:
    LeReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    explicit LeReader(const std::vector<uint8_t>& v) : LeReader(v.data(), v.size()) {}
    uint8_t U8() {
        if (pos_ >= size_) {
            failed_ = true;
            return 0;
        }
        return data_[pos_++];
    }
    uint16_t U16() {
        uint16_t lo = U8();
        return static_cast<uint16_t>(lo | (U8() << 8));
    }
    uint32_t U32() {
        uint32_t lo = U16();
        return lo | (static_cast<uint32_t>(U16()) << 16);
    }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    void Bytes(void* p, size_t n) {
        auto* b = static_cast<uint8_t*>(p);
        if (n > Remaining()) {
            std::memset(b, 0, n);
            pos_ = size_;
            failed_ = true;
            return;
        }
        std::memcpy(b, data_ + pos_, n);
        pos_ += n;
    }
    void Skip(size_t n) {
        if (n > Remaining()) {
            pos_ = size_;
            failed_ = true;
            return;
        }
        pos_ += n;
    }
    size_t Remaining() const { return size_ - pos_; }
    size_t Position() const { return pos_; }
    bool Ok() const { return !failed_; }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool failed_ = false;
};
