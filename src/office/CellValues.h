#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "office/WorkbookReader.h"

// The pieces of reading a workbook that do not depend on its format: the
// displayed text of numbers and dates, which number formats show dates, cell
// addresses, and the sheet being filled within the limits.
namespace corvel::office {

inline constexpr std::uint32_t kMaxSheetRows = 1'048'576;
inline constexpr std::uint32_t kMaxSheetColumns = 16'384;

// The serial of 01.01.1904, the day 0 of the 1904 date system, in the 1900
// system: adding it turns a 1904 serial into a 1900 one.
inline constexpr double k1904SerialOffset = 1462;

// The largest day serial that still is a date with a four-digit year: 31.12.9999.
inline constexpr double kLastDateSerial = 2'958'465;

// The displayed text of a number (see TCell::EKind::Number).
std::string NumberText(double value);

// The day of a serial of the 1900 date system as "dd.mm.yyyy", the time of day
// dropped. The serial is first rounded to the second, as the sheet programs
// show times, so a time less than half a second before midnight counts as that
// midnight (a computation often leaves one a hair short). Nothing for a
// serial that is no day of 01.01.1900..31.12.9999 (below 1 - a bare time of
// day - or not finite).
std::optional<std::string> DateTextOfSerial(double serial);

// The 1900-system serial of a calendar day (29.02.1900 gives 60, as the
// system counts that day); nothing for a day that does not exist.
std::optional<double> SerialOfDate(int year, unsigned month, unsigned day);

// The serial of an ISO 8601 date or date and time ("2023-03-15",
// "2023-03-15T18:00:00", "2023-03-15T18:00:00.000Z"), as cells of type "d"
// hold it; nothing for anything else.
std::optional<double> SerialOfIsoDateTime(std::string_view text);

// The part of a day of a time "HH:MM", "HH:MM:SS" or "HH:MM:SS.fff" (0.5
// for "12:00:00"); nothing for anything else.
std::optional<double> DayFractionOfTime(std::string_view text);

// Whether cells in this number format show a date: the built-in formats 14-22,
// 27-36, 45-47 and 50-58, and a format code that has a day, month or year
// outside quoted text and brackets. A code of times only ("hh:mm", "[h]:mm:ss",
// "mm:ss", "h:mm AM/PM": there "m" is minutes) shows no date.
bool IsBuiltInDateFormat(unsigned numFmtId);
bool IsDateFormatCode(std::string_view code);

// A cell address such as "B7" or "XFD1048576" (0-based row and column).
struct TCellAddress {
    enum class EStatus { Ok, Malformed, RowTooFar, ColumnTooFar };
    EStatus Status = EStatus::Malformed;
    std::uint32_t Row = 0;
    std::uint32_t Column = 0;
};
TCellAddress ParseCellAddress(std::string_view text);
// "A1" for row 0, column 0.
std::string CellAddressText(std::uint32_t row, std::uint32_t column);

// A text of the book shortened for an error message: at most 40 characters,
// cut between whole UTF-8 characters.
std::string ShortQuote(std::string_view text);

// Decodes the escapes "_xHHHH_" that Office Open XML uses in texts for
// characters XML cannot hold (a carriage return is "_x000D_", and "_x005F_"
// is an underscore that starts no escape).
void DecodeXmlCharacterEscapes(std::string& text);

// The sheet being read: stores non-empty cells and holds the totals to the
// limits, so a hostile file is refused before it takes the memory.
class TSheetBuilder {
  public:
    explicit TSheetBuilder(const TReadLimits& limits) : limits_(limits) {}

    // Puts the cell at the 0-based place (an empty cell is not stored); a later
    // cell at the same place replaces an earlier one. Throws ECorvelError when
    // the row or column is beyond the format's largest sheet or a limit is passed.
    void Set(std::uint32_t row, std::uint32_t column, TCell&& cell);
    // Tells how many cells the row about to be Set holds, so that its first
    // cell makes room for all of them at once. Only a hint: cells count
    // against the limit when they are Set.
    void ReserveRow(std::uint32_t row, std::size_t cells);

    TSheet Take() { return std::move(sheet_); }
    TSheet& Sheet() { return sheet_; }

  private:
    const TReadLimits& limits_;
    TSheet sheet_;
    std::uint64_t cells_ = 0;
    std::uint64_t textBytes_ = 0;
    std::uint32_t hintRow_ = kMaxSheetRows;
    std::size_t hintCells_ = 0;
};

}  // namespace corvel::office
