#include "w32/sys/ini.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "w32/sys/codepage.h"
#include "w32/sys/kernel.h"
#include "w32/sys/path.h"

namespace w32 {
namespace ini {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// One line of the file; its end ("\n", "\r\n" or nothing at the end of the file) is kept.
struct Line {
    std::string_view body;
    std::string_view end;
};

// A last line without a line feed gets the file's line end, so what follows starts on a line
// of its own.
std::string_view EndOf(const Line& line, const std::string& nl) {
    return line.end.find('\n') == std::string_view::npos ? std::string_view(nl) : line.end;
}

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        size_t stop = nl == std::string_view::npos ? text.size() : nl;
        size_t bodyEnd = stop > pos && text[stop - 1] == '\r' ? stop - 1 : stop;
        size_t next = nl == std::string_view::npos ? text.size() : nl + 1;
        lines.push_back({text.substr(pos, bodyEnd - pos), text.substr(bodyEnd, next - bodyEnd)});
        pos = next;
    }
    return lines;
}

// The section name of a "[name]" line. The closing bracket is searched character by character,
// so a double-byte character whose trail byte is ']' stays part of the name.
std::optional<std::string_view> SectionName(std::string_view body) {
    std::string_view t = Trim(body);
    if (t.empty() || t.front() != '[') return std::nullopt;
    for (size_t i = 1; i < t.size(); i += cp::CharLength(t, i))
        if (t[i] == ']') return Trim(t.substr(1, i - 1));
    return std::nullopt;
}

// A UTF-8 byte-order mark some editors put at the start of a file; it belongs to no line.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string_view WithoutBom(std::string_view text) {
    return text.substr(0, kBom.size()) == kBom ? text.substr(kBom.size()) : text;
}

bool IsComment(std::string_view body) {
    std::string_view t = Trim(body);
    return !t.empty() && t.front() == ';';
}

// The key of a "key=value" line, and its raw value.
bool KeyValue(std::string_view body, std::string_view& key, std::string_view& value) {
    if (IsComment(body) || SectionName(body)) return false;
    size_t eq = body.find('=');
    if (eq == std::string_view::npos) return false;
    key = Trim(body.substr(0, eq));
    value = body.substr(eq + 1);
    return !key.empty();
}

std::string StripValue(std::string_view raw) {
    std::string_view v = Trim(raw);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
    }
    return std::string(v);
}

}  // namespace

std::optional<std::string> Lookup(std::string_view text, std::string_view section, std::string_view key) {
    std::string wantSection = cp::FoldCase(Trim(section));
    std::string wantKey = cp::FoldCase(Trim(key));
    bool inSection = false;
    for (const Line& line : SplitLines(WithoutBom(text))) {
        if (auto name = SectionName(line.body)) {
            inSection = cp::FoldCase(*name) == wantSection;
            continue;
        }
        std::string_view k, v;
        if (inSection && KeyValue(line.body, k, v) && cp::FoldCase(k) == wantKey) return StripValue(v);
    }
    return std::nullopt;
}

std::string Update(std::string_view text, std::string_view section, const char* key, const char* value) {
    std::string_view body = WithoutBom(text);
    std::vector<Line> lines = SplitLines(body);
    std::string nl = !lines.empty() && lines[0].end == "\n" ? "\n" : "\r\n";
    std::string wantSection = cp::FoldCase(Trim(section));
    std::string wantKey = key ? cp::FoldCase(Trim(key)) : std::string();
    std::string out(text.substr(0, text.size() - body.size()));  // the mark stays where it was
    bool inSection = false, seenSection = false, done = false;
    // Where a new key goes: after the last key line of the section.
    size_t insertAt = std::string::npos;
    for (const Line& line : lines) {
        std::string_view k, v;
        if (auto name = SectionName(line.body)) {
            inSection = !seenSection && cp::FoldCase(*name) == wantSection;
            if (inSection) {
                seenSection = true;
                if (!key) continue;  // the section goes, header and all
            }
        } else if (inSection && !key) {
            continue;
        } else if (inSection && !done && KeyValue(line.body, k, v) && cp::FoldCase(k) == wantKey) {
            done = true;
            if (value) out.append(k).append("=").append(value).append(EndOf(line, nl));
            insertAt = out.size();
            continue;
        }
        out.append(line.body).append(EndOf(line, nl));
        if (inSection && (KeyValue(line.body, k, v) || SectionName(line.body))) insertAt = out.size();
    }
    if (!key || !value || done) return out;
    std::string entry = std::string(key) + "=" + value + nl;
    if (seenSection) {
        out.insert(insertAt, entry);
        return out;
    }
    out.append("[").append(section).append("]").append(nl).append(entry);
    return out;
}

INT ParseInt(std::string_view value) {
    std::string_view v = Trim(value);
    bool negative = false;
    if (!v.empty() && (v.front() == '-' || v.front() == '+')) {
        negative = v.front() == '-';
        v.remove_prefix(1);
    }
    int64_t n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
        if (n > 0x80000000LL) n = 0x80000000LL;  // saturate instead of overflowing
    }
    if (negative) n = -n;
    if (n > 0x7FFFFFFFLL) n = 0x7FFFFFFFLL;
    return static_cast<INT>(n);
}

}  // namespace ini

namespace {

std::mutex g_iniLock;

bool ReadAll(const std::string& host, std::string& text) {
    text.clear();
    int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[8192];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    close(fd);
    return n == 0;
}

// Writes text beside host and renames it over host, so the old file stays whole on failure.
// A symbolic link is followed: the file it names is replaced and the link stays.
bool ReplaceFile(const std::string& linkOrFile, const std::string& text) {
    std::string host = linkOrFile;
    if (char* real = realpath(linkOrFile.c_str(), nullptr)) {
        host = real;
        free(real);
    }
    std::string tmp = host + ".tmpXXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) return false;
    struct stat st {};
    fchmod(fd, stat(host.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    bool ok = done == text.size() && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && rename(tmp.c_str(), host.c_str()) == 0) {
        path::InvalidateParent(host);
        if (host != linkOrFile) path::InvalidateParent(linkOrFile);
        return true;
    }
    unlink(tmp.c_str());
    return false;
}

std::optional<std::string> Read(LPCSTR section, LPCSTR key, LPCSTR fileName) {
    std::string host, text;
    if (!section || !key || !fileName || !path::ToResolvedHost(fileName, host)) return std::nullopt;
    std::lock_guard<std::mutex> g(g_iniLock);
    if (!ReadAll(host, text)) return std::nullopt;
    return ini::Lookup(text, section, key);
}

}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR fileName) {
    if (!buffer || size == 0) return 0;
    std::optional<std::string> value = Read(section, key, fileName);
    std::string text = value ? *value : std::string(defaultValue ? defaultValue : "");
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

INT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
    std::optional<std::string> value = Read(section, key, fileName);
    return value ? ini::ParseInt(*value) : defaultValue;
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    std::string host, text;
    if (!section || !fileName || !path::ToResolvedHost(fileName, host)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> g(g_iniLock);
    struct stat st {};
    bool exists = stat(host.c_str(), &st) == 0;
    // A file that is there but cannot be read is not replaced: its settings would be lost.
    if (exists && !ReadAll(host, text)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!exists && (!key || !value)) return TRUE;  // nothing to delete
    std::string updated = ini::Update(text, section, key, value);
    if (exists && updated == text) return TRUE;
    if (!ReplaceFile(host, updated)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

}  // namespace w32
