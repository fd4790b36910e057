#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The parts of a .xlsx package around its sheets and styles: the workbook
// with the sheets' names, the relationships that tie the parts together, the
// content types and the document properties; and the start of a worksheet,
// whose used range is rewritten once the sheet is complete.
namespace corvel::office::xml {

struct TPackagePart {
    std::string Name;
    std::string Xml;
};

// The parts of a workbook whose sheets are xl/worksheets/sheet1.xml, ... in
// the order of their names, with its styles in xl/styles.xml; `now` is the
// time it is made, as "YYYY-MM-DDThh:mm:ssZ".
std::vector<TPackagePart> PackageParts(const std::vector<std::string>& sheetNames, std::string_view now);

// A worksheet's XML up to its used range (columns and rows are 0-based), of
// the same length whatever the range.
std::string WorksheetHead(std::uint32_t lastColumn, std::uint32_t lastRow);

}  // namespace corvel::office::xml
