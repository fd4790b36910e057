// The regulars tab on the sample archive: regulars added through the dialog
// from three selected combinations, a stake through the stake dialog
// (cancelled, then accepted), a test over three draws, and the tab's toggle.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <functional>
#include <memory>

#include "GuiTestSupport.h"
#include "GuiText.h"
#include "MainWindow.h"
#include "MainWindowFixture.h"
#include "TestSupport.h"
#include "dialogs/StakeDialog.h"
#include "dialogs/TableDialog.h"
#include "i18n/Texts.h"
#include "model/ViewSettings.h"
#include "models/TablesModel.h"
#include "stakes/TableRecord.h"
#include "tabs/CombsTab.h"
#include "tabs/TablesTab.h"

namespace corvel {
namespace {

// Queues the answer for the next modal widget. The widget is cast to D; if the cast fails, the
// test records a non-fatal failure and closes the widget, so the modal call waiting on it still
// returns. Otherwise act runs, and a dialog that act left open is rejected, so the command under
// test always gets past its modal loop.
template <typename D>
void AnswerDialog(std::function<void(D&)> act) {
    test::AnswerNextModal([act](QWidget* w) {
        auto* dialog = qobject_cast<D*>(w);
        if (!dialog) {
            ADD_FAILURE() << "expected " << D::staticMetaObject.className() << ", got " << w->metaObject()->className();
            w->close();
            return;
        }
        act(*dialog);
        if (dialog->isVisible()) dialog->reject();
    });
}

// Clears the selection first, so rows picked by an earlier step do not stay selected. Each row is
// selected whole through its column-0 index.
void SelectRows(QTableView* view, std::initializer_list<int> rows) {
    view->selectionModel()->clearSelection();
    for (int row : rows)
        view->selectionModel()->select(view->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

class TablesTabTest : public test::MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // An ASSERT in the base SetUp only returns from that call, so the fixture stops here
        // rather than read a workspace that failed to open.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Ws().Tables().Loaded());
    }
    // Returns a reference into the workspace's list. The tests call it again after each command
    // instead of holding the result.
    const std::vector<TTableRec>& Rows() { return Ws().Tables().Rows(); }
};

TEST_F(TablesTabTest, AddsFromTheSelectionStakesThroughTheDialogAndTests) {
    const TCombsArray& list = Ws().Combinations().List().Current();
    // At least five rows, because positions 0, 2 and 4 are selected below.
    ASSERT_GE(list.Count(), 5u);
    SelectRows(window_->Combs()->CombsView(), {0, 2, 4});
    AnswerDialog<gui::TableDialog>([](gui::TableDialog& d) {
        // Several combinations: the start field only names them.
        EXPECT_FALSE(d.StartField()->isEnabled());
        EXPECT_EQ(d.StartField()->text(), gui::Q(texts::kTableDialogSelected));
        EXPECT_TRUE(d.UseMyCombButton()->isChecked());
        d.CommentField()->setText(QStringLiteral("Тройка"));
        d.Buttons()->button(QDialogButtonBox::Ok)->click();
    });
    Run("TablesAdd");
    ASSERT_EQ(Rows().size(), 3u);
    // One regular is made for each selected row, in selection order. Its comment is the typed one
    // plus the row's position counted from one, so rows 0, 2, 4 give (1), (3), (5).
    const char* comments[] = {"Тройка (1)", "Тройка (3)", "Тройка (5)"};
    const std::size_t positions[] = {0, 2, 4};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Rows()[i].Comment(), comments[i]);
        TCombination start = list[positions[i]];
        // The stored start is the combination sorted ascending, whatever order the list holds it
        // in.
        std::sort(start.begin(), start.end());
        EXPECT_EQ(Rows()[i].Start, start);
        EXPECT_EQ(Rows()[i].Step, 1);
    }
    QTableView* view = window_->Tables()->View();
    ASSERT_EQ(view->model()->rowCount(), 3);
    EXPECT_EQ(view->model()->data(view->model()->index(1, 0)).toString(), QStringLiteral("Тройка (3)"));

    // The stake dialog cancelled: nothing changes.
    SelectRows(view, {0});
    // Rejecting the stake dialog leaves the stake file empty, Made at 0 and Current at Start.
    AnswerDialog<gui::StakeDialog>([](gui::StakeDialog& d) { d.reject(); });
    Run("TablesStakeAdd");
    EXPECT_EQ(Ws().Stakes().File().Count(), 0);
    EXPECT_EQ(Rows()[0].Made, 0);
    EXPECT_EQ(Rows()[0].Current, Rows()[0].Start);

    // Accepted: the stake for draw 1501 is the start moved by one.
    TCombination next = Rows()[0].Start;
    // Each number moves up by one and 48 wraps to 1, then the result is sorted. For example, {5,
    // 12, 20, 31, 40, 48} becomes {6, 13, 21, 32, 41, 1}, sorted to {1, 6, 13, 21, 32, 41}.
    for (std::uint8_t& n : next) n = static_cast<std::uint8_t>(n == 48 ? 1 : n + 1);
    std::sort(next.begin(), next.end());
    SelectRows(view, {0});
    AnswerDialog<gui::StakeDialog>([](gui::StakeDialog& d) { d.Buttons()->button(QDialogButtonBox::Ok)->click(); });
    Run("TablesStakeAdd");
    ASSERT_EQ(Ws().Stakes().File().Count(), 1);
    const TStakeRec stake = Ws().Stakes().File().Read(0);
    EXPECT_EQ(stake.Kind, TStakeKind::Regular);
    EXPECT_EQ(stake.Draw, 1501);
    EXPECT_EQ(stake.Comment(), "Тройка (1)");
    for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(stake.Stake.Values[k], next[k]);
    EXPECT_EQ(Rows()[0].Current, next);
    EXPECT_EQ(Rows()[0].Made, 1);

