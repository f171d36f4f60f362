// Texts are strings of single bytes in code page 437, compared as unsigned codes.
#pragma once

#include <cstddef>
#include <string>

using Text = std::string;

// The longest text the program holds; longer input is cut to this length.
constexpr std::size_t kMaxTextLength = 32767;
