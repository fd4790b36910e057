/*
 * Edits the proxy settings: off, automatic, or a manual server with port, user name and password,
 * whose fields are enabled only in manual mode. Run reloads the settings file, and LoadFrom fills
 * the widgets and remembers the settings in loaded_. Edited starts from loaded_ and overwrites
 * what the widgets show. Accept validates, converts with app::ProxyDialogResult and saves through
 * the workspace settings; only after a successful save does it set result_ and close. The accept
 * slot routes OK to Accept.
 */
#include "dialogs/ProxyDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "GuiContext.h"
#include "GuiText.h"
#include "QtUiHooks.h"
#include "app/SettingsInput.h"
#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/Format.h"

namespace corvel::gui {
namespace {
// Shown instead of a stored port that lies outside the allowed range.
constexpr std::int32_t kDefaultPort = 80;
}

ProxyDialog::ProxyDialog(GuiContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TFormProxy"));
    setWindowTitle(Q(texts::kProxyDialogTitle));

    off_ = new QRadioButton(Q(texts::kProxyDialogOff), this);
    off_->setObjectName(QStringLiteral("rbNoProxy"));
    auto_ = new QRadioButton(Q(texts::kProxyDialogAuto), this);
    auto_->setObjectName(QStringLiteral("rbAutoProxy"));
    manual_ = new QRadioButton(Q(texts::kProxyDialogManual), this);
    manual_->setObjectName(QStringLiteral("rbManualProxy"));

    server_ = new QLineEdit(this);
    server_->setObjectName(QStringLiteral("edProxyServer"));
    port_ = new QSpinBox(this);
    port_->setObjectName(QStringLiteral("edProxyPort"));
    port_->setRange(app::ProxyPortRange().Min, app::ProxyPortRange().Max);
    username_ = new QLineEdit(this);
    username_->setObjectName(QStringLiteral("edProxyUsername"));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("edProxyPassword"));
    password_->setEchoMode(QLineEdit::Password);

    auto* manualFields = new QGridLayout;
    manualFields->setContentsMargins(24, 0, 0, 0);
    int row = 0;
    for (auto [caption, field] : {std::pair<QString, QWidget*>{Q(texts::kProxyDialogServerLabel), server_},
                                  {Q(texts::kProxyDialogPortLabel), port_},
                                  {Q(texts::kProxyDialogUsernameLabel), username_},
                                  {Q(texts::kProxyDialogPasswordLabel), password_}}) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        manualFields->addWidget(label, row, 0);
        // The port spin box keeps its own width instead of stretching across the column.
        manualFields->addWidget(field, row++, 1, field == port_ ? Qt::AlignLeft : Qt::Alignment{});
    }

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons_->button(QDialogButtonBox::Cancel)->setText(Q(texts::kGuiCancel));
    connect(buttons_, &QDialogButtonBox::accepted, this, &ProxyDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &ProxyDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(off_);
    layout->addWidget(auto_);
    layout->addWidget(manual_);
    layout->addLayout(manualFields);
    layout->addStretch(1);
    layout->addWidget(buttons_);

    for (QRadioButton* b : {off_, auto_, manual_})
        connect(b, &QRadioButton::toggled, this, &ProxyDialog::UpdateEnabled);
    setMinimumWidth(420);
    // Defaults are loaded so that the widgets and loaded_ agree even before Run loads the stored
    // settings.
    LoadFrom(TProxySettings{});
}

void ProxyDialog::LoadFrom(const TProxySettings& proxy) {
    loaded_ = proxy;
    // Any mode other than automatic or manual shows as off.
    switch (proxy.Mode) {
        case kProxyAuto:
            auto_->setChecked(true);
            break;
        case kProxyManual:
            manual_->setChecked(true);
            break;
        default:
            off_->setChecked(true);
            break;
    }
    server_->setText(Q(proxy.Server));
    // A stored port outside the range shows as kDefaultPort, so the spin box never silently clamps
    // it.
    port_->setValue(app::ProxyPortRange().Contains(proxy.Port) ? proxy.Port : kDefaultPort);
    username_->setText(Q(proxy.Username));
    password_->setText(Q(proxy.Password));
    UpdateEnabled();
}

void ProxyDialog::UpdateEnabled() {
    const bool manual = manual_->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{server_, port_, username_, password_}) w->setEnabled(manual);
}

TProxySettings ProxyDialog::Edited() const {
    TProxySettings p = loaded_;
    // Automatic wins over manual, and with neither checked the mode is off.
    p.Mode = auto_->isChecked() ? kProxyAuto : manual_->isChecked() ? kProxyManual : kProxyOff;
    // Only the server name is trimmed; the user name and password are kept exactly as typed.
    p.Server = S(server_->text().trimmed());
    p.Port = port_->value();
    p.Username = S(username_->text());
    p.Password = S(password_->text());
    return p;
}

bool ProxyDialog::Accept() {
    const TProxySettings edited = Edited();
    // The focus falls on the first of server, user name and password whose text
    // IsStorableSettingText refuses, in that order, and on the port when all three pass.
    if (const TCheck check = app::ValidateProxy(edited); !check) {
        // The first field the check refuses gets the focus.
        QWidget* field = port_;
        const std::pair<QLineEdit*, const std::string*> texts[] = {
            {server_, &edited.Server}, {username_, &edited.Username}, {password_, &edited.Password}};
        for (const auto& [edit, value] : texts)
            if (!app::IsStorableSettingText(*value)) {
                field = edit;
                break;
            }
        ctx_.Hooks.Error(check.Error());
        // A field of the manual server is locked while another mode is chosen:
        // the way to it is the manual mode's button.
        if (!field->isEnabled()) field = manual_;
        field->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
        return false;
    }

    const TProxySettings stored = app::ProxyDialogResult(edited);
    // If the save fails the dialog stays open and result_ is not changed.
    if (!ctx_.Ws.Settings().SaveProxy(stored)) return false;
    result_ = stored;
    QDialog::accept();
    return true;
}

// The slot discards Accept's result; the dialog closes only through Accept's own QDialog::accept.
void ProxyDialog::accept() { Accept(); }

bool ProxyDialog::Run(GuiContext& ctx, QWidget* parent) {
    // The dialog shows what the file holds now.
    if (!ctx.Ws.Settings().LoadProxy()) return false;
    ProxyDialog dialog(ctx, parent);
    dialog.LoadFrom(ctx.Ws.Settings().Proxy());
    // True only when Accept saved the settings and closed the dialog.
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace corvel::gui
