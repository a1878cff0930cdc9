// The scenario and ending pictures as bitmaps, made from the image bytes kept with the scenario.
#include "framework/bitmap.h"
#include "game/game.h"

namespace {

// A bitmap of a whole BMP file image, read no further than its size; an image that cannot be
// read leaves the bitmap empty.
std::unique_ptr<kwCBitmap> PictureOf(const std::vector<uint8_t>& image) {
    if (image.empty()) return nullptr;
    auto bitmap = std::make_unique<kwCBitmap>();
    try {
        bitmap->LoadMemory(image.data(), image.size());
    } catch (kwCError* error) {
        delete error;
    }
    return bitmap;
}

}  // namespace

std::unique_ptr<kwCBitmap> BRPCGame::CreateScenarioPicture() const { return PictureOf(scenarioPicture_); }
std::unique_ptr<kwCBitmap> BRPCGame::CreateEndingPicture() const { return PictureOf(endingPicture_); }
