// The online catalogues in the desktop program, against the project's own
// library service (service/corvel_service.py) on 127.0.0.1: the systems tab
// with the catalogue and the folder's files, the system dialog's editor and
// checks, the scenario catalogue under the scenario editor with its ratings,
// hiding and filter, and the properties dialog of a published scenario. Ann
// works in the window; Bob publishes through the catalogue calls themselves.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <thread>

#include "GuiTestSupport.h"
#include "GuiText.h"
#include "MainWindow.h"
#include "TestSupport.h"
#include "app/Version.h"
#include "dialogs/ScriptPublishDialog.h"
#include "dialogs/ScriptRatesDialog.h"
#include "dialogs/SystemDialog.h"
#include "i18n/Texts.h"
#include "model/Format.h"
#include "model/GameSettingsFile.h"
#include "model/ViewSettings.h"
#include "net/LibraryTestServer.h"
#include "net/ScenarioLibrary.h"
#include "net/SystemsLibrary.h"
#include "models/ScenarioModel.h"
#include "tabs/ScenarioTab.h"
#include "tabs/StatsTab.h"
#include "tabs/ScriptLibraryPanel.h"
#include "tabs/SystemsTab.h"

namespace corvel {
namespace {

using namespace std::chrono_literals;

// Every Cyrillic literal that is compared with widget text goes through this, so its bytes are
// read as UTF-8 before the comparison.
QString U(const char* text) { return QString::fromUtf8(text); }

// The one line of Bob's published scenario. PublishBobsScenario stores it with "\r\n" appended.
// The download test expects the workspace's scenario line to equal it exactly, without that line
// end.
constexpr const char* kBobsScenario = "FULL:0#RAND|TSD1#EVEN:10#LMV:1#ST:3| | | | | | |Чётные за 10 тиражей";
// A creation or download time as the lists show it.
const QRegularExpression kLocalTime(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));

// Processes events until `done` holds or the limit passes.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    // The deadline is fixed once. `done` is checked before any events are processed, so a
    // condition that already holds returns true at once.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        // Returns false on timeout rather than failing, so callers decide: most wrap it in
        // ASSERT_TRUE, and one passes an always-false condition just to pump events for a fixed
        // time.
        if (std::chrono::steady_clock::now() > end) return false;
        // Events are handled for at most 20 ms per pass, with a 5 ms sleep after each, so the loop
        // neither spins nor blocks longer than about 25 ms between checks of `done`.
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// The first row whose cell in the column has the text; -1 when none.
int RowOf(const QStandardItemModel* model, int column, const QString& text) {
    // Cells never set have no item, so the pointer is checked before text(). With duplicate texts
    // in a column, only the earliest row is found.
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->item(row, column) && model->item(row, column)->text() == text) return row;
    return -1;
}

// The list has exactly columnCount() entries, with an empty string for a missing cell, so callers
// can index it by column number.
QStringList Row(const QStandardItemModel* model, int row) {
    QStringList cells;
    for (int c = 0; c < model->columnCount(); ++c)
        cells << (model->item(row, c) ? model->item(row, c)->text() : QString());
    return cells;
}

// Delivers a synthetic focus-out straight to the widget without moving focus. Whatever the widget
// does on leaving runs synchronously even in an offscreen run, where real focus changes may not
// happen; the system dialog's list rewrite is one such step.
void LeaveField(QWidget* w) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

