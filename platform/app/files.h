#pragma once
#include <string>

namespace bz {

// Whole-file text I/O. writeFileAtomic writes to a temporary file in the same folder, flushes
// it to disk and renames it over the target, so a crash never leaves a half-written file.
bool readFile(const std::string& path, std::string& out);
bool writeFileAtomic(const std::string& path, const std::string& content, std::string* error = nullptr);
bool fileExists(const std::string& path);
// Moves a damaged file aside ("<path>.damaged", replacing an older one); false if it cannot.
bool setFileAside(const std::string& path, std::string* newPath = nullptr);
bool makeDirs(const std::string& dir);

}  // namespace bz
