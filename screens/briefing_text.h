#pragma once
// The briefing's pure parts: the Shift-JIS aware line breaker, the page tables, the picture fit,
// the overview's marker points, the blink grey and the page navigation.

#include <cstdint>
#include <vector>

// Lead byte of a double-byte Shift-JIS character.
inline bool IsSjisLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// One line of at most n bytes from text[p..] into line (zero-terminated, n + 1 bytes): answers
// the position of the next line, -1 at the end of the text. The field ends at size bytes; a
// lead byte whose second byte is missing or zero ends the text like the zero itself.
int WrapTextLine(char* line, const uint8_t* text, int size, int p, int n);
// The ending's variant: a carriage return is copied and counts toward the width.
int WrapEndingLine(char* line, const uint8_t* text, int size, int p, int n);

constexpr int kBriefingPageSlots = 600;
// Start positions of the pages (at most 600) of a text broken into pages of the given line
// widths (one entry per line of a page); ending: lines broken as the ending's.
std::vector<int> BuildPageTable(const uint8_t* text, int size, const std::vector<int>& widths,
                                bool ending = false);
const std::vector<int>& NewsLineWidths();     // 15 lines: 8 of 50 bytes, 7 of 48
const std::vector<int>& MissionLineWidths();  // 14 lines: 6 of 74 bytes, 8 of 48

// The scenario picture's drawn size in the 216 x 160 box.
struct BRPCSize {
    int w, h;
};
BRPCSize FitPicture(int w, int h);
// The marker offset of a hex coordinate v on a map of `extent` hexes drawn d pixels a hex.
int MarkerOffset(int d, int v, int extent);
// The grey of the target markers at blink counter `counter`.
int BlinkGrey(int counter);

// The briefing's pages: kind 0 news, 1 mission, 2 conditions.
struct BRPCBriefingNav {
    int mode = 0;               // 0 at the start of a game, 1 during play
    bool campaignPlay = false;  // the game is a campaign
    int campaignScenario = 0;   // the campaign's current scenario number
    int newsPages = 0, missionPages = 0;
    int kind = 0, index = 0, count = 0;
    bool blinking = false;

    // What a button did.
    enum Effect { TextRedrawn, PageDrawn, CloseBack };
    void Open();
    Effect Next();
    Effect Back();
    // Button states.
    bool ShowsBack() const;
    bool ShowsNext() const { return kind != 2; }
    bool ShowsStart() const { return kind == 2; }
    bool ShowsSetup() const { return kind == 2 && mode == 0 && !campaignPlay; }
};