// Ann's window on a data folder whose settings name the service; Bob is
// another person on the same service.
class LibraryGui : public ::testing::Test {
  protected:
    // Order matters: the archive, the service settings and the folder's system file must all exist
    // before the window is built, because the window reads them when it is created and
    // initialised.
    void Open(const std::string& url) {
        test::CopySampleArchive(dir_.path());
        // The service address, the test server's CA file, and the user name and mail; the name is
        // what the dialogs later show as the author.
        SaveServiceSettings(dir_ / "CorvelLotto_6x48.ini",
                            TServiceSettings{url, test::TLibraryServer::CAFile(), "Анна", "ann@example.org"});
        // A system of the folder that is no catalogue system: eight numbers.
        std::filesystem::create_directory(dir_ / "Systems");
        // Written as two six-number lines with CRLF ends; the systems tab lists it by its file
        // name without extension, after the catalogue rows.
        test::WriteBytes(dir_ / "Systems" / "6-08-0_9001.dat", "01 02 03 04 05 06\r\n07 08 01 02 03 04\r\n");
        window_ = std::make_unique<gui::MainWindow>(app::DataFiles{dir_.path()}, app::StartupSwitches{});
        window_->show();
        ASSERT_TRUE(window_->Initialise());
        // Every message box is answered at once (with answer_); its text
        // stays in Messages().
        if (dismisser_.isActive()) return;
        // Reached only on a fixture's first Open: a later Open (after window_.reset()) finds the
        // timer running, and connecting again would answer each box twice.
        dismisser_.setInterval(10);
        // Every 10 ms the active modal widget is checked. Only a QMessageBox is closed, with
        // whatever answer_ holds at that moment, so setting answer_ just before Run decides the
        // reply. Other modals, such as input dialogs and the catalogue dialogs, are left to
        // AnswerNextModal or AnswerDialog.
        QObject::connect(&dismisser_, &QTimer::timeout, &dismisser_, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->done(answer_);
        });
        dismisser_.start();
    }
    // The server's default address; Open(url) is for cases that point the window elsewhere, such
    // as an empty address or the server's "truncated" path.
    void Open() { Open(server_.Url()); }

    app::Workspace& Ws() { return window_->Workspace(); }
    QStringList Messages() const { return window_->Hooks().Messages(); }
    QAction* Action(const char* name) {
        // Updating all actions first makes enabled and checked states follow the latest selection
        // and model changes before they are read.
        window_->Actions().UpdateAll();
        QAction* action = window_->Actions().Find(name);
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
    bool Enabled(const char* name) { return Action(name)->isEnabled(); }
    // Triggers the action as a menu click would; a disabled one fails the test.
    void Run(const char* name) {
        QAction* action = Action(name);
        // A failed ASSERT in a void function returns at once, so a disabled action is never
        // triggered.
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
    }
    // An empty string when no message was recorded, so comparisons fail cleanly instead of reading
    // past the list.
    QString LastMessage() const { return Messages().isEmpty() ? QString() : Messages().back(); }

    // A separate client with its own installation id and identity, so entries it stores are not
    // Ann's: they show without bold and cannot be deleted or replaced from the window.
    net::TServiceClient Bob() const {
        net::TServiceIdentity id;
        id.AppId = "CorvelLotto_6x48";
        id.AppVersion = "1.0";
        id.InstallationId = "bob";
        id.UserName = "Боб";
        id.UserMail = "bob@example.org";
        id.AppGuid = "CorvelLotto_6x48";
        return net::TServiceClient(server_.Url(), id, nettest::Trusting());
    }
    // Seven numbers, 2 and 3 appear in the list as "07", "2" and "3". The returned id names the
    // downloaded file through Format("6-07-2_%.4d.dat"); for example, id 5 gives
    // "6-07-2_0005.dat".
    int PublishBobsSystem() {
        net::TSystemData s;
        s.Info.Nums = 7;
        s.Info.Olap = 2;
        s.Info.CSize = 3;
        s.Info.Title = "Семь чисел";
        s.Info.Author = "Боб";
        s.Info.OwnerMail = "bob@example.org";
        s.Info.Description = "проба";
        s.Info.Url = "https://example.org/seven";
        // CRLF-separated lines. The download test expects the written file to hold these bytes
        // unchanged, not rewritten to two-digit form.
        s.Combinations = "1 2 3 4 5 6\r\n1 2 3 4 5 7\r\n2 3 4 5 6 7\r\n";
        return net::StoreSystem(Bob(), s);
    }
    // The title defaults to the one the panel tests look for. A second call with another title
    // lets the list grow to two entries.
    int PublishBobsScenario(const char* title = "Чётные за 10 тиражей") {
        net::TScriptData d;
        d.AuthorName = "Боб";
        d.Title = title;
        d.Description = "Один шаг";
        // The stored body is the scenario line plus "\r\n"; the id is returned so callers can
        // assert it is positive and match the selected entry.
        return net::StoreScript(Bob(), d, std::string(kBobsScenario) + "\r\n");
    }

    gui::SystemsTab* Systems() const { return window_->Systems(); }
    gui::ScriptLibraryPanel* Library() const { return window_->Scenario()->Library(); }
    // Brings the tab to the front and waits until its catalogue was read.
    void ShowSystems() {
        // Bringing the tab to the front starts the catalogue read. Waiting for CatalogueAvailable
        // keeps later row checks from running against the placeholder.
        window_->RightTabs()->setCurrentWidget(Systems());
        ASSERT_TRUE(WaitFor([this] { return Systems()->CatalogueAvailable(); }));
    }
    void ShowLibrary() {
        // Likewise for the scenario catalogue under the scenario tab; Available() turns true once
        // its list has been read.
        window_->RightTabs()->setCurrentWidget(window_->Scenario());
        ASSERT_TRUE(WaitFor([this] { return Library()->Available(); }));
    }

    // Declared first, so it is destroyed last. The window (declared after it) and the data folder
    // are gone before the service stops, so nothing talks to a stopped server.
    test::TLibraryServer server_;
    test::TempDir dir_;
    std::unique_ptr<gui::MainWindow> window_;
    // Destroyed before window_, so no tick can fire against a window being torn down.
    QTimer dismisser_;
    // The reply the dismisser gives each message box; Ok unless a test sets No or Yes for a
    // question.
    QMessageBox::StandardButton answer_ = QMessageBox::Ok;
};

// ---- the systems tab

class LibrarySystemsTab : public LibraryGui {};

TEST_F(LibrarySystemsTab, ListsTheCatalogueThenTheFolderAndADownloadMarksTheRowAndWritesTheFile) {
    // Published before Open, so the first catalogue read already contains the entry.
    const int id = PublishBobsSystem();
    ASSERT_GT(id, 0);
    Open();
    ShowSystems();
    QStandardItemModel* model = Systems()->Model();
    // Bob's system, then the folder's own one; no placeholder.
    ASSERT_EQ(model->rowCount(), 2);
    // Row 0 is the catalogue entry: the number count is zero-padded to two digits, and the
    // creation time follows the local-time pattern. Columns 6 to 8 (status, downloads, last
    // download) stay empty or 0 until Ann downloads.
    QStringList bob = Row(model, 0);
    EXPECT_EQ(bob[0], U("Семь чисел"));
    EXPECT_EQ(bob[1], U("Боб"));
    EXPECT_EQ(bob[2], QStringLiteral("07"));
    EXPECT_EQ(bob[3], QStringLiteral("2"));
    EXPECT_EQ(bob[4], QStringLiteral("3"));
    EXPECT_TRUE(kLocalTime.match(bob[5]).hasMatch()) << bob[5].toStdString();
    EXPECT_EQ(bob[6], QString());
    EXPECT_EQ(bob[7], QStringLiteral("0"));
    EXPECT_EQ(bob[8], QString());
    EXPECT_EQ(bob[9], U("проба"));
    EXPECT_EQ(bob[10], QStringLiteral("https://example.org/seven"));
    // Bold marks the user's own systems, an icon marks downloaded ones; neither applies before the
    // download.
    EXPECT_FALSE(model->item(0, 0)->font().bold()) << "not Ann's";
    EXPECT_TRUE(model->item(0, 0)->icon().isNull()) << "not downloaded";
    // The folder's own file is named by its stem and already shows the downloaded status text in
    // column 6.
    EXPECT_EQ(model->item(1, 0)->text(), QStringLiteral("6-08-0_9001"));
    EXPECT_EQ(model->item(1, 6)->text(), U("Загружена"));

    // Nothing selected: only refreshing and adding.
    EXPECT_TRUE(Enabled("SystemsRefresh"));
    EXPECT_TRUE(Enabled("SystemsAdd"));
    // With no selection, every command that needs a catalogue row is off.
    for (const char* name : {"SystemsDownload", "SystemsProp", "SystemsDel"}) EXPECT_FALSE(Enabled(name)) << name;
    // The folder's file is no catalogue row.
    Systems()->View()->selectRow(1);
    // The folder row has no catalogue entry behind it, so download and properties stay off even
    // while it is selected.
    EXPECT_FALSE(Enabled("SystemsDownload"));
    EXPECT_FALSE(Enabled("SystemsProp"));
    Systems()->View()->selectRow(0);
    EXPECT_TRUE(Enabled("SystemsDownload"));
    EXPECT_TRUE(Enabled("SystemsProp"));
    // Download and properties work for anyone's entry; delete needs an entry of one's own.
    EXPECT_FALSE(Enabled("SystemsDel")) << "Bob's system is not Ann's to delete";

    Run("SystemsDownload");
    // The file name comes from the entry's number count, block and id; the content must equal the
    // published text byte for byte.
    const auto file = dir_ / "Systems" / Format("6-07-2_%.4d.dat", {id});
    EXPECT_EQ(test::ReadBytes(file), "1 2 3 4 5 6\r\n1 2 3 4 5 7\r\n2 3 4 5 6 7\r\n");
    // Now the file lies in the Systems folder, and the tab merges it into the catalogue row rather
    // than adding a folder row.
    ASSERT_EQ(model->rowCount(), 2) << "the downloaded file is not listed twice";
    bob = Row(model, 0);
    EXPECT_EQ(bob[6], U("Загружена"));
    // The download count went from 0 to 1 and the last-download time is filled, so the row was
    // read again from the service after the download.
    EXPECT_EQ(bob[7], QStringLiteral("1"));
    EXPECT_TRUE(kLocalTime.match(bob[8]).hasMatch()) << bob[8].toStdString();
    EXPECT_FALSE(model->item(0, 0)->icon().isNull());
    EXPECT_TRUE(Systems()->View()->selectionModel()->isRowSelected(0)) << "the selection is kept";
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QStringLiteral("\n")).toStdString();
}

