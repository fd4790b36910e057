/*
 * Converts between code page 1251 bytes and UTF-8. Decoding passes bytes below 0x80 through and
 * maps each higher byte through kHigh. Encoding walks the UTF-8 with ForEachCodePoint and looks
 * each code point up in that same table. Cp1251DataText first makes every line end CR LF and then
 * encodes. CharOutsideCp1251 uses the same walk to find the first character that encoding would
 * turn into '?'.
 */
#include "model/Cp1251.h"

#include <array>
#include <cstdint>
#include <optional>

namespace corvel {
namespace {

// Unicode code points of the bytes 0x80..0xFF.
constexpr std::array<char16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98 (0x98 unassigned: U+0098)
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

// The byte of a code point; nothing for one the code page cannot hold.
std::optional<char> EncodeCodePoint(char32_t cp) {
    // A linear search of the 128 entries gives the byte as 0x80 plus the matching index, so the
    // U+0098 entry maps back to byte 0x98.
    if (cp < 0x80) return static_cast<char>(cp);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == cp) return static_cast<char>(0x80 + i);
    return std::nullopt;
}

// Walks the UTF-8 text: visit(code point or nullopt for a malformed byte,
// the bytes it took) for every character; stops when visit answers false.
template <class Visit>
void ForEachCodePoint(std::string_view utf8, Visit visit) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto b = static_cast<std::uint8_t>(utf8[i]);
        // The lead byte gives the count of continuation bytes: 0xxxxxxx none, 110xxxxx one,
        // 1110xxxx two, 11110xxx three. A stray continuation byte or 11111xxx gives -1.
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        // A bad lead byte, or a sequence cut off by the end of the text, is visited as one
        // malformed byte, and the walk moves on by one byte.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= utf8.size()) {
            if (!visit(std::optional<char32_t>(), utf8.substr(i, 1))) return;
            ++i;
            continue;
        }
        // 0x3F >> extra keeps only the lead byte's payload bits. For example, bytes D0 96 give
        // 0x10, then (0x10 << 6) | 0x16 = 0x416.
        char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto c = static_cast<std::uint8_t>(utf8[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        // Only the lead byte is consumed, so the byte that broke the sequence is read again on its
        // own.
        if (!ok) {
            if (!visit(std::optional<char32_t>(), utf8.substr(i, 1))) return;
            ++i;
            continue;
        }
        const std::size_t size = static_cast<std::size_t>(extra) + 1;
        if (!visit(std::optional<char32_t>(cp), utf8.substr(i, size))) return;
        i += size;
    }
}

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Cp1251ToUtf8(std::string_view cp1251) {
    std::string out;
    out.reserve(cp1251.size() * 2);
    for (char ch : cp1251) {
        auto b = static_cast<std::uint8_t>(ch);
        if (b < 0x80) {
            out += ch;
        } else {
            AppendUtf8(out, kHigh[b - 0x80]);
        }
    }
    return out;
}

std::string Utf8ToCp1251(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    ForEachCodePoint(utf8, [&](std::optional<char32_t> cp, std::string_view) {
        const std::optional<char> byte = cp ? EncodeCodePoint(*cp) : std::nullopt;
        // Each malformed byte becomes one '?', and so does each unencodable character, however
        // many bytes it took.
        out += byte ? *byte : '?';
        return true;
    });
    return out;
}

std::string Cp1251DataText(std::string_view utf8) {
    std::string lines;
    lines.reserve(utf8.size() + utf8.size() / 16);
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c == '\r' || c == '\n') {
            lines += "\r\n";
            // CR LF counts as one line end, so "a\r\nb" stays as it is while "a\rb" and "a\nb"
            // both become "a\r\nb". This can run before encoding because UTF-8 never uses bytes
            // 0x0A or 0x0D inside a multi-byte character.
            if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
        } else {
            lines += c;
        }
    }
    return Utf8ToCp1251(lines);
}

std::optional<std::string> CharOutsideCp1251(std::string_view utf8) {
    std::optional<std::string> found;
    ForEachCodePoint(utf8, [&](std::optional<char32_t> cp, std::string_view bytes) {
        if (cp && EncodeCodePoint(*cp)) return true;
        // The walk stops at the first offender. A well-formed character is returned as its own
        // bytes, and a malformed byte as U+FFFD in UTF-8.
        found = cp ? std::string(bytes) : std::string("\xEF\xBF\xBD");
        return false;
    });
    return found;
}

}  // namespace corvel
