/*
 * Builds the starting export parameters of a grid, loads and saves them in the settings file or in
 * a parameter file, and writes a grid's rows into a workbook. Every load and save runs inside
 * WithParametersFile, so any failure comes out as an ECorvelError that names the file and puts the
 * cause below. TViewSheet takes the checked fields once, in its constructor, and records which
 * view column feeds each sheet column (sources_). Each row that comes in is mapped through that
 * list into reused buffers and then handed to the sheet writer. The workbook exists only after
 * Commit.
 */
#include "app/ViewSheet.h"

#include <ctime>

#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/FileIo.h"
#include "model/Format.h"
#include "model/IniFile.h"
#include "office/SheetWriter.h"

namespace corvel::app {
namespace {

// kViewNoFill goes to the sheet writer unchanged as its no-fill marker, so the two values must
// stay equal.
static_assert(kViewNoFill == office::kNoFill);

// Any code other than right or centre, including an unknown one, becomes left.
office::EAlign AlignOf(int code) {
    switch (code) {
        case kExportAlignRight:
            return office::EAlign::Right;
        case kExportAlignCentre:
            return office::EAlign::Centre;
        default:
            return office::EAlign::Left;
    }
}

// Runs a load or save of parameters; any error becomes `failure` with the
// file's name and the reason below it.
template <typename Body>
void WithParametersFile(const i18n::TextId& failure, const std::filesystem::path& file, Body&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        // Only std::exception is caught here; the new ECorvelError gives the failure text with the
        // file name first and the original reason below it.
        throw ECorvelError(ErrorReport(Format(failure, {file.string()}), ExceptionText(e)));
    }
}

}  // namespace

// The source id of each field is its column index, so a row's cells line up with the view by
// position; the physical name and the caption both take the column's caption.
TExportParameters DefaultViewSheet(const std::string& title, const std::string& sheetName,
                                   const std::vector<TViewColumn>& columns) {
    TExportParameters p;
    p.Title = title;
    p.SheetName = sheetName;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        TExportField f;
        f.SourceId = static_cast<int>(c);
        f.PhysicalName = columns[c].Caption;
        f.Caption = columns[c].Caption;
        f.Align = columns[c].Align;
        // The width is pixels divided by 8.0, so a 96-pixel column gives ExportWidthText(12.0).
        f.WidthText = ExportWidthText(columns[c].PixelWidth / 8.0);
        p.Fields.push_back(std::move(f));
    }
    return p;
}

// The whole settings file is loaded, and only the view's section (ExportSection of form and
// control) is applied over the parameters.
void LoadViewSheetSettings(const DataFiles& files, const TSheetView& view, TExportParameters& parameters) {
    const std::filesystem::path file = files.GameSettings();
    WithParametersFile(texts::kExportParamsLoadError, file, [&] {
        LoadExportParameters(IniFile::Load(file), ExportSection(view.Form, view.Control), true, false, parameters);
    });
}

void SaveViewSheetSettings(const DataFiles& files, const TSheetView& view, const TExportParameters& parameters) {
    const std::filesystem::path file = files.GameSettings();
    // Load, change and save the whole file so that the other sections of the settings file
    // survive; nothing is saved if SaveExportParameters throws.
    WithParametersFile(texts::kExportParamsSaveError, file, [&] {
        IniFile ini = IniFile::Load(file);
        SaveExportParameters(ini, ExportSection(view.Form, view.Control), true, parameters);
        ini.Save(file);
    });
}

void LoadViewSheetFile(const std::filesystem::path& file, const TSheetView& view, TExportParameters& parameters) {
    WithParametersFile(texts::kExportParamsLoadError, file, [&] {
        // A missing file is reported as its own error instead of loading nothing, and it is still
        // wrapped with kExportParamsLoadError and the file name.
        if (!PathExists(file)) throw EFileError(Format(texts::kSheetParamsMissing, {file.string()}));
        LoadExportParameters(IniFile::Load(file), ExportSection(view.Form, view.Control), false, true, parameters);
    });
}

