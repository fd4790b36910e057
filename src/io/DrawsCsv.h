#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/DrawRecord.h"

// The semicolon-separated draws file of the import and export: one draw a
// line, code page 1251, lines ended by CR LF, no header. The export writes
// ten fields: number; "date" (quoted, an inner quote doubled); the six
// numbers; E1; E2. The import also reads nine-field lines without a number
// (date; six numbers; E1; E2), which get the number after the archive's count.
namespace corvel {

// Splits one line into its fields: blanks and control characters before a
// field are skipped; a field that starts with a quote runs to its closing
// quote (two quotes inside stand for one); any other field ends at ';' or at a
// character of code 32 or less, so an unquoted blank also ends it; after a
// field, blanks and one ';' with the blanks after it are consumed; a ';' that
// ends the line adds one empty field.
std::vector<std::string> SplitDrawsCsvLine(std::string_view line);

// The ten-field line of a draw (UTF-8, without its line end), numbers in the
// order stored.
std::string DrawsCsvLine(const TDrawRec& rec);
// The file's bytes for the draws numbered from..to (both included), oldest
// first: code page 1251, every line ended by CR LF.
std::string DrawsCsvText(const TDrawsArray& draws, std::int64_t from, std::int64_t to);

inline constexpr std::size_t kRefusedLinesShown = 10;
// A draws file larger than this is no draws file (some 25 million draws).
inline constexpr std::uint64_t kMaxDrawsFileBytes = std::uint64_t{1} << 30;

// What an import found in a file.
struct TDrawsImport {
    TDrawsArray Added;                       // new draws, by draw number
    std::int64_t Present = 0;                // skipped: the number is in the archive or earlier in the file
    std::int64_t Refused = 0;                // skipped: see ParseDrawsCsv
    std::vector<std::int64_t> FirstRefused;  // their line numbers from 1, at most kRefusedLinesShown
};

// The draws of a file's text (code page 1251) that the archive does not hold
// yet. A line is refused when it has neither 9 nor 10 fields, its draw number
// is not positive, a main number lies outside 1..48 or repeats in the draw,
// or an extra number lies outside 0..48 (0: none). Numbers that do not parse
// read as 0. A nine-field line's number is the archive's count plus the draws
// taken before it, plus one. Empty lines are skipped without a word.
TDrawsImport ParseDrawsCsv(std::string_view cp1251, const TDrawsArray& archive);

}  // namespace corvel
