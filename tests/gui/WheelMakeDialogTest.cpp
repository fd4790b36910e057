// The wheel generator's dialogs offscreen: a search on its own thread with
// live progress, stop and close while it runs, saving the verified system
// into the folder "Systems" (and into the systems tab's list), repeating a
// search by its seed, and the exact check of a system file. Every promise is
// checked here again by trying every subset.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTest>
#include <array>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ActionList.h"
#include "GuiContext.h"
#include "GuiTestSupport.h"
#include "GuiText.h"
#include "MainWindow.h"
#include "QtUiHooks.h"
#include "TestSupport.h"
#include "dialogs/WheelCheckDialog.h"
#include "dialogs/WheelMakeDialog.h"
#include "tabs/SystemsTab.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;
using Set = std::uint64_t;  // number n is bit n - 1

// The lines of a system file: six numbers each.
std::vector<Set> ReadSystem(const fs::path& file) {
    std::vector<Set> lines;
    std::istringstream in(test::ReadBytes(file));
    for (std::string line; std::getline(in, line);) {
        std::istringstream numbers(line);
        Set set = 0;
        int count = 0;
        for (int n = 0; numbers >> n; ++count) set |= Set{1} << (n - 1);
        EXPECT_EQ(count, 6) << line;
        EXPECT_EQ(std::popcount(set), 6) << "six different numbers: " << line;
        lines.push_back(set);
    }
    return lines;
}

// The P-subsets of 1..V that no line meets in T numbers, in lexicographic
// order, found by trying every subset.
std::vector<Set> Uncovered(const std::vector<Set>& lines, int v, int t, int p) {
    std::vector<Set> out;
    std::vector<int> pick(p);
    for (int i = 0; i < p; ++i) pick[i] = i + 1;
    while (true) {
        Set set = 0;
        for (int n : pick) set |= Set{1} << (n - 1);
        bool covered = false;
        for (Set line : lines) covered = covered || std::popcount(line & set) >= t;
        if (!covered) out.push_back(set);
        int i = p - 1;
        while (i >= 0 && pick[i] == v - p + i + 1) --i;
        if (i < 0) break;
        ++pick[i];
        for (int j = i + 1; j < p; ++j) pick[j] = pick[j - 1] + 1;
    }
    return out;
}

// "Зерно: N" of the result.
QString ShownSeed(const gui::WheelMakeDialog& d) {
    const auto match = QRegularExpression(QStringLiteral("Зерно: (\\d+)")).match(d.ResultText()->toPlainText());
    return match.hasMatch() ? match.captured(1) : QString();
}

void SetTerms(gui::WheelMakeDialog& d, int v, int t, int p, int seconds) {
    d.NumbersBox()->setValue(v);
    d.GuaranteeBox()->setValue(t);
    d.ConditionBox()->setValue(p);
    d.SecondsBox()->setValue(seconds);
}

// Clicks "Find" and waits for the result.
void FindAndWait(gui::WheelMakeDialog& d, int seconds = 120) {
    QSignalSpy ended(&d, &gui::WheelMakeDialog::searchEnded);
    ASSERT_TRUE(d.FindButton()->isEnabled());
    d.FindButton()->click();
    ASSERT_TRUE(d.Searching());
    EXPECT_FALSE(d.FindButton()->isEnabled());
    EXPECT_TRUE(d.StopButton()->isEnabled());
    ASSERT_TRUE(ended.wait(seconds * 1000));
    ASSERT_FALSE(d.Searching());
    ASSERT_TRUE(d.Made().has_value());
}

// Starts a search that runs for a while and waits until it reports progress.
void StartLongSearch(gui::WheelMakeDialog& d) {
    SetTerms(d, 20, 4, 4, 600);
    d.SeedField()->setText(QStringLiteral("5"));
    d.FindButton()->click();
    ASSERT_TRUE(d.Searching());
    ASSERT_TRUE(QTest::qWaitFor(
        [&d] { return d.ProgressLabel()->text().startsWith(QStringLiteral("Поиск (чисел: 20)")); }, 30000))
        << d.ProgressLabel()->text().toStdString();
}

