/*
 * Builds the language menu and carries out a change of language by restarting the program. The
 * constructor registers one checkable action per language through the shared action list, each
 * calling Choose with its lcid. It also records the running program's path and its arguments,
 * without the program name, for the restart. Choose resets the check marks, checks that the chosen
 * module file is there, writes the choice to the view settings and saves them, then starts a new
 * instance through the starter and closes the window. CreateLanguageMenu feeds it the languages
 * found in the program's folders and the language in use.
 */
#include "LanguageMenu.h"

#include <QCoreApplication>
#include <QProcess>
#include <filesystem>
#include <string>

#include "ActionList.h"
#include "GuiContext.h"
#include "GuiText.h"
#include "QtUiHooks.h"
#include "app/DataFolder.h"
#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/Format.h"

namespace corvel::gui {

LanguageMenu::LanguageMenu(GuiContext& ctx, std::vector<app::LanguageInfo> languages, int current, QWidget* window)
    : QMenu(Q(texts::kLanguageMenu), window),
      ctx_(ctx),
      languages_(std::move(languages)),
      current_(current),
      window_(window),
      starter_([](const QString& program, const QStringList& arguments) {
          // The default starter detaches the new process, so this instance neither waits for it
          // nor takes it down when it ends.
          return QProcess::startDetached(program, arguments);
      }) {
    setObjectName(QStringLiteral("LanguageMenu"));
    menuAction()->setStatusTip(Q(texts::kLanguageMenuHint));
    menuAction()->setToolTip(Q(texts::kLanguageMenuHint));
    QStringList arguments = QCoreApplication::arguments();
    // QCoreApplication::arguments() begins with the program itself; dropping it leaves only what
    // is passed on again, e.g. "prog -x" keeps {"-x"}.
    if (!arguments.isEmpty()) arguments.removeFirst();
    SetProgram(QCoreApplication::applicationFilePath(), arguments);
    for (const app::LanguageInfo& language : languages_) {
        const int lcid = language.Lcid;
        // The action name is "Language" followed by the lcid, so each language gets its own entry
        // in the action list.
        QAction* item = ctx_.Actions.Add("Language" + std::to_string(lcid), Q(language.Name), {}, Q(language.Name),
                                         nullptr, [this, lcid] { Choose(lcid); });
        item->setCheckable(true);
        item->setData(lcid);
        addAction(item);
        items_.push_back(item);
    }
    ShowChecks();
}

void LanguageMenu::SetProgram(QString program, QStringList arguments) {
    program_ = std::move(program);
    arguments_ = std::move(arguments);
}

void LanguageMenu::ShowChecks() {
    for (QAction* item : items_)
        item->setChecked(app::PrimaryLanguage(item->data().toInt()) == app::PrimaryLanguage(current_));
}

void LanguageMenu::Choose(int lcid) {
    // A checkable item flips its own mark when chosen: the marks always
    // show the language in use, which changes only with the restart.
    ShowChecks();
    if (lcid == current_) return;
    const app::LanguageInfo* chosen = nullptr;
    for (const app::LanguageInfo& language : languages_)
        if (language.Lcid == lcid) chosen = &language;
    if (!chosen) return;
    std::error_code ec;
    // An empty File path skips the check. The error_code keeps is_regular_file from throwing when
    // the path cannot be examined; such a path then counts as not found.
    if (!chosen->File.empty() && !std::filesystem::is_regular_file(chosen->File, ec)) {
        ctx_.Hooks.Error(Format(texts::kLanguageModuleNotFound, {chosen->File.string()}));
        return;
    }
    ctx_.View.WriteInt("TFormMain", "Language", lcid);
    // When the view settings could not be saved, nothing is restarted and the window stays open.
    if (!ctx_.Ws.Settings().SaveView(true)) return;

    std::vector<std::string> args;
    for (const QString& a : arguments_) args.push_back(S(a));
    QStringList restartArguments;
    for (const std::string& a : app::RestartArguments(args)) restartArguments << Q(a);
    if (!starter_(program_, restartArguments)) {
        ctx_.Hooks.Error(ErrorReport(Format(texts::kLanguageRestartError, {S(program_)}), texts::kLanguageRestartNote));
        return;
    }
    // window_ is a QPointer, so a window that has already been destroyed reads as null and is not
    // closed.
    if (window_) window_->close();
}

LanguageMenu* CreateLanguageMenu(GuiContext& ctx, QWidget* window) {
    return new LanguageMenu(ctx, app::AvailableLanguages(app::LanguageFolders(app::ProgramFolder())),
                            app::CurrentLanguage().Lcid, window);
}

}  // namespace corvel::gui
