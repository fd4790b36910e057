// The boxes that ask before acting, as a player sees them: a question is
// captioned "Подтверждение" with the default answer the command gives it, a
// delete "Предупреждение" with No as the default, and the text of the delete
// speaks of one row when one row is to go.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <functional>

#include "GuiTestSupport.h"
#include "QtUiHooks.h"

namespace corvel {
namespace {

struct Shown {
    QString Caption, Text, Default;
};

Shown Answer(const std::function<void()>& ask) {
    Shown shown;
    test::AnswerNextModal([&shown](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box) {
            w->close();
            return;
        }
        shown = {box->windowTitle(), box->text(),
                 box->defaultButton() ? box->defaultButton()->text().remove(QLatin1Char('&')) : QString()};
        box->done(QMessageBox::No);
    });
    ask();
    return shown;
}

TEST(Confirmations, CaptionTextAndDefaultAnswer) {
    gui::QtUiHooks hooks;
    struct Case {
        const char* Name;
        std::function<void()> Ask;
        Shown Expected;
    };
    const Case cases[] = {
        {"question, yes by default",
         [&] { hooks.Ask("Обновить список тиражей?", true); },
         {QStringLiteral("Подтверждение"), QStringLiteral("Обновить список тиражей?"), QStringLiteral("Да")}},
        {"question, no by default",
         [&] { hooks.Ask("Остановить выполнение сценария?", false); },
         {QStringLiteral("Подтверждение"), QStringLiteral("Остановить выполнение сценария?"), QStringLiteral("Нет")}},
        {"one row",
         [&] { hooks.ConfirmDelete(1); },
         {QStringLiteral("Предупреждение"), QStringLiteral("Удалить выделенную запись?"), QStringLiteral("Нет")}},
        {"several rows",
         [&] { hooks.ConfirmDelete(3); },
         {QStringLiteral("Предупреждение"),
          QStringLiteral("Удалить все выделенные записи (всего будет удалено 3 записи(ей))?"), QStringLiteral("Нет")}},
    };
    for (const Case& c : cases) {
        const Shown shown = Answer(c.Ask);
        EXPECT_EQ(shown.Caption, c.Expected.Caption) << c.Name;
        EXPECT_EQ(shown.Text, c.Expected.Text) << c.Name;
        EXPECT_EQ(shown.Default, c.Expected.Default) << c.Name;
    }
}

}  // namespace
}  // namespace corvel
