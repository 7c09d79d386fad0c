#pragma once
// Reading what comes from outside the game (data folder, assets, scripts): bounded in size,
// regular files only, and never blocking on a pipe or device planted in a file's place.
#include <cstddef>
#include <string>
#include <string_view>

namespace bz {

enum class ReadResult { Ok, Missing, NotAFile, TooLarge, Failed };

struct ReadLimits {
  size_t maxBytes = size_t(64) << 20;
  // Files of the data folder are read without following a link planted in their place.
  bool followLinks = true;
};

// Reads the whole regular file at `path` into `out`. Anything else (missing, a folder, a FIFO,
// a device, a link when links are not followed, more than maxBytes) is refused with `why`.
ReadResult readBounded(const std::string& path, std::string& out, const ReadLimits& limits = {}, std::string* why = nullptr);

// Deepest nesting of JSON arrays and objects allowed in outside text; scenes nest far less.
constexpr int kMaxJsonDepth = 128;
// True when `text`, read as JSON, nests arrays and objects at most `maxDepth` deep (brackets
// inside strings do not count). Checked before parsing, so nothing recursive ever sees more.
bool jsonDepthWithin(std::string_view text, int maxDepth = kMaxJsonDepth);

// At most `maxBytes` of `text` for echoing in one log or error line, cut on a UTF-8 character
// boundary with "..." when cut, and control characters shown as '?'.
std::string excerpt(std::string_view text, size_t maxBytes = 80);

}  // namespace bz
