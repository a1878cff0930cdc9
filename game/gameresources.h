#pragma once
// What the game object needs of the fonts and shared pictures, behind a provider so that a game
// object can be built with no pictures (tests) and the program plugs in the real ones.

#include <memory>
#include <string>
#include <vector>

class kwCBitmap;
class kwCFont;

constexpr int kGameFontCount = 7;
constexpr int kSharedBitmapCount = 11;

struct BRPCFontSpec {
    const char* face;
    int height;
    int weight;
};

// The seven fonts, in order, all of the face "ＭＳ ゴシック".
extern const BRPCFontSpec kGameFonts[kGameFontCount];
// The eleven shared pictures of the picture folder, in load order.
extern const char* const kSharedBitmapNames[kSharedBitmapCount];

class BRPCResourceProvider {
public:
    virtual ~BRPCResourceProvider() = default;
    // Creates the fonts of the table.
    virtual void CreateFonts(const BRPCFontSpec* specs, int count) = 0;
    // Loads the shared pictures from the folder, in order. The real provider passes on the
    // error of a missing or bad picture, which ends the start-up.
    virtual void LoadSharedBitmaps(const std::string& folder, const char* const* names, int count) = 0;
    // Font i and picture i, null when the provider holds none.
    virtual kwCFont* GetFont(int i) const = 0;
    virtual kwCBitmap* GetSharedBitmap(int i) const = 0;
    // Frees the pictures, then (on the second call) the fonts; the game calls these in its
    // destruction order.
    virtual void FreeSharedBitmaps() = 0;
    virtual void FreeFonts() = 0;
};

// A provider that supplies nothing: for tests and tools that need no drawing.
class BRPCNullResourceProvider : public BRPCResourceProvider {
public:
    void CreateFonts(const BRPCFontSpec*, int) override {}
    void LoadSharedBitmaps(const std::string&, const char* const*, int) override {}
    kwCFont* GetFont(int) const override { return nullptr; }
    kwCBitmap* GetSharedBitmap(int) const override { return nullptr; }
    void FreeSharedBitmaps() override {}
    void FreeFonts() override {}
};

// The program's provider: the fonts made with kwCFont, the pictures read with kwCBitmap from the
// picture folder. A picture that is missing or cannot be read is reported in a message box (the
// framework error's own text, the file as caption) and its error passed on, so the start-up ends.
class BRPCFileResourceProvider : public BRPCResourceProvider {
public:
    BRPCFileResourceProvider();
    ~BRPCFileResourceProvider() override;
    void CreateFonts(const BRPCFontSpec* specs, int count) override;
    void LoadSharedBitmaps(const std::string& folder, const char* const* names, int count) override;
    kwCFont* GetFont(int i) const override;
    kwCBitmap* GetSharedBitmap(int i) const override;
    void FreeSharedBitmaps() override;
    void FreeFonts() override;

private:
    std::vector<std::unique_ptr<kwCFont>> fonts_;
    std::vector<std::unique_ptr<kwCBitmap>> bitmaps_;
};

// Brings the main window to the front with the keyboard focus, repeating while the window
// thread is still busy after a second; gives up after a few rounds, so a window thread that
// waits for the caller cannot hold it for ever. Without a main window it does nothing.
void ActivateMainWindow();
