/*
 * Registers the scenario commands in the shared action list and drives the scenario runner from
 * them. The commands are run, test run, stop, toggles for the log and the per-line check, and log
 * deletion. Run disables the widgets in locked_, runs the runner until it returns, then enables
 * them again and refreshes the four status labels. The runner's StateChanged callback keeps those
 * labels current during the run. Both toggles are read from and saved to the view settings under
 * the main form's section. A test run asks for a count, and a report with lines is saved and
 * passed to ShowReport.
 */
#include "ScenarioRunControl.h"

#include <QAction>
#include <QLabel>
#include <QWidget>

#include "ActionList.h"
#include "GuiText.h"
#include "TestCountInput.h"
#include "dialogs/ScenarioReportDialog.h"
#include "LogsDeletion.h"
#include "QtUiHooks.h"
#include "i18n/Texts.h"
#include "model/Format.h"

namespace corvel::gui {
namespace {

// These are the section and keys under which the two toggles are stored in the view settings.
constexpr const char* kForm = "TFormMain";
constexpr const char* kLogKey = "ScriptLogEnabled";
constexpr const char* kCheckLineKey = "StakesCheckOnLine";

}  // namespace

ScenarioRunControl::ScenarioRunControl(GuiContext& ctx, QObject* parent) : QObject(parent), ctx_(ctx), runner_(ctx.Ws) {
    ActionList& a = ctx_.Actions;
    // Running needs all four: the runner idle, at least one scenario line, at least one draw in
    // the archive and open stakes.
    auto canRun = [this] {
        return !runner_.Running() && ctx_.Ws.Scenario().List().Count() > 0 && !ctx_.Ws.Archive().Draws().empty() &&
               ctx_.Ws.Stakes().IsOpen();
    };
    auto* run = a.Add("ScriptRun", Q(texts::kScriptRunAction), QKeySequence(Qt::Key_F10), Q(texts::kScriptRunHint),
                      canRun, [this] { Run(false); });
    auto* test = a.Add("ScriptTest", Q(texts::kScriptTestAction), QKeySequence(Qt::CTRL | Qt::Key_F10),
                       Q(texts::kScriptTestHint), canRun, [this] { Run(true); });
    // Stop is registered with AddWhileBusy. Its condition holds only while the runner runs and no
    // stop has been requested yet.
    auto* stop = a.AddWhileBusy(
        "ScriptStop", Q(texts::kScriptStopAction), QKeySequence(Qt::CTRL | Qt::Key_X), Q(texts::kScriptStopHint),
        [this] { return runner_.Running() && !runner_.StopRequested(); }, [this] { Stop(); });
    log_ = a.Add(
        "LogToggle", Q(texts::kScriptLogToggle), {}, {}, [this] { return !runner_.Running(); },
        [this] {
            // Each change of the toggle is written and the view settings are saved at once.
            ctx_.View.WriteBool(kForm, kLogKey, log_->isChecked());
            ctx_.Ws.Settings().SaveView(true);
        });
    log_->setCheckable(true);
    // The log starts off by default, while the per-line check below starts on.
    log_->setChecked(ctx_.View.ReadBool(kForm, kLogKey, false));
    auto* logsDelete = a.Add(
        "LogsDelete", Q(texts::kScriptLogsDelete), {}, {}, [this] { return !runner_.Running(); },
        [this] { DeleteLogs(); });
    checkLine_ = a.Add("StakesCheckLine", Q(texts::kScriptCheckLineToggle), {}, {}, nullptr, [this] {
        ctx_.View.WriteBool(kForm, kCheckLineKey, checkLine_->isChecked());
        ctx_.Ws.Settings().SaveView(true);
    });
    checkLine_->setCheckable(true);
    checkLine_->setChecked(ctx_.View.ReadBool(kForm, kCheckLineKey, true));
    // ApplicationShortcut lets Ctrl+X reach Stop whichever window has focus.
    stop->setShortcutContext(Qt::ApplicationShortcut);
    menuActions_ = {run, test, stop, nullptr, log_, logsDelete, checkLine_};
    toolbar_ = {run, test, stop};
    // The runner calls this as its state changes, so the panels update during a run.
    runner_.StateChanged = [this] { UpdatePanels(); };
    ShowReport = [this](const QString& report) {
        // The report dialog's parent is the window of the first locked widget, or none when
        // nothing is locked.
        QWidget* owner = locked_.isEmpty() ? nullptr : locked_.front()->window();
        auto* dialog = new ScenarioReportDialog(report, runner_.Report(), owner);
        // The dialog deletes itself when closed and is shown without blocking, so Run returns at
        // once.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->resize(900, 640);
        dialog->show();
    };
}

void ScenarioRunControl::SetPanels(QLabel* cycle, QLabel* line, QLabel* stakes, QLabel* text) {
    cycle_ = cycle;
    line_ = line;
    stakes_ = stakes;
    text_ = text;
    // Any label may be null; UpdatePanels skips the null ones.
    UpdatePanels();
}

void ScenarioRunControl::UpdatePanels() {
    if (cycle_) cycle_->setText(Q(Format(texts::kScriptCyclePanel, {runner_.Cycle()})));
    if (line_) line_->setText(Q(Format(texts::kScriptLinePanel, {runner_.LineNumber()})));
    if (stakes_) stakes_->setText(Q(Format(texts::kScriptStakesPanel, {runner_.StakesMade()})));
    if (text_) text_->setText(Q(runner_.VariantText()));
}

void ScenarioRunControl::Lock(bool locked) {
    for (QWidget* w : locked_)
        if (w) w->setEnabled(!locked);
}

std::vector<std::string> ScenarioRunControl::Lines() const {
    std::vector<std::string> lines;
    const auto& list = ctx_.Ws.Scenario().List();
    // The scenario lines are copied in list order.
    for (std::size_t i = 0; i < list.Count(); ++i) lines.push_back(list.Line(i));
    return lines;
}

void ScenarioRunControl::Run(bool test) {
    int count = 0;
    if (test) {
        // Test runs are limited to one less than the number of draws. For example, 120 draws allow
        // at most 119 tests, and fewer than 2 draws cancel the test.
        const int maximum = static_cast<int>(ctx_.Ws.Archive().Draws().size()) - 1;
        if (maximum < 1) return;
        // askCount_, when it is set, replaces the dialog and receives the maximum and the proposal
        // min(kProposedTests, maximum); a count of 0 or less cancels.
        count = askCount_ ? askCount_(maximum, std::min(kProposedTests, maximum))
                          : AskTestCount(locked_.isEmpty() ? nullptr : locked_.front()->window(), maximum);
        if (count <= 0) return;
    }
    app::TScenarioRunOptions options;
    options.Log = log_->isChecked();
    options.CheckAfterLine = checkLine_->isChecked();
    // The widgets are disabled before the runner starts and enabled again after it returns.
    Lock(true);
    if (test)
        runner_.Test(Lines(), count, options);
    else
        runner_.Run(Lines(), options);
    Lock(false);
    UpdatePanels();
    // If saving the report fails, the error is shown, and the report is still shown without the
    // path of the saved file.
    if (test && !runner_.Report().Lines.empty()) {
        QString report = Q(app::RunReportText(runner_.Report()));
        try {
            report += QStringLiteral("\n") + Q(Format(texts::kScriptReportSaved, {runner_.SaveReport().string()}));
        } catch (const ECorvelError& e) {
            ctx_.Hooks.Error(e.what());
        }
        if (ShowReport) ShowReport(report);
    }
}

void ScenarioRunControl::Stop() {
    // The question defaults to No. On Yes, both the runner and the hooks receive the stop request,
    // and UpdateAll disables Stop because its condition is now false.
    if (!ctx_.Hooks.Ask(texts::kScriptStopQuestion, false)) return;
    runner_.RequestStop();
    ctx_.Hooks.RequestStop();
    ctx_.Actions.UpdateAll();
}

void ScenarioRunControl::DeleteLogs() {
    // The shared helper reports the search and the outcome using these texts.
    DeleteLogsShowingOutcome(ctx_.Hooks, texts::kScriptLogsSearching, texts::kScriptLogsNotFound,
                             [this] { return ctx_.Ws.Scenario().DeleteRunLogs(); });
}

}  // namespace corvel::gui
