// Small helpers of the system-service tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace systest {

// UTF-8 text from a u8 literal (plain literals are Shift-JIS in this build).
inline std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// A fresh temporary folder, removed at the end of the test.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "brk-sys-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }
    // A host path below the folder.
    std::string Host(const std::string& rel) const { return path_ + "/" + rel; }
    // The same path in program form (backslashes; the folder is plain ASCII).
    std::string Program(const std::string& rel) const {
        std::string p = Host(rel);
        for (char& c : p)
            if (c == '/') c = '\\';
        return p;
    }
    void Write(const std::string& rel, const std::string& content) const {
        std::ofstream(Host(rel), std::ios::binary) << content;
    }
    std::string Read(const std::string& rel) const {
        std::ifstream in(Host(rel), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string path_;
};

}  // namespace systest
