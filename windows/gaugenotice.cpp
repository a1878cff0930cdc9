/*
 * Shows popups with a durability bar that moves from an old value to a new one, and a game end
 * popup with a fanfare. The constructors of the gauge popups choose the pictures, colour, range
 * and end values and set configured_; the shared dialog code then draws the first bar, steps it by
 * timer and waits three seconds at the end before closing. The game end popup runs its own timer
 * and lowers a volume in the shared settings, which it puts back when its window is destroyed.
 */
#include "windows/gaugenotice.h"

#include <algorithm>
#include <cstring>

#include "framework/error.h"
#include "framework/sound.h"
#include "game/game.h"
#include "game/textreader.h"
#include "rules/victory.h"
#include "w32/wm/wm.h"
#include "windows/main_services.h"

using namespace w32;

namespace {
constexpr int kGaugeW = 224;
constexpr int kGaugeH = 168;
constexpr UINT_PTR kCloseTimer = 1;
constexpr UINT_PTR kStepTimer = 2;
// The bar's place, 128 by 10 pixels. It serves both to cut the empty track from a sheet and to
// limit the repaint while the bar moves.
constexpr RECT kTrackCell{88, 151, 216, 161};
// The sheets hold one row per building terrain number, from the first building of land.dat.
constexpr int kFirstBuildingNumber = 15;
constexpr int kBuildingRows = 21;

// Durability in percent of the terrain's full value; a terrain without one counts as whole
// while anything is left (no division by zero), and values above full are held at 100.
int PercentOf(int value, int full) {
    if (full <= 0) return value > 0 ? 100 : 0;
    // Rounds down: 30 of 40 gives 75, while 1 of 200 gives 0.
    return std::clamp(value * 100 / full, 0, 100);
}
}  // namespace

BRPCGaugeNotice::BRPCGaugeNotice(kwCWindow* owner, BRPCGame& game)
    : BRPCPictureDialog(kPopupTemplate, owner, game) {}

// Terrain 15 is row 0 and terrain 35 is row 20; numbers outside that range use row 3.
int BRPCGaugeNotice::RowOfTerrain(int number) {
    const int row = number - kFirstBuildingNumber;
    return row >= 0 && row < kBuildingRows ? row : 3;
}

void BRPCGaugeNotice::LoadPictures(const char* file, int y) {
    auto whole = LoadInfoPicture(game_, file);
    // The sheet stacks one 168-pixel picture per row, so row 2 starts at y 336.
    picture_ = CutInfoPicture(whole.get(), RECT{0, y, kGaugeW, y + kGaugeH});
    // Taken from the topmost picture whatever the row, and kept apart because picture_ gets drawn
    // over.
    track_ = CutInfoPicture(whole.get(), kTrackCell);
    barSheet_ = LoadInfoPicture(game_, "income.bmp");
}

// Scales to the 128-pixel track: 50 of 100 gives 64. A still bar is full whatever its values are.
int BRPCGaugeNotice::WidthOf(int value) const {
    if (stillFull_) return 128;
    if (full_ <= 0) return value > 0 ? 128 : 0;
    return std::clamp(value * 128 / full_, 0, 128);
}

void BRPCGaugeNotice::DrawGauge(int value, bool redraw) {
    value_ = value;
    width_ = WidthOf(value);
    {
        BRPCPictureCanvas canvas(picture_.get());
        // The empty track goes down first, since a shorter bar would otherwise leave the end of
        // the longer one visible.
        if (track_) canvas.Copy(88, 151, track_.get(), RECT{0, 0, 128, 10});
        // Bars are stacked 10 pixels apart by colour, so colour 2 is read from y 84 to 94; only
        // the first width_ pixels are copied.
        if (width_ > 0)
            canvas.Copy(88, 151, barSheet_.get(),
                        RECT{264, 64 + 10 * colour_, 264 + width_, 74 + 10 * colour_});
    }
    if (redraw && hwnd) {
        InvalidateRect(hwnd, &kTrackCell, FALSE);
        UpdateWindow(hwnd);
    }
}

void BRPCGaugeNotice::PrepareGauge() {
    if (configured_) DrawGauge(before_, false);
}

// Starts either the steps or the closing wait, so at most one of stepping_ and closing_ is set;
// the click handling depends on that.
void BRPCGaugeNotice::StartTimers() {
    if (!configured_) return;
    if (!stillFull_ && before_ != after_) {
        stepping_ = true;
        // One unit every 40 milliseconds, so a fall of 50 takes about two seconds.
        SetTimer(hwnd, kStepTimer, 40, nullptr);
    } else {
        closing_ = true;
        SetTimer(hwnd, kCloseTimer, 3000, nullptr);
    }
}