void SaveViewSheetFile(const std::filesystem::path& file, const TSheetView& view, const TExportParameters& parameters) {
    WithParametersFile(texts::kExportParamsSaveError, file, [&] {
        IniFile ini = IniFile::Load(file);
        SaveExportParameters(ini, ExportSection(view.Form, view.Control), false, parameters);
        ini.Save(file);
    });
}

// localtime_r, the POSIX reentrant form, fills a local struct and does not share the static buffer
// that std::localtime uses.
std::string SheetDateLine() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_mon counts from 0 and tm_year from 1900, hence the +1 and +1900; each field is
    // zero-padded to two digits and the year to four, as day.month.year hour:minute:second.
    return Format(texts::kSheetCreatedLine,
                  {Format("%.2d.%.2d.%.4d %.2d:%.2d:%.2d", {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
                                                            local.tm_hour, local.tm_min, local.tm_sec})});
}

TViewSheet::TViewSheet(const std::filesystem::path& target, const TExportParameters& parameters,
                       const std::string& header) {
    office::TSheetLayout layout;
    layout.Header = header;
    layout.Title = parameters.Title;
    layout.Notes = parameters.Notes;
    if (parameters.ShowCreateTime) layout.DateLine = SheetDateLine();
    layout.Orientation = parameters.Orientation;
    layout.BaseFontSize = parameters.BaseFontSize;
    layout.SheetName = parameters.SheetName;
    for (const TExportField& f : parameters.Fields) {
        // An unchecked field gives neither a sheet column nor a source entry, so the layout's
        // columns and sources_ keep the same length and order.
        if (!f.Checked) continue;
        layout.Columns.push_back({f.Caption, AlignOf(f.Align), ExportWidth(f.WidthText)});
        sources_.push_back(f.SourceId);
    }
    // inOrder_ stays true only if sheet column k reads view column k for every k: sources {0,1,2}
    // keep it, while {0,2} clear it at k=1. An empty list leaves it true.
    for (std::size_t k = 0; k < sources_.size(); ++k) inOrder_ = inOrder_ && sources_[k] == static_cast<int>(k);
    // cells_ and fills_ are sized once here and reused for every row, so a row does not allocate
    // new vectors.
    cells_.resize(sources_.size());
    fills_.resize(sources_.size());
    // The writer is built last, from the finished layout, which is moved into it.
    writer_ = std::make_unique<office::TSheetWriter>(target, std::move(layout));
}

TViewSheet::~TViewSheet() = default;

void TViewSheet::Row(std::span<const std::string> viewCells, std::span<const std::uint32_t> viewFills) {
    bool anyFill = false;
    // Sheet column k takes the view cell at sources_[k]. A source past the end of the cells gives
    // an empty cell, and one past the end of the fills gives no fill, so short rows are padded and
    // not rejected.
    for (std::size_t k = 0; k < sources_.size(); ++k) {
        const auto source = static_cast<std::size_t>(sources_[k]);
        if (source < viewCells.size())
            cells_[k] = viewCells[source];
        else
            cells_[k].clear();
        fills_[k] = source < viewFills.size() ? viewFills[source] : kViewNoFill;
        anyFill = anyFill || fills_[k] != kViewNoFill;
    }
    // The overload without fills is used when no cell of the row has a fill, which includes an
    // empty viewFills.
    if (anyFill)
        writer_->AddRow(cells_, fills_);
    else
        writer_->AddRow(cells_);
}

void TViewSheet::Row(std::span<const std::string_view> viewCells) {
    // The view's columns as they stand (no parameters chose others): the
    // cells go as they are.
    if (inOrder_ && viewCells.size() >= sources_.size()) {
        writer_->AddRow(viewCells.first(sources_.size()));
        return;
    }
    // views_ is reset to empty views and then filled with views into the caller's text, not
    // copies, so its entries are valid only as long as that text is.
    views_.assign(sources_.size(), std::string_view());
    for (std::size_t k = 0; k < sources_.size(); ++k) {
        const auto source = static_cast<std::size_t>(sources_[k]);
        if (source < viewCells.size()) views_[k] = viewCells[source];
    }
    writer_->AddRow(std::span<const std::string_view>(views_));
}

std::uint64_t TViewSheet::Rows() const { return writer_->Rows(); }

void TViewSheet::Commit() { writer_->Commit(); }

}  // namespace corvel::app