TEST_F(LibrarySystemsTab, WithoutTheCatalogueThePlaceholderStandsAndTheFolderStaysPlayable) {
    // Each case names the catalogue's address and the start of the one error expected, or none.
    const struct {
        const char* Name;
        std::string Url;
        const char* Message;  // the start of the error shown, or null for none
    } cases[] = {
        {"no address", "", nullptr},
        {"a reply cut short", server_.Url("truncated"), "Ошибка загрузки списка систем!"},
    };
    // The data folder is shared by both cases; each Open copies the archive again and overwrites
    // the service settings with that case's address.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The previous case's window goes first; on the first pass window_ is still empty and
        // reset() does nothing.
        window_.reset();
        Open(c.Url);
        window_->RightTabs()->setCurrentWidget(Systems());
        ASSERT_TRUE(
            WaitFor([&] { return Systems()->Model()->rowCount() == 2 && (!c.Message || !Messages().isEmpty()); }));
        // An always-false condition just pumps events for 100 ms, so a late second message would
        // be counted before the size check below.
        WaitFor([] { return false; }, 100ms);
        EXPECT_FALSE(Systems()->CatalogueAvailable());
        EXPECT_EQ(Systems()->Model()->item(0, 0)->text(), U("Список систем не доступен!"));
        EXPECT_EQ(Systems()->Model()->item(1, 0)->text(), QStringLiteral("6-08-0_9001"));
        if (c.Message) {
            ASSERT_EQ(Messages().size(), 1);
            EXPECT_TRUE(Messages().front().startsWith(U(c.Message))) << Messages().front().toStdString();
        } else {
            EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QStringLiteral("\n")).toStdString();
        }
        // Adding a system needs the catalogue, so it is off while the placeholder stands.
        EXPECT_FALSE(Enabled("SystemsAdd"));
        // Even with every row selected, download stays off, because neither the placeholder nor
        // the folder file is a catalogue row.
        Systems()->View()->selectAll();
        EXPECT_FALSE(Enabled("SystemsDownload"));
        // Staking only needs combinations in the workspace, so it stays usable without the
        // catalogue.
        ASSERT_TRUE(Ws().Combinations().Paste("5 9 20 31 40 44\r\n2 9 20 31 40 45\r\n"));
        EXPECT_TRUE(Enabled("SystemStakeAll"));
    }
}

// ---- the system dialog

class LibrarySystemDialog : public LibraryGui {};

// A line counts only if it holds exactly six numbers, with any of the shown punctuation or spaces
// between them. Each number is rewritten as two digits separated by spaces, blank and bad lines
// are dropped, lines are joined by "\n" with none at the end, and Largest is the highest number
// seen.
TEST(LibrarySystemLines, EachLineOfSixNumbersIsRewrittenAndEveryOtherLineLeftOut) {
    const struct {
        const char* Text;
        const char* Rewritten;
        int Lines;
        int Largest;
    } cases[] = {
        {"1,2,3,4,5,6", "01 02 03 04 05 06", 1, 6},
        {"1 2 3 4 5", "", 0, 0},      // five numbers
        {"1-2-3-4-5-6-7", "", 0, 0},  // seven
        {"a b c d e f", "", 0, 0},    // six words that are no numbers
        {"1 2 3 4 5 6x", "", 0, 0},   // a number with a letter
        {"7*8+9/10:11;12", "07 08 09 10 11 12", 1, 12},
        {"1=2\\3_4|5~6", "01 02 03 04 05 06", 1, 6},
        {" 3 . 9 .\t1 . 2 . 40 . 5 \r\n\r\n02 02 02 02 02 02", "03 09 01 02 40 05\n02 02 02 02 02 02", 2, 40},
        // The count of numbers is the largest index, not the span of the
        // indices: 40..45 needs 45 numbers.
        {"40 41 42 43 44 45", "40 41 42 43 44 45", 1, 45},
    };
    // Each case is traced by its input text, so a failing case names itself.
    for (const auto& c : cases) {
        const gui::TSystemLines r = gui::RewriteSystemLines(U(c.Text));
        EXPECT_EQ(r.Text, U(c.Rewritten)) << c.Text;
        EXPECT_EQ(r.Lines, c.Lines) << c.Text;
        EXPECT_EQ(r.Largest, c.Largest) << c.Text;
    }
}

