// The briefing's and the ending's text layout over a map's untrusted text block: every line fits
// its width, every break moves on, and the page tables stay inside the text in order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "screens/briefing_text.h"

namespace {

using Wrapper = int (*)(char*, const uint8_t*, int, int, int);

// Breaks the whole field into lines of the given widths in turn, as a dialog draws its pages.
void WrapAll(Wrapper wrap, const uint8_t* text, int size, const std::vector<int>& widths) {
    int p = 0;
    for (size_t i = 0; p >= 0; ++i) {
        const int n = widths[i % widths.size()];
        std::vector<char> line(n + 1);  // exactly what the dialogs give, so an overrun shows
        const int next = wrap(line.data(), text, size, p, n);
        if (std::strlen(line.data()) > static_cast<size_t>(n)) std::abort();
        if (next >= 0 && (next <= p || next > size)) std::abort();
        p = next;
    }
}

void CheckPages(const std::vector<int>& pages, int size) {
    if (pages.size() > kBriefingPageSlots) std::abort();
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i] < 0 || pages[i] >= size || (i > 0 && pages[i] <= pages[i - 1])) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 8192) return 0;
    // The field ends at the input's end: nothing past it may be read.
    std::vector<uint8_t> field(data, data + size);
    const int n = static_cast<int>(size);
    const uint8_t* text = field.data();
    CheckPages(BuildPageTable(text, n, NewsLineWidths()), n);
    CheckPages(BuildPageTable(text, n, MissionLineWidths()), n);
    CheckPages(BuildPageTable(text, n, NewsLineWidths(), true), n);
    WrapAll(WrapTextLine, text, n, MissionLineWidths());
    WrapAll(WrapEndingLine, text, n, NewsLineWidths());
    // A title is one line as wide as its field.
    WrapAll(WrapTextLine, text, n, {n < 62 ? n : 62});
    return 0;
}