    // A test over three draws: three stakes for each of the three regulars.
    int asked = 0;
    // Stands in for the count question. It checks the offered maximum and proposal, answers 3, and
    // counts its calls: one question serves all three selected regulars.
    window_->Tables()->SetCountAsker([&](int maximum, int proposed) {
        ++asked;
        EXPECT_EQ(maximum, 1499);
        EXPECT_EQ(proposed, 10);
        return 3;
    });
    SelectRows(view, {0, 1, 2});
    Run("TablesStakeTest");
    EXPECT_EQ(asked, 1);
    // Ten records: the one accepted stake plus three draws times three regulars.
    ASSERT_EQ(Ws().Stakes().File().Count(), 10);
    EXPECT_EQ(Ws().Archive().Offset(), 0);
    const int draws[] = {1498, 1499, 1500};
    // Records 1 to 9 are grouped by draw, with the three regulars in turn inside each draw. For
    // example, i = 4 gives draw draws[1] = 1499 and comment comments[1] = "Тройка (3)".
    for (int i = 0; i < 9; ++i) {
        const TStakeRec rec = Ws().Stakes().File().Read(1 + i);
        EXPECT_EQ(rec.Draw, draws[i / 3]) << i;
        EXPECT_TRUE(rec.Checked) << i;
        EXPECT_EQ(rec.Comment(), comments[i % 3]) << i;
    }
    // Made counts every stake of a regular: the first one has the accepted stake plus three test
    // stakes, 1 + 3 = 4.
    EXPECT_EQ(Rows()[0].Made, 4);
    EXPECT_EQ(Rows()[1].Made, 3);
    EXPECT_EQ(Rows()[2].Made, 3);
}

// With nothing selected in the combination list the start is typed: OK on an
// empty start says what to type and stays on the field; the typed start is
// the regular's, ascending.
TEST_F(TablesTabTest, WithNothingSelectedTheStartIsTyped) {
    window_->Combs()->CombsView()->clearSelection();
    // The answer runs inside the modal call made by Run, so what it sees is kept in these flags
    // and checked after Run returns.
    bool typable = false, keptOpen = false, onStart = false;
    AnswerDialog<gui::TableDialog>([&](gui::TableDialog& d) {
        typable = d.StartField()->isEnabled() && d.StartField()->text().isEmpty() &&
                  !d.StartField()->placeholderText().isEmpty();
        d.CommentField()->setText(QStringLiteral("Свой старт"));
        // The message box that OK on an empty start raises is answered in advance. Its text is
        // also recorded in the hooks' messages, which are checked after Run.
        test::PressInNextMessageBox(QMessageBox::Ok);
        test::PressOk(d);
        keptOpen = d.isVisible();
        onStart = d.focusWidget() == d.StartField();
        // The typed start mixes commas, spaces and semicolons and is out of order. It is stored as
        // {3, 9, 17, 22, 30, 48}.
        d.StartField()->setText(QStringLiteral("48, 3;17;30;9;22"));
        test::PressOk(d);
    });
    Run("TablesAdd");
    EXPECT_TRUE(typable);
    EXPECT_TRUE(keptOpen);
    EXPECT_TRUE(onStart);
    ASSERT_FALSE(window_->Hooks().Messages().isEmpty());
    EXPECT_EQ(window_->Hooks().Messages().back(), gui::Q(texts::kTableStartMissing));
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0].Comment(), "Свой старт");
    EXPECT_EQ(Rows()[0].Start, (TCombination{3, 9, 17, 22, 30, 48}));
    EXPECT_EQ(Rows()[0].Current, Rows()[0].Start);
}

TEST_F(TablesTabTest, HidingTheTabDropsTheListAndShowingItReadsTheFileAgain) {
    // A regular with step 2 is written straight to the file, so re-reading the file after the tab
    // is shown again can be told apart from an empty list.
    ASSERT_TRUE(Ws().Tables().Add({"Регуляр", true, "", 2}, {}));
    QTabWidget* tabs = window_->RightTabs();
    const int index = tabs->indexOf(window_->Tables());
    ASSERT_TRUE(tabs->isTabVisible(index));
    Run("TabTables");
    EXPECT_FALSE(tabs->isTabVisible(index));
    EXPECT_FALSE(Ws().Tables().Loaded());
    EXPECT_TRUE(Rows().empty());
    // Action states are refreshed only by UpdateAll, so the check of TablesAdd below needs this
    // call first.
    window_->Actions().UpdateAll();
    EXPECT_FALSE(window_->Actions().Find("TablesAdd")->isEnabled());
    EXPECT_FALSE(ViewSettings::Load(Ws().Files().ViewSettings()).ReadBool("TFormMain", "TabTables", true));
    // The second toggle shows the tab again, makes it current, and reads the file back: the one
    // regular with step 2 returns.
    Run("TabTables");
    EXPECT_TRUE(tabs->isTabVisible(index));
    EXPECT_EQ(tabs->currentWidget(), window_->Tables());
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0].Step, 2);
}

}  // namespace
}  // namespace corvel
