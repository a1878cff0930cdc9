/*
 * Translates paths between the program's form, with drive letters, backslashes and a double-byte
 * code page, and the host's UTF-8 form with slashes, and finds host entries whose spelling differs
 * only in ASCII case. ToResolvedHost runs ToHost, which works on text alone, and passes the result
 * to Resolve, which consults the disk and turns to FindNoCase for a component missing as spelt.
 * Folder listings are shared between threads in g_cache under g_cacheLock, and InvalidateParent
 * drops one. ToProgram goes the other way without restoring a drive letter.
 */
#include "w32/sys/path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "w32/sys/codepage.h"

namespace w32::path {

bool ToHost(std::string_view programPath, std::string& hostPath) {
    std::string_view p = programPath;
    // The drive letter is simply dropped, so all drives share one root: "C:\data" and "D:\data"
    // both become "/data", while "C:data" becomes the relative "data".
    if (p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'))) {
        p.remove_prefix(2);
    }
    // Convert component by component so that only separators outside double-byte characters
    // become '/'.
    std::string out;
    std::string part;
    auto flush = [&]() {
        if (part.empty()) return true;
        std::string utf8;
        if (!cp::ToUtf8(part, utf8)) return false;
        out += utf8;
        part.clear();
        return true;
    };
    for (size_t i = 0; i < p.size();) {
        size_t n = cp::CharLength(p, i);
        // In Shift-JIS the second byte of a character can equal the backslash, as in 0x95 0x5C.
        // Such a character has length 2 and goes into part whole.
        if (n == 1 && (p[i] == '\\' || p[i] == '/')) {
            if (!flush()) return false;
            // A run of separators yields a single slash.
            if (out.empty() || out.back() != '/') out.push_back('/');
        } else {
            part.append(p.substr(i, n));
        }
        i += n;
    }
    if (!flush()) return false;
    // Assigned only here, so hostPath is untouched when a conversion fails.
    hostPath = std::move(out);
    return true;
}

namespace {

std::string FoldAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

struct DirEntry {
    timespec mtime{};
    // Sorting makes the choice repeatable when several names differ only in case: "DATA" comes
    // before "Data" and wins.
    std::vector<std::string> names;  // sorted
};

constexpr size_t kCacheLimit = 64;
std::mutex g_cacheLock;
std::unordered_map<std::string, DirEntry> g_cache;

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool Exists(const std::string& p) {
    struct stat st {};
    // lstat does not follow links, so a symbolic link whose target is missing still counts as
    // existing.
    return lstat(p.c_str(), &st) == 0;
}

bool ReadListing(const std::string& dir, const timespec& mtime, DirEntry& e) {
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    // The time was taken before the folder is read. A change during the reading thus leaves an
    // older time in the cache, and the next lookup reads again.
    e.mtime = mtime;
    e.names.clear();
    while (dirent* de = readdir(d)) e.names.emplace_back(de->d_name);
    closedir(d);
    std::sort(e.names.begin(), e.names.end());
    return true;
}

bool Search(const DirEntry& e, const std::string& dir, const std::string& want, std::string& found) {
    for (const auto& n : e.names) {
        // The listing may be stale, so a matching name is confirmed on disk. Comparing first keeps
        // disk access to the matches.
        if (FoldAscii(n) == want && Exists(dir + "/" + n)) {
            found = n;
            return true;
        }
    }
    return false;
}

// Finds the entry of dir whose name equals name case-insensitively. The folder's listing is
// cached; it is reread when the folder's time changed or the cached listing answers nothing
// that still exists (file times are too coarse to catch every change).
bool FindNoCase(const std::string& dir, const std::string& name, std::string& found) {
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    std::string want = FoldAscii(name);
    std::lock_guard<std::mutex> g(g_cacheLock);
    auto it = g_cache.find(dir);
    if (it != g_cache.end() && SameTime(it->second.mtime, st.st_mtim) && Search(it->second, dir, want, found))
        return true;
    DirEntry e;
    if (!ReadListing(dir, st.st_mtim, e)) return false;
    // The whole cache is dropped at the limit, which invalidates it; the insertion below sets it
    // anew.
    if (g_cache.size() >= kCacheLimit) g_cache.clear();
    it = g_cache.insert_or_assign(dir, std::move(e)).first;
    return Search(it->second, dir, want, found);
}

std::string Join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

}  // namespace

std::string Resolve(const std::string& hostPath) {
    // A path that exists as spelt is answered unchanged, without reading any folder.
    if (hostPath.empty() || Exists(hostPath)) return hostPath;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= hostPath.size()) {
        size_t slash = hostPath.find('/', start);
        if (slash == std::string::npos) slash = hostPath.size();
        parts.push_back(hostPath.substr(start, slash - start));
        start = slash + 1;
    }
    std::string cur = hostPath[0] == '/' ? "/" : "";
    // Turns false at the first component with no match; the rest is kept as given, since nothing
    // can exist below it. With only "/data" on disk, "/Data/New/x.txt" becomes "/data/New/x.txt",
    // so a new file lands in the existing folder.
    bool matching = true;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (part.empty()) continue;
        std::string next = Join(cur, part);
        if (matching && part != "." && part != ".." && !Exists(next)) {
            std::string found;
            if (FindNoCase(cur.empty() ? "." : cur, part, found)) {
                next = Join(cur, found);
            } else {
                matching = false;
            }
        }
        cur = std::move(next);
    }
    // Splitting loses a trailing slash, so it is put back.
    if (hostPath.back() == '/' && (cur.empty() || cur.back() != '/')) cur.push_back('/');
    return cur;
}

bool ToResolvedHost(std::string_view programPath, std::string& hostPath) {
    std::string host;
    if (!ToHost(programPath, host)) return false;
    hostPath = Resolve(host);
    return true;
}

std::string ToProgram(std::string_view hostPath) {
    std::string sjis = cp::FromUtf8(hostPath);
    for (size_t i = 0; i < sjis.size();) {
        size_t n = cp::CharLength(sjis, i);
        if (n == 1 && sjis[i] == '/') sjis[i] = '\\';
        i += n;
    }
    return sjis;
}

void InvalidateParent(const std::string& hostPath) {
    size_t slash = hostPath.find_last_of('/');
    // "x" gives ".", "/x" gives "/" and "/a/b" gives "/a", the spellings under which Resolve has
    // FindNoCase store those folders.
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : hostPath.substr(0, slash);
    std::lock_guard<std::mutex> g(g_cacheLock);
    g_cache.erase(dir);
}

}  // namespace w32::path
