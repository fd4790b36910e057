#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "office/ZipWriter.h"

// Writing a list or grid as a formatted .xlsx workbook: a title block, a
// caption row with borders and the data rows below it. A list longer than one
// sheet goes on to further sheets, each with the caption row on top. The rows
// are turned into the sheet's XML as they come and streamed through the zip
// writer, so memory stays small however long the list. The workbook is
// written to a temporary file beside the target and renamed over it only when
// complete, so an error or a stop leaves no half-written file and an older
// file of that name as it was.
namespace corvel::office {

enum class EAlign : std::uint8_t { Left, Right, Centre };

struct TSheetColumn {
    std::string Caption;
    EAlign Align = EAlign::Left;
    double Width = 10;  // in characters; clamped to 0..255
};

// The sheet's title block and columns. Rows (1-based): the header text (when
// given) in row 1 and everything below moved down by 2; the title; the notes
// (when given); the date line (when wanted); an empty row; then the captions.
struct TSheetLayout {
    std::string Header;
    std::string Title;
    std::string Notes;
    std::string DateLine;  // the whole date line (texts::kSheetCreatedLine filled in); empty: none
    int Orientation = 0;   // 0 as the program leaves it, 1 portrait, 2 landscape
    int BaseFontSize = 8;
    std::string SheetName;
    std::vector<TSheetColumn> Columns;
};

// The largest number of rows of a sheet.
inline constexpr std::uint32_t kMaxSheetRows = 1'048'576;

// A sheet name as workbooks allow it: " ' * ? : removed, / and \ made "-",
// [ ] made ( ), at most 31 characters (not bytes), blanks trimmed;
// texts::kSheetDefaultName stands for an empty result.
std::string CleanSheetName(std::string_view name);

// The row of the captions (1-based) for the layout.
int CaptionRow(const TSheetLayout& layout);

// A fill colour of a cell as 0xRRGGBB, or none.
inline constexpr std::uint32_t kNoFill = 0xFFFFFFFFu;

class TSheetWriter {
  public:
    // Throws ECorvelError (texts::kSheetWriteError) when the workbook cannot be
    // started (also for more columns than a sheet has). The zip options are
    // for tests and measurements.
    TSheetWriter(const std::filesystem::path& target, TSheetLayout layout, TZipOptions zip = {});
    ~TSheetWriter();
    TSheetWriter(const TSheetWriter&) = delete;
    TSheetWriter& operator=(const TSheetWriter&) = delete;

    // One data row: a text that reads as a whole or decimal number (at most
    // 15 digits, no leading zeros) is written as a number, any other as text
    // (cut at the 32,767 characters a cell holds). Cells past the last column
    // are left out. `fills`, when not empty, gives each cell's fill colour
    // (kNoFill: none).
    void AddRow(std::span<const std::string_view> cells, std::span<const std::uint32_t> fills = {});
    void AddRow(std::span<const std::string> cells, std::span<const std::uint32_t> fills = {});
    std::uint64_t Rows() const { return rows_; }
    // Writes the workbook out and renames it over the target; throws on error
    // (and the target is untouched).
    void Commit();

  private:
    struct TState;
    void StartSheet();
    void EndSheet();
    [[noreturn]] void Fail(const std::exception& e) const;
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    TSheetLayout layout_;
    std::unique_ptr<TState> state_;
    std::uint64_t rows_ = 0;
    bool committed_ = false;
};

}  // namespace corvel::office
