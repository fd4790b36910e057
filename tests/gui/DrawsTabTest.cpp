// The draws tab on the sample archive (1500 draws, numbered 1..1500): adding,
// editing and deleting draws through the real dialogs, the offset row and the
// sorted switch.
#include <gtest/gtest.h>

#include <QAction>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>
#include <functional>
#include <memory>

#include "GuiTestSupport.h"
#include "MainWindow.h"
#include "MainWindowFixture.h"
#include "QtUiHooks.h"
#include "TestSupport.h"
#include "dialogs/DetailsDialog.h"
#include "dialogs/DrawDialog.h"
#include "model/DrawArchive.h"
#include "model/GameSettingsFile.h"
#include "model/ViewSettings.h"
#include "net/NetTestServer.h"
#include "models/DrawsModel.h"
#include "tabs/DrawsTab.h"

namespace corvel {
namespace {

using gui::DrawsModel;

// Converts a UTF-8 literal to a QString, so the Cyrillic header texts in a plain char array can be
// compared with what the model and the widgets return.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Hands the next modal window to `act` as the draw dialog; a dialog still
// open afterwards is cancelled, so a failing test never hangs.
void AnswerDrawDialog(std::function<void(gui::DrawDialog&)> act) {
    // The handler runs later, inside the modal loop that Trigger starts, so `act` is captured by
    // value; a reference to the parameter would dangle once AnswerDrawDialog has returned.
    test::AnswerNextModal([act](QWidget* w) {
        auto* dialog = qobject_cast<gui::DrawDialog*>(w);
        // Any other window means the command opened something unexpected: the failure is recorded
        // and the window closed, so the command's modal loop ends and the test goes on.
        if (!dialog) {
            ADD_FAILURE() << "expected the draw dialog, got " << w->metaObject()->className();
            w->close();
            return;
        }
        act(*dialog);
        // After `act` the dialog can still be open, as when OK was refused by the validation;
        // rejecting it ends its modal loop so Trigger returns.
        if (dialog->isVisible()) dialog->reject();
    });
}

// Goes through the OK button of the button box, so the dialog takes the same path as a user's
// click, validation included.
void PressOk(gui::DrawDialog& dialog) { dialog.Buttons()->button(QDialogButtonBox::Ok)->click(); }

// Tests on a main window opened over the sample archive. SetUp returns early on a fatal failure of
// the base setup, so the size check never runs without a window.
class DrawsTabTest : public test::MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure()) return;
        // The numbers the tests expect (1501 proposed, 1499 as the offset maximum, 1498 left after
        // two deletions) all follow from these 1500 draws.
        ASSERT_EQ(Ws().Archive().Draws().size(), 1500u);
    }

    gui::DrawsTab& Tab() { return *window_->Draws(); }
    DrawsModel& Model() { return *Tab().Model(); }
    // The display text of a cell, so numbers and dates are compared as the list shows them.
    QString Cell(int row, int column) { return Model().data(Model().index(row, column)).toString(); }
    QString Panel(int i) { return window_->StatusPanel(i)->text(); }
    void Trigger(const char* name) {
        QAction* action = window_->Actions().Find(name);
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    // The archive file of the sample game in the fixture's folder; the size checks below take each
    // draw as 24 bytes, 1500 draws as 36000.
    std::filesystem::path ArchiveFile() const { return dir_ / "CorvelLotto_6x48.ldr"; }
    std::vector<int> NumbersOf(int row) {
        std::vector<int> out;
        // Columns from kFirstNumber up to but not including kExtra1 hold the six main numbers, in
        // the order the model shows them: drawing order, or sorted when the switch is on.
        for (int c = DrawsModel::kFirstNumber; c < DrawsModel::kExtra1; ++c) out.push_back(Cell(row, c).toInt());
        return out;
    }
};

