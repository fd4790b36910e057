#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/DrawRecord.h"
#include "office/WorkbookReader.h"

// The lottery operator's archive workbook: its first sheet has a header row,
// then one draw a row, newest first - column A the draw number, B the date
// (as the sheet shows it), C the result text: six numbers, a '+', the two
// extra numbers ("3, 15, 22, 31, 40, 47 + 5, 12").
namespace corvel {

// The draw an empty archive downloads from.
inline constexpr int kFirstDownloadedDraw = 9376;

// Reads a result text into the record's numbers: split at the first '+', the
// main part must hold exactly six words and the extra part at least one
// (blanks, ',' and ';' separate words); the extras are its first two words
// (a missing one is 0). False, with the numbers left at 0, otherwise or when a
// main number lies outside 1..48 or repeats, or an extra outside 0..48.
bool ReadResultText(std::string_view text, TDrawRec& rec);

struct TOperatorDraws {
    TDrawsArray Draws;                  // oldest first
    std::vector<std::int64_t> Refused;  // sheet rows (from 1) whose result is no draw
};

// The draws of the sheet numbered `first` or later, from row 2 on; a row whose
// result text is no draw is left out and named.
TOperatorDraws OperatorSheetDraws(const office::TSheet& sheet, int first);

}  // namespace corvel
