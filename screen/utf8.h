#pragma once

#include <string_view>
#include <vector>

// Decodes UTF-8; every byte that does not start a well-formed sequence
// becomes U+FFFD, so any input decodes.
std::vector<char32_t> decodeUtf8(std::string_view text);
bool isValidUtf8(std::string_view text);