// The list puts the newest draw in row 0 and the oldest, draw 1, in the last row.
TEST_F(DrawsTabTest, ListShowsNewestDrawFirstWithItsColumns) {
    EXPECT_EQ(Model().rowCount(), 1500);
    ASSERT_EQ(Model().columnCount(), 11);
    // Eleven columns: the draw number, the six numbers, the two extras, the sum and the date.
    const char* headers[] = {"Тираж", "1", "2", "3", "4", "5", "6", "E1", "E2", "S", "Дата тиража"};
    for (int c = 0; c < 11; ++c) EXPECT_EQ(Model().headerData(c, Qt::Horizontal).toString(), U(headers[c])) << c;
    // Draw 1500: 48 23 32 45 24 38, extras 22 31, drawn 05.12.2026.
    EXPECT_EQ(Cell(0, DrawsModel::kNumber), U("1500"));
    EXPECT_EQ(NumbersOf(0), (std::vector<int>{48, 23, 32, 45, 24, 38}));
    EXPECT_EQ(Cell(0, DrawsModel::kExtra1), U("22"));
    EXPECT_EQ(Cell(0, DrawsModel::kExtra2), U("31"));
    // The sum takes only the six main numbers: 48+23+32+45+24+38 = 210, the extras 22 and 31 left
    // out.
    EXPECT_EQ(Cell(0, DrawsModel::kSum), U("210"));
    EXPECT_EQ(Cell(0, DrawsModel::kDate), U("05.12.2026"));
    // Row 1499 is the last of 1500 rows and holds draw 1, so the list runs newest first.
    EXPECT_EQ(Cell(1499, DrawsModel::kNumber), U("1"));
}

TEST_F(DrawsTabTest, AddingADrawThroughTheDialogSavesTheArchive) {
    QString caption;
    int proposed = 0;
    AnswerDrawDialog([&](gui::DrawDialog& d) {
        caption = d.windowTitle();
        proposed = d.NumberField()->value();
        // Commas, semicolons and spaces all separate; the first six values are the main numbers
        // and the last two the extras.
        d.NumbersField()->setText(QStringLiteral("5, 17;3;44 ;28,9;1;2"));
        d.DateField()->setDate(QDate(2026, 12, 9));
        d.TimeField()->setTime(QTime(21, 30));
        PressOk(d);
    });
    Trigger("DrawsAdd");

    EXPECT_EQ(caption, QStringLiteral("Введите данные следующего тиража"));
    // The dialog proposes the number after the newest draw: 1500 + 1.
    EXPECT_EQ(proposed, 1501);
    // 1501 draws of 24 bytes each: the new draw was written to the file at once.
    EXPECT_EQ(std::filesystem::file_size(ArchiveFile()), 1501u * 24u);
    const auto read = ReadArchiveFile(ArchiveFile());
    ASSERT_EQ(read.size(), 1501u);
    // The main numbers are stored in the order typed, not sorted.
    EXPECT_EQ(read.back(), test::MakeDraw(1501, {5, 17, 3, 44, 28, 9}, {1, 2}, "09.12.2026"));
    // The file read back and the archive in memory hold the same draws.
    EXPECT_EQ(read, Ws().Archive().Draws());

    EXPECT_EQ(Panel(0), QStringLiteral("Архив тиражей: 1501"));
    // The next draw follows the newest one: 1501 + 1.
    EXPECT_EQ(Panel(1), QStringLiteral("Следующий тираж: 1502"));
    EXPECT_EQ(Model().rowCount(), 1501);
    EXPECT_EQ(Cell(0, DrawsModel::kNumber), U("1501"));
    // The offset's maximum is one less than the draw count: 1501 - 1.
    EXPECT_EQ(Tab().OffsetBox()->maximum(), 1500);
    // No message box appeared while adding; the joined texts are printed if one did.
    EXPECT_TRUE(window_->Hooks().Messages().isEmpty())
        << window_->Hooks().Messages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(DrawsTabTest, InvalidNumbersAreRefusedAndChangeNothing) {
    const std::string before = test::ReadBytes(ArchiveFile());
    bool stayedOpen = false;
    bool numbersFocused = false;
    AnswerDrawDialog([&](gui::DrawDialog& d) {
        // Eight values, but 5 is given twice, so the six main numbers are not all different.
        d.NumbersField()->setText(QStringLiteral("1;2;3;4;5;5;7;8"));
        // The error box opens inside the OK click, as a modal window of its own, so its answer
        // must be armed before the click.
        test::PressInNextMessageBox(QMessageBox::Ok);
        PressOk(d);
        // Both checks are made inside the handler: once it returns, AnswerDrawDialog rejects the
        // dialog that stayed open.
        stayedOpen = d.isVisible();
        numbersFocused = d.focusWidget() == d.NumbersField();
    });
    Trigger("DrawsAdd");

    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(numbersFocused);
    EXPECT_EQ(window_->Hooks().Messages(), QStringList{QStringLiteral("Введена некорректная комбинация!")});
    // The file is compared byte for byte with its state before the attempt.
    EXPECT_EQ(test::ReadBytes(ArchiveFile()), before);
    EXPECT_EQ(Ws().Archive().Draws().size(), 1500u);
    EXPECT_EQ(Model().rowCount(), 1500);
    EXPECT_EQ(Panel(0), QStringLiteral("Архив тиражей: 1500"));
}

// Runs the dialog alone, with no main window: accept() applies the same check as OK and refuses
// with a message box.
TEST(DrawDialog, AcceptsOnlySixDifferentNumbersAndTwoExtras) {
    gui::QtUiHooks hooks;
    struct Case {
        const char* Text;
        bool Accepted;
    };
    // Mixed separators are accepted; seven values, a 0 extra, a 49, nine values and a non-digit
    // are each refused.
    const Case cases[] = {{"1;2;3;4;5;6;7;8", true},  {"1, 2,3;4 ;5,6;7;8", true}, {"1,2,3,4,5,6,7", false},
                          {"1;2;3;4;5;6;0;9", false}, {"1;2;3;4;5;49;7;8", false}, {"1;2;3;4;5;6;7;8;9", false},
                          {"1;2;3;4;5;6;x;8", false}};
    for (const Case& c : cases) {
        gui::DrawDialog dialog(hooks);
        // The dialog is given a valid record (draw 7) first, so only the typed text decides the
        // outcome.
        dialog.SetRecord(test::MakeDraw(7, {1, 2, 3, 4, 5, 6}, {1, 2}, "05.12.2026"));
        dialog.NumbersField()->setText(QString::fromUtf8(c.Text));
        // Only a refused case opens a message box; arming one for an accepted case would leave it
        // waiting for the next box of the loop.
        if (!c.Accepted) test::PressInNextMessageBox(QMessageBox::Ok);
        // accept() runs the validation directly; result() then tells whether the dialog took the
        // text.
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.Accepted) << c.Text;
    }
    // One message for each of the five refused cases, none for the two accepted ones.
    EXPECT_EQ(hooks.Messages().size(), 5);
}