// Counts from the starting value in the direction of the final one.
int BRPCGaugeNotice::NextGaugeValue() {
    return after_ < before_ ? before_ - stepCount_ : before_ + stepCount_;
}

// With jump set the bar goes straight to its final value; otherwise it moves one unit.
void BRPCGaugeNotice::StepGauge(bool jump) {
    if (!configured_ || !stepping_) return;
    int value = after_;
    if (!jump) {
        ++stepCount_;
        value = NextGaugeValue();
        // Never run past the end, so the gauge always stops.
        if ((after_ < before_ && value < after_) || (after_ > before_ && value > after_)) value = after_;
    }
    DrawGauge(value, true);
    // At the end the step timer is exchanged for the closing timer, so the final bar stays
    // readable for three seconds after a jump as well.
    if (value == after_) {
        KillTimer(hwnd, kStepTimer);
        stepping_ = false;
        closing_ = true;
        SetTimer(hwnd, kCloseTimer, 3000, nullptr);
    }
}

int BRPCGaugeNotice::OnInitDialog() {
    int x = 0, y = 0;
    CentreOnClient(OwnerHandle(), kGaugeW, kGaugeH, x, y);
    // The first bar is painted into the picture before the window is placed, and the timers start
    // last.
    PrepareGauge();
    MoveInWorkArea(x, y, kGaugeW, kGaugeH, true, 1);
    StartTimers();
    return 1;
}

int BRPCGaugeNotice::OnMessage(kwCMessage* msg) {
    switch (msg->msg) {
        case WM_TIMER:
            if (msg->wParam == kCloseTimer) {
                closing_ = false;
                KillTimer(hwnd, kCloseTimer);
                End(1);
            } else if (msg->wParam == kStepTimer) {
                StepGauge(false);
            }
            msg->result = 0;
            return 1;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            // A click during the movement only finishes it; the next click closes the popup.
            if (closing_)
                End(1);
            else if (stepping_)
                StepGauge(true);
            msg->result = 0;
            return 1;
        case WM_DESTROY:
            // Either timer may still be running at this point, so both are stopped.
            KillTimer(hwnd, kCloseTimer);
            KillTimer(hwnd, kStepTimer);
            return 0;
        default:
            return BRPCPictureDialog::OnMessage(msg);
    }
}

BRPCOccupationNotice::BRPCOccupationNotice(kwCWindow* owner, BRPCGame& game, const BRPCBuilding& after,
                                           const BRPCBuilding& before)
    : BRPCGaugeNotice(owner, game) {
    const BRPCLand& land = game.BuildingLand(after);
    row_ = RowOfTerrain(land.number);
    LoadPictures("occupation.bmp", kGaugeH * row_);
    configured_ = true;
    full_ = land.captureDurability;
    before_ = before.occupation;
    after_ = after.occupation;
    // The bar has the colour of the owner before the attempt; values above 8 use colour 0.
    colour_ = before.owner <= 8 ? before.owner : 0;
    if (!game.GetRule(5)) {
        // Without occupation durability: a still, full bar in the acting country's colour.
        stillFull_ = true;
        const int current = game.GetCurrentCountry();
        // Countries count from 0 but bar colours from 1, so country 2 uses colour 3.
        colour_ = current >= 0 && current < 8 ? current + 1 : 0;
    } else if (after_ > before_) {
        after_ = before_;  // the gauge only falls
    }
}

BRPCBuildingDamageNotice::BRPCBuildingDamageNotice(kwCWindow* owner, BRPCGame& game,
                                                   const BRPCBuilding& after, const BRPCBuilding& before,
                                                   int repair)
    : BRPCGaugeNotice(owner, game), repair_(repair) {
    const BRPCLand& land = game.BuildingLand(after);
    // Terrain of kind 10 or below has no picture looked up by its number and uses row 3.
    row_ = land.kind > 10 ? RowOfTerrain(land.number) : 3;
    LoadPictures(repair ? "repair.bmp" : "destruction.bmp", kGaugeH * row_);
    configured_ = true;
    // Values are turned into percent, so each step is one percent whatever the terrain's full
    // durability. A fall from 150 to 90 of 200 runs from 75 to 45 in 30 steps.
    full_ = 100;
    before_ = PercentOf(before.durability, land.durability);
    after_ = PercentOf(after.durability, land.durability);
    colour_ = before.owner <= 8 ? before.owner : 0;
}

