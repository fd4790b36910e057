#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/DataFolder.h"
#include "model/ExportParameters.h"

namespace corvel::office {
class TSheetWriter;
}

// The export of a grid of the desktop program to a workbook: the fields the
// export dialog starts with, the parameters kept for the grid in the
// settings file or in a parameter file (.exp), and the writing of the rows
// with the parameters the person confirmed.
namespace corvel::app {

// Which view: the names its parameters are kept under and its caption.
struct TSheetView {
    std::string Form;
    std::string Control;
    std::string Caption;
};

// A cell without a fill colour.
inline constexpr std::uint32_t kViewNoFill = 0xFFFFFFFFu;

// A column of the grid as the person sees it.
struct TViewColumn {
    std::string Caption;
    int Align = kExportAlignLeft;
    int PixelWidth = 0;
};

// The parameters an export starts with: the title and the sheet name given,
// the date line, orientation 0, size 8, one checked field per column (source
// id = the column's index, width = pixels / 8).
TExportParameters DefaultViewSheet(const std::string& title, const std::string& sheetName,
                                   const std::vector<TViewColumn>& columns);

// The parameters kept for the view in the settings file (section
// EXPORT_EXCEL_<FORM>.<CONTROL>), applied over `parameters`; nothing changes
// when the section is missing or the keep flag was off. Throws ECorvelError
// (texts::kExportParamsLoadError) when the file cannot be read.
void LoadViewSheetSettings(const DataFiles& files, const TSheetView& view, TExportParameters& parameters);
// Rewrites the view's section of the settings file with `parameters` and the
// keep flag (parameters.Restore). Throws ECorvelError (texts::kExportParamsSaveError).
void SaveViewSheetSettings(const DataFiles& files, const TSheetView& view, const TExportParameters& parameters);
// The same with a parameter file of the person's choosing: a load reads the
// title too; a save keeps the file's other sections.
void LoadViewSheetFile(const std::filesystem::path& file, const TSheetView& view, TExportParameters& parameters);
void SaveViewSheetFile(const std::filesystem::path& file, const TSheetView& view, const TExportParameters& parameters);

// The date line (texts::kSheetCreatedLine) for now.
std::string SheetDateLine();

// A workbook written with confirmed parameters: the checked fields become
// the sheet's columns in their order. Rows arrive with one cell per view
// column (indexed by source id); the file appears only on Commit.
class TViewSheet {
  public:
    // `header`, when not empty, is written above the title in small italic type.
    TViewSheet(const std::filesystem::path& target, const TExportParameters& parameters,
               const std::string& header = {});
    ~TViewSheet();
    TViewSheet(const TViewSheet&) = delete;
    TViewSheet& operator=(const TViewSheet&) = delete;

    // The view's column (source id) of each sheet column.
    const std::vector<int>& Sources() const { return sources_; }
    // One row of the view: its cells by view column, and when not empty each
    // cell's fill (0xRRGGBB, kViewNoFill for none) in the same order.
    void Row(std::span<const std::string> viewCells, std::span<const std::uint32_t> viewFills = {});
    // The same for cells that point into a line of text (no fills).
    void Row(std::span<const std::string_view> viewCells);
    std::uint64_t Rows() const;
    // Writes the workbook and puts it in place of the target.
    void Commit();

  private:
    std::vector<int> sources_;
    bool inOrder_ = true;  // sources_ is 0, 1, 2, ...
    std::vector<std::string> cells_;
    std::vector<std::string_view> views_;
    std::vector<std::uint32_t> fills_;
    std::unique_ptr<office::TSheetWriter> writer_;
};

}  // namespace corvel::app