TEST_F(DrawsTabTest, EditingReplacesTheFocusedDrawInPlace) {
    Trigger("DrawsSorted");                              // the dialog must still get the numbers in drawing order
    // Row 1 holds draw 1499, as the list runs newest first.
    Tab().View()->setCurrentIndex(Model().index(1, 0));  // draw 1499
    QString shownText;
    int shownNumber = 0;
    QDate shownDate;
    AnswerDrawDialog([&](gui::DrawDialog& d) {
        shownText = d.NumbersField()->text();
        shownNumber = d.NumberField()->value();
        shownDate = d.DateField()->date();
        d.NumbersField()->setText(QStringLiteral("9;8;7;6;5;4;3;2"));
        PressOk(d);
    });
    Trigger("DrawsEdit");

    // The dialog shows the six numbers in drawing order even with the sorted switch on, followed
    // by the two extras, all joined with semicolons.
    EXPECT_EQ(shownText, QStringLiteral("24;41;25;36;18;33;30;48"));
    EXPECT_EQ(shownNumber, 1499);
    EXPECT_EQ(shownDate, QDate(2026, 12, 2));
    const auto read = ReadArchiveFile(ArchiveFile());
    ASSERT_EQ(read.size(), 1500u);
    // The file runs oldest first, so draw N is at index N - 1: index 1498 is draw 1499, now with
    // the new numbers, the extras 3 and 2 and its old date.
    EXPECT_EQ(read[1498], test::MakeDraw(1499, {9, 8, 7, 6, 5, 4}, {3, 2}, "02.12.2026"));
    // The newest draw stays at the end, untouched.
    EXPECT_EQ(read[1499].Number, 1500);
    EXPECT_EQ(NumbersOf(1), (std::vector<int>{4, 5, 6, 7, 8, 9}));  // sorted view of the new numbers
}