TEST_F(LibrarySystemDialog, AddRewritesTheListOnLeavingChecksEveryFieldAndStoresAnOwnSystem) {
    Open();
    ShowSystems();
    // Set inside the callback and asserted after Run, to prove the dialog actually appeared and
    // the checks inside ran.
    bool shown = false;
    test::AnswerDialog<gui::SystemDialog>([&](gui::SystemDialog& d) {
        shown = true;
        test::SavePicture(&d, "system-dialog.png");
        EXPECT_TRUE(d.Editable());
        EXPECT_EQ(d.windowTitle(), U("Система"));
        // The author field is prefilled from the user name in the service settings.
        EXPECT_EQ(d.AuthorField()->text(), U("Анна")) << "the settings' name";
        EXPECT_EQ(d.LengthField()->text(), QStringLiteral("6"));
        EXPECT_TRUE(d.LengthField()->isReadOnly());
        EXPECT_TRUE(d.Buttons()->button(QDialogButtonBox::Ok)->isVisible());
        // The link button stays off while the URL field is empty.
        EXPECT_FALSE(d.UrlButton()->isEnabled()) << "no link yet";
        // Digits only in the number fields.
        for (QLineEdit* f : {d.NumbersField(), d.BlockField()}) {
            f->clear();
            // Typing "1x-" leaves "1", so the number fields accept digits only.
            QTest::keyClicks(f, QStringLiteral("1x-"));
            EXPECT_EQ(f->text(), QStringLiteral("1")) << f->objectName().toStdString();
        }

        // Leaving the list rewrites it.
        d.CombsField()->setPlainText(QStringLiteral("1,2,3,4,5,6\n1 2 3 4 5\n2 3 4 5 6 9\n"));
        // The five-number line is dropped. The lines field counts the two lines kept, and the
        // numbers field takes the largest index, 9.
        LeaveField(d.CombsField());
        EXPECT_EQ(d.CombsField()->toPlainText(), QStringLiteral("01 02 03 04 05 06\n02 03 04 05 06 09"));
        EXPECT_EQ(d.LinesField()->text(), QStringLiteral("2"));
        EXPECT_EQ(d.NumbersField()->text(), QStringLiteral("9"));

        // Each refusal keeps the dialog open with the field at fault in focus.
        const struct {
            // The fields are the case's name for failure output, the change made before Accept,
            // the exact message expected, and the field that must then hold focus.
            const char* Name;
            std::function<void()> Change;
            std::string Message;
            QWidget* Field;
        } refusals[] = {
            {"no title", [] {}, texts::kLibSystemTitleRequired.Str(), d.TitleField()},
            {"five numbers",
             [&] {
                 // A title fixes the previous refusal, and a count of 5 brings the next one.
                 d.TitleField()->setText(U("Моя девятка"));
                 d.NumbersField()->setText(QStringLiteral("5"));
             },
             texts::kLibSystemNumsBad.Str(), d.NumbersField()},
            {"block 7",
             [&] {
                 d.NumbersField()->setText(QStringLiteral("9"));
                 d.BlockField()->setText(QStringLiteral("7"));
             },
             texts::kLibSystemBlockBad.Str(), d.BlockField()},
            {"no author",
             [&] {
                 d.BlockField()->setText(QStringLiteral("1"));
                 d.AuthorField()->clear();
             },
             texts::kLibSystemAuthorRequired.Str(), d.AuthorField()},
            {"no description", [&] { d.AuthorField()->setText(U("Анна")); }, texts::kLibSystemDescrRequired.Str(),
             d.DescriptionField()},
            {"an index past the count of numbers",
             [&] {
                 d.DescriptionField()->setText(U("своя"));
                 d.CombsField()->setPlainText(QStringLiteral("01 02 03 04 05 06\n01 02 03 04 05 10"));
                 d.RewriteCombinations();
                 d.NumbersField()->setText(QStringLiteral("9"));
             },
             "Строка 2 системы: \"10\" не является номером числа от 1 до 9.", d.CombsField()},
            {"an index twice", [&] { d.CombsField()->setPlainText(QStringLiteral("01 01 02 03 04 09")); },
             "Строка 1 системы: номер числа 1 повторяется.", d.CombsField()},
        };
        // The refusals build on one another: each Change clears the previous case's fault and adds
        // the next one, so their order cannot be changed without other refusals firing first.
        for (const auto& r : refusals) {
            const auto before = Messages().size();
            r.Change();
            // Accept returns false and leaves the dialog open. The dismisser closes the error box,
            // whose text is recorded as one new message.
            EXPECT_FALSE(d.Accept()) << r.Name;
            EXPECT_TRUE(d.isVisible()) << r.Name;
            ASSERT_EQ(Messages().size(), before + 1) << r.Name;
            EXPECT_EQ(LastMessage(), gui::Q(r.Message)) << r.Name;
            EXPECT_EQ(d.focusWidget(), r.Field) << r.Name;
        }
        // A valid list whose largest index, 9, matches the number count. Pressing OK stores the
        // system on the service and gives the dialog a stored id.
        d.CombsField()->setPlainText(QStringLiteral("1 2 3 4 5 6\n4 5 6 7 8 9\n"));
        test::PressOk(d);
        EXPECT_FALSE(d.isVisible()) << Messages().join(QStringLiteral("\n")).toStdString();
        EXPECT_TRUE(d.StoredId().has_value());
    });
    // The dialog opens modally inside this Run, and the callback above answers it before Run
    // returns.
    Run("SystemsAdd");
    ASSERT_TRUE(shown);

    // Ann's new system is listed in bold and selected, and is hers to delete.
    QStandardItemModel* model = Systems()->Model();
    const int row = RowOf(model, 0, U("Моя девятка"));
    ASSERT_GE(row, 0);
    const QStringList cells = Row(model, row);
    EXPECT_EQ(cells[1], U("Анна"));
    EXPECT_EQ(cells[2], QStringLiteral("09"));
    EXPECT_EQ(cells[3], QStringLiteral("1"));
    EXPECT_EQ(cells[4], QStringLiteral("2"));
    EXPECT_EQ(cells[9], U("своя"));
    // Bold marks Ann's own system; the new row is also selected after the add, which turns delete
    // on.
    EXPECT_TRUE(model->item(row, 0)->font().bold());
    EXPECT_TRUE(Systems()->View()->selectionModel()->isRowSelected(row));
    EXPECT_TRUE(Enabled("SystemsDel"));

    // Deleting asks; No keeps it, Yes deletes it.
    answer_ = QMessageBox::No;
    Run("SystemsDel");
    EXPECT_GE(RowOf(model, 0, U("Моя девятка")), 0);
    answer_ = QMessageBox::Yes;
    // The row is found again by title before the second delete, rather than relying on the
    // selection left by the refused one.
    Systems()->View()->selectRow(RowOf(model, 0, U("Моя девятка")));
    Run("SystemsDel");
    EXPECT_EQ(RowOf(model, 0, U("Моя девятка")), -1);
    // The last recorded message is the confirmation question itself, in the text it was asked
    // with.
    EXPECT_EQ(LastMessage(), U("Вы действительно хотите удалить систему \"Моя девятка\"?"));
}

