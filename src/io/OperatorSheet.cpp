/*
 * Reads draws from the operator's archive sheet. OperatorSheetDraws walks the rows after the
 * header. It takes column A through DrawNumber, column B as the date text and column C through
 * ReadResultText, which splits the text with Words and parses each word with Integer. Rows before
 * `first` or without a positive number are skipped silently, and rows whose result fails are
 * listed by sheet row. The kept draws are sorted oldest first, with duplicate numbers dropped.
 */
#include "io/OperatorSheet.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "model/TextUtil.h"

namespace corvel {
namespace {

// Splits at ',', ';' and any byte of code 32 or less. A run of separators gives no empty word, so
// "3,, 15" yields two words, and bytes above 127 count as word characters.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    auto separator = [](char c) { return c == ',' || c == ';' || static_cast<unsigned char>(c) <= 32; };
    while (i < text.size()) {
        while (i < text.size() && separator(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !separator(text[i])) ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// A whole decimal integer; anything else is `fallback`.
std::int64_t Integer(std::string_view word, std::int64_t fallback) {
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    // A parse error and trailing characters both give the fallback, so "15x" and "" are not
    // numbers.
    return ec == std::errc() && end == word.data() + word.size() ? v : fallback;
}

// Column A as a draw number: a number cell's value, or a text that is one.
std::int64_t DrawNumber(const office::TCell& cell) {
    if (cell.Kind == office::TCell::EKind::Number) {
        const double v = cell.Number;
        // A number cell that is not finite or lies outside the 32-bit range gives 0, which the
        // caller skips; otherwise the value is truncated, so 9376.7 becomes 9376.
        if (!std::isfinite(v) || v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max())
            return 0;
        return static_cast<std::int64_t>(std::trunc(v));
    }
    return Integer(Trim(cell.Text), 0);
}

const office::TCell& CellAt(const std::vector<office::TCell>& row, std::size_t column) {
    // A short row's missing columns all read as one shared static empty cell, so the returned
    // reference stays valid after the call.
    static const office::TCell kEmpty;
    return column < row.size() ? row[column] : kEmpty;
}

}  // namespace

bool ReadResultText(std::string_view text, TDrawRec& rec) {
    rec.Numbers = {};
    rec.Extra = {};
    const std::size_t plus = text.find('+');
    if (plus == std::string_view::npos) return false;
    const auto main = Words(text.substr(0, plus));
    const auto extra = Words(text.substr(plus + 1));
    if (main.size() != static_cast<std::size_t>(kNumbersPerDraw) || extra.empty()) return false;
    // Parsing goes into a copy so that rec changes only when every number passes; on failure rec
    // keeps the numbers zeroed above.
    TDrawRec read = rec;
    std::uint64_t seen = 0;
    for (std::size_t k = 0; k < main.size(); ++k) {
        const std::int64_t v = Integer(main[k], -1);
        // The 64-bit mask catches repeats, since 1..48 fit in it. An unparsable word reads as -1
        // and fails the range test.
        if (v < kMinNumber || v > kMaxNumber || (seen >> v & 1)) return false;
        seen |= std::uint64_t{1} << v;
        read.Numbers[k] = static_cast<std::uint8_t>(v);
    }
    for (std::size_t k = 0; k < read.Extra.size(); ++k) {
        // Words after the second extra are ignored, and a missing second extra is 0, so "+ 5"
        // gives extras 5 and 0.
        const std::int64_t v = k < extra.size() ? Integer(extra[k], -1) : 0;
        if (v < 0 || v > kMaxNumber) return false;
        read.Extra[k] = static_cast<std::uint8_t>(v);
    }
    rec = read;
    return true;
}

TOperatorDraws OperatorSheetDraws(const office::TSheet& sheet, int first) {
    TOperatorDraws result;
    // Row 0 is the header. A refused row is reported as r + 1, its sheet row counted from 1.
    for (std::size_t r = 1; r < sheet.Rows.size(); ++r) {
        const auto& row = sheet.Rows[r];
        const std::int64_t number = DrawNumber(CellAt(row, 0));
        if (number < first || number <= 0) continue;
        TDrawRec rec;
        rec.Number = static_cast<std::int32_t>(number);
        rec.SetDateText(CellAt(row, 1).Text);
        if (!ReadResultText(CellAt(row, 2).Text, rec)) {
            result.Refused.push_back(static_cast<std::int64_t>(r) + 1);
            continue;
        }
        result.Draws.push_back(rec);
    }
    // The sheet lists the newest first; the archive keeps the oldest first. A
    // number listed twice counts once.
    std::stable_sort(result.Draws.begin(), result.Draws.end(),
                     [](const TDrawRec& a, const TDrawRec& b) { return a.Number < b.Number; });
    // After the stable sort, equal numbers stay in sheet order, so unique keeps the row nearest
    // the top of the sheet.
    result.Draws.erase(std::unique(result.Draws.begin(), result.Draws.end(),
                                   [](const TDrawRec& a, const TDrawRec& b) { return a.Number == b.Number; }),
                       result.Draws.end());
    return result;
}

}  // namespace corvel
