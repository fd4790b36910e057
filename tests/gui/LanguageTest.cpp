// The language of the desktop program: the menu "Язык интерфейса" and what
// choosing in it does, the window in English with the English module, and
// the built program coming up in English.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTabWidget>
#include <QTableView>
#include <filesystem>
#include <memory>

#include "GuiTestSupport.h"
#include "LanguageMenu.h"
#include "MainWindow.h"
#include "tabs/StatsTab.h"
#include "QtTranslations.h"
#include "TestSupport.h"
#include "app/Language.h"
#include "i18n/Texts.h"
#include "model/GameSettingsFile.h"

namespace corvel {
namespace {

const std::filesystem::path kLangDir = CORVEL_LANG_DIR;

bool HasCyrillic(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF) return true;
    return false;
}

// Russian again, with Qt's Russian texts, when the test ends.
struct RussianAfterwards {
    ~RussianAfterwards() {
        app::LoadLanguage(app::LanguageInfo{});
        gui::InstallQtTranslations(*QCoreApplication::instance(), app::kRussianLanguage);
    }
};

struct Restart {
    int Calls = 0;
    QString Program;
    QStringList Arguments;
    bool Succeeds = true;
};

class LanguageMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::CopySampleArchive(dir_.path());
        window_ = std::make_unique<gui::MainWindow>(app::DataFiles{dir_.path()}, app::StartupSwitches{});
        window_->Hooks().SetUnattended(true);  // an error is kept in Messages(), no box waits
        english_ = app::LanguageInfo{1033, "ENU", "English (United States)", modules_ / "corvel-lotto_ENU.lng"};
        british_ = app::LanguageInfo{2057, "ENG", "English (United Kingdom)", modules_ / "corvel-lotto_ENG.lng"};
        test::WriteBytes(english_.File, "@LCID=1033\n");
        test::WriteBytes(british_.File, "@LCID=2057\n");
        other_.show();
    }

    gui::LanguageMenu* Menu(int current) {
        auto* menu =
            new gui::LanguageMenu(window_->Context(), {app::LanguageInfo{}, english_, british_}, current, &other_);
        menu->SetProgram(QStringLiteral("/opt/corvel/corvel-lotto"),
                         {QStringLiteral("--data-dir"), QStringLiteral("/data"), QStringLiteral("/no-language")});
        menu->SetProgramStarter([this](const QString& program, const QStringList& arguments) {
            ++restart_.Calls;
            restart_.Program = program;
            restart_.Arguments = arguments;
            return restart_.Succeeds;
        });
        return menu;
    }
    std::optional<int> Stored() const { return app::StoredLanguage(dir_ / "corvel-lotto.frm"); }

    test::TempDir dir_;
    test::TempDir modulesDir_;
    std::filesystem::path modules_ = modulesDir_.path();
    std::unique_ptr<gui::MainWindow> window_;
    app::LanguageInfo english_, british_;
    QWidget other_;  // the window the menu closes on a restart
    Restart restart_;
};

