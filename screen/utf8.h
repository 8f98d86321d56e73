// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Decodes UTF-8; every byte that does not start a well-formed sequence
// becomes U+FFFD, so any input decodes.
std::vector<char32_t> decodeUtf8(std::string_view text);
bool isValidUtf8(std::string_view text);

// One character as UTF-8.
std::string encodeUtf8(char32_t c);

// Text as a message may show it: in single quotes, with control characters,
// backslashes, quotes and bytes that are not UTF-8 written as escapes, so
// that no text can break the message's line or drive the terminal.
std::string quotedForMessage(std::string_view text);
