/*
 * Builds the host Config from an environment lookup and an argument list, and judges whether a
 * video driver may be used. ParseConfig applies the environment first and the options after it, so
 * a later valid size or scale replaces an earlier one. The parsers answer nothing on bad input,
 * which the Apply helpers turn into no change.
 */
#include "w32/sdl/settings.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

namespace w32::sdl {
namespace {

constexpr int kMinSide = 320;
constexpr int kMaxSide = 8192;

// from_chars skips no leading blanks, and the end check demands that the whole text is used: "800"
// gives 800, while " 800" and "800px" give nothing. Overflow arrives as an error code.
std::optional<int> ParseInt(std::string_view s) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

// The name includes its '='. An argument with nothing after it is not taken, so a bare "--scale="
// stays in the program's command line.
bool TakeOption(const std::string& arg, std::string_view name, std::string* value) {
    if (arg.size() <= name.size() || arg.compare(0, name.size(), name) != 0) return false;
    *value = arg.substr(name.size());
    return true;
}

void ApplyScreen(Config& c, std::string_view text) {
    if (auto s = ParseScreenSize(text)) {
        c.screenWidth = s->width;
        c.screenHeight = s->height;
    }
}

void ApplyScale(Config& c, std::string_view text) {
    if (auto s = ParseScale(text)) c.scale = *s;
}

}  // namespace

std::optional<ScreenSize> ParseScreenSize(std::string_view text) {
    size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    auto w = ParseInt(text.substr(0, x));
    // Only the first x splits, so in "800x600x2" the height text is "600x2", which ParseInt
    // refuses.
    auto h = ParseInt(text.substr(x + 1));
    if (!w || !h || *w < kMinSide || *h < kMinSide || *w > kMaxSide || *h > kMaxSide) return std::nullopt;
    return ScreenSize{*w, *h};
}

std::optional<double> ParseScale(std::string_view text) {
    if (text.empty() || text.size() > 16) return std::nullopt;
    // strtod needs a terminating zero, which a string_view does not promise.
    std::string s(text);
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // The negated range also refuses NaN, which fails both comparisons.
    if (end != s.c_str() + s.size() || !(v >= 1.0 && v <= 4.0)) return std::nullopt;
    return v;
}

Config ParseConfig(const std::function<const char*(const char*)>& getenv,
                   const std::vector<std::string>& args) {
    Config c;
    auto env = [&](const char* name) -> std::string_view {
        const char* v = getenv(name);
        return v ? v : "";
    };
    if (env("W32_BACKEND") == "headless") c.backend = Backend::Headless;
    ApplyScreen(c, env("W32_SCREEN"));
    ApplyScale(c, env("W32_SCALE"));
    c.nullAudio = env("W32_AUDIO") == "null";
    std::string rest;
    for (const std::string& arg : args) {
        std::string value;
        // A recognised option with a malformed value is still removed from the command line.
        if (TakeOption(arg, "--screen=", &value)) {
            ApplyScreen(c, value);
        } else if (TakeOption(arg, "--scale=", &value)) {
            ApplyScale(c, value);
        } else {
            if (!rest.empty()) rest += ' ';
            rest += arg;
        }
    }
    c.commandLine = rest;
    return c;
}

bool VideoDriverAllowed(std::string_view driver, const char* requested) {
    auto same = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) !=
                std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    };
    if (driver.empty()) return false;
    if (!same(driver, "offscreen") && !same(driver, "dummy")) return true;
    std::string_view list = requested ? requested : "";
    // For "x11, Dummy" the second pass trims the blank and matches "dummy" regardless of case.
    while (!list.empty()) {
        size_t comma = list.find(',');
        std::string_view name = list.substr(0, comma);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        if (same(name, driver)) return true;
        // After the last name, npos + 1 would wrap to 0, nothing would be removed and the loop
        // would not end.
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace w32::sdl