// The running program has no module beside the test program: only Russian,
// checked, under the settings menu.
TEST_F(LanguageMenuTest, WithoutModulesTheMenuOffersRussianChecked) {
    auto* menu = window_->findChild<gui::LanguageMenu*>(QStringLiteral("LanguageMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QString::fromUtf8(texts::kLanguageMenu.Russian));
    EXPECT_EQ(menu->menuAction()->statusTip(), QString::fromUtf8(texts::kLanguageMenuHint.Russian));
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QString::fromUtf8(texts::kLanguageRussianName.Russian));
    EXPECT_TRUE(menu->actions()[0]->isChecked());
    bool underSettings = false;
    for (QAction* top : window_->menuBar()->actions())
        if (top->text() == QString::fromUtf8(texts::kMainWindowSettingsMenu.Russian))
            underSettings = top->menu()->actions().contains(menu->menuAction());
    EXPECT_TRUE(underSettings);
}

// Both English variants are checked while either is in use; choosing the one
// in use does nothing.
TEST_F(LanguageMenuTest, ItemsOfTheLanguageInUseAreChecked) {
    gui::LanguageMenu* menu = Menu(2057);
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_FALSE(menu->actions()[0]->isChecked());
    EXPECT_TRUE(menu->actions()[1]->isChecked());
    EXPECT_TRUE(menu->actions()[2]->isChecked());
    EXPECT_EQ(menu->actions()[2]->text(), QStringLiteral("English (United Kingdom)"));
    EXPECT_EQ(menu->actions()[2]->data().toInt(), 2057);

    menu->actions()[2]->trigger();
    EXPECT_EQ(restart_.Calls, 0);
    EXPECT_FALSE(Stored().has_value());
    EXPECT_TRUE(menu->actions()[2]->isChecked()) << "the mark stays on the language in use";
    EXPECT_TRUE(other_.isVisible());
}

// Choosing another language stores it and starts the program again with the
// same arguments (without no-language) and the restart switch, then closes
// the window; the marks stay until the restart.
TEST_F(LanguageMenuTest, ChoosingAnotherLanguageStoresItAndRestarts) {
    gui::LanguageMenu* menu = Menu(1049);
    const qsizetype before = window_->Hooks().Messages().size();
    menu->actions()[1]->trigger();
    EXPECT_EQ(Stored(), 1033);
    ASSERT_EQ(restart_.Calls, 1);
    EXPECT_EQ(restart_.Program, QStringLiteral("/opt/corvel/corvel-lotto"));
    EXPECT_EQ(restart_.Arguments,
              (QStringList{QStringLiteral("--data-dir"), QStringLiteral("/data"), QStringLiteral("restart")}));
    EXPECT_FALSE(other_.isVisible());
    EXPECT_TRUE(menu->actions()[0]->isChecked());
    EXPECT_FALSE(menu->actions()[1]->isChecked());
    EXPECT_EQ(window_->Hooks().Messages().size(), before)
        << window_->Hooks().Messages().join(QLatin1Char('\n')).toStdString();

    // Back to Russian from English: the built-in language needs no file.
    gui::LanguageMenu* fromEnglish = Menu(1033);
    fromEnglish->actions()[0]->trigger();
    EXPECT_EQ(Stored(), 1049);
    EXPECT_EQ(restart_.Calls, 2);
}

// A module gone since the menu was made: the error names it, nothing is
// stored, nothing restarts.
TEST_F(LanguageMenuTest, AModuleThatIsGoneIsReported) {
    gui::LanguageMenu* menu = Menu(1049);
    std::filesystem::remove(british_.File);
    const qsizetype before = window_->Hooks().Messages().size();
    menu->actions()[2]->trigger();
    EXPECT_EQ(restart_.Calls, 0);
    EXPECT_FALSE(Stored().has_value());
    EXPECT_TRUE(other_.isVisible());
    ASSERT_EQ(window_->Hooks().Messages().size(), before + 1);
    EXPECT_EQ(window_->Hooks().Messages().back(),
              QString::fromUtf8(texts::kLanguageModuleNotFound.Russian)
                  .replace(QStringLiteral("%s"), QString::fromStdString(british_.File.string())));
}

// A restart that cannot start the program: said, the window stays, and the
// choice is kept for the next start.
TEST_F(LanguageMenuTest, ARestartThatFailsIsReported) {
    restart_.Succeeds = false;
    gui::LanguageMenu* menu = Menu(1049);
    const qsizetype before = window_->Hooks().Messages().size();
    menu->actions()[1]->trigger();
    EXPECT_EQ(restart_.Calls, 1);
    EXPECT_EQ(Stored(), 1033);
    EXPECT_TRUE(other_.isVisible());
    ASSERT_EQ(window_->Hooks().Messages().size(), before + 1);
    EXPECT_TRUE(window_->Hooks().Messages().back().contains(QStringLiteral("/opt/corvel/corvel-lotto")));
}

// Every text a widget of the window shows.
QStringList WindowTexts(QWidget& window) {
    QStringList texts{window.windowTitle()};
    for (QAction* a : window.findChildren<QAction*>()) texts << a->text() << a->statusTip() << a->toolTip();
    for (QMenu* m : window.findChildren<QMenu*>()) texts << m->title();
    for (QTabWidget* t : window.findChildren<QTabWidget*>())
        for (int i = 0; i < t->count(); ++i) texts << t->tabText(i) << t->tabToolTip(i);
    for (QComboBox* c : window.findChildren<QComboBox*>())
        for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
    for (QLabel* l : window.findChildren<QLabel*>()) texts << l->text();
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) texts << b->text() << b->toolTip();
    for (QWidget* w : window.findChildren<QWidget*>()) texts << w->toolTip() << w->statusTip();
    for (QTableView* v : window.findChildren<QTableView*>())
        if (QAbstractItemModel* m = v->model())
            for (int i = 0; i < m->columnCount(); ++i) texts << m->headerData(i, Qt::Horizontal).toString();
    return texts;
}

