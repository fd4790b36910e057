/*
 * Writes cell text and numbers as SpreadsheetML bytes into buffers the caller has sized, and
 * builds the workbook's style sheet. PutText escapes the characters XML reserves and any text that
 * looks like the spreadsheet's own _xHHHH_ escape, replaces malformed UTF-8 and non-characters
 * with U+FFFD, and cuts the text at kMaxCellUnits UTF-16 units without splitting a character.
 * TStyleSheet collects distinct cell styles, with the default at index 0. The index Add returns
 * becomes a cell's s attribute, and Xml later derives the font and fill tables from the same list.
 */
#include "office/SheetXml.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace corvel::office::xml {
namespace {

// Bytes copied as they are: printable ASCII but the ones XML or the
// spreadsheet's own escapes give a meaning, and tab and line feed.
constexpr std::array<bool, 256> PlainBytes() {
    // Bytes 0x20 to 0x7F are plain except the five that need escaping. Tab and line feed are plain
    // too, while every other control byte, carriage return included, gets an _xHHHH_ escape. Bytes
    // from 0x80 up go through the UTF-8 check.
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) plain[static_cast<std::size_t>(c)] = true;
    for (char c : {'&', '<', '>', '"', '_'}) plain[static_cast<unsigned char>(c)] = false;
    plain['\t'] = plain['\n'] = true;
    return plain;
}
constexpr std::array<bool, 256> kPlain = PlainBytes();

constexpr char kHex[] = "0123456789ABCDEF";

bool IsHex(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Whether "_xHHHH_" starts at s[0].
bool LooksLikeEscape(const unsigned char* s, std::size_t n) {
    // The caller has already found '_' at s[0]; the n >= 7 test keeps the reads inside the text.
    // For example, "_x0041_" matches.
    return n >= 7 && s[1] == 'x' && IsHex(s[2]) && IsHex(s[3]) && IsHex(s[4]) && IsHex(s[5]) && s[6] == '_';
}

bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at s[0] (a byte of 0x80 or
// more), or 0.
std::size_t SequenceLength(const unsigned char* s, std::size_t n) {
    const unsigned char c = s[0];
    if (c >= 0xC2 && c <= 0xDF) return n >= 2 && Continuation(s[1]) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (n < 3 || !Continuation(s[1]) || !Continuation(s[2])) return 0;
        if (c == 0xE0 && s[1] < 0xA0) return 0;   // overlong
        if (c == 0xED && s[1] >= 0xA0) return 0;  // a surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (n < 4 || !Continuation(s[1]) || !Continuation(s[2]) || !Continuation(s[3])) return 0;
        if (c == 0xF0 && s[1] < 0x90) return 0;   // overlong
        if (c == 0xF4 && s[1] >= 0x90) return 0;  // past U+10FFFF
        return 4;
    }
    return 0;
}

}  // namespace

char* PutUnsigned(char* out, std::uint64_t value) {
    // Twenty digits are enough for the largest 64-bit value. The do-while makes a value of 0 come
    // out as "0". Nothing is terminated, and up to 20 bytes of room are needed.
    char digits[20];
    char* p = digits + sizeof digits;
    do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    const auto count = static_cast<std::size_t>(digits + sizeof digits - p);
    std::memcpy(out, p, count);
    return out + count;
}