// A double click on an old draw shows its details and never opens it for
// editing (a stray keystroke in the dialog would change the archive).
TEST_F(DrawsTabTest, DoubleClickOnADrawShowsItsDetailsAndChangesNothing) {
    const std::string before = test::ReadBytes(ArchiveFile());
    QTableView* view = Tab().View();
    // Row 3 is draw 1497; the click goes to the centre of its first number cell.
    const QRect cell = view->visualRect(Model().index(3, DrawsModel::kFirstNumber));
    ASSERT_TRUE(cell.isValid());
    // Counts the view's doubleClicked signal, to prove the mouse events reached the list and not
    // only the dialog.
    QSignalSpy doubleClicks(view, &QAbstractItemView::doubleClicked);
    QString number, sum, matrixText;
    QRgb matrixColour = 0, emptyColour = 0;
    test::AnswerNextModal([&](QWidget* w) {
        auto* details = qobject_cast<gui::DetailsDialog*>(w);
        if (!details) {
            ADD_FAILURE() << "expected the details, got " << w->metaObject()->className();
            w->close();
            return;
        }
        // Row 0, column 1 of the properties table holds the draw's number.
        number = details->Properties()->item(0, 1)->text();
        for (int r = 0; r < details->Properties()->rowCount(); ++r)
            if (details->Properties()->item(r, 0)->text() == QStringLiteral("Сумма тиража: все значения"))
                sum = details->Properties()->item(r, 1)->text();
        // Draw 1497 (40 5 37 47 42 18) on the six-column matrix: 5 in row 1, column 5.
        details->ColumnsBox()->setValue(6);
        // Zero-based row 0, column 4 is row 1, column 5 of the matrix; a missing item leaves the
        // text empty and fails the check below.
        if (QTableWidgetItem* item = details->Matrix()->item(0, 4)) {
            matrixText = item->text();
            // The alpha byte is masked off so the colour compares as a plain RGB value.
            matrixColour = item->background().color().rgb() & 0xFFFFFF;
        }
        // 13, not drawn, in channel 3 of width 6.
        if (QTableWidgetItem* item = details->Matrix()->item(2, 0))
            emptyColour = item->background().color().rgb() & 0xFFFFFF;
        // Closing the details ends their modal loop, so the double click's handling can return.
        details->reject();
    });
    // A double click as the system delivers it: a click, then the double click.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    // mouseDClick sends only the double-click event; the click before it gives the press and
    // release that a real double click has.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QApplication::processEvents();
    EXPECT_EQ(doubleClicks.count(), 1) << "the double click did not reach the list";
    EXPECT_EQ(view->currentIndex().row(), 3);
    EXPECT_EQ(number, QStringLiteral("1497"));
    // The sum of draw 1497: 40+5+37+47+42+18 = 189.
    EXPECT_EQ(sum, QStringLiteral("189"));
    EXPECT_EQ(matrixText, QStringLiteral("5"));
    EXPECT_EQ(matrixColour, 0xAAFFAAu);
    EXPECT_EQ(emptyColour, 0xAAFFFFu);
    // Only showing the details leaves the archive file unchanged byte for byte.
    EXPECT_EQ(test::ReadBytes(ArchiveFile()), before);
}

