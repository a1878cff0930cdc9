#include "game/datafile.h"

#include <memory>

#include "framework/file.h"
#include "w32/sys/kernel.h"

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

namespace {

// A file written for replacing another: its bytes are forced to the disk before the rename, so
// a crash after the rename never leaves a short file in place of the old one.
class FlushedFile : public kwCFile {
public:
    using kwCFile::kwCFile;
    bool Flush() { return w32::FlushFileBuffers(handle) != 0; }
};

}  // namespace

void WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string temp = path + ".tmp";
    // Every failure names the file the player chose, never the temporary one.
    auto fail = [&](int code) {
        w32::DeleteFileA(temp.c_str());
        const kwCString name(path.c_str());
        throw new kwCFileError(code, &name);
    };
    int code = -1;
    try {
        FlushedFile file(temp.c_str(), 1);
        code = kwCFileError::kWrite;
        if (!bytes.empty() && file.Write(bytes.data(), static_cast<w32::DWORD>(bytes.size())) != bytes.size())
            throw new kwCFileError(kwCFileError::kWrite, nullptr);
        if (!file.Flush()) throw new kwCFileError(kwCFileError::kWrite, nullptr);
        file.Close();
    } catch (kwCError* e) {
        code = code < 0 ? kwCFileError::kOpen : e->GetCode();
        delete e;
        fail(code);
    }
    if (!w32::MoveFileExA(temp.c_str(), path.c_str(), w32::MOVEFILE_REPLACE_EXISTING))
        fail(kwCFileError::kWrite);
}

bool ReplaceDataFile(const std::string& path, const std::vector<uint8_t>& bytes, bool showError) {
    try {
        WriteFileReplacing(path, bytes);
        return true;
    } catch (kwCError* e) {
        Dispose(e, showError);
        return false;
    }
}
