// The INI engine over untrusted text: the first byte picks a section, key and value (among them a
// double-byte section name whose trail byte is ']'), the rest is the file. A value written must
// read back, a second identical write must change nothing, and deleting never fails.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "w32/sys/ini.h"

namespace {

struct Entry {
    const char* section;
    const char* key;
    const char* value;
};

// Byte strings written out, as the fuzzing build keeps literals in UTF-8.
const Entry kEntries[] = {
    {"Sound", "Volume", "-300"},
    {"\x83\x5D", "Pos", "12"},                                      // "ゾ": trail byte ']'
    {"\x92\x6E\x90\x7D\x83\x5D\x81\x5B\x83\x93", "X", "\x83\x5C"},  // "地図ゾーン" = "ソ"
    {"Window", "\x95\x5C", "a b"},                                  // key "表" (trail byte '\')
    {"BOM", "k", "v"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const Entry& e = kEntries[data[0] % (sizeof kEntries / sizeof kEntries[0])];
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    (void)w32::ini::Lookup(text, e.section, e.key);
    (void)w32::ini::ParseInt(text);
    std::string written = w32::ini::Update(text, e.section, e.key, e.value);
    auto back = w32::ini::Lookup(written, e.section, e.key);
    if (!back || *back != e.value) std::abort();
    if (w32::ini::Update(written, e.section, e.key, e.value) != written) std::abort();
    (void)w32::ini::Update(text, e.section, e.key, nullptr);
    (void)w32::ini::Update(text, e.section, nullptr, nullptr);
    return 0;
}
