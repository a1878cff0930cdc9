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
