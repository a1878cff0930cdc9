#pragma once
// The gauge notices (occupation, building damage, repair, pillbox damage): a building's picture
// whose gauge runs from the value before the event to the value after it in 40 ms steps, then
// closes after three seconds; a click finishes the gauge, a second click closes. And the
// game-end notice that names a country and why it won or lost, with a fanfare.

#include "game/records.h"
#include "windows/infoart.h"

class BRPCMainServices;

class BRPCGaugeNotice : public BRPCPictureDialog {
public:
    BRPCGaugeNotice(kwCWindow* owner, BRPCGame& game);
    int OnInitDialog() override;
    int OnMessage(kwCMessage* msg) override;

    // Draws the first state of the gauge.
    virtual void PrepareGauge();
    // Starts the step timer when the gauge moves, else the close timer.
    virtual void StartTimers();
    // One step (or, with jump, straight to the end); starts the close timer at the end.
    virtual void StepGauge(bool jump);

    // What tests and callers read.
    int StepCount() const { return stepCount_; }
    int GaugeValue() const { return value_; }
    int GaugeWidth() const { return width_; }
    int BarColour() const { return colour_; }
    int PictureRow() const { return row_; }
    bool IsStepping() const { return stepping_; }
    bool IsClosing() const { return closing_; }

    // Background row of a building's terrain: the building numbers of land.dat (15 on) have
    // their own rows 0-20, others row 3. A row outside the loaded sheet draws no picture.
    static int RowOfTerrain(int number);

protected:
    // Loads the picture file's row (at y) and its gauge track; the bar fills come from income.bmp.
    void LoadPictures(const char* file, int y);
    // The value for the current step count.
    virtual int NextGaugeValue();
    // Bar width of a value (0-128).
    int WidthOf(int value) const;
    void DrawGauge(int value, bool redraw);

    std::unique_ptr<kwCBitmap> barSheet_;
    std::unique_ptr<kwCBitmap> track_;
    int stepCount_ = 0;
    bool closing_ = false;
    bool stepping_ = false;

    // Set by the subclasses: the gauge runs from before_ to after_ (direction by sign) over a
    // full scale of full_; configured_ false leaves every operation idle.
    bool configured_ = false;
    int before_ = 0;
    int after_ = 0;
    int full_ = 100;
    int colour_ = 0;
    int row_ = 3;
    // A still bar drawn full in colour_ (occupation without its rule).
    bool stillFull_ = false;
    int value_ = 0;
    int width_ = 0;
};

class BRPCOccupationNotice : public BRPCGaugeNotice {
public:
    BRPCOccupationNotice(kwCWindow* owner, BRPCGame& game, const BRPCBuilding& after,
                         const BRPCBuilding& before);
};

class BRPCBuildingDamageNotice : public BRPCGaugeNotice {
public:
    BRPCBuildingDamageNotice(kwCWindow* owner, BRPCGame& game, const BRPCBuilding& after,
                             const BRPCBuilding& before, int repair);

protected:
    int NextGaugeValue() override;
    int repair_;
};

class BRPCRepairNotice : public BRPCBuildingDamageNotice {
public:
    BRPCRepairNotice(kwCWindow* owner, BRPCGame& game, const BRPCBuilding& after, const BRPCBuilding& before)
        : BRPCBuildingDamageNotice(owner, game, after, before, 1) {}
};

class BRPCPillboxDamageNotice : public BRPCGaugeNotice {
public:
    BRPCPillboxDamageNotice(kwCWindow* owner, BRPCGame& game, const BRPCPillbox& after,
                            const BRPCPillbox& before);
};

class BRPCGameEndNotice : public BRPCPictureDialog {
public:
    // services: the main window's sound object; null plays nothing.
    BRPCGameEndNotice(kwCWindow* owner, BRPCGame& game, BRPCMainServices* services, int country, int reason);
    int OnInitDialog() override;
    int OnMessage(kwCMessage* msg) override;

    static int PictureY(int reason);
    int CloseDelay() const { return delay_; }

private:
    void RestoreSound();
    BRPCMainServices* services_;
    int country_;
    int reason_;
    int savedVolume_ = 0;
    bool soundChanged_ = false;
    int delay_ = 0;
};
