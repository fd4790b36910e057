#pragma once

#include <QDialog>

#include "app/ViewSheet.h"

class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLineEdit;

namespace corvel::gui {

// The properties of one exported field (texts::kExportFieldTitle): the
// column's caption, the alignment of its data and its width in characters.
class ExportFieldDialog : public QDialog {
    Q_OBJECT
  public:
    ExportFieldDialog(const TExportField& field, QWidget* parent = nullptr);

    // The field with what the person set: caption, alignment and width
    // (two decimals).
    TExportField Field() const;

    QLineEdit* Caption() const { return caption_; }
    QComboBox* Align() const { return align_; }
    QDoubleSpinBox* Width() const { return width_; }
    QDialogButtonBox* Buttons() const { return buttons_; }

  private:
    TExportField field_;
    QLineEdit* caption_ = nullptr;
    QComboBox* align_ = nullptr;
    QDoubleSpinBox* width_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

}  // namespace corvel::gui