char* PutText(char* out, std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    // `units` counts UTF-16 code units: one for each ASCII or escaped byte and each 1- to 3-byte
    // character or replacement, two for each 4-byte character. `stop` keeps a plain run from
    // passing the limit.
    std::size_t i = 0, units = 0;
    while (i < n) {
        const std::size_t start = i;
        const std::size_t stop = std::min(n, start + (kMaxCellUnits - units));
        while (i < stop && kPlain[s[i]]) ++i;
        std::memcpy(out, s + start, i - start);
        out += i - start;
        units += i - start;
        if (i == n || units == kMaxCellUnits) break;
        const unsigned char c = s[i];
        if (c < 0x80) {
            switch (c) {
                case '&':
                    out = Put(out, "&amp;");
                    break;
                case '<':
                    out = Put(out, "&lt;");
                    break;
                case '>':
                    out = Put(out, "&gt;");
                    break;
                case '"':
                    out = Put(out, "&quot;");
                    break;
                case '_':
                    // The underscore is escaped only when an escape follows it. So "_x0041_"
                    // becomes "_x005F_x0041_" and still reads as the literal text, while a lone
                    // "_" stays as it is.
                    out = Put(out, LooksLikeEscape(s + i, n - i) ? std::string_view("_x005F_") : "_");
                    break;
                default:  // a control character
                    // For example, byte 0x01 becomes "_x0001_".
                    out = Put(out, "_x00");
                    *out++ = kHex[c >> 4];
                    *out++ = kHex[c & 15];
                    *out++ = '_';
            }
            ++i;
            ++units;
            continue;
        }
        const std::size_t length = SequenceLength(s + i, n - i);
        const std::size_t needed = length == 4 ? 2 : 1;
        // A 4-byte character that would pass the limit is left out whole, not split.
        if (units + needed > kMaxCellUnits) break;
        // U+FFFE and U+FFFF are no characters of XML either.
        if (length == 0 || (length == 3 && c == 0xEF && s[i + 1] == 0xBF && s[i + 2] >= 0xBE)) {
            out = Put(out, "\xEF\xBF\xBD");
            // A malformed byte is consumed alone and the scan goes on at the next byte. U+FFFE and
            // U+FFFF (EF BF BE and EF BF BF) are replaced as whole sequences.
            i += length == 0 ? 1 : length;
        } else {
            std::memcpy(out, s + i, length);
            out += length;
            i += length;
        }
        units += needed;
    }
    return out;
}

std::string Escaped(std::string_view text) {
    // The string starts at the worst-case size and is then shrunk to what PutText wrote.
    std::string out(MaxTextBytes(text.size()), '\0');
    out.resize(static_cast<std::size_t>(PutText(out.data(), text) - out.data()));
    return out;
}

std::string ColumnWidthText(double characters) {
    // NaN and widths of 0 or less all come out as "0".
    if (!(characters > 0)) return "0";
    // Widths are kept as characters of the default font's digits (7 pixels)
    // with 5 pixels of padding, which the shown width leaves out.
    constexpr double kDigit = 7, kPadding = 5;
    // For 10 characters: floor(70 + 0.5) + 5 = 75 pixels, and floor(75 / 7 × 256) / 256 = 2742 /
    // 256 = 10.7109375. For 0.5 characters: floor(0.5 × 12 + 0.5) = 6 pixels, which gives 219 /
    // 256 = 0.85546875. The result is always cut down to a multiple of 1/256.
    const double pixels = characters < 1 ? std::floor(characters * (kDigit + kPadding) + 0.5)
                                         : std::floor(characters * kDigit + 0.5) + kPadding;
    const double width = std::floor(pixels / kDigit * 256) / 256;
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, width);
    return std::string(text, result.ptr);
}

// Style 0 is the default style, so Add of a default style returns 0.
TStyleSheet::TStyleSheet() { styles_.push_back(TCellStyle{}); }

unsigned TStyleSheet::Add(const TCellStyle& style) {
    // The search is linear, so an identical style returns its existing index and no entry appears
    // twice.
    const auto found = std::find(styles_.begin(), styles_.end(), style);
    if (found != styles_.end()) return static_cast<unsigned>(found - styles_.begin());
    styles_.push_back(style);
    return static_cast<unsigned>(styles_.size() - 1);
}

