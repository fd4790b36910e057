#pragma once

class QDialog;
class QDialogButtonBox;
class QLineEdit;
class QSpinBox;
class QWidget;

// The fields the stake dialogs share, with their names and limits.
namespace corvel::gui {

QSpinBox* MakeDrawNumberField(QDialog* dialog);  // edDrawNumber, 1..2147483647
QSpinBox* MakeDrawsCountField(QDialog* dialog);  // edDrawsCount, 1..65535
QLineEdit* MakeCommentField(QDialog* dialog);    // edComment, at most 64 characters
// A spin box for a small whole number, named, with its range and value, no
// wider than its numbers need.
QSpinBox* NewNumberBox(QWidget* parent, const char* name, int minimum, int maximum, int value);
// OK and cancel (texts::kGuiCancel), wired to accept and reject.
QDialogButtonBox* MakeOkCancelButtons(QDialog* dialog);

}  // namespace corvel::gui