// The dialogs on a workspace of their own, with no main window.
class WheelDialogs : public ::testing::Test {
  protected:
    void SetUp() override { hooks_.SetUnattended(true); }
    fs::path SystemsFolder() const { return ws_.Files().SystemsFolder(); }

    test::TempDir dir_;
    gui::QtUiHooks hooks_;
    app::Workspace ws_{app::DataFiles{dir_.path()}, hooks_, 16};
    ViewSettings view_{dir_ / "corvel-lotto.frm"};
    gui::ViewHub hub_{ws_};
    gui::ActionList actions_{hooks_};
    gui::GuiContext ctx_{ws_, hooks_, view_, hub_, actions_};
};

TEST_F(WheelDialogs, StartsWithTheDefaultTermsAndKeepsTheConditionAtTheGuarantee) {
    gui::WheelMakeDialog d(ctx_);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Создать систему"));
    EXPECT_EQ(d.NumbersBox()->minimum(), 7);
    EXPECT_EQ(d.NumbersBox()->maximum(), 48);
    EXPECT_EQ(d.NumbersBox()->value(), 12);
    EXPECT_EQ(d.GuaranteeBox()->value(), 3);
    EXPECT_EQ(d.ConditionBox()->value(), 3);
    EXPECT_EQ(d.SecondsBox()->value(), 60);
    EXPECT_TRUE(d.SeedField()->text().isEmpty());
    EXPECT_FALSE(d.StopButton()->isEnabled());
    EXPECT_FALSE(d.SaveButton()->isEnabled());

    // Each step: the guarantee set, the condition set (0: left alone), the
    // condition then shown.
    struct Step {
        int guarantee, condition, shown;
    };
    const Step steps[] = {
        {4, 0, 4},  // equal to the guarantee, it follows it up
        {2, 0, 2},  // and down
        {2, 5, 5},  // set above it, it stays there
        {1, 0, 5},  // while the guarantee goes down
        {6, 0, 6},  // and is pushed up by it
        {5, 0, 5},  // equal again: follows
    };
    for (const Step& s : steps) {
        d.GuaranteeBox()->setValue(s.guarantee);
        if (s.condition) d.ConditionBox()->setValue(s.condition);
        EXPECT_EQ(d.ConditionBox()->value(), s.shown) << s.guarantee << " " << s.condition;
        EXPECT_EQ(d.ConditionBox()->minimum(), s.guarantee);
    }
}

TEST_F(WheelDialogs, TheSeedShownRepeatsTheSameSystem) {
    gui::WheelMakeDialog d(ctx_);
    SetTerms(d, 10, 3, 3, 600);
    ASSERT_NO_FATAL_FAILURE(FindAndWait(d));
    const QString seed = ShownSeed(d);
    ASSERT_FALSE(seed.isEmpty()) << d.ResultText()->toPlainText().toStdString();
    EXPECT_EQ(seed.toULongLong(), d.Made()->Seed);
    // Only a search that ended before the time limit promises the same system.
    ASSERT_NE(d.Made()->End, TWheelEnd::TimeLimit);
    const std::vector<TWheelTicket> first = d.Made()->Tickets;
    EXPECT_TRUE(d.SeedField()->text().isEmpty()) << "an empty field asks for a fresh seed each time";

    d.SeedField()->setText(seed);
    ASSERT_NO_FATAL_FAILURE(FindAndWait(d));
    EXPECT_EQ(ShownSeed(d), seed);
    EXPECT_EQ(d.Made()->Tickets, first);
}

TEST_F(WheelDialogs, StopKeepsTheBestSystemFoundSoFar) {
    gui::WheelMakeDialog d(ctx_);
    d.show();
    ASSERT_NO_FATAL_FAILURE(StartLongSearch(d));
    test::SavePicture(&d, "wheel-make-running.png");
    QSignalSpy ended(&d, &gui::WheelMakeDialog::searchEnded);
    d.StopButton()->click();
    EXPECT_FALSE(d.StopButton()->isEnabled());
    ASSERT_TRUE(ended.wait(60000));
    test::SavePicture(&d, "wheel-make-stopped.png");
    ASSERT_TRUE(d.Made().has_value());
    const TWheelMade& made = *d.Made();
    EXPECT_EQ(made.End, TWheelEnd::Stopped);
    EXPECT_TRUE(d.ResultText()->toPlainText().contains(QStringLiteral("Поиск прерван")));
    EXPECT_EQ(d.SaveButton()->isEnabled(), made.Check.Verified);
    EXPECT_TRUE(d.FindButton()->isEnabled());

    // Whatever the search says of it, the system kept is tried subset by subset.
    EXPECT_TRUE(Uncovered(made.Tickets, 20, 4, 4).empty());
    ASSERT_TRUE(made.Check.Verified);
    ASSERT_TRUE(d.Save());
    EXPECT_TRUE(fs::exists(SystemsFolder() / "6-20-4_9001.dat"));
    EXPECT_TRUE(Uncovered(ReadSystem(SystemsFolder() / "6-20-4_9001.dat"), 20, 4, 4).empty());
}