TEST_F(DrawsTabTest, DeletingTwoSelectedRowsRemovesThoseDrawsByNumber) {
    auto* selection = Tab().View()->selectionModel();
    // Rows 0 and 2 are selected whole; row 1, draw 1499, stays out of the selection.
    selection->select(Model().index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);  // 1500
    selection->select(Model().index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);  // 1498
    const TDrawsArray before = Ws().Archive().Draws();
    // Answers the confirmation with Yes before the command opens it.
    test::PressInNextMessageBox(QMessageBox::Yes);
    Trigger("DrawsDel");

    ASSERT_FALSE(window_->Hooks().Messages().isEmpty());
    EXPECT_EQ(window_->Hooks().Messages().back(),
              QStringLiteral("Удалить все выделенные записи (всего будет удалено 2 записи(ей))?"));
    // The file runs oldest first, so dropping the last three entries removes 1498, 1499 and 1500;
    // draw 1499 is then added back in its place.
    TDrawsArray expected(before.begin(), before.end() - 3);
    expected.push_back(before[1498]);  // draw 1499 stays
    EXPECT_EQ(Ws().Archive().Draws(), expected);
    EXPECT_EQ(ReadArchiveFile(ArchiveFile()), expected);
    // 1498 draws of 24 bytes: the file was rewritten at once.
    EXPECT_EQ(std::filesystem::file_size(ArchiveFile()), 1498u * 24u);
    EXPECT_EQ(Cell(0, DrawsModel::kNumber), U("1499"));
    // The list now runs 1499, 1497: the gap shows draws are removed by number, not by position.
    EXPECT_EQ(Cell(1, DrawsModel::kNumber), U("1497"));
    // The deleted rows leave no selection behind.
    EXPECT_TRUE(selection->selectedRows().isEmpty());
    EXPECT_EQ(Panel(0), QStringLiteral("Архив тиражей: 1498"));
    // The next draw follows the newest one left: 1499 + 1, not the count 1498 + 1.
    EXPECT_EQ(Panel(1), QStringLiteral("Следующий тираж: 1500"));
}

TEST_F(DrawsTabTest, DeleteAnsweredNoKeepsTheArchive) {
    Tab().View()->selectRow(5);
    const std::string before = test::ReadBytes(ArchiveFile());
    test::PressInNextMessageBox(QMessageBox::No);
    Trigger("DrawsDel");

    // One selected row is asked about with its own wording, without the count of the two-row case.
    EXPECT_EQ(window_->Hooks().Messages(), QStringList{QStringLiteral("Удалить выделенную запись?")});
    EXPECT_EQ(Ws().Archive().Draws().size(), 1500u);
    EXPECT_EQ(test::ReadBytes(ArchiveFile()), before);
}

TEST_F(DrawsTabTest, OffsetPaintsTheLastAnalysedRowAndFillsThePanels) {
    QSpinBox* offset = Tab().OffsetBox();
    // The offset's maximum is the draw count less one: 1500 - 1.
    EXPECT_EQ(offset->maximum(), 1499);
    // The draw number's cell: the number cells take their channel colours.
    const auto background = [&](int row) { return Model().data(Model().index(row, 0), Qt::BackgroundRole); };
    // At offset 0 the newest draw, in row 0, is the last analysed one and carries the colour.
    EXPECT_EQ(background(0).value<QColor>(), QColor(0xFF, 0xAA, 0xAA));

    // Offset 3 moves the mark to row 3, draw 1497; rows above it lose their background.
    offset->setValue(3);
    EXPECT_EQ(Ws().Archive().Offset(), 3);
    EXPECT_EQ(background(3).value<QColor>(), QColor(0xFF, 0xAA, 0xAA));
    EXPECT_FALSE(background(0).isValid());
    EXPECT_FALSE(background(2).isValid());
    // With draw 1497 the last analysed one, the next draw is 1498.
    EXPECT_EQ(Panel(1), QStringLiteral("Следующий тираж: 1498"));
    EXPECT_EQ(Panel(2), QStringLiteral("4;19;14;28;30;1"));  // draw 1498 in drawing order

    // Deleting the newest draws pulls the offset back inside the archive.
    Tab().View()->selectRow(0);
    // Deletes draw 1500 from row 0, answering the confirmation with Yes.
    test::PressInNextMessageBox(QMessageBox::Yes);
    Trigger("DrawsDel");
    // The offset stays 3 because it is still inside the 1499 draws left.
    EXPECT_EQ(Ws().Archive().Offset(), 3);
    // The maximum follows the new count: 1499 - 1 = 1498.
    EXPECT_EQ(offset->maximum(), 1498);
    EXPECT_EQ(offset->value(), 3);
    // Row 3 now holds draw 1496 (rows 1499, 1498, 1497, 1496), so the next draw is 1497.
    EXPECT_EQ(Panel(1), QStringLiteral("Следующий тираж: 1497"));
}

