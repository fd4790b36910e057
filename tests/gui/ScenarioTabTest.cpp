// The "Сценарий" tab on the sample archive: lines added, edited, moved and
// deleted through the list and the item editor, each change found in the
// automatic save; the editor's refusals; a scenario file that cannot be read.
#include <gtest/gtest.h>

#include <ostream>

#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <filesystem>
#include <functional>
#include <memory>

#include "GuiTestSupport.h"
#include "GuiText.h"
#include "MainWindow.h"
#include "MainWindowFixture.h"
#include "TestSupport.h"
#include "dialogs/ScriptItemDialog.h"
#include "models/ScenarioModel.h"
#include "tabs/CombsTab.h"
#include "tabs/ScenarioTab.h"

namespace corvel {
namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

// The editor's whole refusal when a comment holds "|" or "@".
constexpr const char* kFieldRefusal =
    "Символы \"|\" и \"@\" в комментарии и в фильтрах недопустимы: они разделяют поля строки сценария.";

// The same refusal for a filter, prefixed with the field's caption; filter field index 1 is
// captioned "Фильтр 2".
const std::string kFilter2Refusal = std::string("Фильтр 2: ") + kFieldRefusal;

// Hands the next modal window to `act` as the item editor; an editor still
// open afterwards is cancelled, so a failing test never hangs.
void AnswerEditor(std::function<void(gui::ScriptItemDialog&)> act) {
    // Any other modal window fails the test and is closed, so the modal loop never waits forever.
    test::AnswerNextModal([act](QWidget* w) {
        auto* dialog = qobject_cast<gui::ScriptItemDialog*>(w);
        if (!dialog) {
            ADD_FAILURE() << "expected the item editor, got " << w->metaObject()->className();
            w->close();
            return;
        }
        act(*dialog);
        // An editor left open, for example by a refusal, is cancelled here so Run returns.
        if (dialog->isVisible()) dialog->reject();
    });
}

// Clicks OK as a person would, so the dialog's own checks run before it accepts.
void PressOk(gui::ScriptItemDialog& d) { d.Buttons()->button(QDialogButtonBox::Ok)->click(); }

class ScenarioTabTest : public test::MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure()) return;
        tab_ = window_->Scenario();
        ASSERT_NE(tab_, nullptr);
        // File choices return chosen_ whatever the bool argument says; it stays empty until a test
        // sets it.
        tab_->SetFileChooser([this](bool) { return chosen_; });
    }

    bool Enabled(const char* name) {
        window_->Actions().UpdateAll();
        QAction* action = window_->Actions().Find(name);
        EXPECT_NE(action, nullptr) << name;
        return action && action->isEnabled();
    }
    void Run(const char* name) {
        window_->Actions().UpdateAll();
        QAction* action = window_->Actions().Find(name);
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    // Returns "" both for a missing automatic save and for an empty one, so the two compare the
    // same.
    std::string Saved() {
        const auto file = dir_ / "CorvelLotto_6x48.lss";
        return std::filesystem::exists(file) ? test::ReadBytes(file) : std::string();
    }
    QString Cell(int row, int column) {
        const gui::ScenarioModel& m = *tab_->Model();
        return m.data(m.index(row, column)).toString();
    }
    // Sets both the current index and the selection, so either one that an action reads points to
    // the row.
    void Select(int row) {
        QTableView* view = tab_->View();
        view->setCurrentIndex(view->model()->index(row, 0));
        view->selectRow(row);
    }

    gui::ScenarioTab* tab_ = nullptr;
    QString chosen_;
};

