/*
 * Checks an existing system file against guarantee terms and prints the outcome. The constructor
 * builds the file field, three spin boxes and a read-only fixed-width result pane. ChooseFile
 * fills the file field through an injected chooser or, when none is set, a file dialog over the
 * systems folder. Check validates the fields, runs the wheels service's check inside
 * app::RunOperation and keeps the result in checked_, which ShowResult renders as text. A failed
 * run leaves both the pane and checked_ empty.
 */
#include "dialogs/WheelCheckDialog.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "FileDialog.h"
#include "GuiContext.h"
#include "GuiText.h"
#include "dialogs/StakeFields.h"
#include "QtUiHooks.h"
#include "app/UserOperation.h"
#include "dialogs/WheelMakeDialog.h"
#include "i18n/Texts.h"
#include "model/Format.h"
#include "model/GameConstants.h"

namespace corvel::gui {
namespace {

// The count of numbers "from the file": one below the smallest wheel.
constexpr int kNumbersFromFile = kNumbersPerDraw;
// Used both as the guarantee's start and as the condition's lowest value before
// TieConditionToGuarantee takes over its minimum.
constexpr int kDefaultGuarantee = 3;
// The frequencies of the numbers, this many to a line.
constexpr std::size_t kFrequenciesPerLine = 8;

}  // namespace

WheelCheckDialog::WheelCheckDialog(GuiContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("WheelCheckDialog"));
    setWindowTitle(Q(texts::kWheelCheckTitle));

    file_ = new QLineEdit(this);
    file_->setObjectName(QStringLiteral("WheelCheckFile"));
    auto* browse = new QPushButton(Q(texts::kWheelCheckBrowse), this);
    browse->setObjectName(QStringLiteral("WheelCheckBrowse"));
    // Only the Check button is the default, so Enter in a field runs the check rather than
    // browsing.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &WheelCheckDialog::ChooseFile);
    numbers_ = NewNumberBox(this, "WheelCheckNumbers", kNumbersFromFile, kMaxNumber, kNumbersFromFile);
    // A QSpinBox shows its special value text at its minimum, so kNumbersFromFile reads as the
    // automatic choice, never as a count.
    numbers_->setSpecialValueText(Q(texts::kWheelCheckNumbersAuto));
    numbers_->setToolTip(Q(texts::kWheelCheckNumbersHint));
    numbers_->setStatusTip(Q(texts::kWheelCheckNumbersHint));
    guarantee_ = NewNumberBox(this, "WheelCheckGuarantee", 1, kNumbersPerDraw, kDefaultGuarantee);
    condition_ = NewNumberBox(this, "WheelCheckCondition", kDefaultGuarantee, kNumbersPerDraw, kDefaultGuarantee);
    TieConditionToGuarantee(guarantee_, condition_);
    check_ = new QPushButton(Q(texts::kWheelCheckRun), this);
    check_->setObjectName(QStringLiteral("WheelCheckRun"));
    check_->setDefault(true);
    connect(check_, &QPushButton::clicked, this, &WheelCheckDialog::Check);

    result_ = new QPlainTextEdit(this);
    result_->setObjectName(QStringLiteral("WheelCheckResult"));
    result_->setReadOnly(true);
    // A fixed-width font keeps the frequency columns aligned.
    result_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    result_->setMinimumHeight(200);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(browse);
    auto* fields = new QFormLayout;
    fields->addRow(Q(texts::kWheelCheckFileLabel), fileRow);
    fields->addRow(Q(texts::kWheelNumbersLabel), numbers_);
    fields->addRow(Q(texts::kWheelGuaranteeLabel), guarantee_);
    fields->addRow(Q(texts::kWheelConditionLabel), condition_);
    auto* run = new QHBoxLayout;
    run->addWidget(check_);
    run->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(Q(texts::kGuiClose));
    buttons->button(QDialogButtonBox::Close)->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(run);
    layout->addWidget(result_, 1);
    layout->addWidget(buttons);
    resize(640, 520);
}