TEST_F(DrawsTabTest, SortedSwitchSortsTheListKeepsTheFileAndIsRemembered) {
    const std::string archive = test::ReadBytes(ArchiveFile());
    QAction* sorted = window_->Actions().Find("DrawsSorted");
    ASSERT_NE(sorted, nullptr);
    // The sample folder starts with the switch off.
    EXPECT_FALSE(sorted->isChecked());
    Trigger("DrawsSorted");

    EXPECT_TRUE(sorted->isChecked());
    EXPECT_TRUE(Ws().Archive().Sorted());
    // Draw 1500 (48 23 32 45 24 38) sorted ascending.
    EXPECT_EQ(NumbersOf(0), (std::vector<int>{23, 24, 32, 38, 45, 48}));
    EXPECT_EQ(Cell(0, DrawsModel::kExtra1), U("22"));  // extras are never sorted
    EXPECT_EQ(Cell(0, DrawsModel::kExtra2), U("31"));
    // Sorting changes only the view: the archive file stays byte for byte the same.
    EXPECT_EQ(test::ReadBytes(ArchiveFile()), archive);
    // The switch is written to the view settings file of the folder.
    EXPECT_NE(test::ReadBytes(dir_ / "corvel-lotto.frm").find("SortedDraws=1"), std::string::npos);

    // A new window on the folder starts sorted.
    window_.reset();
    gui::MainWindow again(app::DataFiles{dir_.path()}, app::StartupSwitches{});
    // The sorted state is already read when the window is built, before Initialise.
    EXPECT_TRUE(again.Workspace().Archive().Sorted());
    EXPECT_TRUE(again.Actions().Find("DrawsSorted")->isChecked());
    ASSERT_TRUE(again.Initialise());
    DrawsModel& model = *again.Draws()->Model();
    // 23 is the smallest of draw 1500's numbers, so the list starts sorted.
    EXPECT_EQ(model.data(model.index(0, DrawsModel::kFirstNumber)).toInt(), 23);

    // And switching off shows the drawing order again.
    again.Actions().Find("DrawsSorted")->trigger();
    EXPECT_FALSE(again.Workspace().Archive().Sorted());
    // 48 is draw 1500's first number in drawing order.
    EXPECT_EQ(model.data(model.index(0, DrawsModel::kFirstNumber)).toInt(), 48);
    EXPECT_NE(test::ReadBytes(dir_ / "corvel-lotto.frm").find("SortedDraws=0"), std::string::npos);
}

}  // namespace
}  // namespace corvel

namespace corvel {
namespace {

// The draws file through the draws tab: the whole archive out, two new draws
// in, the outcome told.
TEST_F(DrawsTabTest, DrawsGoOutAndComeInThroughTheDrawsFile) {
    const std::filesystem::path out = dir_ / "all.csv";
    // The file chooser is replaced by a function that gets whether the choice is for saving; here
    // it gives the export path and cancels any open choice.
    Tab().SetFileChooser([&](bool save) { return save ? QString::fromStdString(out.string()) : QString(); });
    window_->Actions().UpdateAll();
    Trigger("DrawsExport");
    const std::string bytes = test::ReadBytes(out);
    // One line for each of the 1500 draws.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 1500);
    // Each line ends with CR LF; the newest draw comes last as number, quoted date, six numbers
    // and two extras, all separated by semicolons.
    EXPECT_TRUE(bytes.ends_with("\r\n1500;\"05.12.2026\";48;23;32;45;24;38;22;31\r\n"));

    const std::filesystem::path in = dir_ / "new.csv";
    // Three lines: 1501 is new, 1500 is already in the archive and is counted as skipped, and the
    // third line has a 66 and is refused.
    test::WriteBytes(in,
                     "1501;\"12.12.2026\";1;2;3;4;5;6;7;8\r\n1500;\"x\";1;2;3;4;5;6;7;8\r\n"
                     "1502;\"13.12.2026\";1;2;3;4;5;66;7;8\r\n");
    // Now the chooser answers only the open choice, with the file just written.
    Tab().SetFileChooser([&](bool save) { return save ? QString() : QString::fromStdString(in.string()); });
    QString told;
    // Keeps the report's text and closes whatever window opens.
    test::AnswerNextModal([&](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) told = box->text();
        w->close();
    });
    Trigger("DrawsImport");
    // One added, one skipped, one refused, and the refused line named by its number in the file,
    // 3.
    EXPECT_EQ(told, U("Добавлено тиражей: 1, пропущено (уже в архиве): 1, отклонено строк: 1.\nОтклонены строки: 3"));
    ASSERT_EQ(Ws().Archive().Draws().size(), 1501u);
    // The imported draw appears at the top of the list.
    EXPECT_EQ(Cell(0, DrawsModel::kNumber), U("1501"));
    // A cancelled choice changes nothing.
    Tab().SetFileChooser([](bool) { return QString(); });
    Trigger("DrawsImport");
    // An empty path from the chooser leaves the archive at 1501 draws.
    EXPECT_EQ(Ws().Archive().Draws().size(), 1501u);
}

}  // namespace
}  // namespace corvel

