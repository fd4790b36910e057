#pragma once

#include <filesystem>

#include "office/WorkbookReader.h"

namespace corvel::office {

// Reads the first worksheet of a .xls workbook with FreeXL (which reads the
// file by its path). FreeXL gives dates and times as text; they become Date
// cells and fractions of a day like those of a .xlsx book. Throws ECorvelError
// with the reason alone (ReadFirstSheet puts the file's name before it).
TSheet ReadXlsSheet(const std::filesystem::path& file, const TReadLimits& limits);

}  // namespace corvel::office
