/*
 * Shows an update offer read-only: the running version, the new release's description and its
 * note. The install button (Ok) and the decline button (Cancel) only accept or reject, so the
 * caller learns the choice from the dialog's result.
 */
#include "dialogs/UpdateDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "GuiText.h"
#include "i18n/Texts.h"

namespace corvel::gui {
namespace {

// Makes a named, read-only line edit holding the given text, for fields that may be selected but
// not changed.
QLineEdit* ReadOnlyField(const char* name, const std::string& text, QWidget* parent) {
    auto* field = new QLineEdit(Q(text), parent);
    field->setObjectName(QLatin1String(name));
    field->setReadOnly(true);
    return field;
}

}  // namespace

UpdateDialog::UpdateDialog(const app::TUpdateOffer& offer, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfrmUpdateInformer"));
    setWindowTitle(Q(texts::kUpdateDialogTitle));
    current_ = ReadOnlyField("edVersionCur", offer.CurrentVersion, this);
    next_ = ReadOnlyField("edVersionNew", offer.Release.Description, this);
    note_ = new QPlainTextEdit(Q(offer.Note), this);
    note_->setObjectName(QStringLiteral("edVersionDsc"));
    note_->setReadOnly(true);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* install = buttons_->button(QDialogButtonBox::Ok);
    install->setText(Q(texts::kUpdateInstallButton));
    install->setToolTip(Q(texts::kUpdateInstallHint));
    QPushButton* decline = buttons_->button(QDialogButtonBox::Cancel);
    decline->setText(Q(texts::kGuiCancel));
    decline->setToolTip(Q(texts::kUpdateDeclineHint));
    // Only the captions and tips change; the buttons keep their Ok and Cancel roles, so accepted
    // and rejected still fire.
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(Q(texts::kUpdateCurrentVersion), current_);
    form->addRow(Q(texts::kUpdateNewVersion), next_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(Q(texts::kUpdateDescription), this));
    // The note takes the stretch and grows with the window while the version rows keep their
    // height.
    layout->addWidget(note_, 1);
    layout->addWidget(buttons_);
    resize(520, 380);
}

}  // namespace corvel::gui