TEST_F(LibrarySystemDialog, AnotherPersonsSystemIsOnlyShownAndItsLinkOpensOnlyAWebPage) {
    PublishBobsSystem();
    Open();
    ShowSystems();
    Systems()->View()->selectRow(0);
    bool shown = false;
    test::AnswerDialog<gui::SystemDialog>([&](gui::SystemDialog& d) {
        shown = true;
        test::SavePicture(&d, "system-dialog-view.png");
        // Opened for someone else's system, the dialog is for viewing only: there is no OK button,
        // and Cancel reads "Закрыть".
        EXPECT_FALSE(d.Editable());
        EXPECT_FALSE(d.Buttons()->button(QDialogButtonBox::Ok)->isVisible());
        EXPECT_EQ(d.Buttons()->button(QDialogButtonBox::Cancel)->text(), U("Закрыть"));
        for (QLineEdit* f : {d.TitleField(), d.AuthorField(), d.DescriptionField(), d.UrlField(), d.NumbersField(),
                             d.BlockField(), d.CreatedField(), d.LinesField(), d.DownloadsField(), d.LastField()})
            EXPECT_TRUE(f->isReadOnly()) << f->objectName().toStdString();
        EXPECT_TRUE(d.CombsField()->isReadOnly());
        EXPECT_EQ(d.TitleField()->text(), U("Семь чисел"));
        EXPECT_EQ(d.NumbersField()->text(), QStringLiteral("7"));
        EXPECT_EQ(d.BlockField()->text(), QStringLiteral("2"));
        EXPECT_EQ(d.LinesField()->text(), QStringLiteral("3"));
        EXPECT_TRUE(kLocalTime.match(d.CreatedField()->text()).hasMatch());
        EXPECT_EQ(d.CombsField()->toPlainText(), QStringLiteral("1 2 3 4 5 6\n1 2 3 4 5 7\n2 3 4 5 6 7\n"));
        // Leaving a list that cannot be changed leaves it as it is.
        LeaveField(d.CombsField());
        // The list keeps Bob's original one-digit form with its trailing newline, so the rewrite
        // on leaving only happens in an editable dialog.
        EXPECT_EQ(d.CombsField()->toPlainText(), QStringLiteral("1 2 3 4 5 6\n1 2 3 4 5 7\n2 3 4 5 6 7\n"));

        // The context menu: copying and saving, never pasting or loading here.
        QGuiApplication::clipboard()->setText(QStringLiteral("1 2 3 4 5 6"));
        QMenu* menu = d.CombsMenu();
        QStringList enabled;
        // Separators and disabled items are skipped; the enabled texts must match exactly, in menu
        // order.
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->isEnabled()) enabled << a->text();
        EXPECT_EQ(enabled, (QStringList{U("Копировать в буфер обмена"), U("Выделить все"), U("Сохранить в файле")}));
        // The copy item is found by object name, not by its translated text.
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String("CombsCopy")) a->trigger();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), d.CombsField()->toPlainText());

        // A web link opens; another kind of link is refused.
        EXPECT_TRUE(d.UrlButton()->isEnabled());
        // A non-empty field keeps the button on, so the click goes through; the link is then
        // refused with a message and no page is opened.
        d.UrlField()->setText(QStringLiteral("file:///etc/passwd"));
        const auto before = Messages().size();
        d.UrlButton()->click();
        ASSERT_EQ(Messages().size(), before + 1);
        EXPECT_EQ(LastMessage(),
                  U("Ссылка \"file:///etc/passwd\" не является адресом интернет-ресурса (http:// или https://)"));
        d.UrlField()->clear();
        // Clearing the field turns the button off again.
        EXPECT_FALSE(d.UrlButton()->isEnabled());
    });
    // Properties opens the dialog for the selected catalogue row.
    Run("SystemsProp");
    EXPECT_TRUE(shown);
}

TEST_F(LibrarySystemDialog, TheListIsLoadedFromAFileAndSavedInOne) {
    Open();
    ShowSystems();
    // The file mixes semicolon and space separators and holds a line that is no combination, so
    // loading also exercises the rewrite.
    test::WriteBytes(dir_ / "6-12-3_0001.dat", "1;2;3;4;5;6\r\n7 8 9 10 11 12\r\nnot a line\r\n");
    test::AnswerDialog<gui::SystemDialog>([&](gui::SystemDialog& d) {
        // The file chooser is replaced: `save` picks the path to write, otherwise the file above
        // is read, so no file dialog opens.
        d.SetFileChooser([&](bool save) {
            return QString::fromStdString((dir_ / (save ? "saved.txt" : "6-12-3_0001.dat")).string());
        });
        QMenu* menu = d.CombsMenu();
        // Items are found by object name; each must be enabled before it is triggered.
        auto trigger = [menu](const char* name) {
            for (QAction* a : menu->actions())
                if (a->objectName() == QLatin1String(name)) {
                    EXPECT_TRUE(a->isEnabled()) << name;
                    a->trigger();
                }
        };
        trigger("CombsLoad");
        // The bad line is dropped, leaving 2 lines, and the number count becomes 12, the largest
        // index.
        EXPECT_EQ(d.CombsField()->toPlainText(), QStringLiteral("01 02 03 04 05 06\n07 08 09 10 11 12"));
        EXPECT_EQ(d.LinesField()->text(), QStringLiteral("2"));
        EXPECT_EQ(d.NumbersField()->text(), QStringLiteral("12"));
        d.CombsMenu();
        trigger("CombsSave");
    });
    Run("SystemsAdd");
    // The saved file uses CRLF line ends with one after the last line, unlike the "\n"-joined
    // field text.
    EXPECT_EQ(test::ReadBytes(dir_ / "saved.txt"), "01 02 03 04 05 06\r\n07 08 09 10 11 12\r\n");
}