namespace corvel {
namespace {

// A new user's empty folder: the draws tab says the archive is empty and
// offers the download and the import; an import brings the list back.
TEST(DrawsTabEmpty, AnEmptyArchiveOffersTheDownloadAndTheImport) {
    test::TempDir dir;
    // A fresh temporary folder with no archive file copied into it.
    gui::MainWindow window(app::DataFiles{dir.path()}, {});
    window.show();
    ASSERT_TRUE(window.Initialise());
    gui::DrawsTab& tab = *window.Draws();
    QWidget* panel = tab.EmptyArchivePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    // The panel stands in place of the list while the archive is empty.
    EXPECT_FALSE(tab.View()->isVisible());
    auto* download = panel->findChild<QPushButton*>(QStringLiteral("DrawsDownload"));
    auto* import = panel->findChild<QPushButton*>(QStringLiteral("DrawsImport"));
    ASSERT_NE(download, nullptr);
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(download->text(), U("Загрузка"));
    EXPECT_EQ(import->text(), U("Импорт из CSV-файла"));

    const std::filesystem::path csv = dir / "draws.csv";
    // Two valid lines, draws 1 and 2.
    test::WriteBytes(csv, "1;\"01.12.2026\";1;2;3;4;5;6;7;8\r\n2;\"05.12.2026\";9;10;11;12;13;14;15;16\r\n");
    tab.SetFileChooser([&](bool save) { return save ? QString() : QString::fromStdString(csv.string()); });
    // Closes the import's report once it opens.
    test::AnswerNextModal([](QWidget* w) { w->close(); });
    import->click();
    EXPECT_EQ(window.Workspace().Archive().Draws().size(), 2u);
    // Once the archive has draws the panel hides and the list shows again.
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(tab.View()->isVisible());
    EXPECT_EQ(tab.Model()->rowCount(), 2);
}

}  // namespace
}  // namespace corvel

