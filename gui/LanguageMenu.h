#pragma once

#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <vector>

#include "app/Language.h"

namespace corvel::gui {

struct GuiContext;

// Starts a program with its arguments, without waiting for it; false when it
// could not be started.
using ProgramStarter = std::function<bool(const QString& program, const QStringList& arguments)>;

// The language menu (texts::kLanguageMenu) of the settings menu: one item
// per available language, in list order, named by its module (Russian by
// texts::kLanguageRussianName); an item is checked when its language has the
// primary language of the one in use (two English variants are both
// checked), and usable only while nothing runs. Choosing another language
// stores it (the view setting Language) and restarts the program, which comes
// up in it: the program is started again with the same arguments and
// "restart" (it waits for this one to end), and the window closes.
class LanguageMenu : public QMenu {
    Q_OBJECT
  public:
    LanguageMenu(GuiContext& ctx, std::vector<app::LanguageInfo> languages, int current, QWidget* window);

    // What starts the program again (QProcess::startDetached unless replaced)
    // and the program and arguments it gets.
    void SetProgramStarter(ProgramStarter starter) { starter_ = std::move(starter); }
    void SetProgram(QString program, QStringList arguments);

    // What an item does: nothing for the language in use; a module that is
    // no longer there is reported and nothing changes.
    void Choose(int lcid);

  private:
    void ShowChecks();

    GuiContext& ctx_;
    std::vector<app::LanguageInfo> languages_;
    int current_;
    QPointer<QWidget> window_;
    ProgramStarter starter_;
    QString program_;
    QStringList arguments_;
    std::vector<QAction*> items_;
};

// The language menu of the running program: the languages found beside it
// (app::LanguageFolders), the one in use, this program and its arguments.
LanguageMenu* CreateLanguageMenu(GuiContext& ctx, QWidget* window);

}  // namespace corvel::gui
