#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/DataFolder.h"
#include "app/ViewSheet.h"
#include "model/ExportParameters.h"

// The export of a view's table to a workbook: the view's rows arrive as text
// lines with tab-separated cells, the first line its captions (the form every
// view's command prints), and go to the sheet through the export parameters:
// those kept for the view in the settings file (section EXPORT_EXCEL_...),
// then those of a parameter file when one is given. Rows stream to the disk,
// so a list of millions of rows needs little memory.
namespace corvel::app {

struct TSheetOptions {
    std::optional<std::string> Title;  // default: the view's caption
    std::optional<std::string> Notes;
    std::optional<std::string> SheetName;  // default: the view's caption
    std::optional<bool> DateLine;
    std::optional<int> Orientation;
    std::optional<int> FontSize;
    std::optional<std::filesystem::path> ParametersFile;  // an .exp file read after the settings
    std::optional<std::filesystem::path> SaveParameters;  // an .exp file written with what was used
};

class TTableSheet {
  public:
    TTableSheet(const DataFiles& files, std::filesystem::path target, TSheetView view, TSheetOptions options);
    ~TTableSheet();
    TTableSheet(const TTableSheet&) = delete;
    TTableSheet& operator=(const TTableSheet&) = delete;

    // One line of the view's text (without its line end).
    void Line(std::string_view line);
    // Writes the workbook and renames it over the target; throws on error.
    // Returns the data rows written.
    std::uint64_t Finish();

  private:
    void Start();
    void Write(std::span<const std::string_view> cells);

    const DataFiles& files_;
    std::filesystem::path target_;
    TSheetView view_;
    TSheetOptions options_;
    std::vector<std::string> captions_;
    std::vector<std::vector<std::string>> buffered_;
    // The cells of the line at hand and of the row written, reused from line
    // to line.
    std::vector<std::string_view> cells_;
    std::unique_ptr<TViewSheet> sheet_;
    bool started_ = false;
};

// Splits a line at its tabs.
std::vector<std::string> TabCells(std::string_view line);

}  // namespace corvel::app
