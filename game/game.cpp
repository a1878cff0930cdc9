// Lifetime of the game object and its small globals.
#include "game/game.h"

#include <cstring>

#include "framework/error.h"
#include "framework/string.h"
#include "game/textreader.h"

BRPCGame::BRPCGame(const BRPCGameSetup& setup)
    : programFolder_(setup.programFolder.empty() ? ::GetProgramFolder() : setup.programFolder),
      useEnvironment_(setup.useEnvironment),
      resources_(setup.resources) {
    // Every member is zeroed by its initialiser (the map layers, places, troop slots and
    // scenario blocks included), so nothing reads stale memory before the first scenario.
    SetDataFolder(programFolder_);
    // From here on a failure must free the fonts by hand, because the destructor does not run for
    // an object whose constructor throws.
    if (resources_) resources_->CreateFonts(kGameFonts, kGameFontCount);
    if (setup.loadMasterData && !LoadMasterData()) {
        if (resources_) resources_->FreeFonts();
        const kwCString text(LastLoadError().c_str());
        throw new kwCError(0, &text);
    }
    try {
        LoadResources();
    } catch (kwCError*) {
        // A missing or bad picture ends the construction: nothing of it stays held.
        if (resources_) resources_->FreeFonts();
        // Passes on the same error object, so whoever catches it must delete it.
        throw;
    }
    if (useEnvironment_) ReadEnvironment();
    if (setup.createSaveFolders) CreateSaveFolders();
    computerTroop = 0;
}

BRPCGame::~BRPCGame() {
    // A game-flow thread must be released and joined before anything it uses goes.
    if (flowShutdown_) flowShutdown_();
    dirty_.reset();
    if (resources_) resources_->FreeSharedBitmaps();
    if (useEnvironment_) WriteEnvironment();
    if (resources_) resources_->FreeFonts();
}

void BRPCGame::LoadResources() {
    if (!resources_) return;
    std::string folder;
    MakeDataPath(folder, programFolder_, "", 2);
    resources_->LoadSharedBitmaps(folder, kSharedBitmapNames, kSharedBitmapCount);
}

void BRPCGame::CreateSaveFolders() const {
    // Parents are listed before their subfolders, so a folder's parent has been handled first.
    for (const char* name : {"save", "save\\autosave", "save\\autosave\\turn"}) {
        std::string path;
        MakeDataPath(path, programFolder_, name, 0);
        EnsureDirectory(path.c_str());
    }
}

kwCFont* BRPCGame::GetFont(int i) const { return resources_ ? resources_->GetFont(i) : nullptr; }
kwCBitmap* BRPCGame::GetSharedBitmap(int i) const {
    return resources_ ? resources_->GetSharedBitmap(i) : nullptr;
}

bool BRPCGame::SetMapSize(int width, int height) {
    // Each side must fit the single header byte it is stored in, and the product needs its own
    // test: 128 x 128 = 16384 passes, while 255 x 255 = 65025 is refused. Zero is accepted.
    if (width < 0 || height < 0 || width > 255 || height > 255 || width * height > kMaxMapHexes) return false;
    mapHeader_[kMapHeaderWidth] = static_cast<uint8_t>(width);
    mapHeader_[kMapHeaderHeight] = static_cast<uint8_t>(height);
    return true;
}

void BRPCGame::CopyBriefing(uint8_t* buffer) const {
    // Offsets of the bytes overwritten with a terminator. The last one, 8127, stops short of byte
    // 8128, the flag HasEnding reads, so the copy keeps it.
    static constexpr int kFieldEnds[] = {23, 65, 2467, 2529, 4931, 5213, 5663, 5725, 8127};
    std::memcpy(buffer, briefing_.data(), kBriefingBytes);
    for (int at : kFieldEnds) buffer[at] = 0;
}

void BRPCGame::CreateDirtyHexGrid() {
    // The grid takes its size from the header at this moment, so it must be created again after
    // SetMapSize. Pointers got earlier from DirtyHexes are then invalid.
    dirty_ = std::make_unique<BRPCDirtyHexGrid>(MapWidth(), MapHeight());
    dirty_->MarkAll();
}

const char* GetDifficultyStars(int level) {
    static const char* const kStars[6] = {"☆☆☆☆☆", "★☆☆☆☆", "★★☆☆☆", "★★★☆☆", "★★★★☆", "★★★★★"};
    if (level < 0) level = 0;
    if (level > 5) level = 5;
    return kStars[level];
}

int ComputeProductionCost(const BRPCWeapon& weapon, const BRPCCountry& country) {
    // The division drops the fraction before the factor of ten: price 15 at rate 50 gives 7, so
    // 70. A result of 0 is raised to 1, making 10 the cost.
    int cost = weapon.price * country.priceRate / 100;
    if (cost == 0) cost = 1;
    return cost * 10;
}

int ScaleCampaignExperience(const BRPCGame& game, int points) {
    if (points <= 0) return points;
    // A count of 0 or 1 returns the points unchanged, which also keeps zero out of the division.
    const int n = game.GetCampaignScenarioCount();
    if (n <= 1) return points;
    // Rounds up: 10 points over 3 scenarios give 12 / 3 = 4.
    const int scaled = (points + n - 1) / n;
    return scaled < 1 ? 1 : scaled;
}

void GetBgmPath(const BRPCGame& game, int code, std::string& out) {
    constexpr int kProgramFolder = 0;
    constexpr int kWaveFolder = 4;
    if (code >= 1 && code <= kCountryCount) {
        std::string wave;
        game.GetAnthemWave(game.GetCountry(code - 1).anthem, wave);
        // The anthem's name is resolved from the program folder, unlike the fixed tracks, which
        // use the wave folder.
        MakeDataPath(out, game.GetProgramFolder(), wave.c_str(), kProgramFolder);
        return;
    }
    static const char* const kTracks[4] = {"VICTORY.wav", "DEFEAT.wav", "OPENING.wav", "ENDING.wav"};
    // Code 10 picks kTracks[1], DEFEAT.wav; 0, negative codes and those above 12 fall to
    // START.wav.
    const char* name = code >= 9 && code <= 12 ? kTracks[code - 9] : "START.wav";
    MakeDataPath(out, game.GetProgramFolder(), name, kWaveFolder);
}