namespace corvel {
namespace {

// The draw download against the real HTTPS test server: the archive's
// address and the test CA come from the settings file; the archive ends with
// draw 1203, so the fixture's 1204 and 1205 are new.
class DrawsDownloadTest : public nettest::NetTest {
  protected:
    void SetUp() override {
        NetTest::SetUp();
        // The settings file turns the proxy off and points at the test server's certificate file
        // and its archive address.
        SaveProxySettings(dir_ / "CorvelLotto_6x48.ini", {kProxyOff, "", 80, "", "", Server().CAFile(), "",
                                                          Server().Https("/workbooks/archive.xlsx")});
        // The archive ends with draw 1203, so a download finds only the server's newer draws.
        WriteArchiveFile(dir_ / "CorvelLotto_6x48.ldr", {test::MakeDraw(1203, {1, 2, 3, 4, 5, 6})});
    }
    // Writes the start-up download mode into the view settings; it must run before the window is
    // built, which reads it.
    void StartMode(int mode) {
        ViewSettings view = ViewSettings::Load(dir_ / "corvel-lotto.frm");
        view.WriteInt("TFormMain", "DownloadDrawsOnStart", mode);
        view.Save();
    }
    // Answers the next message box (and remembers its text) with `button`.
    void Answer(QMessageBox::StandardButton button, std::function<void()> then = {}) {
        // Everything is captured by value because the handler runs later; `then` runs while this
        // box is still open, so it can arm the answer for the box that follows.
        test::AnswerNextModal([this, button, then](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            // Anything other than a message box is recorded as "?" and closed.
            told_ << (box ? box->text() : QStringLiteral("?"));
            if (then) then();
            if (box)
                box->done(button);
            else
                w->close();
        });
    }
    std::size_t Draws(gui::MainWindow& window) { return window.Workspace().Archive().Draws().size(); }
    test::TempDir dir_;
    QStringList told_;
};

TEST_F(DrawsDownloadTest, F3DownloadsTheNewDrawsAndSaysHowMany) {
    // Mode 2 leaves the start-up alone, so nothing is downloaded or asked before F3.
    StartMode(2);
    gui::MainWindow window(app::DataFiles{dir_.path()}, {});
    window.show();
    ASSERT_TRUE(window.Initialise());
    EXPECT_TRUE(told_.isEmpty());
    QAction* download = window.Actions().Find("DrawsDownload");
    ASSERT_NE(download, nullptr);
    EXPECT_EQ(download->shortcut(), QKeySequence(Qt::Key_F3));
    // The download ends with a report box, answered with Ok.
    Answer(QMessageBox::Ok);
    window.Actions().UpdateAll();
    download->trigger();
    // The server has draws 1204 and 1205 beyond the archive's 1203.
    EXPECT_EQ(told_, QStringList{QStringLiteral("Загружено новых тиражей: 2.")});
    // 1203 plus the two new draws.
    ASSERT_EQ(Draws(window), 3u);
    EXPECT_EQ(window.Workspace().Archive().Draws()[2].Number, 1205);
    EXPECT_EQ(window.Draws()->Model()->rowCount(), 3);
}

TEST_F(DrawsDownloadTest, TheStartUpAsksDownloadsOrLeavesItByTheSetting) {
    const QString question = QStringLiteral(
        "Обновить список тиражей?\n\nДля выполнения обновления необходимо действующее подключение к сети Интернет.");
    struct Case {
        int Mode;
        std::vector<QMessageBox::StandardButton> Answers;  // to the boxes in turn
        std::size_t Draws;
        bool Asked;
    };
    // Mode 0 asks: No keeps one draw, Yes and then Ok for the report downloads to three; mode 1
    // downloads without asking and only reports; mode 2 neither asks nor downloads.
    for (const Case& c : {Case{0, {QMessageBox::No}, 1, true}, Case{0, {QMessageBox::Yes, QMessageBox::Ok}, 3, true},
                          Case{1, {QMessageBox::Ok}, 3, false}, Case{2, {}, 1, false}}) {
        told_.clear();
        // Each case starts again from the one-draw archive, since an earlier case may have
        // downloaded.
        WriteArchiveFile(dir_ / "CorvelLotto_6x48.ldr", {test::MakeDraw(1203, {1, 2, 3, 4, 5, 6})});
        StartMode(c.Mode);
        // Only the next modal window is answered at a time, so the second answer is armed from
        // inside the first box's handler.
        if (c.Answers.size() == 2)
            Answer(c.Answers[0], [this, &c] { Answer(c.Answers[1]); });
        else if (c.Answers.size() == 1)
            Answer(c.Answers[0]);
        gui::MainWindow window(app::DataFiles{dir_.path()}, {});
        window.show();
        ASSERT_TRUE(window.Initialise());
        EXPECT_EQ(Draws(window), c.Draws) << c.Mode;
        // Asked means the first box held the start-up question; the texts of all boxes are joined
        // into the failure message.
        EXPECT_EQ(!told_.isEmpty() && told_.front() == question, c.Asked) << c.Mode << told_.join(u'|').toStdString();
        // The menu shows the mode.
        for (int m = 0; m < 3; ++m)
            EXPECT_EQ(window.Actions().Find("AutoDownload" + std::to_string(m))->isChecked(), m == c.Mode) << c.Mode;
    }
}

TEST_F(DrawsDownloadTest, ChoosingTheModeInTheMenuKeepsIt) {
    StartMode(2);
    {
        gui::MainWindow window(app::DataFiles{dir_.path()}, {});
        window.show();
        ASSERT_TRUE(window.Initialise());
        // The window is destroyed at the end of this block, before the settings file is read back.
        window.Actions().Find("AutoDownload1")->trigger();
    }
    // -1 as the default shows that the entry was missing if the mode was not stored.
    EXPECT_EQ(ViewSettings::Load(dir_ / "corvel-lotto.frm").ReadInt("TFormMain", "DownloadDrawsOnStart", -1), 1);
}

}  // namespace
}  // namespace corvel
