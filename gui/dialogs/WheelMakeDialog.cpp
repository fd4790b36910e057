/*
 * Searches for a new system in a worker thread and saves a verified result. Find checks the terms
 * and seed, clears the last result and starts worker_, which runs the wheels service's Make with a
 * stop flag and a progress callback. The worker only writes workerMade_ or workerError_ and emits
 * signals, which queued connections deliver to ShowProgress and Collect on the dialog's thread.
 * Collect joins the thread and moves the outcome into made_. Stop and closing set stopFlag_, and
 * Save writes made_ once, only when it is verified and the folder lock is held.
 */
#include "dialogs/WheelMakeDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <system_error>

#include "GuiContext.h"
#include "GuiText.h"
#include "dialogs/StakeFields.h"
#include "QtUiHooks.h"
#include "app/UserOperation.h"
#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/Format.h"
#include "model/GameConstants.h"

namespace corvel::gui {
namespace {

constexpr int kDefaultNumbers = 12;
constexpr int kDefaultGuarantee = 3;
constexpr int kDefaultSeconds = 60;
constexpr int kMaxSeconds = 24 * 3600;
// The progress bar counts tenths of a second.
constexpr int kBarSteps = 10;

// Buttons built here are never auto-default, leaving Enter to whichever button is set as default.
QPushButton* NewButton(QWidget* parent, const char* name, const i18n::TextId& caption, const i18n::TextId& hint) {
    auto* button = new QPushButton(Q(caption), parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(Q(hint));
    button->setStatusTip(Q(hint));
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// The condition can never be below the guarantee, and it moves with the guarantee while the two
// were equal. With guarantee 3 and condition 3, raising the guarantee to 4 makes both 4. With
// condition 5 it stays 5 until the guarantee passes it and the raised minimum lifts it.
void TieConditionToGuarantee(QSpinBox* guarantee, QSpinBox* condition) {
    condition->setMinimum(guarantee->value());
    QObject::connect(guarantee, &QSpinBox::valueChanged, condition,
                     [condition, last = guarantee->value()](int value) mutable {
                         const bool following = condition->value() == last;
                         condition->setMinimum(value);
                         if (following) condition->setValue(value);
                         last = value;
                     });
}

WheelMakeDialog::WheelMakeDialog(GuiContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("WheelMakeDialog"));
    setWindowTitle(Q(texts::kWheelMakeTitle));

    numbers_ = NewNumberBox(this, "WheelNumbers", kNumbersPerDraw + 1, kMaxNumber, kDefaultNumbers);
    guarantee_ = NewNumberBox(this, "WheelGuarantee", 1, kNumbersPerDraw, kDefaultGuarantee);
    condition_ = NewNumberBox(this, "WheelCondition", kDefaultGuarantee, kNumbersPerDraw, kDefaultGuarantee);
    TieConditionToGuarantee(guarantee_, condition_);
    seed_ = new QLineEdit(this);
    seed_->setObjectName(QStringLiteral("WheelSeed"));
    // Up to twenty digits can be typed; a value past the 64-bit range still gets through the
    // validator and is refused by ChosenSeed.
    seed_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,20}")), seed_));
    seed_->setPlaceholderText(Q(texts::kWheelSeedPlaceholder));
    seed_->setToolTip(Q(texts::kWheelSeedHint));
    seed_->setStatusTip(Q(texts::kWheelSeedHint));
    // Wide enough for twenty digits plus 16 pixels of margin.
    seed_->setMinimumWidth(seed_->fontMetrics().horizontalAdvance(QStringLiteral("00000000000000000000")) + 16);
    seed_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    seconds_ = NewNumberBox(this, "WheelSeconds", 1, kMaxSeconds, kDefaultSeconds);

    find_ = NewButton(this, "WheelFind", texts::kWheelFind, texts::kWheelFindHint);
    // Enter in a field starts the search, never closes the dialog.
    find_->setDefault(true);
    stop_ = NewButton(this, "WheelStop", texts::kWheelStop, texts::kWheelStopHint);
    save_ = NewButton(this, "WheelSave", texts::kWheelSave, texts::kWheelSaveHint);
    connect(find_, &QPushButton::clicked, this, &WheelMakeDialog::Find);
    connect(stop_, &QPushButton::clicked, this, &WheelMakeDialog::Stop);
    connect(save_, &QPushButton::clicked, this, &WheelMakeDialog::Save);

    progressText_ = new QLabel(this);
    progressText_->setObjectName(QStringLiteral("WheelProgress"));
    progressText_->setWordWrap(true);
    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("WheelProgressBar"));
    progressBar_->setTextVisible(false);
    // A 0..1 range at 0 shows an empty bar until Find sets the real range.
    progressBar_->setRange(0, 1);
    progressBar_->setValue(0);
    result_ = new QPlainTextEdit(this);
    result_->setObjectName(QStringLiteral("WheelResult"));
    result_->setReadOnly(true);
    result_->setMinimumHeight(150);
    savedText_ = new QLabel(this);
    savedText_->setObjectName(QStringLiteral("WheelSaved"));
    savedText_->setWordWrap(true);
    savedText_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* fields = new QFormLayout;
    fields->addRow(Q(texts::kWheelNumbersLabel), numbers_);
    fields->addRow(Q(texts::kWheelGuaranteeLabel), guarantee_);
    fields->addRow(Q(texts::kWheelConditionLabel), condition_);
    fields->addRow(Q(texts::kWheelSeedLabel), seed_);
    fields->addRow(Q(texts::kWheelSecondsLabel), seconds_);
    auto* run = new QHBoxLayout;
    run->addWidget(find_);
    run->addWidget(stop_);
    run->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(Q(texts::kGuiClose));
    buttons->button(QDialogButtonBox::Close)->setAutoDefault(false);
    buttons->addButton(save_, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(run);
    layout->addWidget(progressText_);
    layout->addWidget(progressBar_);
    layout->addWidget(result_, 1);
    layout->addWidget(savedText_);
    layout->addWidget(buttons);

    // The searching thread only emits; the widgets change on this thread.
    connect(this, &WheelMakeDialog::workerProgress, this, &WheelMakeDialog::ShowProgress, Qt::QueuedConnection);
    // Queued, so Collect runs on this thread and joins a worker that has already emitted its last
    // signal.
    connect(
        this, &WheelMakeDialog::workerEnded, this, [this] { Collect(true); }, Qt::QueuedConnection);
    // Starts idle: Stop is disabled, and so is Save, because nothing has been made.
    SetSearching(false);
    resize(640, 520);
}

WheelMakeDialog::~WheelMakeDialog() {
    // The worker captures this, so it is stopped and joined before the members it writes go away.
    stopFlag_ = true;
    if (worker_.joinable()) worker_.join();
}

// An empty field draws a fresh seed. Text that toULongLong cannot read, such as a number beyond
// the 64-bit range, is reported together with that range's maximum, and the focus goes back to the
// field.
std::optional<std::uint64_t> WheelMakeDialog::ChosenSeed() {
    const QString text = seed_->text().trimmed();
    if (text.isEmpty()) return app::WheelsService::FreshSeed();
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok);
    if (ok) return value;
    ctx_.Hooks.Error(
        Format(texts::kWheelSeedBad, {std::to_string(std::numeric_limits<std::uint64_t>::max()), S(text)}));
    seed_->setFocus();
    return std::nullopt;
}

void WheelMakeDialog::Find() {
    if (Searching()) return;
    const TWheelTerms terms{numbers_->value(), guarantee_->value(), condition_->value()};
    if (const auto error = app::WheelsService::TermsError(terms)) {
        ctx_.Hooks.Error(*error);
        return;
    }
    const std::optional<std::uint64_t> seed = ChosenSeed();
    if (!seed) return;

    // Clearing made_ and saved_ first keeps Save disabled until the new search verifies a result.
    made_.reset();
    saved_.reset();
    result_->clear();
    savedText_->clear();
    stopFlag_ = false;
    TWheelMakeOptions options;
    options.Seed = *seed;
    options.Seconds = seconds_->value();
    // The worker gets a pointer to this member flag, which Stop, the destructor and done set.
    options.Stop = &stopFlag_;
    // Runs on the worker thread, so it only emits; ShowProgress then updates the widgets on the
    // dialog's thread.
    options.Progress = [this](const TWheelProgress& progress) { emit workerProgress(progress); };
    progressText_->setText(Q(texts::kWheelSearchStarting));
    // Tenths of a second: 60 seconds give a bar of 600 steps.
    progressBar_->setRange(0, seconds_->value() * kBarSteps);
    progressBar_->setValue(0);
    try {
        // The files, terms and options are copied into the thread; only the result and the error
        // come back through members, which Collect reads after the join.
        worker_ = std::thread([this, files = ctx_.Ws.Files(), terms, options] {
            try {
                workerMade_ = app::WheelsService(files).Make(terms, options);
            } catch (const ECorvelError& e) {
                workerError_ = e.what();
            } catch (const std::exception& e) {
                workerError_ = app::UnexpectedErrorText(e);
            }
            emit workerEnded();
        });
    } catch (const std::system_error& e) {
        progressText_->clear();
        ctx_.Hooks.Error(ErrorReport(texts::kWheelMakeFailed, app::UnexpectedErrorText(e)));
        return;
    }
    SetSearching(true);
}

void WheelMakeDialog::Stop() {
    if (!Searching()) return;
    // No join here: the worker sees the flag and ends, and its workerEnded signal makes Collect
    // report the outcome.
    stopFlag_ = true;
    stop_->setEnabled(false);
    progressText_->setText(Q(texts::kWheelSearchStopping));
}

void WheelMakeDialog::ShowProgress(const TWheelProgress& p) {
    // Reports still queued when the search was stopped or collected say nothing new.
    if (!Searching() || stopFlag_) return;
    progressText_->setText(
        Q(Format(texts::kWheelSearchProgress, {p.PartNumbers, p.Best, p.Trying, p.Uncovered, p.Seconds})));
    // Clamped at the bar's end when a report comes after the time limit, e.g. 60.3 s giving 603 of
    // 600.
    progressBar_->setValue(std::min(progressBar_->maximum(), static_cast<int>(p.Seconds * kBarSteps)));
}

// Joins the finished worker and takes its result; with report false it shows no message and does
// not emit searchEnded. It returns at once when no thread is joinable, so a queued workerEnded
// arriving after done's collection does nothing.
void WheelMakeDialog::Collect(bool report) {
    if (!worker_.joinable()) return;
    worker_.join();
    std::optional<TWheelMade> made = std::move(workerMade_);
    // The moved-from optional still holds a value, so it is reset for the next search.
    workerMade_.reset();
    const std::string error = std::move(workerError_);
    workerError_.clear();
    // A failed search leaves made_ empty, as Find reset it.
    if (made) made_ = std::move(made);
    SetSearching(false);
    if (!report) return;
    if (made_) {
        ShowResult();
    } else {
        progressText_->clear();
        ctx_.Hooks.Error(ErrorReport(texts::kWheelMakeFailed, error));
    }
    emit searchEnded();
}

void WheelMakeDialog::ShowResult() {
    const TWheelMade& m = *made_;
    const TWheelTerms& t = m.Terms;
    const std::string check =
        m.Check.Verified
            ? Format(texts::kWheelMadeVerified, {t.Guarantee, t.Condition, m.Check.Total})
            : Format(texts::kWheelMadeNotVerified, {t.Guarantee, t.Condition, m.Check.Uncovered, m.Check.Total});
    QStringList lines;
    for (const std::string& line : {
             Format(texts::kWheelDescriptionSize, {t.Numbers, m.Tickets.size()}),
             Format(texts::kWheelDescriptionSeed, {std::to_string(m.Seed)}),
             check,
             app::WheelsService::BoundText(m),
             app::WheelsService::MethodText(m),
             app::WheelsService::EndText(m),
             Format(texts::kWheelDescriptionTime, {m.Seconds}),
         })
        lines << Q(line);
    result_->setPlainText(lines.join(QLatin1Char('\n')));
    progressText_->setText(Q(app::WheelsService::EndText(m)));
    progressBar_->setValue(0);
}

void WheelMakeDialog::SetSearching(bool searching) {
    for (QWidget* field : std::initializer_list<QWidget*>{numbers_, guarantee_, condition_, seed_, seconds_, find_})
        field->setEnabled(!searching);
    stop_->setEnabled(searching);
    // Save is offered only when idle, with a verified result that is not yet saved.
    save_->setEnabled(!searching && made_ && made_->Check.Verified && !saved_);
}

bool WheelMakeDialog::Save() {
    if (Searching() || !made_ || !made_->Check.Verified || saved_) return false;
    // The program holds the folder lock from its start; without it (another
    // copy took the folder) nothing is written.
    if (!ctx_.Ws.LockFolder()) {
        // When the workspace reports a failed recovery, no exclusive-access message is added.
        if (!ctx_.Ws.RecoveryFailed()) ctx_.Hooks.Error(texts::kExclusiveAccess);
        return false;
    }
    const app::WheelsService wheels(ctx_.Ws.Files());
    std::optional<app::TSavedWheel> saved;
    // A failure is reported with kWheelSaveFailed and leaves saved_ empty, so Save stays
    // available.
    if (!app::RunOperation(ctx_.Hooks, {{}, texts::kWheelSaveFailed}, [&] { saved = wheels.Save(*made_); }))
        return false;
    saved_ = std::move(saved);
    savedText_->setText(Q(Format(texts::kWheelSaved, {saved_->System.string()})));
    // Re-applied so Save turns off now that saved_ holds the written system.
    SetSearching(false);
    emit systemSaved();
    return true;
}

void WheelMakeDialog::done(int result) {
    // Closing never leaves the search running: it is stopped and its thread
    // joined (the exact check of its best system ends first).
    if (Searching()) {
        stopFlag_ = true;
        // The busy guard covers the join, which lasts until the worker finishes.
        app::BusyGuard busy(ctx_.Hooks);
        // Without a report, closing shows neither the result nor an error.
        Collect(false);
    }
    QDialog::done(result);
}

}  // namespace corvel::gui
