#pragma once

#include <cstddef>
#include <string>

namespace fernwick {

// Enough to recognise a token; a path is allowed far more.
constexpr std::size_t kTokenQuoteLimit = 40;
constexpr std::size_t kPathQuoteLimit = 1024;

// Text taken from a file or a file name, made safe to show in a message and
// to print on a terminal: in double quotes, with control characters (C0, DEL
// and C1) and bytes that are not valid UTF-8 written as \xNN, and cut after
// about limit characters (then "..." follows the closing quote).
std::string quoted(const std::string& text, std::size_t limit = kTokenQuoteLimit);

}  // namespace fernwick
