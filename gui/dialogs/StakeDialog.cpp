/*
 * Edits one stake record. SetRecord copies the record into the fields, and the numbers field keeps
 * the sum box current on each edit. accept parses and checks the input before writing the draw,
 * numbers and comment back into the kept record. The draw count is not part of the record; it
 * stays in its spin box and is read through DrawsCount.
 */
#include "dialogs/StakeDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

#include "GuiText.h"
#include "QtUiHooks.h"
#include "app/StakeInput.h"
#include "dialogs/StakeFields.h"
#include "i18n/Texts.h"

namespace corvel::gui {

StakeDialog::StakeDialog(QtUiHooks& hooks, QWidget* parent) : QDialog(parent), hooks_(hooks) {
    setObjectName(QStringLiteral("TFormStake"));
    setWindowTitle(Q(texts::kStakeDialogTitle));
    auto* layout = new QVBoxLayout(this);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("lbStakeNote"));
    note_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The note stays hidden until SetNote gives it text.
    note_->hide();
    layout->addWidget(note_);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    drawNumber_ = MakeDrawNumberField(this);
    form->addRow(Q(texts::kStakeDialogDrawNumberLabel), drawNumber_);
    drawsCount_ = MakeDrawsCountField(this);
    form->addRow(Q(texts::kStakeDialogDrawsCountLabel), drawsCount_);

    numbers_ = new QLineEdit(this);
    numbers_->setObjectName(QStringLiteral("edStakeData"));
    form->addRow(Q(texts::kStakeDialogNumbersLabel), numbers_);
    sum_ = new QLineEdit(this);
    sum_->setObjectName(QStringLiteral("edStakeSum"));
    sum_->setReadOnly(true);
    sum_->setFocusPolicy(Qt::NoFocus);
    form->addRow(Q(texts::kStakeDialogSumLabel), sum_);
    // The sum follows every keystroke, even while the numbers are not yet valid, since
    // StakeNumbersSum gets the raw text.
    connect(numbers_, &QLineEdit::textChanged, this,
            [this](const QString& text) { sum_->setText(QString::number(app::StakeNumbersSum(S(text)))); });

    comment_ = MakeCommentField(this);
    form->addRow(Q(texts::kStakeDialogCommentLabel), comment_);

    layout->addStretch(1);
    buttons_ = MakeOkCancelButtons(this);
    layout->addWidget(buttons_);
    setMinimumWidth(420);
    // The fields start from a default record and one draw.
    SetRecord(TStakeRec{});
}

void StakeDialog::SetRecord(const TStakeRec& rec, int draws) {
    rec_ = rec;
    drawNumber_->setValue(rec.Draw);
    drawsCount_->setValue(draws);
    QString numbers;
    // Count is clamped to 0..kCapacity so a bad count cannot read past Values; for example values
    // 3, 17, 42 with count 3 give the text "3;17;42".
    for (int i = 0; i < std::clamp(rec.Stake.Count, 0, TStakeNumbers::kCapacity); ++i) {
        if (i) numbers += QLatin1Char(';');
        numbers += QString::number(rec.Stake.Values[static_cast<std::size_t>(i)]);
    }
    numbers_->setText(numbers);
    sum_->setText(QString::number(app::StakeNumbersSum(S(numbers))));
    comment_->setText(Q(rec.Comment()));
    numbers_->setFocus();
}

void StakeDialog::SetNote(const QString& note) {
    note_->setText(note);
    note_->setVisible(!note.isEmpty());
}

QString StakeDialog::Note() const { return note_->text(); }

int StakeDialog::DrawsCount() const { return drawsCount_->value(); }

void StakeDialog::accept() {
    const auto numbers = app::ParseStakeNumbers(S(numbers_->text()));
    if (!numbers) {
        hooks_.Error(numbers.Error());
        numbers_->setFocus();
        numbers_->selectAll();
        return;
    }
    const std::string comment = S(comment_->text());
    // The comment is checked only after the numbers parse, so one error is shown at a time.
    if (const TCheck check = app::CheckStakeComment(comment); !check) {
        hooks_.Error(check.Error());
        comment_->setFocus();
        return;
    }
    rec_.Draw = drawNumber_->value();
    // The stake is reset before filling, so no value of the earlier stake is left over; the other
    // record fields keep what SetRecord was given.
    rec_.Stake = TStakeNumbers{};
    rec_.Stake.Count = kNumbersPerDraw;
    for (std::size_t i = 0; i < numbers->size(); ++i) rec_.Stake.Values[i] = (*numbers)[i];
    rec_.SetComment(comment);
    QDialog::accept();
}

}  // namespace corvel::gui
