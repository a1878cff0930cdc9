/*
 * Puts generated files below a root folder and keeps a list of their relative names. Write fills a
 * temporary file beside the target and renames it, so a failed write leaves no half-written
 * target. The lock guards the name list, not the file work, so two threads must not write the same
 * name at once.
 */
#include "tools/assetgen/output.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace assetgen {

void Output::Write(const std::string& rel, const std::vector<uint8_t>& bytes) {
    std::filesystem::path path = root_ / rel;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the data, so a late disk error shows in the check below.
        out.close();
        if (!out) {
            std::filesystem::remove(temp, ec);
            throw std::runtime_error("cannot write " + path.string());
        }
    }
    std::filesystem::rename(temp, path);
    std::lock_guard<std::mutex> guard(lock_);
    written_.push_back(rel);
}

std::filesystem::path Output::Prepare(const std::string& rel) {
    std::filesystem::path path = root_ / rel;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::lock_guard<std::mutex> guard(lock_);
    written_.push_back(rel);
    return path;
}

void Output::WriteText(const std::string& rel, const std::string& text) {
    Write(rel, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<std::string> Output::Written() const {
    std::lock_guard<std::mutex> guard(lock_);
    auto list = written_;
    std::sort(list.begin(), list.end());
    return list;
}

}  // namespace assetgen