std::string TStyleSheet::Xml() const {
    struct TFont {
        int Size;
        bool Bold, Italic;
        bool operator==(const TFont&) const = default;
    };
    std::vector<TFont> fonts;
    std::vector<std::uint32_t> fills;
    auto indexOf = [](auto& list, const auto& item) {
        const auto found = std::find(list.begin(), list.end(), item);
        if (found != list.end()) return static_cast<std::size_t>(found - list.begin());
        list.push_back(item);
        return list.size() - 1;
    };
    std::vector<std::pair<std::size_t, std::size_t>> ids;  // font and fill of each style
    for (const TCellStyle& s : styles_) {
        const std::size_t font = indexOf(fonts, TFont{s.FontSize, s.Bold, s.Italic});
        // Fill ids 0 (none) and 1 (gray125) are written ahead of the colours, so colours start at
        // 2. A Fill of 0xFFFFFFFF means no fill.
        const std::size_t fill = s.Fill == 0xFFFFFFFFu ? 0 : 2 + indexOf(fills, s.Fill);
        ids.emplace_back(font, fill);
    }

    std::string x =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    x += "<fonts count=\"" + std::to_string(fonts.size()) + "\">";
    for (const TFont& f : fonts) {
        x += "<font>";
        if (f.Bold) x += "<b/>";
        if (f.Italic) x += "<i/>";
        x += "<sz val=\"" + std::to_string(f.Size) + "\"/><name val=\"Calibri\"/><family val=\"2\"/></font>";
    }
    x += "</fonts><fills count=\"" + std::to_string(2 + fills.size()) +
         "\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>";
    for (std::uint32_t rgb : fills) {
        char argb[9] = "FF";
        // An opaque alpha "FF" is followed by the colour's six hex digits, high digit first:
        // 0x12AB34 gives "FF12AB34".
        for (int k = 0; k < 6; ++k) argb[2 + k] = kHex[(rgb >> (20 - 4 * k)) & 15];
        x += "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"" + std::string(argb, 8) +
             "\"/><bgColor indexed=\"64\"/></patternFill></fill>";
    }
    // borderId below is the EBorder value cast to int, so the order written here (none, thin,
    // medium) has to match the enum's values.
    x += "</fills><borders count=\"3\"><border><left/><right/><top/><bottom/><diagonal/></border>";
    for (const char* weight : {"thin", "medium"}) {
        x += "<border>";
        for (const char* side : {"left", "right", "top", "bottom"})
            x += std::string("<") + side + " style=\"" + weight + "\"><color auto=\"1\"/></" + side + ">";
        x += "<diagonal/></border>";
    }
    x += "</borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
         "</cellStyleXfs><cellXfs count=\"" +
         std::to_string(styles_.size()) + "\">";
    for (std::size_t i = 0; i < styles_.size(); ++i) {
        const TCellStyle& s = styles_[i];
        const bool aligned = s.Horizontal != EHorizontal::None || s.VerticalCentre || s.Wrap;
        x += "<xf numFmtId=\"0\" fontId=\"" + std::to_string(ids[i].first) + "\" fillId=\"" +
             std::to_string(ids[i].second) + "\" borderId=\"" + std::to_string(static_cast<int>(s.Border)) +
             "\" xfId=\"0\"";
        // Every style except the default marks its font as applied. The alignment element is
        // written only when an alignment, vertical centring or wrapping is set.
        if (i != 0) x += " applyFont=\"1\"";
        if (ids[i].second != 0) x += " applyFill=\"1\"";
        if (s.Border != EBorder::None) x += " applyBorder=\"1\"";
        if (!aligned) {
            x += "/>";
            continue;
        }
        x += " applyAlignment=\"1\"><alignment";
        if (s.Horizontal != EHorizontal::None)
            x += s.Horizontal == EHorizontal::Left    ? " horizontal=\"left\""
                 : s.Horizontal == EHorizontal::Right ? " horizontal=\"right\""
                                                      : " horizontal=\"center\"";
        if (s.VerticalCentre) x += " vertical=\"center\"";
        if (s.Wrap) x += " wrapText=\"1\"";
        x += "/></xf>";
    }
    x += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
         "<dxfs count=\"0\"/><tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium9\" "
         "defaultPivotStyle=\"PivotStyleLight16\"/></styleSheet>";
    return x;
}

}  // namespace corvel::office::xml
