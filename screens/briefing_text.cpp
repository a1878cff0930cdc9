/*
 * Holds the briefing's calculations that need no window: breaking Shift-JIS text into lines,
 * building the table of page starts, placing the picture and markers, and moving between pages.
 * Text is addressed by byte offset: each wrapped line returns the offset of the next, and the page
 * table keeps the offset of each page's first line. The drawing code must wrap with the same
 * widths as the table, or pages would repeat or lose text.
 */
#include "screens/briefing_text.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "w32/sys/codepage.h"

namespace {

// The character at text[q] (skipping carriage returns the line leaves out) as one number, or
// -1 at a line feed or the end of the text, where any break is fine.
int NextCode(const uint8_t* text, int size, int q, bool keepCr) {
    while (!keepCr && q < size && text[q] == '\r') ++q;
    if (q >= size || text[q] == 0 || text[q] == '\n') return -1;
    if (!IsSjisLead(text[q])) return text[q];
    return q + 1 < size && text[q + 1] != 0 ? text[q] << 8 | text[q + 1] : -1;
}

// Returns the offset where the next line starts, or -1 when no text is left. The width n counts
// bytes, and `line` needs room for n + 1. A zero byte, the end of the field or a broken two-byte
// character ends the text.
int Wrap(char* line, const uint8_t* text, int size, int p, int n, bool keepCr) {
    line[0] = 0;
    if (p < 0 || p >= size) return -1;
    int len = 0;
    // Where each character of the line starts, in the text and in the line.
    std::vector<std::pair<int, int>> starts;
    bool full = true;
    while (len < n) {
        const uint8_t b = p < size ? text[p] : 0;
        const bool brokenPair = IsSjisLead(b) && (p + 1 >= size || text[p + 1] == 0);
        if (b == 0 || brokenPair) {
            line[len] = 0;
            return len == 0 ? -1 : p;
        }
        if (IsSjisLead(b)) {
            // A two-byte character is not split: with 49 of 50 bytes used it goes to the next
            // line.
            if (len + 2 > n) break;
            starts.emplace_back(p, len);
            line[len++] = static_cast<char>(b);
            line[len++] = static_cast<char>(text[p + 1]);
            p += 2;
        } else if (b == '\n') {
            ++p;
            // A line feed before any character is skipped, so blank lines vanish. This also drops
            // the line feed after a text line of exactly n bytes, which would otherwise give an
            // empty line.
            if (len > 0) {
                full = false;
                break;
            }
        } else if (b == '\r' && !keepCr) {
            ++p;
        } else {
            starts.emplace_back(p, len);
            line[len++] = static_cast<char>(b);
            ++p;
        }
    }
    // A full line gives its last characters to the next one while the break would start that
    // line with "。" or the like or end this one with "「"; a line of nothing else keeps its break.
    if (full) {
        // Tells whether the break is fine when the line keeps k characters and the next one starts
        // at q; k must be at least 1.
        auto allowed = [&](size_t k, int q) {
            const int next = NextCode(text, size, q, keepCr);
            if (next < 0) return true;
            const int at = starts[k - 1].first;
            const unsigned last = IsSjisLead(text[at]) ? text[at] << 8 | text[at + 1] : text[at];
            return !w32::cp::IsNoLineStart(static_cast<unsigned>(next)) && !w32::cp::IsNoLineEnd(last);
        };
        size_t k = starts.size();
        int q = p;
        while (k > 1 && !allowed(k, q)) q = starts[--k].first;
        // If 25 two-byte characters fill 50 bytes and "。" follows, the 25th moves down with it: k
        // becomes 24, len 48 and p goes back by 2.
        if (k < starts.size() && allowed(k, q)) {
            p = q;
            len = starts[k].second;
        }
    }
    line[len] = 0;
    return p;
}

}  // namespace

int WrapTextLine(char* line, const uint8_t* text, int size, int p, int n) {
    return Wrap(line, text, size, p, n, false);
}

// Carriage returns stay in the line here and count towards its width.
int WrapEndingLine(char* line, const uint8_t* text, int size, int p, int n) {
    return Wrap(line, text, size, p, n, true);
}