// The direction comes from repair_ and not from the values, so the caller's flag has to agree with
// the change it reports.
int BRPCBuildingDamageNotice::NextGaugeValue() {
    return repair_ ? before_ + stepCount_ : before_ - stepCount_;
}

BRPCPillboxDamageNotice::BRPCPillboxDamageNotice(kwCWindow* owner, BRPCGame& game, const BRPCPillbox& after,
                                                 const BRPCPillbox& before)
    : BRPCGaugeNotice(owner, game) {
    // Pillboxes use a fixed picture row, and their full value comes from the terrain the game
    // assigns to them.
    row_ = 19;
    LoadPictures("destruction.bmp", kGaugeH * row_);
    const int full = game.GetLand(game.GetPillboxLand()).durability;
    configured_ = true;
    full_ = 100;
    before_ = PercentOf(before.durability, full);
    after_ = PercentOf(after.durability, full);
    colour_ = 0;
}

BRPCGameEndNotice::BRPCGameEndNotice(kwCWindow* owner, BRPCGame& game, BRPCMainServices* services,
                                     int country, int reason)
    : BRPCPictureDialog(kPopupTemplate, owner, game),
      services_(services),
      country_(country),
      reason_(reason) {
    const int y = PictureY(reason);
    picture_ = LoadInfoPicture(game, "end_s.bmp", RECT{0, y, 336, y + 268});
}

// The sheet stacks five pictures of 268 pixels: reason 2 starts at y 536, and reasons outside 0-4
// take the nearest one.
int BRPCGameEndNotice::PictureY(int reason) { return 268 * std::clamp(reason, 0, 4); }

int BRPCGameEndNotice::OnInitDialog() {
    {
        BRPCPictureCanvas canvas(picture_.get());
        kwCFont* font = game_.GetFont(kFont16);
        // Without a valid country only the reason line is written.
        if (country_ >= 0 && country_ < kCountryCount) {
            const BRPCCountry& c = game_.GetCountry(country_);
            canvas.Text(std::string(c.name, strnlen(c.name, sizeof c.name)), RECT{12, 219, 268, 235}, font,
                        RGB(255, 255, 255));
        }
        canvas.Text(GetGameEndReasonText(reason_), RECT{12, 241, 300, 257}, font, RGB(255, 255, 255));
    }
    CentreOnOwner(*this, OwnerHandle(), 336, 268);
    BRPCEnvironment& settings = game_.Settings();
    kwCSound* sound = services_ ? services_->Sound() : nullptr;
    // Clears sound 1 first, because the fanfare is loaded under that number.
    if (sound) sound->Remove(1);
    savedVolume_ = settings.waveVolume;
    if (settings.playSe) {
        soundChanged_ = true;
        // Lowers sound 0 by 1000 under the fanfare, but not below -10000: -300 becomes -1300 and
        // -9500 becomes -10000. The shared setting itself changes, so RestoreSound has to undo it.
        settings.waveVolume = std::max(-10000, settings.waveVolume - 1000);
        if (sound) {
            sound->SetVolume(0, settings.waveVolume);
            std::string path;
            MakeDataPath(path, game_.GetProgramFolder(), "FANFARE.wav", 4);
            try {
                sound->Add(path.c_str(), 1);
                sound->SetVolume(1, settings.seVolume);
                sound->Play(1, 1);
            } catch (kwCError* error) {
                delete error;  // a missing fanfare only means silence
            }
        }
        // Stays open longer when sound effects are on, even if the fanfare could not be loaded.
        delay_ = 12500;
    } else {
        delay_ = 5000;
    }
    SetTimer(hwnd, kCloseTimer, static_cast<UINT>(delay_), nullptr);
    return 1;
}

void BRPCGameEndNotice::RestoreSound() {
    // Acts only if this popup changed the volume, and the cleared flag makes a second call
    // harmless.
    if (!soundChanged_) return;
    soundChanged_ = false;
    game_.Settings().waveVolume = savedVolume_;
    if (kwCSound* sound = services_ ? services_->Sound() : nullptr) {
        sound->SetVolume(0, savedVolume_);
        sound->Remove(1);
    }
}

int BRPCGameEndNotice::OnMessage(kwCMessage* msg) {
    switch (msg->msg) {
        case WM_TIMER:
            // Running out of time gives result 0 and a click gives 1.
            End(0);
            msg->result = 0;
            return 1;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            End(1);
            msg->result = 0;
            return 1;
        case WM_DESTROY:
            KillTimer(hwnd, kCloseTimer);
            // Restoring on destruction covers both ways of closing.
            RestoreSound();
            return 0;
        default:
            return BRPCPictureDialog::OnMessage(msg);
    }
}