TEST_F(ScenarioTabTest, LinesAddedEditedMovedAndDeletedReachTheAutomaticSave) {
    EXPECT_EQ(tab_->Footer()->text(), U("Строк: 0"));
    EXPECT_TRUE(Enabled("ScriptAdd"));
    // With no lines, adding is possible but none of these other commands.
    for (const char* name : {"ScriptSave", "ScriptEmpty", "ScriptClone", "ScriptEdit", "ScriptDel", "ScriptClr"})
        EXPECT_FALSE(Enabled(name)) << name;

    // A new line starts at the count of draws the combinations tab excludes.
    window_->Combs()->DrawsExcludeBox()->setValue(7);
    AnswerEditor([](gui::ScriptItemDialog& d) {
        EXPECT_EQ(d.windowTitle(), U("Создание новой строки"));
        // The new line takes its count of draws from the combinations tab's box.
        EXPECT_EQ(d.DrawsExcludeField()->value(), 7);
        EXPECT_EQ(d.StartField()->currentIndex(), 0);
        EXPECT_EQ(d.ModeField()->currentIndex(), 0);
        EXPECT_EQ(d.StartField()->itemText(1), U("Удалить N последних тиражей (для прогнозов)"));
        EXPECT_EQ(d.ModeField()->count(), 9);
        d.CommentField()->setText(U("Line A"));
        // The count belongs to the start without the last draws only.
        EXPECT_FALSE(d.DrawsExcludeField()->isEnabled());
        // Start index 1 is the start without the last draws, which enables the count field.
        d.StartField()->setCurrentIndex(1);
        EXPECT_TRUE(d.DrawsExcludeField()->isEnabled());
        d.ModeField()->setCurrentIndex(2);
        d.NewOnlyField()->setChecked(true);
        d.FilterField(2)->setText(U("TSD1#EVEN:10#LMV:1#ST:3"));
        PressOk(d);
    });
    // Start 1 with count 7 becomes EXCL:7, mode 2 becomes LAST, "new only" adds NEX, and filter
    // field 2 lands in the fourth field.
    Run("ScriptAdd");
    // Filters 1 and 2 unused, written as single spaces.
    EXPECT_EQ(Saved(), "EXCL:7#LAST#NEX| | |TSD1#EVEN:10#LMV:1#ST:3| | | | |Line A\r\n");
    ASSERT_EQ(tab_->Model()->rowCount(), 1);
    EXPECT_EQ(Cell(0, 0), U("Line A"));
    // Column 1 describes the start and options in words; column c + 2 shows filter c, so filter 0
    // is empty in column 2 and filter 2 is shown in column 4.
    EXPECT_EQ(Cell(0, 1), U("Исключить 7 тиражей; Последняя; Только новые ставки"));
    EXPECT_EQ(Cell(0, 2), QString());
    EXPECT_EQ(Cell(0, 4), U("TSD1#EVEN:10#LMV:1#ST:3"));
    // The new line becomes the current row.
    EXPECT_EQ(tab_->View()->currentIndex().row(), 0);
    EXPECT_EQ(tab_->Footer()->text(), U("Строк: 1"));

    // A double click edits the line: the editor shows it, the result replaces it.
    AnswerEditor([](gui::ScriptItemDialog& d) {
        EXPECT_EQ(d.windowTitle(), U("Редактирование строки"));
        EXPECT_EQ(d.CommentField()->text(), U("Line A"));
        EXPECT_EQ(d.StartField()->currentIndex(), 1);
        EXPECT_EQ(d.DrawsExcludeField()->value(), 7);
        EXPECT_EQ(d.ModeField()->currentIndex(), 2);
        EXPECT_TRUE(d.NewOnlyField()->isChecked());
        EXPECT_FALSE(d.ClearStakesField()->isChecked());
        EXPECT_EQ(d.FilterField(2)->text(), U("TSD1#EVEN:10#LMV:1#ST:3"));
        d.CommentField()->setText(U("Line B"));
        d.FilterField(2)->clear();
        d.FilterField(0)->setText(U("TSD12#EVEN:1000#LNO:#SF:1"));
        d.ClearStakesField()->setChecked(true);
        d.StartField()->setCurrentIndex(0);
        EXPECT_FALSE(d.DrawsExcludeField()->isEnabled());
        PressOk(d);
    });
    Select(0);
    // The double click is emitted directly on column 1 of the selected row, which opens the editor
    // on that line.
    emit tab_->View()->doubleClicked(tab_->Model()->index(0, 1));
    // The full list keeps no count of draws to exclude.
    const std::string edited = "FULL:0#LAST#CLR#NEX|TSD12#EVEN:1000#LNO:#SF:1| | | | | | |Line B\r\n";
    // Start 0 writes FULL:0; the options follow in the order LAST, CLR, NEX, and filter 0 fills
    // the second field.
    EXPECT_EQ(Saved(), edited);
    EXPECT_EQ(Cell(0, 1), U("Исходный список; Последняя; Удалить ставки; Только новые ставки"));

    // A separator after it, then moved up: the selection follows the line.
    Run("ScriptEmpty");
    // A separator is saved as an empty line.
    EXPECT_EQ(Saved(), edited + "\r\n");
    ASSERT_EQ(tab_->Model()->rowCount(), 2);
    for (int c = 0; c < gui::ScenarioModel::ColumnCount; ++c) EXPECT_EQ(Cell(1, c), QString()) << c;
    // The new separator is current and is the last row, so Down is disabled.
    EXPECT_EQ(tab_->View()->currentIndex().row(), 1);
    EXPECT_FALSE(Enabled("ScriptEdit"));  // a separator has nothing to edit
    EXPECT_FALSE(Enabled("ScriptDown"));
    // Up swaps the separator with the line above it.
    Run("ScriptUp");
    EXPECT_EQ(Saved(), "\r\n" + edited);
    EXPECT_EQ(tab_->View()->currentIndex().row(), 0);
    EXPECT_EQ(Cell(1, 0), U("Line B"));

    // The separator deleted after the confirmation.
    test::PressInNextMessageBox(QMessageBox::Yes);
    // Deletes the current row, which is the separator moved to row 0.
    Run("ScriptDel");
    EXPECT_EQ(Saved(), edited);
    EXPECT_EQ(tab_->Footer()->text(), U("Строк: 1"));

    // Cloned, then everything deleted.
    Select(0);
    AnswerEditor([](gui::ScriptItemDialog& d) {
        EXPECT_EQ(d.windowTitle(), U("Создание новой строки"));
        EXPECT_EQ(d.CommentField()->text(), U("Line B"));
        // A clone copies the line's own count of 0, not the 7 of the combinations tab, and keeps
        // the start that disables the field.
        EXPECT_EQ(d.DrawsExcludeField()->value(), 0);  // the line's own count
        EXPECT_FALSE(d.DrawsExcludeField()->isEnabled());
        d.CommentField()->setText(U("Line C"));
        PressOk(d);
    });
    Run("ScriptClone");
    // The clone is appended after the source and becomes current.
    EXPECT_EQ(Saved(), edited + "FULL:0#LAST#CLR#NEX|TSD12#EVEN:1000#LNO:#SF:1| | | | | | |Line C\r\n");
    EXPECT_EQ(tab_->View()->currentIndex().row(), 1);
    test::PressInNextMessageBox(QMessageBox::Yes);
    // Clearing asks first; after Yes the list and the save are both empty.
    Run("ScriptClr");
    EXPECT_EQ(Saved(), "");
    EXPECT_EQ(tab_->Model()->rowCount(), 0);
}

