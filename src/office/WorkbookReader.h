#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Reading the first worksheet of a spreadsheet workbook (the draw archive the
// lottery operator publishes) into memory. A workbook is a .xls file (BIFF,
// in an OLE2 compound file, read with FreeXL) or a .xlsx file (Office Open
// XML in a zip archive, read with minizip and pugixml); which one is told by
// the file's first bytes, never by its name. Reading opens the file for
// reading only and changes nothing on the disk.
namespace corvel::office {

// One cell: its value and the text the sheet shows for it.
//   Empty   - nothing there; Text is empty.
//   Number  - Number is the value; Text is the shortest decimal text that reads
//             back as the same double ("9500", "0.1", "-2.5", "1e+20"): whole
//             numbers below 10^15 always without a fraction or an exponent.
//             A time of day without a date (a value below 1 in a date style,
//             a .xls time cell) is a Number too: the fraction of the day.
//   Text    - Text is the text as is (UTF-8).
//   Boolean - Number is 1 or 0; Text is "TRUE" or "FALSE" (the same in every
//             language: it is data, not a message).
//   Date    - a number in a date style: Text is the day as "dd.mm.yyyy" (the
//             time of day, if any, is left out); Number is the day's serial in
//             the 1900 date system with the time as the fraction: 1 is
//             01.01.1900, 60 the day 29.02.1900 that this system counts though
//             it never was, 61 is 01.03.1900, 45000 is 15.03.2023. A workbook
//             in the 1904 date system gives the same number for the same day.
//   Error   - an error value of a formula; Text is its code ("#DIV/0!", "#N/A").
// A formula cell holds the value that was stored with it when the workbook
// was saved; a formula without a stored value is Empty. In a .xls book FreeXL
// reports no formula, boolean or error cells at all: they read as Empty.
struct TCell {
    enum class EKind { Empty, Number, Text, Boolean, Date, Error };
    EKind Kind = EKind::Empty;
    double Number = 0;
    std::string Text;
};

// A worksheet: Rows[r][c] is the cell of row r + 1 and column c + 1 (0-based
// indexes; A1 is Rows[0][0]). Rows ends with the last row that holds a
// non-empty cell, and each row with its last non-empty cell, so a row may be
// shorter than others or empty; absent cells are empty.
struct TSheet {
    std::string Name;
    std::vector<std::vector<TCell>> Rows;
};

enum class EWorkbookFormat { Unknown, Xls, Xlsx };

// The caps that keep a hostile file from taking all memory or time. Each
// refusal is an ECorvelError naming the file. Rows and columns are also held
// to the largest sheet the formats allow: 1,048,576 rows and 16,384 columns.
struct TReadLimits {
    std::uint64_t MaxFileBytes = 64'000'000;       // the file on the disk
    std::uint64_t MaxUnpackedBytes = 512'000'000;  // all parts of a .xlsx read, inflated
    // A part inflating to more than this many times its compressed size is
    // refused as soon as that is seen (parts below 1 MB inflated are exempt).
    std::uint32_t MaxCompressionRatio = 100;
    std::uint64_t MaxCells = 20'000'000;          // cells kept, empty ones before a value included
    std::uint64_t MaxSharedStrings = 10'000'000;  // distinct texts of a .xlsx
    std::uint64_t MaxTextBytes = 512'000'000;     // the texts of all kept cells together
    // The days FreeXL counts one by one to turn the date cells of a .xls book
    // into days (the sum of their serials, all sheets): about three seconds of
    // its work. A full sheet of 65,536 dates of this century is well below.
    std::uint64_t MaxXlsDateDays = 4'000'000'000;
};

// The format by the file's first bytes: the OLE2 signature D0 CF 11 E0 A1 B1
// 1A E1 is a .xls, the zip signature "PK\x03\x04" a .xlsx; anything else
// (including a file shorter than the signature, or a folder, device or FIFO)
// is Unknown. Throws ECorvelError when nothing can be read at the path.
EWorkbookFormat DetectWorkbookFormat(const std::filesystem::path& file);

// Reads the first worksheet of the workbook (the first sheet in the book's
// order that is a worksheet, not a chart). Throws ECorvelError whose message
// is texts::kOfficeReadError with the file's name, an empty line and the
// reason: the file is not a workbook, is damaged or truncated, lacks a part
// it needs, or goes over one of the limits.
TSheet ReadFirstSheet(const std::filesystem::path& file, const TReadLimits& limits = {});

}  // namespace corvel::office
