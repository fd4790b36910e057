/*
 * Edits one draw record: its number, the drawn numbers as one line of text, and optionally the
 * draw date with a time. Run builds the dialog, loads the record with SetRecord, shows or hides
 * the date row and returns the edited copy only when the dialog is accepted. accept parses the
 * numbers text first and keeps the dialog open on a parse error. Only after a good parse does it
 * copy the widget values into rec_, which Record returns.
 */
#include "dialogs/DrawDialog.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <chrono>
#include <limits>

#include "GuiText.h"
#include "QtUiHooks.h"
#include "app/DrawInput.h"
#include "i18n/Texts.h"
#include "model/DateText.h"

namespace corvel::gui {

DrawDialog::DrawDialog(QtUiHooks& hooks, QWidget* parent) : QDialog(parent), hooks_(hooks) {
    setObjectName(QStringLiteral("TFormDraw"));
    setWindowTitle(Q(texts::kDrawDialogTitle));

    auto* layout = new QVBoxLayout(this);

    auto* numberLabel = new QLabel(Q(texts::kDrawDialogNumberLabel), this);
    number_ = new QSpinBox(this);
    number_->setObjectName(QStringLiteral("DrawNumber"));
    // Draw numbers start at 1, so a record with Number 0 is shown as 1 and saved back as 1 on
    // accept, because the spin box clamps to its range.
    number_->setRange(1, std::numeric_limits<int>::max());
    numberLabel->setBuddy(number_);
    layout->addWidget(numberLabel);
    layout->addWidget(number_);

    auto* numbersLabel = new QLabel(Q(texts::kDrawDialogNumbersLabel), this);
    numbers_ = new QLineEdit(this);
    numbers_->setObjectName(QStringLiteral("DrawNumbers"));
    numbersLabel->setBuddy(numbers_);
    layout->addWidget(numbersLabel);
    layout->addWidget(numbers_);

    dateLabel_ = new QLabel(Q(texts::kDrawDialogDateLabel), this);
    date_ = new QDateEdit(this);
    date_->setObjectName(QStringLiteral("DrawDate"));
    date_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    date_->setCalendarPopup(true);
    time_ = new QTimeEdit(this);
    time_->setObjectName(QStringLiteral("DrawTime"));
    time_->setDisplayFormat(QStringLiteral("HH:mm"));
    dateLabel_->setBuddy(date_);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(date_, 1);
    dateRow->addWidget(time_);
    layout->addWidget(dateLabel_);
    layout->addLayout(dateRow);
    layout->addStretch(1);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons_->button(QDialogButtonBox::Cancel)->setText(Q(texts::kGuiCancel));
    connect(buttons_, &QDialogButtonBox::accepted, this, &DrawDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &DrawDialog::reject);
    layout->addWidget(buttons_);

    setMinimumWidth(420);
    // Loading a default record gives every widget a value even if no caller ever calls SetRecord.
    SetRecord(TDrawRec{});
}

// The whole record is kept in rec_, so accept changes only the number, numbers, extra and date and
// leaves every other member as it was given.
void DrawDialog::SetRecord(const TDrawRec& rec) {
    rec_ = rec;
    number_->setValue(rec.Number);
    numbers_->setText(Q(app::FormatDrawNumbers(rec)));
    // A readable date is shown at midnight; a record whose date text does not parse shows the
    // current date and time instead.
    if (const auto ymd = ParseDateText(rec.DateText())) {
        // The calendar month and day reach int through unsigned, since they convert to unsigned
        // only explicitly.
        date_->setDate(QDate(static_cast<int>(ymd->year()), static_cast<int>(static_cast<unsigned>(ymd->month())),
                             static_cast<int>(static_cast<unsigned>(ymd->day()))));
        time_->setTime(QTime(0, 0));
    } else {
        const QDateTime now = QDateTime::currentDateTime();
        date_->setDate(now.date());
        time_->setTime(now.time());
    }
    numbers_->setFocus();
}

void DrawDialog::SetDateShown(bool shown) {
    dateShown_ = shown;
    dateLabel_->setVisible(shown);
    date_->setVisible(shown);
    time_->setVisible(shown);
    // With the date row hidden, the height is reset to 200 while the width stays as it is.
    if (!shown) resize(width(), 200);
}

// rec_ changes only in a successful accept, so after a cancel this is still the record as loaded.
TDrawRec DrawDialog::Record() const { return rec_; }

void DrawDialog::accept() {
    const auto input = app::ParseDrawNumbers(S(numbers_->text()));
    // On a parse error the message is shown, the text is selected for retyping and the dialog
    // stays open, with rec_ untouched.
    if (!input) {
        hooks_.Error(input.Error());
        numbers_->setFocus();
        numbers_->selectAll();
        return;
    }
    rec_.Number = number_->value();
    rec_.Numbers = input->Numbers;
    rec_.Extra = input->Extra;
    // With the date row hidden, rec_ keeps the date text it was loaded with.
    if (dateShown_) {
        // The time is asked for, but the archive keeps the day only.
        const QDate d = date_->date();
        rec_.SetDateText(
            FormatDateText(std::chrono::year{d.year()} / std::chrono::month{static_cast<unsigned>(d.month())} /
                           std::chrono::day{static_cast<unsigned>(d.day())}));
    }
    QDialog::accept();
}

std::optional<TDrawRec> DrawDialog::Run(QtUiHooks& hooks, QWidget* parent, const QString& caption, const TDrawRec& rec,
                                        bool showDate) {
    DrawDialog dialog(hooks, parent);
    dialog.setWindowTitle(caption);
    dialog.SetRecord(rec);
    dialog.SetDateShown(showDate);
    // A cancelled or closed dialog yields no record, so the caller keeps its own copy unchanged.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Record();
}

}  // namespace corvel::gui
