#pragma once

#include <QDialog>
#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "app/WheelsService.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace corvel::gui {

struct GuiContext;

// Keeps the condition box (P) at or above the guarantee box (T); while it
// equals the guarantee it follows it both ways.
void TieConditionToGuarantee(QSpinBox* guarantee, QSpinBox* condition);

// The wheel generator (texts::kWheelMakeTitle): the terms "T if P" over V
// numbers, the seed (empty: a fresh one) and the time limit; "Find" runs the
// search on a thread of its own while the dialog shows its progress, "Stop"
// ends it with the best system found so far. The result says its size, the
// seed that repeats it, the lower bound, how it was built, how the search
// ended and whether the exact check verified it; only a verified system can
// be saved into the folder "Systems". Closing the dialog stops a running
// search and waits for its thread, so none outlives the dialog.
class WheelMakeDialog : public QDialog {
    Q_OBJECT
  public:
    WheelMakeDialog(GuiContext& ctx, QWidget* parent = nullptr);
    ~WheelMakeDialog() override;

    QSpinBox* NumbersBox() const { return numbers_; }
    QSpinBox* GuaranteeBox() const { return guarantee_; }
    QSpinBox* ConditionBox() const { return condition_; }
    QLineEdit* SeedField() const { return seed_; }
    QSpinBox* SecondsBox() const { return seconds_; }
    QPushButton* FindButton() const { return find_; }
    QPushButton* StopButton() const { return stop_; }
    QPushButton* SaveButton() const { return save_; }
    QLabel* ProgressLabel() const { return progressText_; }
    QPlainTextEdit* ResultText() const { return result_; }
    QLabel* SavedLabel() const { return savedText_; }

    bool Searching() const { return worker_.joinable(); }
    // The system of the last search that ended, if any.
    const std::optional<TWheelMade>& Made() const { return made_; }
    // Where the last save wrote.
    const std::optional<app::TSavedWheel>& Saved() const { return saved_; }

  public slots:
    // Starts a search with the terms of the fields (a faulty seed or terms
    // are reported and nothing starts).
    void Find();
    // Asks the running search to end; its best system is kept.
    void Stop();
    // Writes the verified result under the folder lock; false when nothing
    // was written.
    bool Save();
    void done(int result) override;

  signals:
    // The search's result is shown (or its error reported).
    void searchEnded();
    // A system was written into the folder "Systems".
    void systemSaved();
    // From the searching thread, delivered queued on the dialog's thread.
    void workerProgress(const corvel::TWheelProgress& progress);
    void workerEnded();

  private:
    void ShowProgress(const TWheelProgress& progress);
    // Joins the ended (or stopping) thread and takes its result; shows it
    // when `report` is set.
    void Collect(bool report);
    void ShowResult();
    void SetSearching(bool searching);
    // The seed of the field, a fresh one when it is empty; nothing (reported)
    // when it is no 64-bit number.
    std::optional<std::uint64_t> ChosenSeed();

    GuiContext& ctx_;
    QSpinBox* numbers_ = nullptr;
    QSpinBox* guarantee_ = nullptr;
    QSpinBox* condition_ = nullptr;
    QLineEdit* seed_ = nullptr;
    QSpinBox* seconds_ = nullptr;
    QPushButton* find_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* save_ = nullptr;
    QLabel* progressText_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QPlainTextEdit* result_ = nullptr;
    QLabel* savedText_ = nullptr;

    std::thread worker_;
    std::atomic<bool> stopFlag_{false};
    // Written by the searching thread, read after it is joined.
    std::optional<TWheelMade> workerMade_;
    std::string workerError_;

    std::optional<TWheelMade> made_;
    std::optional<app::TSavedWheel> saved_;
};

}  // namespace corvel::gui