// ---- the scenario catalogue

class LibraryScenarioPanel : public LibraryGui {
  protected:
    // Model column indexes used by name. Description (12) and downloads (10) are read by raw
    // number.
    enum Column { kType, kTitle, kAuthor, kApp, kVersion, kLanguage, kCreated, kRating, kRates, kMyRate };
};

TEST_F(LibraryScenarioPanel, ListsAnEntryRatesItShowsTheRatingsAndHidesIt) {
    const int id = PublishBobsScenario();
    ASSERT_GT(id, 0);
    Open();
    ShowLibrary();
    QStandardItemModel* model = Library()->Model();
    // Filter index 2 is the default, "all but hidden".
    ASSERT_EQ(Library()->FilterBox()->currentIndex(), 2);
    EXPECT_EQ(Library()->FilterBox()->currentText(), U("Все, кроме скрытых (по умолчанию)"));
    ASSERT_EQ(model->rowCount(), 1);
    const QStringList cells = Row(model, 0);
    EXPECT_EQ(cells[kType], U("Общий"));
    EXPECT_EQ(cells[kTitle], U("Чётные за 10 тиражей"));
    EXPECT_EQ(cells[kAuthor], U("Боб"));
    EXPECT_EQ(cells[kApp], QStringLiteral("CorvelLotto_6x48"));
    EXPECT_EQ(cells[kVersion], QStringLiteral("1.0"));
    EXPECT_EQ(cells[kLanguage], QStringLiteral("RUS"));
    EXPECT_TRUE(kLocalTime.match(cells[kCreated]).hasMatch());
    // The rating shows three decimals, and the own-rate column stays empty until Ann rates.
    EXPECT_EQ(cells[kRating], QStringLiteral("0.000"));
    EXPECT_EQ(cells[kRates], QStringLiteral("0"));
    EXPECT_EQ(cells[kMyRate], QString());
    EXPECT_EQ(cells[12], U("Один шаг"));

    // Bob's entry: to download, look at and rate, not Ann's to change.
    Library()->View()->selectRow(0);
    for (const char* name : {"ScriptLibraryDownload", "ScriptLibraryView", "ScriptLibraryRates", "ScriptLibraryRate3",
                             "ScriptLibraryHide"})
        EXPECT_TRUE(Enabled(name)) << name;
    // Rate0 is off because Ann has not rated yet; it turns on once she has.
    for (const char* name : {"ScriptLibraryReplace", "ScriptLibraryDelete", "ScriptLibraryRate0"})
        EXPECT_FALSE(Enabled(name)) << name;
    // Upload needs a scenario; the workspace's scenario is empty here.
    EXPECT_FALSE(Enabled("ScriptLibraryUpload")) << "the current scenario is empty";

    // Rated 4 with a comment; the list is read again, the entry kept selected.
    test::AnswerNextModal([](QWidget* w) {
        auto* ask = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(ask->windowTitle(), U("Комментарий"));
        EXPECT_EQ(ask->labelText(), U("Вы можете оставить свой комментарий:"));
        ask->setTextValue(U("хорошо"));
        ask->accept();
    });
    Run("ScriptLibraryRate4");
    ASSERT_EQ(model->rowCount(), 1);
    // With one rate of 4, the average is 4.000 and the count is 1. The list was read again, and
    // the selection still points at the same id.
    EXPECT_EQ(model->item(0, kRating)->text(), QStringLiteral("4.000"));
    EXPECT_EQ(model->item(0, kRates)->text(), QStringLiteral("1"));
    EXPECT_EQ(model->item(0, kMyRate)->text(), QStringLiteral("4"));
    ASSERT_NE(Library()->Selected(), nullptr);
    EXPECT_EQ(Library()->Selected()->Id, id);
    // Only the action of the own rate is checked, so the five rate actions act as one exclusive
    // mark.
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(Action(("ScriptLibraryRate" + std::to_string(n)).c_str())->isChecked(), n == 4) << n;
    EXPECT_TRUE(Enabled("ScriptLibraryRate0"));

    // A rating whose comment is cancelled is not sent.
    test::AnswerNextModal([](QWidget* w) { w->close(); });
    // Closing the comment dialog cancels the rating. The own rate stays 4, and Rate5's check,
    // which the trigger would toggle on, is taken back.
    Run("ScriptLibraryRate5");
    EXPECT_EQ(model->item(0, kMyRate)->text(), QStringLiteral("4"));
    EXPECT_FALSE(Action("ScriptLibraryRate5")->isChecked());
    EXPECT_TRUE(Action("ScriptLibraryRate4")->isChecked());

    bool shown = false;
    // One row per rate: name, rate, time, program, version, comment. The version is the running
    // program's own, not the version of Bob's client.
    test::AnswerDialog<gui::ScriptRatesDialog>([&](gui::ScriptRatesDialog& d) {
        shown = true;
        test::SavePicture(&d, "script-rates.png");
        ASSERT_EQ(d.Model()->rowCount(), 1);
        const QStringList rate = Row(d.Model(), 0);
        EXPECT_EQ(rate[0], U("Анна"));
        EXPECT_EQ(rate[1], QStringLiteral("4"));
        EXPECT_TRUE(kLocalTime.match(rate[2]).hasMatch());
        EXPECT_EQ(rate[3], QStringLiteral("CorvelLotto_6x48"));
        EXPECT_EQ(rate[4], QString::fromLatin1(app::ProgramVersion()));
        EXPECT_EQ(rate[5], U("хорошо"));
        // The rates dialog has only the close button.
        EXPECT_EQ(d.Buttons()->buttons().size(), 1);
        EXPECT_EQ(d.Buttons()->buttons().front()->text(), U("Закрыть"));
    });
    Run("ScriptLibraryRates");
    EXPECT_TRUE(shown);

    // Hidden: gone under the default filter, the one entry under "hidden".
    Run("ScriptLibraryHide");
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_TRUE(Library()->Available());
    // Filter 0 shows hidden entries. The choice is written to the view settings at once, read back
    // here with default 2.
    Library()->FilterBox()->setCurrentIndex(0);
    ASSERT_EQ(model->rowCount(), 1);
    // For a hidden entry the own-rate column shows the hidden label instead of a rate.
    EXPECT_EQ(model->item(0, kMyRate)->text(), U("Скрытый"));
    EXPECT_EQ(Ws().Settings().View().ReadInt("TFormMain", "ScriptLibraryFilter", 2), 0);
    Library()->View()->selectRow(0);
    EXPECT_TRUE(Action("ScriptLibraryHide")->isChecked());
    // Hiding again shows it again.
    Run("ScriptLibraryHide");
    EXPECT_EQ(model->rowCount(), 0);
    Library()->FilterBox()->setCurrentIndex(2);
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QStringLiteral("\n")).toStdString();
}

