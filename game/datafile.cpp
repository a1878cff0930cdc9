#include "game/datafile.h"

#include <memory>

#include "framework/file.h"

namespace {

// Deletes a caught file error, showing it first when asked.
void Dispose(kwCError* e, bool show) {
    std::unique_ptr<kwCError> owned(e);
    if (show) owned->Show(nullptr, nullptr);
}

}  // namespace

bool DataFileExists(const std::string& path) { return FileExists(path.c_str()); }

bool ReadDataFile(const std::string& path, std::vector<uint8_t>& out) {
    out.clear();
    try {
        kwCFile file(path.c_str(), 0);
        out.resize(file.GetSize());
        const w32::DWORD got = out.empty() ? 0 : file.Read(out.data(), static_cast<w32::DWORD>(out.size()));
        out.resize(got);
        return true;
    } catch (kwCError* e) {
        Dispose(e, false);
        out.clear();
        return false;
    }
}

bool WriteDataFile(const std::string& path, const std::vector<uint8_t>& bytes, bool showError) {
    try {
        kwCFile file(path.c_str(), 1);
        const w32::DWORD put =
            bytes.empty() ? 0 : file.Write(bytes.data(), static_cast<w32::DWORD>(bytes.size()));
        file.Close();
        return put == bytes.size();
    } catch (kwCError* e) {
        Dispose(e, showError);
        return false;
    }
}
