#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

#include "app/WheelsService.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace corvel::gui {

struct GuiContext;

// The exact check of any system file (texts::kWheelCheckTitle): the file,
// the count of numbers (or "from the file": the count its name gives, else
// its largest index), the terms "T if P"; "Check" shows whether the promise
// holds, the covered share, the first sets no line covers and how many lines
// hold each number. Writes nothing.
class WheelCheckDialog : public QDialog {
    Q_OBJECT
  public:
    // Asks for the system file; empty when the person cancels.
    using FileChooser = std::function<QString()>;

    WheelCheckDialog(GuiContext& ctx, QWidget* parent = nullptr);

    void SetFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
    // Asks for a file and puts it in the file field; false when none was chosen.
    bool ChooseFile();

    QLineEdit* FileField() const { return file_; }
    // The minimum of the range stands for "from the file".
    QSpinBox* NumbersBox() const { return numbers_; }
    QSpinBox* GuaranteeBox() const { return guarantee_; }
    QSpinBox* ConditionBox() const { return condition_; }
    QPushButton* CheckButton() const { return check_; }
    QPlainTextEdit* ResultText() const { return result_; }
    // The last check that ran.
    const std::optional<app::TCheckedWheel>& Checked() const { return checked_; }

  public slots:
    // Checks the file with the terms of the fields; false when it could not
    // (reported).
    bool Check();

  private:
    void ShowResult();

    GuiContext& ctx_;
    FileChooser chooseFile_;
    QLineEdit* file_ = nullptr;
    QSpinBox* numbers_ = nullptr;
    QSpinBox* guarantee_ = nullptr;
    QSpinBox* condition_ = nullptr;
    QPushButton* check_ = nullptr;
    QPlainTextEdit* result_ = nullptr;
    std::optional<app::TCheckedWheel> checked_;
};

}  // namespace corvel::gui