// One refused input: Name names the test, Comment and Filter2 are typed in, and Message is the
// expected text.
struct RefusalCase {
    const char* Name;
    const char* Comment;
    const char* Filter2;
    const char* Message;  // the whole refusal, or its start with the field's number
    bool Prefix;
    int Fault;  // -1: the comment, else the filter's field
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.Name; }

class ScenarioEditorRefuses : public ScenarioTabTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ScenarioEditorRefuses, StaysOpenWithTheFieldAtFault) {
    const RefusalCase& c = GetParam();
    bool stayed = false;
    QString message;
    QWidget* focused = nullptr;
    QWidget* expected = nullptr;
    AnswerEditor([&](gui::ScriptItemDialog& d) {
        d.CommentField()->setText(U(c.Comment));
        // Filter 0 gets a valid filter, so only the field under test is at fault.
        d.FilterField(0)->setText(U("TSD1#EVEN:10#LMV:1#ST:3"));
        d.FilterField(1)->setText(U(c.Filter2));
        // The refusal box opens modally inside the OK click, so its answer must be queued before
        // the click.
        test::PressInNextMessageBox(QMessageBox::Ok);
        PressOk(d);
        stayed = d.isVisible();
        // The last message recorded by the hooks; value() returns an empty string when none was
        // recorded.
        message = window_->Hooks().Messages().value(window_->Hooks().Messages().size() - 1);
        focused = d.focusWidget();
        // The field expected to have focus: the comment field for Fault -1, otherwise the filter
        // field with that index.
        expected = c.Fault < 0 ? static_cast<QWidget*>(d.CommentField()) : d.FilterField(c.Fault);
    });
    Run("ScriptAdd");
    EXPECT_TRUE(stayed);
    if (c.Prefix)
        EXPECT_TRUE(message.startsWith(U(c.Message))) << message.toStdString();
    else
        EXPECT_EQ(message, U(c.Message));
    EXPECT_EQ(focused, expected);
    EXPECT_EQ(Saved(), "");  // cancelled afterwards: nothing stored
    EXPECT_EQ(tab_->Model()->rowCount(), 0);
}

// UnknownMethod is matched by its prefix only, because the rest of the message comes from the
// filter's own check.
INSTANTIATE_TEST_SUITE_P(
    Rows, ScenarioEditorRefuses,
    ::testing::Values(RefusalCase{"BarInTheComment", "a|b", "", kFieldRefusal, false, -1},
                      RefusalCase{"AtInTheComment", "a @ b", "", kFieldRefusal, false, -1},
                      RefusalCase{"BarInAFilter", "ok", "TSD1#EVEN:10|#LMV:1#ST:3", kFilter2Refusal.c_str(), false, 1},
                      RefusalCase{"UnknownMethod", "ok", "TSD1#NOPE:10#LMV:1#ST:3", "Фильтр 2: ", true, 1}),
    [](const auto& row) { return std::string(row.param.Name); });

