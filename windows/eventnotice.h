#pragma once
// The short popup that reports one unit event (a crash, reinforcements, delivered civilians,
// an objective reached, a misfire, an encounter, an interception). It runs modally on the
// thread that raises it and closes by itself after three seconds or at a click.

#include "windows/infoart.h"

class BRPCEventNotice : public BRPCPictureDialog {
public:
    BRPCEventNotice(kwCWindow* owner, BRPCGame& game, int code, int list, int index);
    int OnInitDialog() override;
    int OnMessage(kwCMessage* msg) override;

    // The first line of a code; empty for an unknown code.
    static const char* TextOf(int code);

private:
    int code_;
    int list_;
    int index_;
};