// Closing the dialog while it searches: by its close button (the dialog
// stays, the search stopped and its thread joined), or the dialog destroyed
// (its owner closed). Neither waits for the search's own ten minutes.
TEST_F(WheelDialogs, ClosingWhileSearchingStopsTheSearchAndJoinsItsThread) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "closed");
        auto d = std::make_unique<gui::WheelMakeDialog>(ctx_);
        d->show();
        ASSERT_NO_FATAL_FAILURE(StartLongSearch(*d));
        QElapsedTimer clock;
        clock.start();
        if (destroy) {
            d.reset();
        } else {
            d->reject();
            EXPECT_FALSE(d->isVisible());
            EXPECT_FALSE(d->Searching());
            ASSERT_TRUE(d->Made().has_value()) << "the search ended with its best system";
            EXPECT_EQ(d->Made()->End, TWheelEnd::Stopped);
            // The queued reports of the joined thread change nothing.
            QTest::qWait(50);
            d.reset();
        }
        EXPECT_LT(clock.elapsed(), 60000);
    }
    EXPECT_FALSE(fs::exists(SystemsFolder())) << "closing writes nothing";
}

TEST_F(WheelDialogs, AFaultySeedIsRefusedBeforeAnythingStarts) {
    gui::WheelMakeDialog d(ctx_);
    d.SeedField()->setText(QStringLiteral("99999999999999999999"));
    d.FindButton()->click();
    EXPECT_FALSE(d.Searching());
    ASSERT_FALSE(hooks_.Messages().isEmpty());
    EXPECT_EQ(hooks_.Messages().back(),
              QStringLiteral("Зерно поиска должно быть целым числом от 0 до 18446744073709551615 (указано "
                             "\"99999999999999999999\")."));
    EXPECT_FALSE(d.Made().has_value());
    EXPECT_FALSE(d.Save());
}

TEST_F(WheelDialogs, TermsBeyondTheLargestSystemAreReportedAndNothingIsKept) {
    // Every six of 48 numbers in a ticket of its own: C(48, 6) tickets, far
    // beyond the largest system the generator builds.
    gui::WheelMakeDialog d(ctx_);
    SetTerms(d, 48, 6, 6, 60);
    QSignalSpy ended(&d, &gui::WheelMakeDialog::searchEnded);
    d.FindButton()->click();
    ASSERT_TRUE(ended.wait(60000));
    EXPECT_FALSE(d.Searching());
    EXPECT_FALSE(d.Made().has_value());
    EXPECT_FALSE(d.SaveButton()->isEnabled());
    EXPECT_TRUE(d.FindButton()->isEnabled());
    ASSERT_FALSE(hooks_.Messages().isEmpty());
    const QString message = hooks_.Messages().back();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Ошибка построения системы!"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("слишком велика"))) << message.toStdString();
}

// A hand-made system over 8 numbers: the complements of the pairs 12, 34,
// 56, 78. Any three numbers miss one of the pairs, so every triple lies in a
// line; four numbers taken one from each pair (2^4 = 16 of the 70) meet every
// line in three only.
constexpr const char* kPairsSystem =
    "03 04 05 06 07 08\r\n01 02 05 06 07 08\r\n01 02 03 04 07 08\r\n01 02 03 04 05 06\r\n";

