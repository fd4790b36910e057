/*
 * Lets the user pick a combination generation mode and type its parameters, or browse for a file
 * to put into them. The constructor fills the mode combo from texts::kCombsGenerateModes and
 * selects the mode given through app::KnownGenerateMode. UpdateEnabling then enables the
 * parameters field and the browse button according to that mode. After exec the caller reads Mode,
 * Parameters and SaveAsDefault. A non-empty FileChooser replaces the standard file dialog.
 */
#include "dialogs/GenerateDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "FileDialog.h"
#include "GuiText.h"
#include "app/CombsCommands.h"
#include "app/SettingsInput.h"
#include "i18n/Texts.h"

namespace corvel::gui {

QString CombsFileDialogFilter() {
    // The resource text is "caption|pattern"; Qt wants the caption alone,
    // which already names the pattern in brackets.
    const QString text = Q(texts::kCombsFileFilter);
    // For a text "A (*.x)|*.x" this returns "A (*.x)"; a text without a bar is returned whole.
    return text.section(QLatin1Char('|'), 0, 0);
}

GenerateDialog::GenerateDialog(int mode, const QString& parameters, FileChooser chooseFile, QWidget* parent)
    : QDialog(parent), chooseFile_(std::move(chooseFile)) {
    setObjectName(QStringLiteral("GenerateDialog"));
    setWindowTitle(Q(texts::kGenerateDialogTitle));

    mode_ = new QComboBox(this);
    mode_->setObjectName(QStringLiteral("Mode"));
    for (std::string_view caption : texts::kCombsGenerateModes) mode_->addItem(Q(caption));
    // The combo index follows the order of kCombsGenerateModes, so the mapped mode must be an
    // index into that list.
    mode_->setCurrentIndex(app::KnownGenerateMode(mode));

    parameters_ = new QLineEdit(parameters, this);
    parameters_->setObjectName(QStringLiteral("Parameters"));
    // A pre-filled text longer than the limit is cut to it by QLineEdit.
    parameters_->setMaxLength(static_cast<int>(kMaxGenerateParametersChars));
    parameters_->setPlaceholderText(Q(texts::kGenerateDialogNumbersExample));

    browse_ = new QToolButton(this);
    browse_->setObjectName(QStringLiteral("Browse"));
    browse_->setText(QStringLiteral("..."));
    browse_->setToolTip(Q(texts::kGenerateDialogBrowseHint));

    saveDefault_ = new QCheckBox(Q(texts::kGenerateDialogSaveDefaults), this);
    saveDefault_->setObjectName(QStringLiteral("SaveDefault"));
    // Saving as default is on unless the user unticks it.
    saveDefault_->setChecked(true);

    auto* parametersRow = new QHBoxLayout;
    parametersRow->addWidget(parameters_, 1);
    parametersRow->addWidget(browse_);

    auto* form = new QFormLayout;
    form->addRow(Q(texts::kGenerateDialogModeLabel), mode_);
    form->addRow(Q(texts::kGenerateDialogParametersLabel), parametersRow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(Q(texts::kGuiCancel));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(saveDefault_);
    layout->addWidget(buttons);

    // The lambdas drop the index argument; UpdateEnabling reads the current index itself.
    connect(mode_, &QComboBox::currentIndexChanged, this, [this] { UpdateEnabling(); });
    connect(browse_, &QToolButton::clicked, this, [this] { Browse(); });
    UpdateEnabling();
    setMinimumWidth(520);
}

// The mode is the combo index, which is -1 only for an empty combo.
int GenerateDialog::Mode() const { return mode_->currentIndex(); }

QString GenerateDialog::Parameters() const { return parameters_->text(); }

bool GenerateDialog::SaveAsDefault() const { return saveDefault_->isChecked(); }

void GenerateDialog::UpdateEnabling() {
    // The two are decided separately: a mode can take typed parameters while the browse button
    // stays off.
    parameters_->setEnabled(app::GenerateModeTakesParameters(Mode()));
    browse_->setEnabled(app::GenerateModeReadsFile(Mode()));
}

void GenerateDialog::Browse() {
    const QString file =
        chooseFile_ ? chooseFile_()
                    : FileDialog::Choose(this, windowTitle(), parameters_->text(), CombsFileDialogFilter(), false, {});
    if (!file.isEmpty()) parameters_->setText(file);
}

}  // namespace corvel::gui
