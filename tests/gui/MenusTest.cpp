// The menus as a player reads them: no menu names two commands alike, and a
// key is shown by the name the README gives it.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "MainWindowFixture.h"

namespace corvel {
namespace {

class Menus : public test::MainWindowTest {
  protected:
    QMenu* Menu(const QString& title) const {
        for (QAction* a : window_->menuBar()->actions())
            if (a->menu() && a->text().remove(QLatin1Char('&')) == title) return a->menu();
        return nullptr;
    }
};

TEST_F(Menus, TheScenarioEditKeyIsShownAsCtrlEnterAndBothEnterKeysWork) {
    QMenu* scenario = Menu(QStringLiteral("Сценарий"));
    ASSERT_NE(scenario, nullptr);
    QAction* edit = nullptr;
    for (QAction* a : scenario->actions())
        if (a->objectName() == QLatin1String("ScriptEdit")) edit = a;
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->shortcut().toString(QKeySequence::NativeText), QStringLiteral("Ctrl+Enter"));
    EXPECT_TRUE(edit->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Return)));
    EXPECT_TRUE(edit->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Enter)));
}

}  // namespace
}  // namespace corvel