// Runs once with each command that reads a scenario file: the one that replaces the list and the
// one that appends to it.
class ScenarioDamagedFile : public ScenarioTabTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ScenarioDamagedFile, LeavesTheListAndTheAutomaticSaveAsTheyWere) {
    // A stored line gives the failed read something to leave as it was.
    ASSERT_TRUE(Ws().Scenario().Add("FULL:0#RAND|TSD1#EVEN:10#LMV:1#ST:3| | | | | | |Kept"));
    const std::string before = Saved();
    ASSERT_FALSE(before.empty());
    // A folder where the scenario file should be.
    std::filesystem::create_directory(dir_ / "broken.lsc");
    // The chosen path is a folder, so reading it as a file fails.
    chosen_ = QString::fromStdString((dir_ / "broken.lsc").string());
    test::PressInNextMessageBox(QMessageBox::Ok);
    Run(GetParam());
    const QString shown = window_->Hooks().Messages().value(window_->Hooks().Messages().size() - 1);
    // The message starts with the read error and the chosen path in quotes.
    EXPECT_TRUE(shown.startsWith(U("Ошибка чтения файла \"") + chosen_ + U("\"!"))) << shown.toStdString();
    EXPECT_EQ(Saved(), before);
    ASSERT_EQ(tab_->Model()->rowCount(), 1);
    EXPECT_EQ(Cell(0, 0), U("Kept"));
}

INSTANTIATE_TEST_SUITE_P(Commands, ScenarioDamagedFile, ::testing::Values("ScriptOpen", "ScriptLoad"),
                         [](const auto& row) { return std::string(row.param); });

// The item editor at the width a window gets on a 1024-pixel screen (two
// thirds of it): no label, check box or list of the form is cut.
TEST_F(ScenarioTabTest, TheItemEditorShowsEveryLabelWholeOnASmallScreen) {
    // Describes each cut widget as its name and width against its size hint.
    std::vector<std::string> cut;
    AnswerEditor([&](gui::ScriptItemDialog& d) {
        // 1024 * 2 / 3 is 682 pixels; the height is kept.
        d.resize(1024 * 2 / 3, d.height());
        QApplication::processEvents();
        // Fails if the layout's minimum width keeps the dialog wider than asked.
        ASSERT_LE(d.width(), 1024 * 2 / 3);
        for (QWidget* w : d.findChildren<QWidget*>()) {
            if (!w->isVisible() || !(qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w))) continue;
            // A label or check box narrower than its size hint shows its text cut.
            if (w->width() < w->sizeHint().width())
                cut.push_back(w->objectName().toStdString() + " " + std::to_string(w->width()) + " < " +
                              std::to_string(w->sizeHint().width()));
        }
    });
    Run("ScriptAdd");
    // gtest builds the message only when the check fails, so front() is reached only when cut
    // holds an entry.
    EXPECT_TRUE(cut.empty()) << cut.front();
}

TEST_F(ScenarioTabTest, ASavedFileOpensAgainInPlaceOfTheList) {
    ASSERT_TRUE(Ws().Scenario().Add("FULL:0#RAND|TSD1#EVEN:10#LMV:1#ST:3| | | | | | |One"));
    chosen_ = QString::fromStdString((dir_ / "mine.lsc").string());
    // The save writes to chosen_ the same bytes as the automatic save.
    Run("ScriptSave");
    EXPECT_EQ(test::ReadBytes(dir_ / "mine.lsc"), Saved());
    // An empty line adds a separator, giving two rows.
    ASSERT_TRUE(Ws().Scenario().Add(""));
    ASSERT_EQ(tab_->Model()->rowCount(), 2);
    // Opening replaces the list with the file's one line and rewrites the automatic save.
    Run("ScriptOpen");
    EXPECT_EQ(tab_->Model()->rowCount(), 1);
    EXPECT_EQ(Saved(), "FULL:0#RAND|TSD1#EVEN:10#LMV:1#ST:3| | | | | | |One\r\n");
    // Appended to itself: a separator between the two copies.
    Run("ScriptLoad");
    // One line, the separator and the appended copy make 1 + 1 + 1 = 3 rows.
    EXPECT_EQ(tab_->Model()->rowCount(), 3);
    EXPECT_EQ(tab_->Footer()->text(), U("Строк: 3"));
}

}  // namespace
}  // namespace corvel