TEST_F(WheelDialogs, TheCheckShowsTheCoverageTheFirstUncoveredSetsAndTheFrequencies) {
    fs::create_directories(SystemsFolder());
    const fs::path file = SystemsFolder() / "6-08-3_0001.dat";
    test::WriteBytes(file, kPairsSystem);
    const std::vector<Set> lines = ReadSystem(file);
    ASSERT_TRUE(Uncovered(lines, 8, 3, 3).empty());
    const std::vector<Set> uncovered = Uncovered(lines, 8, 4, 4);
    ASSERT_EQ(uncovered.size(), 16u);

    gui::WheelCheckDialog d(ctx_);
    d.show();
    // The file comes from the program's own file dialog.
    test::AnswerNextModal([&file](QWidget* w) {
        auto* files = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(files, nullptr) << w->metaObject()->className();
        test::AcceptFileDialog(files, QString::fromStdString(file.string()));
    });
    ASSERT_TRUE(d.ChooseFile());
    EXPECT_EQ(d.FileField()->text(), QString::fromStdString(file.string()));
    EXPECT_EQ(d.NumbersBox()->text(), QStringLiteral("по файлу"));

    ASSERT_TRUE(d.Check());
    QString text = d.ResultText()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Чисел: 8 (по имени файла), билетов: 4"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Гарантия 3 из 3 выполняется (проверено наборов: 56).")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Покрытие: 100 %")));
    EXPECT_FALSE(text.contains(QStringLiteral("Первые непокрытые наборы:")));
    // Every number stands in three of the four lines.
    EXPECT_TRUE(
        text.contains(QStringLiteral("01:   3   02:   3   03:   3   04:   3   05:   3   06:   3   07:   3   08:   3")))
        << text.toStdString();

    d.GuaranteeBox()->setValue(4);
    ASSERT_EQ(d.ConditionBox()->value(), 4);
    ASSERT_TRUE(d.Check());
    test::SavePicture(&d, "wheel-check.png");
    text = d.ResultText()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Гарантия 4 из 4 НЕ выполняется: не покрыто наборов: 16 из 70.")))
        << text.toStdString();
    // 54 of 70, cut to four decimals.
    EXPECT_TRUE(text.contains(QStringLiteral("Покрытие: 77.1428 %"))) << text.toStdString();
    const QStringList shown = text.section(QStringLiteral("Первые непокрытые наборы:\n"), 1)
                                  .section(QStringLiteral("\nСколько"), 0, 0)
                                  .split(QLatin1Char('\n'));
    ASSERT_EQ(shown.size(), 10);
    for (int i = 0; i < shown.size(); ++i) {
        QStringList numbers;
        for (int n = 1; n <= 8; ++n)
            if (uncovered[static_cast<std::size_t>(i)] >> (n - 1) & 1)
                numbers << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(shown[i], numbers.join(QLatin1Char(' ')));
    }

    // Over 10 numbers given: 9 and 10 stand in no line, so every triple
    // holding one of them is uncovered, 120 - C(8, 3) = 64.
    d.GuaranteeBox()->setValue(3);
    d.NumbersBox()->setValue(10);
    ASSERT_TRUE(d.Check());
    const std::vector<Set> wider = Uncovered(lines, 10, 3, 3);
    EXPECT_EQ(wider.size(), 64u);
    EXPECT_TRUE(d.ResultText()->toPlainText().contains(QStringLiteral("Чисел: 10 (указано), билетов: 4")));
    EXPECT_TRUE(d.ResultText()->toPlainText().contains(
        QStringLiteral("Гарантия 3 из 3 НЕ выполняется: не покрыто наборов: %1 из 120.").arg(wider.size())));
}

TEST_F(WheelDialogs, AFaultyFileIsReportedInRussianAndShowsNothing) {
    const fs::path file = dir_ / "broken.dat";
    test::WriteBytes(file, "01 02 03\r\n");
    gui::WheelCheckDialog d(ctx_);
    d.SetFileChooser([&file] { return QString::fromStdString(file.string()); });
    ASSERT_TRUE(d.ChooseFile());
    EXPECT_FALSE(d.Check());
    ASSERT_FALSE(hooks_.Messages().isEmpty());
    EXPECT_TRUE(hooks_.Messages().back().startsWith(
        QStringLiteral("Ошибка проверки системы \"%1\"!").arg(QString::fromStdString(file.string()))))
        << hooks_.Messages().back().toStdString();
    EXPECT_TRUE(d.ResultText()->toPlainText().isEmpty());
    EXPECT_FALSE(d.Checked().has_value());

    // No file at all.
    d.FileField()->clear();
    EXPECT_FALSE(d.Check());
    EXPECT_EQ(hooks_.Messages().back(), QStringLiteral("Выберите файл системы."));
}

