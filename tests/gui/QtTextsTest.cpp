// Qt's own texts appear in Russian: the buttons of the question boxes, the
// context menu of an edit field, the file dialog's list, and the titles of
// the progress and wait windows.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QApplication>
#include <QMessageBox>
#include <QMap>
#include <QRegularExpression>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <memory>

#include "FileDialog.h"
#include "QtUiHooks.h"
#include "TestSupport.h"

namespace corvel {
namespace {

TEST(QtTexts, QuestionButtonsAreRussian) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Подтверждение"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Да"));
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Нет"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Отмена"));
}

TEST(QtTexts, EditFieldContextMenuIsRussian) {
    QLineEdit edit;
    edit.setText(QStringLiteral("12"));
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) texts << a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    EXPECT_TRUE(texts.contains(QStringLiteral("Копировать"))) << texts.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Вставить"))) << texts.join(QStringLiteral(", ")).toStdString();
    for (const QString& t : texts)
        EXPECT_FALSE(t.contains(QRegularExpression(QStringLiteral("^[A-Za-z ]+$")))) << t.toStdString();
}

// The file dialog's list: a folder is called so, sizes and dates are written
// the Russian way, whatever the system's locale (the tests run in C.UTF-8).
TEST(QtTexts, FileDialogListIsRussian) {
    test::TempDir folder;
    std::filesystem::create_directory(folder / "Архив");
    test::WriteBytes(folder / "Мои числа.lcv", "1 2 3 4 5 6\r\n");
    gui::FileDialog files(nullptr, QStringLiteral("Открыть файл комбинаций"),
                          QString::fromStdString(folder.path().string()), QStringLiteral("Файлы комбинаций (*.lcv)"),
                          false, QStringLiteral("lcv"));
    EXPECT_TRUE(files.testOption(QFileDialog::DontUseNativeDialog));
    files.show();
    auto* list = files.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) == 2; }, 5000));
    QMap<QString, QStringList> rows;
    for (int r = 0; r < 2; ++r) {
        QStringList cells;
        for (int c = 0; c < 4; ++c) cells << list->model()->index(r, c, list->rootIndex()).data().toString();
        rows[cells.front()] = cells;
    }
    ASSERT_TRUE(rows.contains(QStringLiteral("Архив")));
    ASSERT_TRUE(rows.contains(QStringLiteral("Мои числа.lcv")));
    EXPECT_EQ(rows[QStringLiteral("Архив")][2], QStringLiteral("Папка"));
    const QString size = rows[QStringLiteral("Мои числа.lcv")][1];
    EXPECT_TRUE(size.startsWith(QStringLiteral("13 ")) &&
                !size.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
        << size.toStdString();
    const QRegularExpression date(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d$"));
    for (const QStringList& row : rows) EXPECT_TRUE(date.match(row[3]).hasMatch()) << row[3].toStdString();
    // The sizes, types and dates stand whole beside the names.
    for (int c = 1; c < 4; ++c)
        for (const QStringList& row : rows)
            EXPECT_GE(list->columnWidth(c), list->fontMetrics().horizontalAdvance(row[c])) << c;
}

// The borderless progress and wait windows are named by their text, so no
// task bar or window switcher shows the program's file name for them.
TEST(QtTexts, ProgressAndWaitWindowsHaveRussianTitles) {
    gui::QtUiHooks hooks;
    auto titleOf = [](const char* name) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(name) && w->isVisible()) return w->windowTitle();
        return QStringLiteral("(no window)");
    };
    hooks.OpenProgress("Идет сбор статистики....", 3);
    EXPECT_EQ(titleOf("ProgressWindow"), QStringLiteral("Идет сбор статистики...."));
    hooks.CloseProgress();
    hooks.OpenProgress("", 3);
    EXPECT_EQ(titleOf("ProgressWindow"), QStringLiteral("Подождите пожалуйста..."));
    hooks.CloseProgress();
    hooks.ShowWait("Загрузка архива тиражей...\r\rПодождите");
    EXPECT_EQ(titleOf("WaitWindow"), QStringLiteral("Загрузка архива тиражей..."));
    hooks.UpdateWait("Попытка 2");
    EXPECT_EQ(titleOf("WaitWindow"), QStringLiteral("Попытка 2"));
    hooks.CloseWait();
}

}  // namespace
}  // namespace corvel
