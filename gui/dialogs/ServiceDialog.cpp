/*
 * Edits the online service settings. LoadFrom fills four line edits from stored settings, Edited
 * reads them back trimmed, and Accept hands them to the library service, closing only when it
 * saves them. Run ties these together for the usual case. The certificate file is picked through a
 * file dialog or through an injected chooser.
 */
#include "dialogs/ServiceDialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "FileDialog.h"
#include "GuiContext.h"
#include "GuiText.h"
#include "i18n/Texts.h"

namespace corvel::gui {
namespace {

// Each field gets its hint both as tool tip and as status tip, so it shows on hover and in a
// status bar.
QLineEdit* NewField(QWidget* parent, const char* name, const i18n::TextId& hint) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setToolTip(Q(hint));
    field->setStatusTip(Q(hint));
    return field;
}

}  // namespace

ServiceDialog::ServiceDialog(GuiContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TFormService"));
    setWindowTitle(Q(texts::kServiceDialogTitle));
    url_ = NewField(this, "edUrl", texts::kServiceUrlHint);
    caFile_ = NewField(this, "edCAFile", texts::kServiceCaFileHint);
    browse_ = new QPushButton(Q(texts::kServiceCaFileBrowse), this);
    browse_->setObjectName(QStringLiteral("btCAFile"));
    browse_->setToolTip(Q(texts::kServiceCaFileBrowseHint));
    browse_->setStatusTip(Q(texts::kServiceCaFileBrowseHint));
    connect(browse_, &QPushButton::clicked, this, &ServiceDialog::ChooseCAFile);
    name_ = NewField(this, "edUserName", texts::kServiceUserNameHint);
    mail_ = NewField(this, "edUserMail", texts::kServiceUserMailHint);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons_->button(QDialogButtonBox::Cancel)->setText(Q(texts::kGuiCancel));
    connect(buttons_, &QDialogButtonBox::accepted, this, &ServiceDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &ServiceDialog::reject);

    auto* caRow = new QHBoxLayout;
    caRow->addWidget(caFile_, 1);
    caRow->addWidget(browse_);
    auto* form = new QFormLayout;
    form->addRow(Q(texts::kServiceUrlLabel), url_);
    form->addRow(Q(texts::kServiceCaFileLabel), caRow);
    form->addRow(Q(texts::kServiceUserNameLabel), name_);
    form->addRow(Q(texts::kServiceUserMailLabel), mail_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addWidget(buttons_);
    setMinimumWidth(520);
}

void ServiceDialog::LoadFrom(const TServiceSettings& settings) {
    url_->setText(Q(settings.Url));
    caFile_->setText(Q(settings.CAFile));
    name_->setText(Q(settings.UserName));
    mail_->setText(Q(settings.UserMail));
}

TServiceSettings ServiceDialog::Edited() const {
    TServiceSettings s;
    s.Url = S(url_->text().trimmed());
    s.CAFile = S(caFile_->text().trimmed());
    s.UserName = S(name_->text().trimmed());
    s.UserMail = S(mail_->text().trimmed());
    return s;
}

void ServiceDialog::ChooseCAFile() {
    QString file;
    // An injected chooser takes precedence over the file dialog, so a file can be chosen without
    // showing one.
    if (chooseFile_) {
        file = chooseFile_();
    } else {
        const QString current = caFile_->text().trimmed();
        // The file dialog starts in the folder of the current certificate file, or in the
        // workspace's files folder when the field is empty.
        const QString folder = current.isEmpty() ? QString::fromStdString(ctx_.Ws.Files().Folder.string())
                                                 : QFileInfo(current).absolutePath();
        file = FileDialog::Choose(this, QString(), folder, Q(texts::kServiceCaFileFilter), false, QString());
    }
    // A cancelled choice returns an empty string and leaves the field as it was.
    if (!file.isEmpty()) caFile_->setText(file);
}

bool ServiceDialog::Accept() {
    // A refusal from SaveSettings leaves the dialog open with the edited values still in the
    // fields.
    if (!ctx_.Ws.Library().SaveSettings(Edited())) return false;
    QDialog::accept();
    return true;
}

// Routes OK and the Enter key through Accept, so the dialog closes only after a successful save.
void ServiceDialog::accept() { Accept(); }

// The dialog starts on the stored settings; the result is true only when OK stored new ones, and
// false on cancel or close.
bool ServiceDialog::Run(GuiContext& ctx, QWidget* parent) {
    ServiceDialog dialog(ctx, parent);
    dialog.LoadFrom(ctx.Ws.Library().Settings());
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace corvel::gui
