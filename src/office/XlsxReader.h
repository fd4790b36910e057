#pragma once

#include <string_view>

#include "office/WorkbookReader.h"

namespace corvel::office {

// Reads the first worksheet of a .xlsx workbook held in memory. The book is
// found as a package: the package's relationships name the workbook part
// (xl/workbook.xml when it has none), the workbook's relationships its
// worksheets, shared strings and styles. Throws ECorvelError with the reason
// alone (ReadFirstSheet puts the file's name before it).
TSheet ReadXlsxSheet(std::string_view bytes, const TReadLimits& limits);

}  // namespace corvel::office
