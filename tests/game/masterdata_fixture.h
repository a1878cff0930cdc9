#pragma once
// Small helpers for the master-data tests: lines built column by column, temporary folders and
// a master-data object that records its message boxes.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/masterdata.h"

inline std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// A comma-separated line of count columns, all empty but the ones given.
inline std::string CsvLine(int count, const std::map<int, std::string>& cols) {
    std::string line;
    for (int i = 0; i < count; ++i) {
        if (i) line += ',';
        auto it = cols.find(i);
        if (it != cols.end()) line += it->second;
    }
    return line;
}

class RecordingMasterData : public BRPCMasterData {
  public:
    std::vector<std::string> messages;

  protected:
    int ShowMessage(const char* text, const char* caption, unsigned) override {
        messages.push_back(std::string(caption) + "|" + text);
        return 1;
    }
};

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
  public:
    TempFolder() {
        static int serial = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("brk_masterdata_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    std::string Folder() const { return path_.string() + "/"; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    std::filesystem::path path_;
};