// ---- through the systems tab of the main window

TEST(WheelMakeFromTheTab, MakesSavesAndListsASmallSystemCoveringEveryTriple) {
    test::TempDir dir;
    test::CopySampleArchive(dir.path());
    gui::MainWindow window(app::DataFiles{dir.path()}, app::StartupSwitches{});
    window.show();
    ASSERT_TRUE(window.Initialise());
    gui::SystemsTab* tab = window.Systems();
    const fs::path saved = dir / "Systems" / "6-10-3_9001.dat";

    std::size_t size = 0;
    test::AnswerDialog<gui::WheelMakeDialog>([&](gui::WheelMakeDialog& d) {
        SetTerms(d, 10, 3, 3, 600);
        d.SeedField()->setText(QStringLiteral("20240611"));
        ASSERT_NO_FATAL_FAILURE(FindAndWait(d));
        const QString text = d.ResultText()->toPlainText();
        EXPECT_EQ(ShownSeed(d), QStringLiteral("20240611"));
        EXPECT_TRUE(text.contains(QStringLiteral("Гарантия 3 из 3 проверена полным перебором (наборов: 120)")))
            << text.toStdString();
        size = d.Made()->Tickets.size();
        EXPECT_TRUE(text.contains(QStringLiteral("Чисел: 10, билетов: %1").arg(size))) << text.toStdString();
        ASSERT_TRUE(d.SaveButton()->isEnabled());
        d.SaveButton()->click();
        EXPECT_EQ(d.SavedLabel()->text(),
                  QStringLiteral("Система записана: %1").arg(QString::fromStdString(saved.string())));
        EXPECT_FALSE(d.SaveButton()->isEnabled()) << "one search, one file";
        test::SavePicture(&d, "wheel-make-saved.png");
        // The list shows it while the dialog is still open.
        bool listed = false;
        for (int row = 0; row < tab->Model()->rowCount(); ++row)
            if (tab->Model()->item(row, 0)->text() == QStringLiteral("6-10-3_9001")) {
                listed = true;
                EXPECT_EQ(tab->Model()->item(row, 2)->text(), QStringLiteral("10"));
                EXPECT_EQ(tab->Model()->item(row, 4)->text(), QString::number(size));
            }
        EXPECT_TRUE(listed);
    });
    window.Actions().UpdateAll();
    QAction* make = window.Actions().Find("SystemsMake");
    ASSERT_NE(make, nullptr);
    ASSERT_TRUE(make->isEnabled());
    EXPECT_EQ(make->text(), QStringLiteral("Создать систему..."));
    make->trigger();

    ASSERT_TRUE(fs::exists(saved));
    EXPECT_TRUE(fs::exists(dir / "Systems" / "6-10-3_9001.txt"));
    const std::vector<Set> lines = ReadSystem(saved);
    EXPECT_EQ(lines.size(), size);
    for (Set line : lines) EXPECT_EQ(line >> 10, 0u) << "numbers 1..10 only";
    EXPECT_TRUE(Uncovered(lines, 10, 3, 3).empty());

    // The check of the saved file, asked for by the tab's other command.
    test::AnswerNextModal([&saved](QWidget* w) {
        auto* files = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(files, nullptr) << w->metaObject()->className();
        test::AcceptFileDialog(files, QString::fromStdString(saved.string()), [] {
            test::AnswerDialog<gui::WheelCheckDialog>([](gui::WheelCheckDialog& d) {
                ASSERT_TRUE(d.Check());
                EXPECT_TRUE(d.ResultText()->toPlainText().contains(
                    QStringLiteral("Гарантия 3 из 3 выполняется (проверено наборов: 120).")));
            });
        });
    });
    window.Actions().UpdateAll();
    QAction* check = window.Actions().Find("SystemsCheck");
    ASSERT_NE(check, nullptr);
    ASSERT_TRUE(check->isEnabled());
    check->trigger();
}

}  // namespace
}  // namespace corvel
