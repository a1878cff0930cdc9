#pragma once
// The settings dialog "環境設定": display, battle, sound and autosave options as caption-less
// boxes and radios over its picture, and two volume sliders heard at once while dragged.

#include <memory>

#include "framework/bitmap.h"
#include "framework/dialog.h"
#include "w32/w32.h"

class BRPCGame;
class BRPCMainServices;

// Slider position (0-3000) of a volume in hundredths of a decibel, and back.
int VolumeToSlider(int volume);
int SliderToVolume(int position);

class BRPCEnvironmentDialog : public kwCDialog {
public:
    static constexpr int kOkId = 1000, kCancelId = 1001, kWaveSliderId = 1025, kSeSliderId = 1026;

    BRPCEnvironmentDialog(kwCWindow* parent, BRPCGame& game, BRPCMainServices* services);
    ~BRPCEnvironmentDialog() override;

    int OnMessage(kwCMessage* msg) override;
    int OnCommand(kwCMessage* msg, int id, int code) override;
    int OnInitDialog() override;
    int ExchangeData(int direction) override;

private:
    void EnableGroups();
    void ApplyVolume(int slider);

    BRPCGame& game;
    BRPCMainServices* services;
    std::unique_ptr<kwCBitmap> picture;
    w32::HBRUSH brush = nullptr;
};

// The environment command's dialog part: runs the dialog and, when it is not confirmed, puts
// both volumes back and applies them to the sound slots. True after OK.
bool RunEnvironmentSettings(kwCWindow* parent, BRPCGame& game, BRPCMainServices* services);
