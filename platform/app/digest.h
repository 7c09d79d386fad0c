#pragma once
#include <string>
#include <string_view>

namespace bz {

// SHA-256 of the bytes of `text`, as 64 lowercase hexadecimal digits (OpenSSL EVP).
std::string sha256Hex(std::string_view text);

}  // namespace bz