bool WheelCheckDialog::ChooseFile() {
    QString file;
    // The injected chooser replaces the file dialog entirely; its empty result counts as a cancel,
    // as the dialog's does.
    if (chooseFile_) {
        file = chooseFile_();
    } else {
        // Before the dialog shows, the file dialog stands over its owner.
        QWidget* owner = isVisible() ? this : parentWidget();
        // Browsing starts in the workspace's systems folder.
        const std::filesystem::path folder = ctx_.Ws.Files().SystemsFolder();
        file = FileDialog::Choose(owner, Q(texts::kWheelCheckTitle), QString::fromStdString(folder.string()),
                                  Q(texts::kWheelCheckFileFilter), false, QString());
    }
    if (file.isEmpty()) return false;
    file_->setText(file);
    return true;
}

// Refuses in order: an empty file name, then terms the wheels service rejects; only after both
// pass is the file read.
bool WheelCheckDialog::Check() {
    const QString file = file_->text().trimmed();
    if (file.isEmpty()) {
        ctx_.Hooks.Error(texts::kWheelCheckNoFile);
        file_->setFocus();
        return false;
    }
    const int guarantee = guarantee_->value();
    const int condition = condition_->value();
    // The box's minimum becomes nullopt, letting the service take the count from the file.
    const std::optional<int> numbers =
        numbers_->value() == kNumbersFromFile ? std::nullopt : std::optional<int>(numbers_->value());
    // Without a typed count the terms are checked against kMaxNumber, e.g. guarantee 3 if 4 is
    // tested as if the file used every number.
    if (const auto error = app::WheelsService::TermsError({numbers.value_or(kMaxNumber), guarantee, condition})) {
        ctx_.Hooks.Error(*error);
        return false;
    }
    const app::WheelsService wheels(ctx_.Ws.Files());
    // QFile::encodeName gives the local 8-bit form of the name, which std::filesystem::path takes
    // as a narrow string.
    const std::filesystem::path path(QFile::encodeName(file).toStdString());
    std::optional<app::TCheckedWheel> checked;
    // Cleared before running, so after a failed check Checked() is empty and the pane shows no
    // earlier result.
    result_->clear();
    checked_.reset();
    // The service's errors name the file already.
    if (!app::RunOperation(ctx_.Hooks, {}, [&] { checked = wheels.Check(path, numbers, guarantee, condition); }))
        return false;
    checked_ = std::move(checked);
    ShowResult();
    return true;
}

void WheelCheckDialog::ShowResult() {
    const app::TCheckedWheel& c = *checked_;
    const TWheelCheck& check = c.Check;
    const TWheelTerms& t = c.Terms;
    QStringList lines;
    lines << Q(Format(texts::kWheelDescriptionName, {S(file_->text().trimmed())}))
          << Q(Format(texts::kWheelCheckSize,
                      {t.Numbers, app::WheelsService::NumbersSourceText(c.NumbersSource), c.Lines}))
          << Q(check.Verified
                   ? Format(texts::kWheelCheckVerified, {t.Guarantee, t.Condition, check.Total})
                   : Format(texts::kWheelCheckNotVerified, {t.Guarantee, t.Condition, check.Uncovered, check.Total}))
          << Q(Format(texts::kWheelCheckCoverage, {app::WheelsService::CoverageText(check)}));
    if (!check.FirstUncovered.empty()) {
        lines << Q(texts::kWheelCheckUncovered);
        // Each uncovered set the check kept is shown as one line of numbers.
        for (const TWheelTicket set : check.FirstUncovered) lines << Q(NumbersText(set));
    }
    lines << Q(texts::kWheelCheckFrequency);
    QString row;
    // Number n+1 is shown with its line count, eight to a row: with 20 numbers the rows hold 8, 8
    // and 4, and the last row is flushed by reaching the end of the list rather than a multiple of
    // eight.
    for (std::size_t n = 0; n < check.Appearances.size(); ++n) {
        if (!row.isEmpty()) row += QStringLiteral("   ");
        row += Q(Format("%.2d: %3d", {n + 1, check.Appearances[n]}));
        if ((n + 1) % kFrequenciesPerLine == 0 || n + 1 == check.Appearances.size()) {
            lines << row;
            row.clear();
        }
    }
    result_->setPlainText(lines.join(QLatin1Char('\n')));
}

}  // namespace corvel::gui
