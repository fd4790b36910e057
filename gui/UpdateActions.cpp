/*
 * Provides the update commands and the check at start-up. UpdateActions is a child of the main
 * window. Actions registers CheckUpdate and AutoSelfUpdate, and CheckAtStart runs a silent check
 * only when the AutoUpdates setting allows it. Check goes from the update service to the offer
 * dialog, the install and the restart of the program. When CheckUpdate succeeds, the main window
 * is closed so that the newly started instance can take over.
 */
#include "UpdateActions.h"

#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include "ActionList.h"
#include "GuiContext.h"
#include "GuiText.h"
#include "QtUiHooks.h"
#include "app/ProcessList.h"
#include "dialogs/UpdateDialog.h"
#include "i18n/Texts.h"
#include "model/Format.h"

namespace corvel::gui {
namespace {

constexpr const char* kForm = "TFormMain";
constexpr const char* kAutoUpdatesKey = "AutoUpdates";

}  // namespace

// Parented to the window, so it is deleted with it; the factory creates a fresh UpdateService for
// each check.
UpdateActions::UpdateActions(GuiContext& ctx, QWidget* window) : QObject(window), ctx_(ctx), window_(window) {
    setObjectName(QStringLiteral("UpdateActions"));
    makeService_ = [this] { return std::make_unique<app::UpdateService>(ctx_.Ws.Files(), ctx_.Hooks); };
    restart_ = [](const QString& program) {
        // Starts the program detached, with the argument restart and the program's own folder as
        // working directory; a false result is reported as a restart failure.
        return QProcess::startDetached(program, {QStringLiteral("restart")}, QFileInfo(program).absolutePath());
    };
}

QList<QAction*> UpdateActions::Actions() {
    QAction* check =
        ctx_.Actions.Add("CheckUpdate", Q(texts::kUpdateCheckAction), {}, Q(texts::kUpdateCheckHint), nullptr, [this] {
            if (!Check(false) || !window_) return;
            // The new instance waits for this one to end.
            QTimer::singleShot(0, window_.data(), &QWidget::close);
        });
    QAction* automatic =
        ctx_.Actions.Add("AutoSelfUpdate", Q(texts::kUpdateAutoAction), {}, Q(texts::kUpdateAutoHint), nullptr, [this] {
            ViewSettings& view = ctx_.Ws.Settings().View();
            // The setting defaults to on, so the first toggle turns it off; the new value is saved
            // at once.
            const bool on = !view.ReadBool(kForm, kAutoUpdatesKey, true);
            view.WriteBool(kForm, kAutoUpdatesKey, on);
            ctx_.Ws.Settings().SaveView();
            // The action is looked up by name, and its check mark follows the saved value.
            if (QAction* self = ctx_.Actions.Find("AutoSelfUpdate")) self->setChecked(on);
        });
    automatic->setCheckable(true);
    automatic->setChecked(ctx_.Ws.Settings().View().ReadBool(kForm, kAutoUpdatesKey, true));
    return {check, automatic};
}

bool UpdateActions::CheckAtStart() {
    if (!ctx_.Ws.Settings().View().ReadBool(kForm, kAutoUpdatesKey, true)) return false;
    return Check(true);
}

// A silent check skips a program that cannot be installed and says nothing when there is no
// update; a manual check reports both. Returns true only once the update is installed and the new
// instance has started.
bool UpdateActions::Check(bool silent) {
    const std::unique_ptr<app::UpdateService> service = makeService_();
    // A program the package manager owns is not even looked up for at
    // start-up: it could not be installed anyway.
    if (silent && !service->CanInstall()) return false;
    const app::TUpdateCheck found = service->Check({}, silent);
    if (found.Result == app::EUpdateCheck::NoUpdate && !silent) ctx_.Hooks.Info(texts::kUpdateNoneFound);
    // Any result other than Found ends the check here; only Found carries an offer.
    if (found.Result != app::EUpdateCheck::Found) return false;
    const app::TUpdateOffer& offer = *found.Offer;
    if (!service->CanInstall()) {
        ctx_.Hooks.Info(
            Format(texts::kUpdateFoundNotInstallable, {offer.Release.Description, service->CannotInstallText()}));
        return false;
    }
    UpdateDialog dialog(offer, window_);
    if (dialog.exec() != QDialog::Accepted) return false;
    // Install gets a callback that shows the progress cancel through the hooks; a false result
    // from Install ends the check with false.
    if (!service->Install(offer, [this] { ctx_.Hooks.ShowProgressCancel(); })) return false;
    const std::string program = service->RestartProgram(app::ProgramFileName()).string();
    if (!restart_(Q(program))) {
        ctx_.Hooks.Error(Format(texts::kUpdateSystemFailed, {Format(texts::kUpdateRestartFailed, {program})}));
        return false;
    }
    return true;
}

QList<QAction*> CreateUpdateActions(GuiContext& ctx, QWidget* window) {
    auto* update = new UpdateActions(ctx, window);
    QPointer<UpdateActions> alive(update);
    // The callback holds a QPointer, so once the object is gone it returns false instead of using
    // a deleted object.
    ctx.Ws.SetStartupUpdateCheck([alive] { return alive && alive->CheckAtStart(); });
    return update->Actions();
}

}  // namespace corvel::gui
