#pragma once

#include <cstdint>
#include <string_view>

namespace corvel {

// The standard IEEE 802.3 CRC-32 (as zlib and the update files use it).
std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc = 0);

}  // namespace corvel
