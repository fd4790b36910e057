#pragma once

#include <string_view>

#include "model/Expected.h"

namespace corvel {

// New text bound for a file: refused, naming the character, when code page
// 1251 cannot hold one of its characters (TextNotInCodePage).
TCheck CheckCp1251Text(std::string_view utf8);

}  // namespace corvel
