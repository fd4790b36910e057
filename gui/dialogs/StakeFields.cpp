/*
 * Factory functions for the widgets the stake dialogs share. Each one creates a child of the given
 * dialog, so Qt deletes it with the dialog, and sets the object name and range the dialogs rely
 * on.
 */
#include "dialogs/StakeFields.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <limits>

#include "GuiText.h"
#include "app/StakeInput.h"
#include "i18n/Texts.h"

namespace corvel::gui {

QSpinBox* MakeDrawNumberField(QDialog* dialog) {
    auto* field = new QSpinBox(dialog);
    field->setObjectName(QStringLiteral("edDrawNumber"));
    // Any positive draw number is accepted; 0 and negatives are out of range.
    field->setRange(1, std::numeric_limits<int>::max());
    return field;
}

QSpinBox* MakeDrawsCountField(QDialog* dialog) {
    auto* field = new QSpinBox(dialog);
    field->setObjectName(QStringLiteral("edDrawsCount"));
    field->setRange(1, 65535);
    field->setValue(1);
    return field;
}

QLineEdit* MakeCommentField(QDialog* dialog) {
    auto* field = new QLineEdit(dialog);
    field->setObjectName(QStringLiteral("edComment"));
    // The typing limit comes from the stake input module rather than a number fixed here.
    field->setMaxLength(static_cast<int>(app::MaxStakeCommentChars()));
    return field;
}

QSpinBox* NewNumberBox(QWidget* parent, const char* name, int minimum, int maximum, int value) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(minimum, maximum);
    box->setValue(value);
    // Small numbers need no wide boxes.
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return box;
}

QDialogButtonBox* MakeOkCancelButtons(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(Q(texts::kGuiCancel));
    // Connecting to the virtual QDialog::accept calls the dialog's own override, such as
    // StakeDialog's checking accept.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace corvel::gui
