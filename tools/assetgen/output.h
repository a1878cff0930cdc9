// Where generated files go: a program folder, written file by file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "tools/assetgen/image.h"

namespace assetgen {

class Output {
public:
    explicit Output(std::filesystem::path root) : root_(std::move(root)) {}

    // Writes bytes to root / rel (rel uses '/'), creating folders; throws std::runtime_error on failure.
    void Write(const std::string& rel, const std::vector<uint8_t>& bytes);
    void WriteText(const std::string& rel, const std::string& text);
    void WriteBmp(const std::string& rel, const Image& img) { Write(rel, EncodeBmp24(img)); }

    // For writers that need a file name (the video muxer): creates the folders and records rel.
    std::filesystem::path Prepare(const std::string& rel);

    const std::filesystem::path& Root() const { return root_; }
    std::vector<std::string> Written() const;

private:
    std::filesystem::path root_;
    mutable std::mutex lock_;
    std::vector<std::string> written_;
};

}  // namespace assetgen
