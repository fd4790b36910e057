/*
 * Computes CRC-32 through a 256-entry table that MakeTable builds at compile time, shifting each
 * byte value eight times, lowest bit first.
 */
#include "model/Crc32.h"

#include <array>

namespace corvel {
namespace {

constexpr std::array<std::uint32_t, 256> MakeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kTable = MakeTable();

}  // namespace

std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc) {
    // Inverting on entry and on exit lets a returned value be passed back as crc, so chunks fed in
    // order give the whole text's value.
    crc = ~crc;
    for (char ch : bytes) crc = kTable[(crc ^ static_cast<std::uint8_t>(ch)) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

}  // namespace corvel
