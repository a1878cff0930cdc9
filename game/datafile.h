#pragma once
// Whole-file access for the master-data readers and writers, through the framework's binary
// file. Failures are answers here, never exceptions, so a bad file never escapes a loader.

#include <cstdint>
#include <string>
#include <vector>

// True when path names an existing file (not a folder).
bool DataFileExists(const std::string& path);
// Reads the whole file; false when it is missing or unreadable (out is then empty).
bool ReadDataFile(const std::string& path, std::vector<uint8_t>& out);
// Creates or overwrites the file with bytes; false on any failure. With showError the file
// error is shown in its message box first.
bool WriteDataFile(const std::string& path, const std::vector<uint8_t>& bytes, bool showError = false);

// Writes bytes to a temporary file beside path, forces them to the disk and renames the file over
// path, so a failure leaves an old file whole. Throws the file error (a new kwCFileError, its
// message the path) on failure, after removing the temporary file.
void WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes);
// The same for a data file the game rewrites: false on failure (the error shown when asked).
bool ReplaceDataFile(const std::string& path, const std::vector<uint8_t>& bytes, bool showError = false);
