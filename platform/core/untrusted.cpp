/*
 * Reads a regular file under a size limit, checks how deeply JSON text nests, and shortens text
 * without cutting a UTF-8 character. The three functions do not depend on each other; excerpt()
 * relies on utf8Length() to tell whole characters from stray bytes.
 */
#include "platform/core/untrusted.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace bz {

// out is left alone until the type and size checks pass, but after a later failure it can hold
// part of the file. why may be null and is written only on failure.
ReadResult readBounded(const std::string& path, std::string& out, const ReadLimits& limits, std::string* why) {
  auto fail = [&](ReadResult r, const std::string& msg) {
    if (why) *why = msg;
    return r;
  };
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
  int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (!limits.followLinks) flags |= O_NOFOLLOW;
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    // Saved at once, since later calls may change errno.
    const int e = errno;
    if (e == ENOENT) return fail(ReadResult::Missing, "does not exist");
    if (e == ELOOP) return fail(ReadResult::NotAFile, "is a link, not a file");
    return fail(ReadResult::Failed, std::string("cannot be opened: ") + std::strerror(e));
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  // Asks about the open descriptor, not the path, so the answer describes the very file that is
  // read even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0) return fail(ReadResult::Failed, std::string("cannot be examined: ") + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return fail(ReadResult::NotAFile, S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file");
  if (uint64_t(st.st_size) > limits.maxBytes)
    return fail(ReadResult::TooLarge, "is " + std::to_string(st.st_size) + " bytes, over the limit of " + std::to_string(limits.maxBytes));
  out.clear();
  out.reserve(size_t(st.st_size));
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(ReadResult::Failed, std::string("cannot be read: ") + std::strerror(errno));
    }
    if (n == 0) break;
    // The file may grow while it is read; the limit holds all the same.
    if (out.size() + size_t(n) > limits.maxBytes)
      return fail(ReadResult::TooLarge, "grew over the limit of " + std::to_string(limits.maxBytes) + " bytes");
    out.append(buf, size_t(n));
  }
  return ReadResult::Ok;
}

// Counts brackets outside strings and says nothing about whether the text is valid JSON. "[[1]]"
// reaches depth 2, so it passes with maxDepth 2 and fails with 1.
bool jsonDepthWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the escaped character, so an escaped quote does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

namespace {
// Length of the valid UTF-8 sequence starting at s[i], 0 when it is not one.
size_t utf8Length(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  size_t n;
  // Smallest code point that needs n bytes; anything lower is an overlong form and is refused
  // below.
  unsigned min;
  if (c < 0x80) return 1;
  if (c >= 0xc2 && c <= 0xdf) n = 2, min = 0x80;
  else if (c >= 0xe0 && c <= 0xef) n = 3, min = 0x800;
  else if (c >= 0xf0 && c <= 0xf4) n = 4, min = 0x10000;
  else return 0;
  if (i + n > s.size()) return 0;
  // Keeps the payload bits of the first byte. For E2 82 AC, n is 3 and the mask 0x0f, so cp goes
  // from 0x2 to 0x82 to 0x20ac.
  unsigned cp = c & (0xff >> (n + 1));
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xc0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3f);
  }
  if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
  return n;
}
}  // namespace

std::string excerpt(std::string_view text, size_t maxBytes) {
  std::string out;
  out.reserve(std::min(text.size(), maxBytes) + 3);
  for (size_t i = 0; i < text.size();) {
    const size_t n = utf8Length(text, i);
    const size_t take = n ? n : 1;
    // A character that would cross the limit is left out whole. The dots come on top of the limit:
    // "abcdef" with maxBytes 4 gives "abcd...".
    if (out.size() + take > maxBytes) {
      out += "...";
      return out;
    }
    // An invalid byte or an ASCII control character, line breaks included, becomes one '?'.
    if (n == 0 || (n == 1 && (static_cast<unsigned char>(text[i]) < 0x20 || text[i] == 0x7f))) out += '?';
    else out.append(text.substr(i, n));
    i += take;
  }
  return out;
}

}  // namespace bz
