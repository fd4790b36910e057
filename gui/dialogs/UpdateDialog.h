#pragma once

#include <QDialog>

#include "app/UpdateService.h"

class QDialogButtonBox;
class QLineEdit;
class QPlainTextEdit;

namespace corvel::gui {

// The new version the check found (texts::kUpdateDialogTitle): the running
// version, the new release's name and its note, all read-only. The install
// button (texts::kUpdateInstallButton, accept) installs it, Cancel declines.
class UpdateDialog : public QDialog {
    Q_OBJECT
  public:
    explicit UpdateDialog(const app::TUpdateOffer& offer, QWidget* parent = nullptr);

    QLineEdit* CurrentVersionField() const { return current_; }
    QLineEdit* NewVersionField() const { return next_; }
    QPlainTextEdit* NoteField() const { return note_; }
    QDialogButtonBox* Buttons() const { return buttons_; }

  private:
    QLineEdit* current_ = nullptr;
    QLineEdit* next_ = nullptr;
    QPlainTextEdit* note_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

}  // namespace corvel::gui
