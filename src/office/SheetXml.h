#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// The small pieces of SpreadsheetML the sheet writer puts together, written
// straight into a buffer the caller has made large enough: texts escaped for
// XML, numbers in decimal, and the workbook's style sheet made of the styles
// its cells actually use.
namespace corvel::office::xml {

// The most UTF-16 units a cell holds; a longer text is cut there.
inline constexpr std::size_t kMaxCellUnits = 32'767;

// The bytes PutText may write for a text of `bytes` bytes: it reads at most
// 3 bytes per unit it keeps, and writes at most 7 bytes per byte read.
constexpr std::size_t MaxTextBytes(std::size_t bytes) {
    const std::size_t read = bytes < 3 * kMaxCellUnits + 3 ? bytes : 3 * kMaxCellUnits + 3;
    return 7 * read;
}

inline char* Put(char* out, std::string_view s) {
    std::memcpy(out, s.data(), s.size());
    return out + s.size();
}

// The decimal digits of the value.
char* PutUnsigned(char* out, std::uint64_t value);

// The text as element content or attribute value: & < > " escaped; the
// characters XML cannot hold (controls but tab and line feed, and carriage
// return, which a reader would turn into a line feed) as _xHHHH_, and a "_"
// that would read as the start of such an escape as _x005F_, as spreadsheets
// do; bytes that are not UTF-8 as U+FFFD. At most kMaxCellUnits UTF-16 units
// are kept.
char* PutText(char* out, std::string_view text);
std::string Escaped(std::string_view text);

// Whether the text must be kept with its blanks: it starts or ends with one.
inline bool KeepsSpaces(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    return !text.empty() && (blank(text.front()) || blank(text.back()));
}

// When the text reads as a whole or decimal number the sheet may hold as one
// without changing what is shown (an optional minus, digits without a
// leading zero or a single 0, an optional "." or "," and digits, 15 digits at
// most), writes it as the value of a cell, with "," made ".", and returns the
// end; else returns nullptr, having written up to 17 bytes of no use.
inline char* PutNumber(char* out, std::string_view t) {
    const std::size_t n = t.size();
    if (n == 0 || n > 17) return nullptr;
    const std::size_t first = t[0] == '-' ? 1 : 0;
    // No leading zero: "0" and "0.5" are numbers, "012" stays a text.
    if (first == n || (t[first] == '0' && first + 1 < n && t[first + 1] >= '0' && t[first + 1] <= '9')) return nullptr;
    if (first) *out++ = '-';
    std::size_t digits = 0;
    bool separator = false;
    for (std::size_t k = first; k < n; ++k) {
        const char c = t[k];
        if (static_cast<unsigned char>(c - '0') < 10) {
            ++digits;
            *out++ = c;
        } else if ((c == '.' || c == ',') && !separator && k > first && k + 1 < n) {
            separator = true;
            *out++ = '.';
        } else {
            return nullptr;
        }
    }
    return digits <= 15 ? out : nullptr;
}

// A column width in characters as the sheet stores it: the characters plus
// the padding of a cell, in steps of 1/256 of a character.
std::string ColumnWidthText(double characters);

enum class EHorizontal : std::uint8_t { None, Left, Right, Centre };
enum class EBorder : std::uint8_t { None, Thin, Medium };

struct TCellStyle {
    int FontSize = 11;
    bool Bold = false;
    bool Italic = false;
    std::uint32_t Fill = 0xFFFFFFFFu;  // 0xRRGGBB; 0xFFFFFFFF: none
    EBorder Border = EBorder::None;
    EHorizontal Horizontal = EHorizontal::None;
    bool VerticalCentre = false;
    bool Wrap = false;
    bool operator==(const TCellStyle&) const = default;
};

// The cell styles of a workbook: each distinct one is registered once and
// referred to by its index; index 0 is the plain style of cells that name
// none.
class TStyleSheet {
  public:
    TStyleSheet();
    unsigned Add(const TCellStyle& style);
    // styles.xml: the fonts, fills and borders the registered styles use.
    std::string Xml() const;

  private:
    std::vector<TCellStyle> styles_;
};

}  // namespace corvel::office::xml