// With the English module the whole window speaks English: menus, commands
// and hints, tabs, lists and their columns, the method list, and the errors.
TEST(Language, TheWindowIsEnglishWithTheEnglishModule) {
    RussianAfterwards restore;
    const auto languages = app::AvailableLanguages({kLangDir});
    const app::LanguageLoad load = app::UseLanguage(1033, languages);
    ASSERT_FALSE(load.HasReport()) << app::LanguageReportText(load);
    ASSERT_EQ(app::CurrentLanguage().Lcid, 1033);
    gui::InstallQtTranslations(*QCoreApplication::instance(), 1033);

    test::TempDir dir;
    test::CopySampleArchive(dir.path());
    gui::MainWindow window(app::DataFiles{dir.path()}, {});
    window.show();
    ASSERT_TRUE(window.Initialise());
    window.Hooks().SetUnattended(true);

    QStringList russian;
    for (const QString& text : WindowTexts(window))
        if (HasCyrillic(text)) russian << text;
    EXPECT_TRUE(russian.isEmpty()) << russian.join(QStringLiteral("\n")).toStdString();
    EXPECT_GT(window.Stats()->MethodList()->count(), 200);
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("Corvel Lotto 6x48 statistics analyser version")))
        << window.windowTitle().toStdString();

    // The language menu lists the English module beside Russian.
    auto* menu = window.findChild<gui::LanguageMenu*>(QStringLiteral("LanguageMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("Interface language"));

    // An error of an operation, and Qt's own buttons.
    std::filesystem::remove(dir / "CorvelLotto_6x48.ldr");
    std::filesystem::create_directory(dir / "CorvelLotto_6x48.ldr");
    window.Workspace().Archive().Load();
    ASSERT_FALSE(window.Hooks().Messages().isEmpty());
    const QString error = window.Hooks().Messages().back();
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error reading the draw archive!"))) << error.toStdString();
    EXPECT_FALSE(HasCyrillic(error)) << error.toStdString();
    QMessageBox box(QMessageBox::Question, QStringLiteral("?"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Yes"));
}

// Qt's own texts follow the language: Russian for Russian, Qt's English for
// English, and back.
TEST(Language, QtTextsFollowTheLanguage) {
    RussianAfterwards restore;
    auto yes = [] {
        QMessageBox box(QMessageBox::Question, QStringLiteral("?"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No);
        return box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&'));
    };
    gui::InstallQtTranslations(*QCoreApplication::instance(), 1033);
    EXPECT_EQ(yes(), QStringLiteral("Yes"));
    EXPECT_EQ(QLocale().language(), QLocale::English);
    gui::InstallQtTranslations(*QCoreApplication::instance(), 1049);
    EXPECT_EQ(yes(), QStringLiteral("Да"));
    EXPECT_EQ(QLocale().language(), QLocale::Russian);
}

// The built program, with its module beside it, starts in English when no
// language is stored (the default) and in Russian with no-language: an
// unattended download that fails says so on standard error in that language.
TEST(Language, TheBuiltProgramStartsInTheStoredLanguage) {
    struct Case {
        const char* Name;
        const char* Switch;
        const char* Stored;  // the view settings file, nullptr for none
        const char* Expected;
        bool English;
    };
    const Case cases[] = {
        {"default", nullptr, nullptr, "Error downloading the draw archive from the website", true},
        {"stored Russian", nullptr, "[TFormMain]\r\nLanguage=1049\r\n", "Ошибка загрузки архива тиражей с сайта",
         false},
        {"no-language", "no-language", "[TFormMain]\r\nLanguage=1033\r\n", "Ошибка загрузки архива тиражей с сайта",
         false},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        test::CopySampleArchive(dir.path());
        TProxySettings proxy;
        proxy.ArchiveUrl = "https://127.0.0.1:1/archive";
        SaveProxySettings(dir / "CorvelLotto_6x48.ini", proxy);
        if (c.Stored) test::WriteBytes(dir / "corvel-lotto.frm", c.Stored);
        std::vector<std::string> args{"--data-dir", dir.path().string(), "/LOADONLY"};
        if (c.Switch) args.push_back(c.Switch);
        const test::GuiRun run = test::RunGuiProgram(args, std::chrono::seconds(60));
        ASSERT_TRUE(run.Ended) << c.Name << ": " << run.Err;
        EXPECT_EQ(run.ExitCode, 1) << c.Name << ": " << run.Err;
        EXPECT_NE(run.Err.find(c.Expected), std::string::npos) << c.Name << ": " << run.Err;
        if (c.English) {
            EXPECT_FALSE(HasCyrillic(QString::fromStdString(run.Err))) << c.Name << ": " << run.Err;
        }
    }
}

// A damaged module beside the program (a copy of the built program in a
// folder of its own): the program starts with the module's good texts, the
// refused ones stay Russian, and the report comes once (on standard error in
// an unattended run, where a box would wait for nobody).
TEST(Language, TheBuiltProgramReportsADamagedModuleOnce) {
    test::TempDir program;
    const auto copy = program / "corvel-lotto";
    std::filesystem::copy_file(CORVEL_GUI_PATH, copy);
    test::WriteBytes(program / "corvel-lotto_ENU.lng",
                     "@Language=ENU\n@LCID=1033\n@Name=English (United States)\n"
                     "DrawsDownloadRetry=Error downloading the draw archive from the website: \"%s\"\\r\\rTry again?\n"
                     "MessageBoxError=Error %d\n");
    test::TempDir dir;
    test::CopySampleArchive(dir.path());
    TProxySettings proxy;
    proxy.ArchiveUrl = "https://127.0.0.1:1/archive";
    SaveProxySettings(dir / "CorvelLotto_6x48.ini", proxy);

    test::ChildProcess child(copy.string(), {"--data-dir", dir.path().string(), "/LOADONLY"},
                             {"QT_QPA_PLATFORM=offscreen"});
    ASSERT_NE(child.Wait(std::chrono::seconds(60)), -1) << child.Err();
    const std::string err = child.Err();
    EXPECT_NE(err.find("Error downloading the draw archive from the website"), std::string::npos) << err;
    std::size_t reports = 0;
    for (std::size_t at = err.find("corvel-lotto_ENU.lng"); at != std::string::npos;
         at = err.find("corvel-lotto_ENU.lng", at + 1))
        ++reports;
    EXPECT_EQ(reports, 1u) << err;
    EXPECT_NE(err.find("MessageBoxError"), std::string::npos) << err;
}

}  // namespace
}  // namespace corvel