TEST_F(LibraryScenarioPanel, CtrlLSwitchesThePanelAndTheSettingKeepsIt) {
    PublishBobsScenario();
    Open();
    ShowLibrary();
    QAction* toggle = Action("ScriptLibrary");
    // The menu text, the Ctrl+L shortcut and the checked state with the panel on by default.
    EXPECT_EQ(toggle->text(), U("Online каталог сценариев"));
    EXPECT_EQ(toggle->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    EXPECT_TRUE(toggle->isChecked());
    test::SavePicture(window_.get(), "scenario-library.png");

    // Another tab is brought to the front first, so switching the panel on can be seen to bring
    // the scenario tab forward.
    window_->RightTabs()->setCurrentWidget(window_->Stats());
    Run("ScriptLibrary");
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(Library()->On());
    EXPECT_TRUE(Library()->isHidden());
    EXPECT_FALSE(Enabled("ScriptLibraryRefresh"));
    // The setting is read from the file, not from memory, so switching off is written to disk at
    // once.
    EXPECT_FALSE(ViewSettings::Load(dir_ / "corvel-lotto.frm").ReadBool("TFormMain", "ScriptLibraryOn", true));

    // Switched on, the tab comes to the front and the list is read anew.
    PublishBobsScenario("Нечётные");
    // A second entry is published while the panel is off, so two rows after switching on prove the
    // list was read anew.
    Run("ScriptLibrary");
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(window_->RightTabs()->currentWidget(), window_->Scenario());
    EXPECT_TRUE(Library()->isVisible());
    EXPECT_TRUE(ViewSettings::Load(dir_ / "corvel-lotto.frm").ReadBool("TFormMain", "ScriptLibraryOn", false));
    EXPECT_EQ(Library()->Model()->rowCount(), 2);
    // The panel gets visible height in the tab, not just a collapsed strip.
    EXPECT_GT(Library()->height(), 60);

    // A window opened on the setting starts with the panel off.
    Run("ScriptLibrary");
    // The window is closed and destroyed before reopening. Open then reuses the same folder and
    // its stored setting, and the dismisser, which is still running, is not connected again.
    window_->close();
    window_.reset();
    Open();
    EXPECT_FALSE(Action("ScriptLibrary")->isChecked());
    window_->RightTabs()->setCurrentWidget(window_->Scenario());
    EXPECT_FALSE(Library()->isVisible());
}

TEST_F(LibraryScenarioPanel, DownloadingAsksBeforeReplacingTheScenario) {
    PublishBobsScenario();
    Open();
    // An own scenario line, so the download has something to replace and must ask first.
    ASSERT_TRUE(Ws().Scenario().Add("FULL:0#RAND|TSD1#EVEN:10#LMV:1#ST:3| | | | | | |Своя"));
    ShowLibrary();
    Library()->View()->selectRow(0);
    // No keeps the workspace's scenario; the question asked is the last message.
    answer_ = QMessageBox::No;
    Run("ScriptLibraryDownload");
    ASSERT_EQ(Ws().Scenario().List().Count(), 1u);
    EXPECT_NE(Ws().Scenario().List().Line(0).find("Своя"), std::string::npos);
    EXPECT_EQ(LastMessage(),
              U("Текущий сценарий будет заменён сценарием \"Чётные за 10 тиражей\" из online-каталога. Продолжить?"));
    answer_ = QMessageBox::Yes;
    Run("ScriptLibraryDownload");
    ASSERT_EQ(Ws().Scenario().List().Count(), 1u);
    // Yes replaces the scenario with the published line, without the line end it was stored with.
    EXPECT_EQ(Ws().Scenario().List().Line(0), kBobsScenario);
    EXPECT_EQ(window_->Scenario()->Model()->rowCount(), 1);
    // The list is read anew: the entry stays selected, its downloads counted.
    ASSERT_NE(Library()->Selected(), nullptr);
    EXPECT_EQ(Library()->Selected()->Title, "Чётные за 10 тиражей");
    // The download count (column 10) is no longer "0", so the list was read again after the
    // download.
    EXPECT_NE(Library()->Model()->item(0, 10)->text(), QStringLiteral("0"));
}

// ---- the properties of a published scenario

class LibraryPublishDialog : public LibraryScenarioPanel {};

TEST_F(LibraryPublishDialog, RefusalsKeepItOpenAPublishedEntryIsMineAndItsPropertiesAreOnlyShown) {
    PublishBobsScenario();
    Open();
    // A non-empty current scenario is what turns upload on.
    ASSERT_TRUE(Ws().Scenario().Add("CURR#LAST| | | | | | | |Последняя"));
    ShowLibrary();
    bool shown = false;
    test::AnswerDialog<gui::ScriptPublishDialog>([&](gui::ScriptPublishDialog& d) {
        shown = true;
        test::SavePicture(&d, "script-publish.png");
        EXPECT_EQ(d.windowTitle(), U("Свойства сценария"));
        EXPECT_EQ(d.AuthorField()->text(), U("Анна"));
        // The title is limited to 64 characters; the language, own-program and public options are
        // chosen by default.
        EXPECT_EQ(d.TitleField()->maxLength(), 64);
        EXPECT_EQ(d.LanguageBox()->currentText(), U("Русский"));
        EXPECT_TRUE(d.OwnAppButton()->isChecked());
        EXPECT_TRUE(d.PublicButton()->isChecked());
        EXPECT_EQ(d.Buttons()->button(QDialogButtonBox::Ok)->toolTip(), U("Отправить сценарий на сервер"));
        EXPECT_EQ(d.Buttons()->button(QDialogButtonBox::Cancel)->toolTip(), U("Закрыть окно"));
        const struct {
            const char* Title;
            const char* Author;
            std::string Message;
            QWidget* Field;
        } refusals[] = {
            {"", "Анна", texts::kLibScriptTitleRequired.Str(), d.TitleField()},
            {"Чётные за 10 тиражей", "Анна", texts::kLibScriptTitleTaken.Str(), d.TitleField()},
            {"Последняя", "", texts::kLibScriptAuthorRequired.Str(), d.AuthorField()},
        };
        for (const auto& r : refusals) {
            d.TitleField()->setText(U(r.Title));
            d.AuthorField()->setText(U(r.Author));
            const auto before = Messages().size();
            test::PressOk(d);
            EXPECT_TRUE(d.isVisible()) << r.Title;
            ASSERT_EQ(Messages().size(), before + 1) << r.Title;
            EXPECT_EQ(LastMessage(), gui::Q(r.Message)) << r.Title;
            EXPECT_EQ(d.focusWidget(), r.Field) << r.Title;
        }
        d.AuthorField()->setText(U("Анна"));
        // Any-program and private become Universal true and Public false on the published entry.
        d.AnyAppButton()->setChecked(true);
        d.PrivateButton()->setChecked(true);
        d.DescriptionField()->setPlainText(U("Последний тираж"));
        test::PressOk(d);
        EXPECT_FALSE(d.isVisible()) << Messages().join(QStringLiteral("\n")).toStdString();
    });
    Run("ScriptLibraryUpload");
    ASSERT_TRUE(shown);

    // Ann's entry, selected: hers to replace and delete.
    ASSERT_NE(Library()->Selected(), nullptr);
    // A copy, because later reads of the list replace what Selected() points to, while the id is
    // still needed after the replace.
    const net::TScriptInfo mine = *Library()->Selected();
    EXPECT_EQ(mine.Title, "Последняя");
    EXPECT_TRUE(mine.Mine);
    EXPECT_TRUE(mine.Universal);
    EXPECT_FALSE(mine.Public);
    const int row = RowOf(Library()->Model(), kTitle, U("Последняя"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(Library()->Model()->item(row, kType)->text(), U("Мой"));
    // A universal entry shows its program column as "Универсальный" instead of a program name.
    EXPECT_EQ(Library()->Model()->item(row, kApp)->text(), U("Универсальный"));
    EXPECT_TRUE(Enabled("ScriptLibraryReplace"));
    EXPECT_TRUE(Enabled("ScriptLibraryDelete"));

    // Its properties only shown.
    shown = false;
    test::AnswerDialog<gui::ScriptPublishDialog>([&](gui::ScriptPublishDialog& d) {
        shown = true;
        EXPECT_FALSE(d.Buttons()->button(QDialogButtonBox::Ok)->isVisible());
        EXPECT_TRUE(d.TitleField()->isReadOnly());
        EXPECT_TRUE(d.DescriptionField()->isReadOnly());
        EXPECT_FALSE(d.AppModeGroup()->isEnabled());
        EXPECT_FALSE(d.ViewModeGroup()->isEnabled());
        EXPECT_EQ(d.TitleField()->text(), U("Последняя"));
        EXPECT_TRUE(d.AnyAppButton()->isChecked());
        EXPECT_TRUE(d.PrivateButton()->isChecked());
        EXPECT_EQ(d.DescriptionField()->toPlainText(), U("Последний тираж"));
        // In view mode Accept refuses even without changes, so nothing is sent.
        EXPECT_FALSE(d.Accept());
    });
    Run("ScriptLibraryView");
    EXPECT_TRUE(shown);

    // Replaced under a new title, keeping the rest.
    shown = false;
    test::AnswerDialog<gui::ScriptPublishDialog>([&](gui::ScriptPublishDialog& d) {
        shown = true;
        // Replace opens the dialog filled from the entry, keeping its private setting unless
        // changed.
        EXPECT_EQ(d.TitleField()->text(), U("Последняя"));
        EXPECT_TRUE(d.PrivateButton()->isChecked());
        d.TitleField()->setText(U("Последняя 2"));
        test::PressOk(d);
        EXPECT_FALSE(d.isVisible()) << Messages().join(QStringLiteral("\n")).toStdString();
    });
    Run("ScriptLibraryReplace");
    EXPECT_TRUE(shown);
    ASSERT_NE(Library()->Selected(), nullptr);
    // The replace keeps the entry's id and its private flag, and only the title changes.
    EXPECT_EQ(Library()->Selected()->Id, mine.Id);
    EXPECT_EQ(Library()->Selected()->Title, "Последняя 2");
    EXPECT_FALSE(Library()->Selected()->Public);

    // The delete confirmation is answered Yes; afterwards only Bob's entry is left.
    answer_ = QMessageBox::Yes;
    Run("ScriptLibraryDelete");
    EXPECT_EQ(RowOf(Library()->Model(), kTitle, U("Последняя 2")), -1);
    EXPECT_EQ(Library()->Model()->rowCount(), 1);
}

}  // namespace
}  // namespace corvel
