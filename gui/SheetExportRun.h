#pragma once

#include <QString>
#include <functional>

class QAbstractItemModel;
class QTableView;
class QWidget;

namespace corvel::gui {

struct GuiContext;

// Sends a list or grid of the desktop program to a new workbook, as the
// person sets it in the export dialog: the columns of the view's model (in
// their order, captions from the header, widths from the view), all rows as
// shown or the selected ones, with the cells' fill colours. The parameters
// are kept in the settings file under the form's and the control's names.
// The workbook is written through a temporary file with progress and stop,
// then opened with the desktop's program for it when the person asked.
// Returns true when a workbook was written.
// The control's name is the view's object name.
bool ExportViewToSheet(GuiContext& ctx, QTableView* view, const QString& caption, const char* form);

// Tests choose the workbook's file here instead of the file dialog; the
// chooser gets the proposed file (folder and name) and returns the chosen one
// (empty: cancelled). An empty function gives the dialog back.
void SetSheetTargetChooser(std::function<QString(const QString& proposed)> choose);

// The same for a model that no view shows (the data of a graph): all rows,
// column widths from the captions and texts of the first rows.
bool ExportModelToSheet(GuiContext& ctx, QAbstractItemModel* model, QWidget* parent, const QString& caption,
                        const char* form, const char* control);

}  // namespace corvel::gui
