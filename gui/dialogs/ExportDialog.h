#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>

#include "app/ViewSheet.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace corvel::gui {

struct GuiContext;

// What the person sets before a list or grid goes to a workbook
// (texts::kExportDialogTitle): the sheet's title block and page on the first
// page, the columns to send (which, in what order, under which caption,
// aligned how, how wide) on the second. The checked fields always come
// first. The parameters can be kept in the settings file (the box) or in a
// parameter file of their own (texts::kExportParametersButton menu).
class ExportDialog : public QDialog {
    Q_OBJECT
  public:
    // `keepAllowed` shows the keep box and the parameter-file menu;
    // `selectedRows` and `startMode` (0 all, 1 the selection) as the caller
    // counted them.
    ExportDialog(GuiContext& ctx, app::TSheetView view, const TExportParameters& parameters, bool keepAllowed,
                 std::uint64_t allRows, std::uint64_t selectedRows, int startMode, QWidget* parent = nullptr);

    // The parameters as the dialog shows them (the keep box as Restore).
    TExportParameters Parameters() const;
    int SendMode() const;
    bool OpenAfter() const;

    QTabWidget* Pages() const { return pages_; }
    QLineEdit* Title() const { return title_; }
    QLineEdit* Notes() const { return notes_; }
    QCheckBox* DateLine() const { return dateLine_; }
    QLineEdit* SheetName() const { return sheetName_; }
    QComboBox* Orientation() const { return orientation_; }
    QSpinBox* FontSize() const { return fontSize_; }
    QComboBox* Mode() const { return mode_; }
    QLineEdit* RowCount() const { return rows_; }
    QCheckBox* Keep() const { return keep_; }
    QCheckBox* Open() const { return open_; }
    QTreeWidget* Fields() const { return fields_; }
    QPushButton* ParametersButton() const { return parametersButton_; }
    QAction* OpenFileAction() const { return openFile_; }
    QAction* SaveFileAction() const { return saveFile_; }
    QAction* MoveUpAction() const { return moveUp_; }
    QAction* MoveDownAction() const { return moveDown_; }
    QAction* RenameAction() const { return rename_; }
    QDialogButtonBox* Buttons() const { return buttons_; }

    // Tests choose the parameter file here instead of the file dialog
    // (`save` tells which of the two asks).
    void SetChooseFile(std::function<QString(bool save)> choose) { chooseFile_ = std::move(choose); }

  private:
    void BuildSheetPage(QWidget* page);
    void BuildColumnsPage(QWidget* page);
    void BuildActions(QWidget* page, QVBoxLayout* side);
    void ShowParameters(const TExportParameters& p, bool withTitle);
    void ShowFields(std::vector<TExportField> fields, int selected);
    std::vector<TExportField> FieldsShown() const;
    int SelectedField() const;
    void Regroup();
    void Move(int by);
    void EditField();
    void LoadFile();
    void SaveFile();
    void UpdateActions();
    void UpdateRowCount();
    QString ChooseFile(bool save);

    GuiContext& ctx_;
    app::TSheetView view_;
    std::uint64_t allRows_ = 0;
    std::uint64_t selectedRows_ = 0;
    bool filling_ = false;
    std::function<QString(bool)> chooseFile_;

    QTabWidget* pages_ = nullptr;
    QLineEdit* title_ = nullptr;
    QLineEdit* notes_ = nullptr;
    QCheckBox* dateLine_ = nullptr;
    QLineEdit* sheetName_ = nullptr;
    QComboBox* orientation_ = nullptr;
    QSpinBox* fontSize_ = nullptr;
    QComboBox* mode_ = nullptr;
    QLineEdit* rows_ = nullptr;
    QCheckBox* keep_ = nullptr;
    QCheckBox* open_ = nullptr;
    QTreeWidget* fields_ = nullptr;
    QPushButton* parametersButton_ = nullptr;
    QAction* openFile_ = nullptr;
    QAction* saveFile_ = nullptr;
    QAction* moveUp_ = nullptr;
    QAction* moveDown_ = nullptr;
    QAction* rename_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

}  // namespace corvel::gui
