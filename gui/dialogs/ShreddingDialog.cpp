/*
 * Edits three shredding formulas, each with its count of digits. The constructor builds one grid
 * row per formula, and LoadFrom fills the rows from the game settings. Accept checks each formula
 * alone, then the whole set, before saving through the settings service. A failed check shows the
 * error and keeps the dialog open with the focus on the field at fault.
 */
#include "dialogs/ShreddingDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "GuiContext.h"
#include "GuiText.h"
#include "QtUiHooks.h"
#include "app/SettingsInput.h"
#include "dialogs/ConfigDialog.h"
#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/Format.h"

namespace corvel::gui {

ShreddingDialog::ShreddingDialog(GuiContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("TFormShredding"));
    setWindowTitle(Q(texts::kShreddingDialogTitle));

    auto* grid = new QGridLayout;
    // Row i holds label, formula and digit box in columns 0 to 2; object names count rows from 1,
    // so row 0 gives edFormula1 and edDigits1.
    for (int i = 0; i < 3; ++i) {
        auto* formula = new QLineEdit(this);
        formula->setObjectName(QStringLiteral("edFormula%1").arg(i + 1));
        formula->setToolTip(Q(texts::kShreddingDialogFormulaHint));
        formula->setMinimumWidth(320);
        auto* digits = new QSpinBox(this);
        digits->setObjectName(QStringLiteral("edDigits%1").arg(i + 1));
        digits->setRange(kFormulaDigitsRange.Min, kFormulaDigitsRange.Max);
        digits->setToolTip(Q(texts::kShreddingDialogDigitsHint));
        auto* label = new QLabel(Q(texts::kShreddingDialogFormulaLabel).arg(i + 1), this);
        label->setBuddy(formula);
        grid->addWidget(label, i, 0);
        grid->addWidget(formula, i, 1);
        grid->addWidget(digits, i, 2);
        // The widgets are kept by row so that LoadFrom and Accept can index them 0..2.
        formulas_[static_cast<std::size_t>(i)] = formula;
        digits_[static_cast<std::size_t>(i)] = digits;
    }

    auto* note = new QLabel(Q(texts::kShreddingDialogVariables), this);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons_->button(QDialogButtonBox::Cancel)->setText(Q(texts::kGuiCancel));
    connect(buttons_, &QDialogButtonBox::accepted, this, &ShreddingDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &ShreddingDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(note);
    layout->addStretch(1);
    layout->addWidget(buttons_);
}

void ShreddingDialog::LoadFrom(const TGameSettings& settings) {
    for (std::size_t i = 0; i < 3; ++i) {
        formulas_[i]->setText(Q(settings.Formulas[i]));
        // A stored digit count outside kFormulaDigitsRange would otherwise be clamped by the spin
        // box to an end of its range, so kDefaultFormulaDigits is shown instead.
        digits_[i]->setValue(kFormulaDigitsRange.Contains(settings.FormulaDigits[i]) ? settings.FormulaDigits[i]
                                                                                     : kDefaultFormulaDigits);
    }
    formulas_[0]->setFocus();
}

bool ShreddingDialog::Accept() {
    std::array<std::string, 3> formulas;
    std::array<std::int32_t, 3> digits{};
    for (std::size_t i = 0; i < 3; ++i) {
        formulas[i] = S(formulas_[i]->text());
        digits[i] = digits_[i]->value();
    }
    for (std::size_t i = 0; i < 3; ++i) {
        // Formulas are checked one by one with their 1-based number; the first bad one stops the
        // checks, and its text is selected for retyping.
        if (const TCheck check = app::CheckShreddingFormula(static_cast<int>(i) + 1, formulas[i]); !check) {
            ctx_.Hooks.Error(check.Error());
            formulas_[i]->setFocus();
            formulas_[i]->selectAll();
            return false;
        }
    }
    // Only after each formula passes alone is the set checked together with the digit counts; a
    // refusal focuses the first digit box.
    if (const TCheck check = app::ValidateShredding(formulas, digits); !check) {
        ctx_.Hooks.Error(check.Error());
        digits_[0]->setFocus();
        return false;
    }

    // A failed save returns false without closing, and the values stay in the fields.
    if (!ctx_.Ws.Settings().SaveShredding(formulas, digits)) return false;
    QDialog::accept();
    return true;
}

// OK and Enter go through Accept, so the dialog closes only after a successful save.
void ShreddingDialog::accept() { Accept(); }

bool ShreddingDialog::Run(GuiContext& ctx, QWidget* parent) {
    // The formulas were read with the other settings at start-up.
    ShreddingDialog dialog(ctx, parent);
    dialog.LoadFrom(ctx.Ws.Settings().Game());
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace corvel::gui
