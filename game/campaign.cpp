// Campaign file reader: header, directory and scenario images, all bounded by the data.
#include "game/campaign.h"

#include <algorithm>
#include <cstring>

#include "game/datafile.h"
#include "game/lebytes.h"

namespace {

constexpr char kCampaignMagic[kCampaignMagicBytes + 1] = "HX3CAMPAIGN00001";
// 16 bytes of magic and the 4-byte header size, so the directory starts at byte 20.
constexpr uint32_t kFixedHeaderBytes = kCampaignMagicBytes + 4;

}  // namespace

int IsCampaignMagic(const uint8_t* magic) {
    return std::memcmp(magic, kCampaignMagic, kCampaignMagicBytes) == 0 ? 1 : -1;
}

bool BRPCCampaignDirectory::IsStored(int entry) const {
    if (entry < 0 || entry >= kCampaignEntrySlots) return false;
    // An entry is stored only when its last byte is within the header. With 12-byte entries and a
    // header of 44 bytes, entry 1 ends at 44 and counts, while entry 2 ends at 56 and does not.
    const uint64_t end = kFixedHeaderBytes + uint64_t(entry + 1) * BRPCScenarioEntry::kSize;
    return end <= headerSize;
}

bool BRPCCampaignDirectory::LiesInside(int entry, size_t size) const {
    if (!IsStored(entry)) return false;
    const BRPCScenarioEntry& e = entries[static_cast<size_t>(entry)];
    // Added in 64 bits: a 32-bit sum of a large offset and size could wrap to a small number and
    // pass the test.
    return uint64_t(e.offset) + e.size <= size;
}

bool ParseCampaignDirectory(const uint8_t* data, size_t size, BRPCCampaignDirectory& out) {
    out = BRPCCampaignDirectory{};
    if (size < kFixedHeaderBytes || IsCampaignMagic(data) != 1) return false;
    LeReader head(data + kCampaignMagicBytes, 4);
    const uint32_t h = head.U32();
    // These bounds are what allow the copy below: h bytes must fit both the 404-byte buffer and
    // the data.
    if (h < kFixedHeaderBytes || h > kCampaignHeaderMax || h > size) return false;
    // The stored header in a zeroed buffer of the largest size: entries past it read as empty.
    std::array<uint8_t, kCampaignHeaderMax> buffer{};
    std::memcpy(buffer.data(), data, h);
    LeReader r(buffer.data() + kFixedHeaderBytes, buffer.size() - kFixedHeaderBytes);
    for (BRPCScenarioEntry& e : out.entries) {
        e.offset = r.U32();
        e.size = r.U32();
        e.count = r.U32();
    }
    out.headerSize = h;
    return true;
}

const uint8_t* GetCampaignScenarioImage(int index, const uint8_t* image, size_t imageSize, size_t& size) {
    size = 0;
    BRPCCampaignDirectory dir;
    if (image == nullptr || !ParseCampaignDirectory(image, imageSize, dir)) return nullptr;
    const int entry = index + 1;
    // Without the test on index, -1 would become entry 0 and hand out the title record as a
    // scenario.
    if (index < 0 || !dir.LiesInside(entry, imageSize)) return nullptr;
    const BRPCScenarioEntry& e = dir.entries[static_cast<size_t>(entry)];
    if (e.size == 0) return nullptr;
    size = e.size;
    return image + e.offset;
}

bool BRPCCampaignReader::ReadFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadDataFile(path, bytes) || bytes.size() > kMaxCampaignFileBytes) return false;
    return ReadImage(bytes.data(), bytes.size());
}

bool BRPCCampaignReader::ReadImage(const uint8_t* data, size_t size) {
    BRPCCampaignDirectory dir;
    if (data == nullptr || !ParseCampaignDirectory(data, size, dir)) return false;
    // All wanted entries are checked in a pass of their own, so a bad one fails the read before
    // the first destination is written.
    for (int i = 0; i < kCampaignDestinations; ++i)
        if (table_[static_cast<size_t>(i)].data != nullptr && !dir.LiesInside(i, size)) return false;
    for (int i = 0; i < kCampaignDestinations; ++i) {
        const Destination& d = table_[static_cast<size_t>(i)];
        if (d.data == nullptr) continue;
        const BRPCScenarioEntry& e = dir.entries[static_cast<size_t>(i)];
        // A longer entry is cut to the capacity; a shorter one leaves the rest of the destination
        // as it was.
        std::memcpy(d.data, data + e.offset, std::min<size_t>(e.size, d.capacity));
    }
    return true;
}