// The widths repeat per page, must not be empty and may be at most 255 bytes to fit the buffer.
std::vector<int> BuildPageTable(const uint8_t* text, int size, const std::vector<int>& widths, bool ending) {
    std::vector<int> pages;
    std::vector<char> line(256);
    int p = 0, lineNo = 0;
    const int perPage = static_cast<int>(widths.size());
    while (static_cast<int>(pages.size()) < kBriefingPageSlots) {
        const int start = p;
        const int next = Wrap(line.data(), text, size, p, widths[lineNo % perPage], ending);
        if (next < 0) break;
        // A page is entered once its first line has been read, so text ending exactly at a page's
        // end adds no empty page.
        if (lineNo % perPage == 0) pages.push_back(start);
        ++lineNo;
        p = next;
    }
    return pages;
}

// Must match the line counts and widths in DrawNewsText; MissionLineWidths is tied to
// DrawMissionText in the same way.
const std::vector<int>& NewsLineWidths() {
    static const std::vector<int> w = {50, 50, 50, 50, 50, 50, 50, 50, 48, 48, 48, 48, 48, 48, 48};
    return w;
}

const std::vector<int>& MissionLineWidths() {
    static const std::vector<int> w = {74, 74, 74, 74, 74, 74, 48, 48, 48, 48, 48, 48, 48, 48};
    return w;
}

// Shrinks to fit 216 by 160 and keeps the proportions, but never enlarges. For 400 by 300 the full
// width would need a height of 162, so the height decides and the result is 213 by 160.
BRPCSize FitPicture(int w, int h) {
    if (w <= 0 || h <= 0) return {0, 0};
    if (w >= 217) {
        const int s = h * 216 / w;
        if (s <= 160) return {216, s};
        return {w * 160 / h, 160};
    }
    if (h > 160) return {w * 160 / h, 160};
    return {w, h};
}

int MarkerOffset(int d, int v, int extent) {
    if (d * v >= d * extent) return d * extent - 3;
    return std::max(0, d * v - 2);
}

int BlinkGrey(int counter) {
    // The grey falls from 255 at step 0 to 75 at step 12, then climbs from 90 at step 13 back to
    // 255 at step 24.
    const int a = counter % 25;
    return ((a > 12 ? 3 * a - 21 : 51 - 3 * a) * 5) % 256;
}

void BRPCBriefingNav::Open() {
    blinking = mode == 1;
    kind = mode == 1 ? 1 : 0;
    index = 0;
    count = mode == 1 ? missionPages : newsPages;
}

BRPCBriefingNav::Effect BRPCBriefingNav::Next() {
    if (kind != 2 && index + 1 < count) {
        ++index;
        return TextRedrawn;
    }
    if (kind == 0) {
        kind = 1;
        index = 0;
        count = missionPages;
        blinking = true;
        return PageDrawn;
    }
    if (kind == 1) {
        blinking = false;
        kind = 2;
        index = 0;
        count = 0;
        return PageDrawn;
    }
    // On the conditions page there is nothing further, so the state stays as it is.
    return TextRedrawn;
}

BRPCBriefingNav::Effect BRPCBriefingNav::Back() {
    if (kind != 2 && index >= 1) {
        --index;
        return TextRedrawn;
    }
    if (kind == 0) return CloseBack;
    if (kind == 1) {
        blinking = false;
        if (mode == 1) return CloseBack;
        kind = 0;
        count = newsPages;
        // Going back lands on the last news page, so 3 pages give index 2; max keeps the index at
        // 0 when there are none.
        index = std::max(0, count - 1);
        return PageDrawn;
    }
    kind = 1;
    count = missionPages;
    index = std::max(0, count - 1);
    blinking = true;
    return PageDrawn;
}

bool BRPCBriefingNav::ShowsBack() const {
    // On the first news page Back would close the dialog; before play in a campaign from stage 2
    // on, the button is hidden there.
    return !(campaignPlay && mode == 0 && campaignScenario >= 2 && kind == 0 && index == 0);
}
