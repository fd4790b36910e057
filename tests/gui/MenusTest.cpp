// The menus as a player reads them: no menu names two commands alike, and a
// key is shown by the name the README gives it.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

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

// A menu's commands, its submenus' in turn, each named once within its menu.
void ExpectUniqueNames(const QMenu* menu, const std::string& path) {
    QSet<QString> seen;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        const QString text = a->text().remove(QLatin1Char('&'));
        EXPECT_FALSE(seen.contains(text)) << path << ": " << text.toStdString();
        seen.insert(text);
        if (a->menu()) ExpectUniqueNames(a->menu(), path + " > " + text.toStdString());
    }
}

TEST_F(Menus, NoMenuNamesTwoCommandsAlike) {
    int menus = 0;
    for (QAction* top : window_->menuBar()->actions()) {
        if (!top->menu()) continue;
        ++menus;
        ExpectUniqueNames(top->menu(), top->text().toStdString());
    }
    EXPECT_GE(menus, 10);
    // The scenario menu's online catalogue is a submenu of its own.
    QMenu* scenario = Menu(QStringLiteral("Сценарий"));
    ASSERT_NE(scenario, nullptr);
    const QMenu* library = nullptr;
    for (QAction* a : scenario->actions())
        if (a->menu() && a->text() == QStringLiteral("Online-каталог")) library = a->menu();
    ASSERT_NE(library, nullptr);
    EXPECT_GE(library->actions().size(), 14);
    // The layout tab's two refreshes: the matrix and the compare lists.
    QMenu* layout = Menu(QStringLiteral("Схема"));
    ASSERT_NE(layout, nullptr);
    QStringList texts;
    for (QAction* a : layout->actions())
        if (!a->isSeparator()) texts << a->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Обновить"))) << texts.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Обновить списки сравнения")))
        << texts.join(QStringLiteral(", ")).toStdString();
}

TEST_F(Menus, TheScenarioEditKeyIsShownAsCtrlEnterAndTakesBothEnterKeys) {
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
