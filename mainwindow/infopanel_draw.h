#pragma once
// Drawing helpers of the info panel: a memory DC with a bitmap selected for its lifetime.

#include "framework/bitmap.h"
#include "framework/dc.h"

struct BRPCPanelDC {
    explicit BRPCPanelDC(kwCBitmap& bitmap);
    ~BRPCPanelDC();
    BRPCPanelDC(const BRPCPanelDC&) = delete;
    BRPCPanelDC& operator=(const BRPCPanelDC&) = delete;

    kwCMemoryDC dc;
    w32::HGDIOBJ previous;
};
