/*
 * Turns raw cell contents of a workbook into displayed values, independent of the file format.
 * Numbers become text. 1900-system day serials convert to and from "dd.mm.yyyy" and ISO dates and
 * times, keeping that system's extra 29.02.1900. Number format codes are scanned for date letters,
 * A1 cell addresses are converted both ways, and "_xHHHH_" escapes are decoded to UTF-8.
 * TSheetBuilder grows the sheet's rows and cells as cells arrive and throws once the row, column,
 * cell or text-byte totals pass their limits. The helpers in the anonymous namespace handle ASCII
 * only.
 */
#include "office/CellValues.h"

#include <charconv>
#include <chrono>
#include <cmath>

#include "i18n/Texts.h"
#include "model/Cp1251.h"
#include "model/Errors.h"
#include "model/Format.h"

namespace corvel::office {

namespace {

using namespace std::chrono;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The value of a fixed number of decimal digits at pos, or -1.
int DigitsAt(std::string_view text, std::size_t pos, std::size_t count) {
    if (pos + count > text.size()) return -1;
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (!IsDigit(text[i])) return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code unit of an escape "_xHHHH_" at pos, or -1.
long EscapeAt(const std::string& text, std::size_t pos) {
    if (pos + 7 > text.size() || text[pos] != '_' || text[pos + 1] != 'x' || text[pos + 6] != '_') return -1;
    long unit = 0;
    for (std::size_t i = pos + 2; i < pos + 6; ++i) {
        const int d = HexDigit(text[i]);
        if (d < 0) return -1;
        unit = unit * 16 + d;
    }
    return unit;
}

// Only the text side is lowered, so word must already be lower case.
bool StartsWithIgnoreCase(std::string_view text, std::size_t pos, std::string_view word) {
    if (pos + word.size() > text.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (LowerAscii(text[pos + i]) != word[i]) return false;
    return true;
}

// Skips what a number format shows as it stands or does not show at all: a
// quoted text, a bracketed colour, condition, locale or elapsed time, an
// escaped character ("\x"), a padding ("_x") or a fill ("*x"). Returns the
// position after it, or pos when nothing of that kind starts there.
std::size_t SkipLiteral(std::string_view code, std::size_t pos) {
    // pos must lie inside code. An unclosed quote or bracket runs to the end of the code, and an
    // escape character at the very end skips only itself.
    const char c = code[pos];
    if (c == '"') {
        const std::size_t end = code.find('"', pos + 1);
        return end == std::string_view::npos ? code.size() : end + 1;
    }
    if (c == '[') {
        const std::size_t end = code.find(']', pos + 1);
        return end == std::string_view::npos ? code.size() : end + 1;
    }
    if (c == '\\' || c == '_' || c == '*') return std::min(pos + 2, code.size());
    return pos;
}

}  // namespace

std::string NumberText(double value) {
    if (value == 0) return "0";  // also -0
    char buf[64];
    std::to_chars_result result;
    // A whole number is shown whole: the shortest form of 1000000 alone would
    // be "1e+06". From 10^15 on not every whole number is a double, and the
    // shortest form is the honest one.
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        result = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
    else
        result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

std::optional<std::string> DateTextOfSerial(double serial) {
    if (!std::isfinite(serial)) return std::nullopt;
    constexpr double kSecondsPerDay = 86'400.0;
    // The serial is rounded to whole seconds before the floor. 45000.999999 is about 0.09 s short
    // of midnight, so it becomes 45001 and shows the next day.
    const double day = std::floor(std::round(serial * kSecondsPerDay) / kSecondsPerDay);
    // This also refuses a bare time of day below 1 and anything past 31.12.9999.
    if (!(day >= 1 && day <= kLastDateSerial)) return std::nullopt;
    const int n = static_cast<int>(day);
    // The 1900 system takes 1900 for a leap year: its day 60 is 29.02.1900,
    // and the days before it are counted from 31.12.1899, those after from 30.12.1899.
    if (n == 60) return std::string("29.02.1900");
    // For example, n = 1 counted from 31.12.1899 gives 01.01.1900, and n = 59 gives 28.02.1900. n
    // = 61 counted from 30.12.1899 gives 01.03.1900, leaving day 60 for the extra date.
    const sys_days base = n < 60 ? sys_days{year{1899} / December / 31} : sys_days{year{1899} / December / 30};
    const year_month_day date{base + days{n}};
    // Written by hand rather than with Format: this runs for every date cell.
    const auto d = static_cast<unsigned>(date.day()), m = static_cast<unsigned>(date.month());
    // The year is 1900..9999 here, so four fixed digits are enough.
    const auto y = static_cast<unsigned>(static_cast<int>(date.year()));
    const char text[] = {
        static_cast<char>('0' + d / 10),   static_cast<char>('0' + d % 10),       '.',
        static_cast<char>('0' + m / 10),   static_cast<char>('0' + m % 10),       '.',
        static_cast<char>('0' + y / 1000), static_cast<char>('0' + y / 100 % 10), static_cast<char>('0' + y / 10 % 10),
        static_cast<char>('0' + y % 10)};
    return std::string(text, sizeof text);
}

std::optional<double> SerialOfDate(int yearValue, unsigned monthValue, unsigned dayValue) {
    // This is checked before ok(), because year_month_day knows 29.02.1900 does not exist and
    // would refuse it.
    if (yearValue == 1900 && monthValue == 2 && dayValue == 29) return 60.0;
    const year_month_day date{year{yearValue}, month{monthValue}, day{dayValue}};
    if (!date.ok()) return std::nullopt;
    // For example, 01.03.1900 is 61 days after 30.12.1899 and stays 61, while 01.01.1900 is 2 days
    // after and becomes 1.
    auto n = (sys_days{date} - sys_days{year{1899} / December / 30}).count();
    if (n < 61) n -= 1;  // before 01.03.1900 the system is a day ahead (see DateTextOfSerial)
    return static_cast<double>(n);
}

std::optional<double> DayFractionOfTime(std::string_view text) {
    // DigitsAt at position 3 proves at least five characters before text[2] is read. Hours run
    // 00..23 and minutes 00..59. Seconds may be 60.
    const int h = DigitsAt(text, 0, 2), mi = DigitsAt(text, 3, 2);
    if (h < 0 || mi < 0 || text[2] != ':' || h > 23 || mi > 59) return std::nullopt;
    double seconds = h * 3600.0 + mi * 60.0;
    std::size_t pos = 5;
    // After "HH:MM" only ":SS" may follow, and after that only "." with at least one digit. For
    // example, "12:00:30.5" gives 43230.5 s, about 0.50035 of a day.
    if (pos < text.size()) {
        const int s = DigitsAt(text, pos + 1, 2);
        if (text[pos] != ':' || s < 0 || s > 60) return std::nullopt;
        seconds += s;
        pos += 3;
        if (pos < text.size()) {
            if (text[pos] != '.' || pos + 1 == text.size()) return std::nullopt;
            double scale = 0.1;
            for (++pos; pos < text.size(); ++pos, scale /= 10) {
                if (!IsDigit(text[pos])) return std::nullopt;
                seconds += (text[pos] - '0') * scale;
            }
        }
    }
    return seconds / 86'400.0;
}

std::optional<double> SerialOfIsoDateTime(std::string_view text) {
    // Reading text[4] and text[7] is in bounds, because DigitsAt at position 8 already proved at
    // least ten characters.
    const int y = DigitsAt(text, 0, 4), mo = DigitsAt(text, 5, 2), d = DigitsAt(text, 8, 2);
    if (y < 0 || mo < 0 || d < 0 || text[4] != '-' || text[7] != '-') return std::nullopt;
    auto serial = SerialOfDate(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
    // A date alone returns here, and so does a day that does not exist.
    if (!serial || text.size() == 10) return serial;
    if (text[10] != 'T' && text[10] != ' ') return std::nullopt;
    std::string_view time = text.substr(11);
    // A zone is allowed and ignored: the day is the one written.
    if (time.ends_with('Z')) {
        time.remove_suffix(1);
    } else if (time.size() > 6 && (time[time.size() - 6] == '+' || time[time.size() - 6] == '-')) {
        const std::string_view zone = time.substr(time.size() - 5);
        if (DigitsAt(zone, 0, 2) < 0 || zone[2] != ':' || DigitsAt(zone, 3, 2) < 0) return std::nullopt;
        time.remove_suffix(6);
    }
    const auto fraction = DayFractionOfTime(time);
    if (!fraction) return std::nullopt;
    // The result is the day's serial plus the fraction, so 18:00 adds 0.75.
    return *serial + *fraction;
}

bool IsBuiltInDateFormat(unsigned id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

bool IsDateFormatCode(std::string_view code) {
    char lastTimeLetter = 0;  // 'h' or 's' when the last date or time letter seen was one of those
    for (std::size_t i = 0; i < code.size();) {
        // Quoted text, brackets and escaped characters are passed over, so "[h]" or a quoted "day"
        // never counts as a date.
        if (const std::size_t next = SkipLiteral(code, i); next != i) {
            i = next;
            continue;
        }
        // AM/PM and A/P are stepped over whole, before single letters are looked at, so their "a",
        // "m" and "p" are never read as date letters.
        if (StartsWithIgnoreCase(code, i, "am/pm")) {
            i += 5;
            continue;
        }
        if (StartsWithIgnoreCase(code, i, "a/p")) {
            i += 3;
            continue;
        }
        const char c = LowerAscii(code[i]);
        // A d or y outside the skipped parts settles the answer at once.
        if (c == 'd' || c == 'y') return true;
        if (c == 'h' || c == 's') {
            lastTimeLetter = c;
        } else if (c == 'm') {
            // A run of m's is judged once. It is minutes right after hours, or when the next
            // letter past separators and literals is s. Otherwise it is a month. For example,
            // "mm:ss" looks past ":" to s and reads minutes, while "mm/dd" finds d and returns
            // true.
            std::size_t end = i;
            while (end < code.size() && LowerAscii(code[end]) == 'm') ++end;
            // "m" right after hours or right before seconds is minutes.
            bool minutes = lastTimeLetter == 'h';
            std::size_t j = end;
            while (j < code.size() && !IsAsciiLetter(code[j])) {
                const std::size_t next = SkipLiteral(code, j);
                j = next != j ? next : j + 1;
            }
            if (j < code.size() && LowerAscii(code[j]) == 's') minutes = true;
            if (!minutes) return true;
            // Setting 'm' here ends the hours rule, so a later m-run needs seconds after it to
            // count as minutes.
            lastTimeLetter = 'm';
            i = end;
            continue;
        }
        ++i;
    }
    return false;
}

TCellAddress ParseCellAddress(std::string_view text) {
    TCellAddress address;
    std::size_t i = 0;
    std::uint64_t column = 0;
    // Column and row stop growing at one past their maximum, so a long run of letters or digits
    // cannot overflow and still reports too far. For example, "B7" reads column 2 and row 7, which
    // are stored as 1 and 6.
    for (; i < text.size() && IsAsciiLetter(text[i]); ++i)
        column = std::min<std::uint64_t>(column * 26 + static_cast<unsigned>(LowerAscii(text[i]) - 'a' + 1),
                                         kMaxSheetColumns + 1);
    const std::size_t letters = i;
    std::uint64_t row = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        row = std::min<std::uint64_t>(row * 10 + static_cast<unsigned>(text[i] - '0'), kMaxSheetRows + 1ull);
    // An address is malformed when it has no letters, no digits, anything after the digits, or row
    // 0 as in "A0". When both parts are too far, the column is reported.
    if (letters == 0 || i == letters || i != text.size() || row == 0) return address;
    if (column > kMaxSheetColumns) {
        address.Status = TCellAddress::EStatus::ColumnTooFar;
    } else if (row > kMaxSheetRows) {
        address.Status = TCellAddress::EStatus::RowTooFar;
    } else {
        address.Status = TCellAddress::EStatus::Ok;
        address.Row = static_cast<std::uint32_t>(row - 1);
        address.Column = static_cast<std::uint32_t>(column - 1);
    }
    return address;
}

std::string CellAddressText(std::uint32_t row, std::uint32_t column) {
    std::string letters;
    // Each letter is counted from 1, hence the n - 1. For example, column 27 gives n = 28, so 27 %
    // 26 = 1 writes 'B'. Then n = 27 / 26 = 1 writes 'A', giving "AB".
    for (std::uint64_t n = std::uint64_t{column} + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters + std::to_string(std::uint64_t{row} + 1);
}

std::string ShortQuote(std::string_view text) {
    constexpr std::size_t kMaxCharacters = 40;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // UTF-8 continuation bytes are not counted, so the cut falls just before the lead byte of
        // the 41st character. A text of 40 characters or fewer comes back whole.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // inside a character
        if (characters++ == kMaxCharacters) return std::string(text.substr(0, i)) + "...";
    }
    return std::string(text);
}

void DecodeXmlCharacterEscapes(std::string& text) {
    // Without "_x" there is nothing to decode, and the text is kept without copying.
    if (text.find("_x") == std::string::npos) return;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        long unit = EscapeAt(text, i);
        if (unit < 0) {
            out += text[i++];
            continue;
        }
        i += 7;
        unsigned long cp = static_cast<unsigned long>(unit);
        // For example, "_xD83D__xDE00_" gives 0xF400 + 0x10000 + 0x200 = 0x1F600. An unpaired high
        // or lone low surrogate becomes U+FFFD, and the escape after an unpaired high one is then
        // read on its own.
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // A character beyond the basic plane is written as two escapes.
            const long low = EscapeAt(text, i);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((static_cast<unsigned long>(unit) - 0xD800) << 10) +
                     (static_cast<unsigned long>(low) - 0xDC00);
                i += 7;
            } else {
                cp = 0xFFFD;
            }
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            cp = 0xFFFD;
        }
        // "_x0000_" is dropped and not written as a zero byte.
        if (cp != 0) AppendUtf8(out, static_cast<char32_t>(cp));
    }
    text = std::move(out);
}

void TSheetBuilder::Set(std::uint32_t row, std::uint32_t column, TCell&& cell) {
    // The bounds are checked before the empty-cell return, so even an empty cell beyond the sheet
    // throws.
    if (row >= kMaxSheetRows) throw ECorvelError(Format(texts::kOfficeTooManyRows, {kMaxSheetRows}));
    if (column >= kMaxSheetColumns) throw ECorvelError(Format(texts::kOfficeTooManyColumns, {kMaxSheetColumns}));
    if (cell.Kind == TCell::EKind::Empty) return;
    // Text bytes add up over every Set, including cells later replaced at the same place.
    textBytes_ += cell.Text.size();
    if (textBytes_ > limits_.MaxTextBytes)
        throw ECorvelError(Format(texts::kOfficeTooMuchText, {ByteSizeText(limits_.MaxTextBytes)}));
    auto& rows = sheet_.Rows;
    if (row >= rows.size()) rows.resize(std::size_t{row} + 1);
    auto& cells = rows[row];
    if (column >= cells.size()) {
        // Only newly added positions count, including the empty gaps before the column. Setting
        // column 9 in an empty row adds 10.
        cells_ += std::size_t{column} + 1 - cells.size();
        if (cells_ > limits_.MaxCells) throw ECorvelError(Format(texts::kOfficeTooManyCells, {limits_.MaxCells}));
        // The hint is used only when the hinted row first grows, and the reserve always covers the
        // current column as well.
        if (cells.capacity() == 0 && row == hintRow_) cells.reserve(std::max<std::size_t>(hintCells_, column + 1));
        cells.resize(std::size_t{column} + 1);
    }
    cells[column] = std::move(cell);
}

void TSheetBuilder::ReserveRow(std::uint32_t row, std::size_t cells) {
    hintRow_ = row;
    // The hint is capped at the widest possible row.
    hintCells_ = std::min<std::size_t>(cells, kMaxSheetColumns);
}
}  // namespace corvel::office
