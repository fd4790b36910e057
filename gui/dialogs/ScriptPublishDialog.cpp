/*
 * Edits or shows a script's catalogue entry: title, author, language, two choice groups and a
 * description. In View mode every field is read-only or disabled and OK is hidden, and Accept
 * returns false at once. LoadFrom fills the fields and keeps the whole record; Edited starts from
 * that record and overwrites only the shown fields, so the other members pass through unchanged.
 * Accept checks the entry with the library service, points at the field a problem names, then
 * publishes and keeps the returned id before closing.
 */
#include "dialogs/ScriptPublishDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "GuiContext.h"
#include "GuiText.h"
#include "QtUiHooks.h"
#include "i18n/Texts.h"

namespace corvel::gui {
namespace {

// Language codes stored with each entry; LanguageName gives these two a three-letter tag, and any
// other code shows as its number.
constexpr int kRussian = 1049;
constexpr int kEnglish = 1033;
// The longest title and author name the catalogue keeps.
constexpr int kMaxNameLength = 64;

// The hint is set both as a tooltip and as a status-bar tip.
void SetHint(QWidget* w, const i18n::TextId& hint) {
    w->setToolTip(Q(hint));
    w->setStatusTip(Q(hint));
}

}  // namespace

// A code other than the two named ones, such as 1031, shows as "1031".
QString LanguageName(int id) {
    switch (id) {
        case kRussian:
            return QStringLiteral("RUS");
        case kEnglish:
            return QStringLiteral("ENU");
        default:
            return QString::number(id);
    }
}

ScriptPublishDialog::ScriptPublishDialog(GuiContext& ctx, Mode mode, QWidget* parent)
    : QDialog(parent), ctx_(ctx), mode_(mode) {
    setObjectName(QStringLiteral("TFormScriptPublish"));
    setWindowTitle(Q(texts::kScriptPublishTitle));

    title_ = new QLineEdit(this);
    title_->setObjectName(QStringLiteral("edTitle"));
    title_->setMaxLength(kMaxNameLength);
    SetHint(title_, texts::kScriptPublishTitleHint);
    author_ = new QLineEdit(this);
    author_->setObjectName(QStringLiteral("edClName"));
    author_->setMaxLength(kMaxNameLength);
    SetHint(author_, texts::kScriptPublishAuthorHint);
    language_ = new QComboBox(this);
    language_->setObjectName(QStringLiteral("cbClLcid"));
    SetHint(language_, texts::kScriptPublishLanguageHint);
    // Only the Russian entry is offered from the start; LoadFrom adds any other language an entry
    // carries.
    language_->addItem(Q(texts::kScriptPublishRussian), kRussian);

    appMode_ = new QGroupBox(Q(texts::kScriptPublishAppMode), this);
    appMode_->setObjectName(QStringLiteral("rgAppMode"));
    ownApp_ = new QRadioButton(Q(texts::kScriptPublishAppOwn), appMode_);
    anyApp_ = new QRadioButton(Q(texts::kScriptPublishAppAny), appMode_);
    auto* appLayout = new QVBoxLayout(appMode_);
    appLayout->addWidget(ownApp_);
    appLayout->addWidget(anyApp_);
    viewMode_ = new QGroupBox(Q(texts::kScriptPublishViewMode), this);
    viewMode_->setObjectName(QStringLiteral("rgViewMode"));
    public_ = new QRadioButton(Q(texts::kScriptPublishPublic), viewMode_);
    private_ = new QRadioButton(Q(texts::kScriptPublishPrivate), viewMode_);
    auto* viewLayout = new QVBoxLayout(viewMode_);
    viewLayout->addWidget(public_);
    viewLayout->addWidget(private_);

    descr_ = new QPlainTextEdit(this);
    descr_->setObjectName(QStringLiteral("edDescr"));
    descr_->setMinimumHeight(100);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* ok = buttons_->button(QDialogButtonBox::Ok);
    ok->setText(QStringLiteral("OK"));
    SetHint(ok, texts::kScriptPublishOkHint);
    QPushButton* cancel = buttons_->button(QDialogButtonBox::Cancel);
    // In View mode nothing can be saved, so the button reads Close.
    cancel->setText(Q(mode_ == Mode::View ? texts::kGuiClose : texts::kGuiCancel));
    SetHint(cancel, texts::kScriptPublishCancelHint);
    // OK goes through the overridden accept, so the dialog closes only when Accept succeeds.
    connect(buttons_, &QDialogButtonBox::accepted, this, &ScriptPublishDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &ScriptPublishDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(Q(texts::kScriptPublishTitleLabel), title_);
    form->addRow(Q(texts::kScriptPublishAuthorLabel), author_);
    auto* languageRow = new QHBoxLayout;
    languageRow->addWidget(language_);
    languageRow->addStretch(1);
    form->addRow(Q(texts::kScriptPublishLanguageLabel), languageRow);
    auto* groups = new QHBoxLayout;
    groups->addWidget(appMode_, 1);
    groups->addWidget(viewMode_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(groups);
    layout->addWidget(new QLabel(Q(texts::kScriptPublishDescrLabel), this));
    layout->addWidget(descr_, 1);
    layout->addWidget(buttons_);

    if (mode_ == Mode::View) {
        title_->setReadOnly(true);
        author_->setReadOnly(true);
        language_->setEnabled(false);
        appMode_->setEnabled(false);
        viewMode_->setEnabled(false);
        descr_->setReadOnly(true);
        ok->setVisible(false);
    }
    setMinimumWidth(560);
    // Loading a default record leaves a button checked in each choice group before any real entry
    // is loaded.
    LoadFrom({});
}

void ScriptPublishDialog::LoadFrom(const net::TScriptData& script) {
    loaded_ = script;
    title_->setText(Q(script.Title));
    author_->setText(Q(script.AuthorName));
    // The lookup uses the code stored as item data; an unknown code such as 1033 is appended as a
    // new entry shown as "ENU".
    int index = language_->findData(script.Language);
    if (index < 0) {
        // An entry in a language this program has no name for shows its code.
        language_->addItem(LanguageName(script.Language), script.Language);
        index = language_->count() - 1;
    }
    language_->setCurrentIndex(index);
    (script.Universal ? anyApp_ : ownApp_)->setChecked(true);
    (script.Public ? public_ : private_)->setChecked(true);
    descr_->setPlainText(Q(script.Description));
    // Long texts are shown from their beginning, not scrolled to their end.
    title_->setCursorPosition(0);
    author_->setCursorPosition(0);
}

net::TScriptData ScriptPublishDialog::Edited() const {
    // Starting from the loaded record keeps the members the dialog does not show.
    net::TScriptData script = loaded_;
    // Title and author are trimmed before they are checked; the description is kept as typed.
    script.Title = S(title_->text().trimmed());
    script.AuthorName = S(author_->text().trimmed());
    script.Language = language_->currentData().toInt();
    script.Universal = anyApp_->isChecked();
    script.Public = public_->isChecked();
    script.Description = S(descr_->toPlainText());
    return script;
}

bool ScriptPublishDialog::Accept() {
    if (mode_ == Mode::View) return false;
    const net::TScriptData script = Edited();
    // Three outcomes: no value when the service could not be asked, an empty text when the entry
    // passes, or the message to show.
    const std::optional<std::string> problem = ctx_.Ws.Library().CheckScript(script);
    // The title check could not ask the service: the service said why.
    if (!problem) return false;
    if (!problem->empty()) {
        ctx_.Hooks.Error(*problem);
        // Only the missing-author message moves the focus to the author; every other problem goes
        // to the title.
        QLineEdit* field = *problem == texts::kLibScriptAuthorRequired ? author_ : title_;
        field->setFocus();
        field->selectAll();
        return false;
    }
    const std::optional<int> id = ctx_.Ws.Library().PublishScript(script);
    // When publishing fails, the dialog stays open and storedId_ keeps its earlier value.
    if (!id) return false;
    storedId_ = id;
    QDialog::accept();
    return true;
}

// Buttons and Enter reach the checks through this slot; its result is not needed here.
void ScriptPublishDialog::accept() { Accept(); }

}  // namespace corvel::gui
