#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "office/WorkbookReader.h"

namespace corvel::office {

// FreeXL turns the serial of a date into its day by counting the days one at
// a time, for every date cell of every sheet, as soon as it opens a file: a
// crafted book of dates in the far future would keep it busy for hours. This
// adds those days up from the records of the book's bytes first (the
// compound file's allocation tables followed, its "Workbook" or "Book" stream
// scanned) and refuses a book whose days pass limits.MaxXlsDateDays. Throws
// ECorvelError when the compound file cannot be followed, holds no workbook
// stream, or its dates cost too much.
void CheckXlsForFreeXl(std::string_view fileBytes, const TReadLimits& limits);

// Reads the first worksheet of a .xls workbook with FreeXL (which reads the
// file by its path). FreeXL gives dates and times as text; they become Date
// cells and fractions of a day like those of a .xlsx book. What FreeXL gets
// wrong stays wrong: the 1904 system's day 0 comes as its day 1, and FreeXL
// takes 2100 for a leap year, so 01.03.2100 comes as "2100-02-29" (a Text
// cell) and every later day as the day before it.
// Throws ECorvelError with the reason alone (ReadFirstSheet puts the file's
// name before it).
TSheet ReadXlsSheet(const std::filesystem::path& file, const TReadLimits& limits);

}  // namespace corvel::office
