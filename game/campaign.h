#pragma once
// Campaign files (.hxc): a header with a directory of scenario entries; entry 0 is the title
// record, entries 1 .. N are whole map-file images played one after another. The reader checks
// every entry against the file before anything is copied.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/scenario.h"

constexpr int kCampaignMagicBytes = 16;
constexpr uint32_t kCampaignHeaderMax = 404;  // magic, size word and at most 32 entries
constexpr int kCampaignEntrySlots = 32;
constexpr size_t kCampaignTitleRecordBytes = 37;  // title[34], stage count, two display bytes
constexpr size_t kCampaignTitleBytes = 34;
constexpr int kCampaignDestinations = 6;
constexpr size_t kMaxCampaignFileBytes = 64u << 20;

namespace BRPCMsg {
// Main window, from the game-flow thread when a campaign goes on to its next stage: answer with
// BRPCGame::AnswerCampaignStage (its briefing callback runs the briefing dialog in mode 0), then
// update the title; on Refused finish the game. The flow thread waits on its own request slot.
constexpr uint32_t MainCampaignStage = 1187;
}  // namespace BRPCMsg

// 1 when the 16 bytes are the campaign magic, -1 otherwise.
int IsCampaignMagic(const uint8_t* magic);

// The header of a campaign image: the stored header size and the directory, entries past the
// stored header read as empty.
struct BRPCCampaignDirectory {
    uint32_t headerSize = 0;
    std::array<BRPCScenarioEntry, kCampaignEntrySlots> entries{};

    // Whether the entry is stored in the header and its data lies inside an image of size bytes.
    bool IsStored(int entry) const;
    bool LiesInside(int entry, size_t size) const;
};

// Parses the header; false when the data is short, the magic wrong or the header size is below
// the fixed part, above 404 bytes or beyond the data.
bool ParseCampaignDirectory(const uint8_t* data, size_t size, BRPCCampaignDirectory& out);

// The image of scenario index (0-based, directory entry index + 1) inside a campaign image:
// null (and size 0) unless the header is sound, the entry is stored, not empty and inside the
// image.
const uint8_t* GetCampaignScenarioImage(int index, const uint8_t* image, size_t imageSize, size_t& size);

// Reads the title record and the first five scenario images of a campaign file into a table of
// destinations (null: skipped). Each copy is held to its destination's capacity; a destination
// whose entry is not inside the file makes the read fail.
class BRPCCampaignReader {
public:
    struct Destination {
        uint8_t* data = nullptr;
        size_t capacity = 0;
    };
    using Table = std::array<Destination, kCampaignDestinations>;

    explicit BRPCCampaignReader(const Table& table) : table_(table) {}
    // False for a missing or unreadable file, a wrong magic or a bad entry.
    bool ReadFile(const std::string& path);
    bool ReadImage(const uint8_t* data, size_t size);

private:
    Table table_;
};
