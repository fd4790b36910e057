/*
 * Exports a Qt item model to a workbook file through an export dialog. Export gathers each
 * column's caption, alignment and width from the model and, when there is one, from the table
 * view. It loads the dialog's parameters from the settings under the form and control names and
 * saves them back afterwards. It then asks for the target file and writes the rows in steps inside
 * RunOperation. Both public entry points go through Export: one with a view's selection and
 * widths, the other with no view. The file chooser is a single shared function that tests can set;
 * when it is empty, the file dialog is used.
 */
#include "SheetExportRun.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QPalette>
#include <QBrush>
#include <QColor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QTableView>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include "FileDialog.h"
#include "GuiContext.h"
#include "GuiText.h"
#include "QtUiHooks.h"
#include "app/UserOperation.h"
#include "app/ViewSheet.h"
#include "dialogs/ExportDialog.h"
#include "i18n/Texts.h"
#include "model/Format.h"

namespace corvel::gui {
namespace {

// The settings section and key that hold the folder of the last chosen file; ChooseTarget reads
// and writes them.
constexpr const char* kForm = "TFormExpExcel";
constexpr const char* kFolderKey = "Folder";
// Rows written between two looks at the stop button and the progress bar.
constexpr int kRowsPerStep = 1000;
// The width of a column no view shows, in pixels (10 characters).
constexpr int kDefaultPixels = 80;

using TRowRange = std::pair<int, int>;  // first and last row, inclusive

// The selected rows as sorted, merged ranges (a selection of millions of rows
// is a few ranges; its indexes one by one would not fit in memory).
std::vector<TRowRange> SelectedRanges(const QTableView* view) {
    std::vector<TRowRange> ranges;
    // With no view or no selection model there are no ranges, which Export treats as no selection.
    if (!view || !view->selectionModel()) return ranges;
    for (const QItemSelectionRange& r : view->selectionModel()->selection()) ranges.emplace_back(r.top(), r.bottom());
    // Sorting by first row puts overlapping or touching ranges next to each other, so one pass can
    // merge them.
    std::sort(ranges.begin(), ranges.end());
    std::vector<TRowRange> merged;
    for (const TRowRange& r : ranges) {
        // Ranges that overlap or touch merge: (3,5) and (6,9) give (3,9), while (3,5) and (7,9)
        // stay apart.
        if (!merged.empty() && r.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, r.second);
        else
            merged.push_back(r);
    }
    return merged;
}

// Counts in 64 bits so that the sum over int ranges cannot overflow; (0,4) and (10,10) give 6.
std::uint64_t RowsIn(const std::vector<TRowRange>& ranges) {
    std::uint64_t n = 0;
    for (const TRowRange& r : ranges) n += static_cast<std::uint64_t>(r.second - r.first + 1);
    return n;
}

// An invalid value gives left; the right bit wins over horizontal centre when both are set, and
// anything else, justify included, is left.
int AlignCode(const QVariant& alignment) {
    if (!alignment.isValid()) return kExportAlignLeft;
    const int flags = alignment.toInt();
    if (flags & Qt::AlignRight) return kExportAlignRight;
    if (flags & Qt::AlignHCenter) return kExportAlignCentre;
    return kExportAlignLeft;
}

// Makes one column per model column, in model order; the alignment comes from the first row's
// cell, or from the header when the cell has none or there are no rows.
std::vector<app::TViewColumn> ColumnsOf(const QAbstractItemModel* model, const QTableView* view,
                                        const QFontMetrics& metrics) {
    std::vector<app::TViewColumn> columns;
    const bool anyRow = model->rowCount() > 0;
    for (int c = 0; c < model->columnCount(); ++c) {
        app::TViewColumn column;
        const QString caption = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // simplified() turns line breaks and runs of spaces into single spaces, so a two-line
        // header becomes one line.
        column.Caption = S(caption.simplified());
        QVariant align = anyRow ? model->data(model->index(0, c), Qt::TextAlignmentRole) : QVariant();
        if (!align.isValid()) align = model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole);
        column.Align = AlignCode(align);
        if (view) {
            column.PixelWidth = view->isColumnHidden(c) ? 0 : view->columnWidth(c);
        } else {
            // Measures the widest of the caption and the first 50 rows' texts, plus 16 pixels, and
            // raises the result to kDefaultPixels: a 40-pixel caption with a 70-pixel cell gives
            // 86, and a 30-pixel caption with short cells gives 80.
            int width = metrics.horizontalAdvance(caption) + 16;
            for (int r = 0; r < std::min(model->rowCount(), 50); ++r)
                width = std::max(width, metrics.horizontalAdvance(model->index(r, c).data().toString()) + 16);
            column.PixelWidth = std::max(width, kDefaultPixels);
        }
        columns.push_back(std::move(column));
    }
    return columns;
}

// `base` is the list's own background colour (QRgb), read once per export.
std::uint32_t FillOf(const QVariant& background, QRgb base) {
    if (!background.isValid()) return app::kViewNoFill;
    QColor colour;
    if (background.userType() == QMetaType::QBrush) {
        const QBrush brush = background.value<QBrush>();
        if (brush.style() == Qt::NoBrush) return app::kViewNoFill;
        colour = brush.color();
    } else {
        colour = background.value<QColor>();
    }
    // A cell painted in the list's own background colour has no fill.
    if (!colour.isValid() || colour.alpha() == 0 || colour.rgb() == base) return app::kViewNoFill;
    // rgb() carries alpha in its top byte; the mask keeps 24 bits, so opaque red 0xFFFF0000
    // becomes 0xFF0000.
    return static_cast<std::uint32_t>(colour.rgb() & 0xFFFFFFu);
}

// A file name from the sheet's name: the characters no file name may hold
// made "_".
QString DefaultFileName(const QString& name) {
    QString clean = name.trimmed();
    for (QChar& ch : clean)
        if (QStringLiteral("/\\:*?\"<>|").contains(ch) || ch.unicode() < 32) ch = QLatin1Char('_');
    if (clean.isEmpty()) clean = Q(texts::kSheetDefaultName);
    return clean + QStringLiteral(".xlsx");
}

// A function-local static, so SetSheetTargetChooser and ChooseTarget share one chooser that exists
// from its first use.
std::function<QString(const QString&)>& TargetChooser() {
    static std::function<QString(const QString&)> choose;
    return choose;
}

QString ChooseTarget(GuiContext& ctx, QWidget* parent, const QString& sheetName) {
    // Uses the stored folder, or the workspace's files folder when none is stored or it no longer
    // exists; an empty result stores nothing.
    QString folder = Q(ctx.View.ReadString(kForm, kFolderKey, ""));
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QString::fromStdString(ctx.Ws.Files().Folder.string());
    const QString proposed = QDir(folder).filePath(DefaultFileName(sheetName));
    // A copy: the chooser may replace itself.
    const std::function<QString(const QString&)> choose = TargetChooser();
    const QString file = choose ? choose(proposed)
                                : FileDialog::Choose(parent, Q(texts::kExportTargetTitle), proposed,
                                                     Q(texts::kExportTargetFilter), true, QStringLiteral("xlsx"));
    if (!file.isEmpty()) ctx.View.WriteString(kForm, kFolderKey, S(QFileInfo(file).absolutePath()));
    return file;
}

// Returns false on a cancelled dialog or file choice, on a failed operation or on a stop.
bool Export(GuiContext& ctx, QAbstractItemModel* model, QTableView* view, QWidget* parent, const QString& caption,
            const char* form, const char* control) {
    const app::TSheetView sheetView{form, control, S(caption)};
    const std::vector<TRowRange> selected = SelectedRanges(view);
    const auto allRows = static_cast<std::uint64_t>(model->rowCount());
    std::uint64_t selectedRows = RowsIn(selected);
    int startMode = 0;
    // Start mode 1 is offered only for more than one selected row; with one selected row or none,
    // the dialog shows 1 and starts in mode 0.
    if (selectedRows > 1)
        startMode = 1;
    else
        selectedRows = 1;

    TExportParameters parameters =
        app::DefaultViewSheet(S(caption), S(caption), ColumnsOf(model, view, QFontMetrics(parent->font())));
    // Failures to read or save the settings are reported but do not stop the export, which goes on
    // with the values it has.
    try {
        app::LoadViewSheetSettings(ctx.Ws.Files(), sheetView, parameters);
    } catch (const std::exception& e) {
        ctx.Hooks.Error(e.what());
    }
    // With the keep box off at the last export, nothing but the box was read:
    // the export starts from the caller's defaults.
    ExportDialog dialog(ctx, sheetView, parameters, true, allRows, selectedRows, startMode, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    parameters = dialog.Parameters();
    try {
        app::SaveViewSheetSettings(ctx.Ws.Files(), sheetView, parameters);
    } catch (const std::exception& e) {
        ctx.Hooks.Error(e.what());
    }
    // The file name is proposed from the sheet name set in the dialog, not from the caption.
    const QString target = ChooseTarget(ctx, parent, Q(parameters.SheetName));
    if (target.isEmpty()) return false;

    // The rows to send, in the view's order.
    std::vector<TRowRange> rows;
    // Mode 0 sends every row; otherwise the selection is sent, or the current row alone when
    // nothing is selected, or no row at all with no view.
    if (dialog.SendMode() == 0) {
        if (allRows > 0) rows.emplace_back(0, model->rowCount() - 1);
    } else if (!selected.empty()) {
        rows = selected;
    } else if (view && view->currentIndex().isValid()) {
        rows.emplace_back(view->currentIndex().row(), view->currentIndex().row());
    }
    const std::uint64_t total = RowsIn(rows);

    const std::filesystem::path path(QFile::encodeName(target).toStdString());
    bool stopped = false;
    std::uint64_t written = 0;
    // A false result from RunOperation ends the export with no status message; the progress window
    // and the sheet live only inside the lambda.
    const bool ok = app::RunOperation(ctx.Hooks, {{}, texts::kExportDataError}, [&] {
        app::ProgressWindow progress(ctx.Hooks, texts::kExportCreating,
                                     static_cast<int>(std::min<std::uint64_t>(total / kRowsPerStep + 1, 1u << 30)));
        app::TViewSheet sheet(path, parameters);
        ctx.Hooks.ShowStatus(texts::kExportPreparing);
        // Indexed by model column and reused for every row; a column missing from Sources keeps
        // its empty text and no fill.
        std::vector<std::string> cells(static_cast<std::size_t>(model->columnCount()));
        std::vector<std::uint32_t> fills(cells.size(), app::kViewNoFill);
        // Once any cell has had a fill, every later row goes through the Row overload that carries
        // fills.
        bool anyFill = false;
        const QRgb base = QApplication::palette().color(QPalette::Base).rgb();
        int inStep = 0;
        for (const TRowRange& range : rows) {
            for (int r = range.first; r <= range.second; ++r) {
                for (int source : sheet.Sources()) {
                    // Source indexes outside the model's columns are skipped.
                    if (source < 0 || source >= static_cast<int>(cells.size())) continue;
                    const QModelIndex index = model->index(r, source);
                    cells[static_cast<std::size_t>(source)] = S(index.data(Qt::DisplayRole).toString());
                    const std::uint32_t fill = FillOf(index.data(Qt::BackgroundRole), base);
                    fills[static_cast<std::size_t>(source)] = fill;
                    anyFill = anyFill || fill != app::kViewNoFill;
                }
                if (anyFill)
                    sheet.Row(cells, fills);
                else
                    sheet.Row(cells);
                // Every kRowsPerStep rows the bar advances and events are processed so that the
                // stop can be pressed; a stop leaves before Commit.
                if (++inStep == kRowsPerStep) {
                    inStep = 0;
                    ctx.Hooks.StepProgress(1);
                    ctx.Hooks.ProcessEvents();
                    if (ctx.Hooks.StopRequested()) {
                        stopped = true;
                        return;  // the sheet is dropped: no file
                    }
                }
            }
        }
        sheet.Commit();
        // Rows() gives the count that the done message reports.
        written = sheet.Rows();
    });
    if (!ok) return false;
    if (stopped) {
        ctx.Hooks.ShowStatus(texts::kExportStopped);
        return false;
    }
    ctx.Hooks.ShowStatus(Format(texts::kExportDone, {S(target), std::to_string(written)}));
    // Opening the file is tried only when asked for; its failure only warns, and the export still
    // returns true.
    if (dialog.OpenAfter() && !QDesktopServices::openUrl(QUrl::fromLocalFile(target)))
        ctx.Hooks.Warning(Format(texts::kExportOpenFailed, {S(target)}));
    return true;
}

}  // namespace

// An empty function brings back the file dialog.
void SetSheetTargetChooser(std::function<QString(const QString& proposed)> choose) {
    TargetChooser() = std::move(choose);
}

bool ExportViewToSheet(GuiContext& ctx, QTableView* view, const QString& caption, const char* form) {
    // The control name is copied into a local string so that its c_str() stays valid through
    // Export; the view is also the dialogs' parent and gives the font.
    const std::string control = S(view->objectName());
    return Export(ctx, view->model(), view, view, caption, form, control.c_str());
}

bool ExportModelToSheet(GuiContext& ctx, QAbstractItemModel* model, QWidget* parent, const QString& caption,
                        const char* form, const char* control) {
    // With no view there is no selection or current row, and column widths are measured from the
    // model's texts.
    return Export(ctx, model, nullptr, parent, caption, form, control);
}

}  // namespace corvel::gui
