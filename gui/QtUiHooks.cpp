/*
 * Implements the engine's user interface hooks in Qt: message boxes, a status line, a busy counter
 * with a wait cursor, a progress window and a wait window. BeginBusy and EndBusy must come in
 * pairs; only the outermost pair sets and restores the cursor, clears the stop flag and calls the
 * idle callback. Each status, progress and wait update runs the event loop. That is how a click on
 * a cancel or stop button reaches RequestStop during a long operation. In unattended mode, message
 * boxes and questions are written to stderr instead of being shown.
 */
#include "QtUiHooks.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cstdio>

#include "GuiText.h"
#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/Format.h"

namespace corvel::gui {
namespace {

// The window is borderless, but a task bar or a window switcher still names
// it: by its text, never by the program's file name.
QWidget* MakeFloatingWindow(QWidget* owner, const QString& name) {
    // Qt::Dialog keeps the window above its owner as a separate window; it is non-modal and is
    // deleted when closed.
    auto* w = new QWidget(owner, Qt::Dialog | Qt::FramelessWindowHint);
    w->setObjectName(name);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowModality(Qt::NonModal);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(16, 12, 16, 12);
    return w;
}

void CentreOnScreen(QWidget* w) {
    // The size is fixed first so the centring uses the final size. For example, a 400×100 window
    // on a screen whose available area is centred at (960,520) is moved to about (761,471).
    w->adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        w->move(screen->availableGeometry().center() - w->rect().center());
}

}  // namespace

QtUiHooks::QtUiHooks(QWidget* owner) : owner_(owner) {}

QtUiHooks::~QtUiHooks() {
    // The idle callback is cleared first so that the EndBusy calls below do not call back into an
    // owner that is being destroyed.
    onIdle_ = nullptr;  // its owner is going too
    while (busy_ > 0) EndBusy();
    if (progress_) delete progress_;
    if (wait_) delete wait_;
}

void QtUiHooks::ShowStatus(std::string_view text) {
    if (status_) status_->setText(Q(text));
    ProcessEvents();
}

void QtUiHooks::BeginBusy() {
    // Only the outermost call clears the stop flag, so a stop requested during an earlier
    // operation does not stop the new one.
    if (busy_++ == 0) {
        stop_ = false;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

void QtUiHooks::EndBusy() {
    // Extra EndBusy calls are ignored, and inner calls only count down.
    if (busy_ <= 0) return;
    if (--busy_ > 0) return;
    QApplication::restoreOverrideCursor();
    // The idle callback runs only once the count is back to 0, after the cursor has been restored.
    if (onIdle_) onIdle_();
}

void QtUiHooks::Log(std::string_view text) {
    // messages_ keeps the text with its line breaks. The stderr copy puts each message on one
    // prefixed line and flushes it at once.
    messages_ << Q(text);
    QString line = Q(text);
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stderr, "corvel-lotto: %s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

void QtUiHooks::Box(int icon, const QString& caption, std::string_view text) {
    // Unattended, the message is only logged, so nothing blocks the run.
    if (unattended_) {
        Log(text);
        return;
    }
    messages_ << Q(text);
    QMessageBox box(static_cast<QMessageBox::Icon>(icon), caption, Q(text), QMessageBox::Ok, owner_);
    box.exec();
}

void QtUiHooks::Error(std::string_view text) { Box(QMessageBox::Critical, Q(texts::kMessageBoxError), text); }
void QtUiHooks::Info(std::string_view text) { Box(QMessageBox::Information, Q(texts::kMessageBoxInfo), text); }
void QtUiHooks::Warning(std::string_view text) { Box(QMessageBox::Warning, Q(texts::kMessageBoxWarning), text); }

// Unattended, the question is logged and the default answer is returned without asking.
bool QtUiHooks::Ask(std::string_view text, bool defaultYes) {
    if (unattended_) {
        Log(text);
        return defaultYes;
    }
    messages_ << Q(text);
    QMessageBox box(QMessageBox::Question, Q(texts::kMessageBoxQuestion), Q(text), QMessageBox::Yes | QMessageBox::No,
                    owner_);
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool QtUiHooks::ConfirmDelete(int rows) {
    // One row uses the singular text; for example, 3 rows format the plural text with 3. The box
    // defaults to No.
    const std::string text = rows == 1 ? texts::kDeleteConfirmOne.Str() : Format(texts::kDeleteConfirmMany, {rows});
    messages_ << Q(text);
    QMessageBox box(QMessageBox::Warning, Q(texts::kMessageBoxDeleteWarning), Q(text),
                    QMessageBox::Yes | QMessageBox::No, owner_);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QtUiHooks::OpenProgress(std::string_view text, int maximum) {
    // Only one progress window can be open at a time; a second open throws.
    if (progress_) throw ECorvelError(texts::kProgressExists);
    const QString shown = Q(text.empty() ? std::string_view(texts::kPleaseWait) : text);
    progress_ = MakeFloatingWindow(owner_, QStringLiteral("ProgressWindow"));
    // The title is the first line of the shown text, so "Loading\nfile" gives the title "Loading".
    progress_->setWindowTitle(shown.section(QLatin1Char('\n'), 0, 0));
    auto* layout = progress_->layout();
    auto* label = new QLabel(shown, progress_);
    gauge_ = new QProgressBar(progress_);
    // The range is never empty: a maximum of 0 or less becomes a range from 0 to 1.
    gauge_->setRange(0, std::max(1, maximum));
    gauge_->setValue(0);
    gauge_->setMinimumWidth(360);
    auto* cancel = new QPushButton(Q(texts::kGuiCancel), progress_);
    cancel->setObjectName(QStringLiteral("ProgressCancel"));
    // The cancel button stays hidden until ShowProgressCancel is called.
    cancel->hide();
    cancel_ = cancel;
    // The progress window is the context object, so this connection ends when the window is
    // deleted.
    QObject::connect(cancel, &QPushButton::clicked, progress_, [this] { RequestStop(); });
    layout->addWidget(label);
    layout->addWidget(gauge_);
    layout->addWidget(cancel);
    CentreOnScreen(progress_);
    progress_->show();
    ProcessEvents();
}

void QtUiHooks::ShowProgressCancel() {
    if (!cancel_ || !progress_) return;
    cancel_->show();
    // Showing the button changes the window's size, so the window is centred again.
    CentreOnScreen(progress_);
    ProcessEvents();
}

void QtUiHooks::StepProgress(int steps) {
    if (!gauge_) return;
    // The value is capped at the maximum; with a maximum of 10, a value of 9 plus 5 steps gives
    // 10.
    gauge_->setValue(std::min(gauge_->maximum(), gauge_->value() + steps));
    ProcessEvents();
}

void QtUiHooks::CloseProgress() {
    if (progress_) delete progress_;
}

void QtUiHooks::ShowWait(std::string_view text) {
    // The wait window is built once and reused while it exists; each call sets its text and title
    // again.
    if (!wait_) {
        wait_ = MakeFloatingWindow(owner_, QStringLiteral("WaitWindow"));
        waitText_ = new QLabel(wait_);
        waitText_->setAlignment(Qt::AlignCenter);
        waitText_->setWordWrap(true);
        waitText_->setMinimumWidth(360);
        wait_->layout()->addWidget(waitText_);
        // A transfer that waits on the network stops at once on this button.
        auto* stop = new QPushButton(Q(texts::kGuiCancel), wait_);
        stop->setObjectName(QStringLiteral("WaitStop"));
        QObject::connect(stop, &QPushButton::clicked, wait_, [this] { RequestStop(); });
        wait_->layout()->addWidget(stop);
        wait_->layout()->setAlignment(stop, Qt::AlignHCenter);
    }
    waitText_->setText(Q(text));
    wait_->setWindowTitle(Q(text).section(QLatin1Char('\n'), 0, 0));
    CentreOnScreen(wait_);
    wait_->show();
    wait_->raise();
    ProcessEvents();
}

// With no wait window open, this only runs the event loop.
void QtUiHooks::UpdateWait(std::string_view text) {
    if (waitText_) waitText_->setText(Q(text));
    if (wait_) wait_->setWindowTitle(Q(text).section(QLatin1Char('\n'), 0, 0));
    ProcessEvents();
}

void QtUiHooks::CloseWait() {
    if (wait_) delete wait_;
}

// User input is let through so that a stop request arrives; every command is
// disabled while busy, so nothing else can start meanwhile.
void QtUiHooks::ProcessEvents() { QApplication::processEvents(); }

}  // namespace corvel::gui
