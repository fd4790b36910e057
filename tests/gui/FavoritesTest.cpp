// The filters manager, the help and about windows and the message viewer on
// the offscreen platform: what the manager takes over on OK, the method lists
// that follow, every method's row in the help of both languages, and the
// viewer's rules (blank messages, the empty line between two, the count).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <set>

#include "GuiTestSupport.h"
#include "HelpWindow.h"
#include "MainWindowFixture.h"
#include "MessageViewer.h"
#include "app/Version.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/FavoritesDialog.h"
#include "model/IniFile.h"
#include "stats/StatList.h"
#include "tabs/DrawsTab.h"
#include "tabs/StakesTab.h"
#include "tabs/StatsTab.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;

// Converts a UTF-8 literal with Cyrillic letters to a QString for comparison.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

class FavoritesTest : public test::MainWindowTest {
  protected:
    // The registry of calculation methods held by the workspace's statistics.
    TStatList& List() { return Ws().Statistics().Registry(); }
    // The method list on the stats tab, which shows the methods the favorites let through.
    QComboBox* Methods() { return window_->Stats()->MethodList(); }
    QStringList MethodTexts() {
        QStringList texts;
        for (int i = 0; i < Methods()->count(); ++i) texts << Methods()->itemText(i);
        return texts;
    }
    // Opens the manager through its command, lets `act` work on it, and
    // presses OK unless `act` closed it.
    void InManager(std::function<void(gui::FavoritesDialog&)> act, bool ok = true) {
        // `act` works on the open manager; with `ok` set, OK is pressed only if `act` left the
        // dialog open, so `act` can also reject it to cancel.
        test::AnswerDialog<gui::FavoritesDialog>([act, ok](gui::FavoritesDialog& d) {
            act(d);
            if (ok && d.isVisible()) test::PressOk(d);
        });
        Run("FiltersManager");
    }
    // The tree is scrolled to the item first; a rectangle outside the viewport would send the
    // click to another place.
    static void Click(QTreeWidget* tree, QTreeWidgetItem* item) {
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }
};

TEST_F(FavoritesTest, TheManagerShowsTheGroupsAndTheirMethodsChecked) {
    int groups = 0, methods = 0, unchecked = 0;
    QString total;
    InManager(
        [&](gui::FavoritesDialog& d) {
            EXPECT_EQ(d.windowTitle(), U("Менеджер избранных методов расчета статистики"));
            groups = d.Tree()->topLevelItemCount();
            for (int g = 0; g < groups; ++g) {
                // Each group is shown expanded.
                EXPECT_TRUE(d.Tree()->topLevelItem(g)->isExpanded());
                methods += d.Tree()->topLevelItem(g)->childCount();
                for (int i = 0; i < d.Tree()->topLevelItem(g)->childCount(); ++i)
                    unchecked += d.Tree()->topLevelItem(g)->child(i)->checkState(0) == Qt::Checked ? 0 : 1;
            }
            total = d.Total()->text();
            test::SavePicture(&d, "favorites.png");
            EXPECT_EQ(d.Tree()->topLevelItem(1)->text(0), U("{ sum } Сумма чисел тиража"));
            // Cancelled, as `ok` is false below.
            d.reject();
        },
        false);
    EXPECT_EQ(groups, 13);
    // The tree holds every method of the registry, one child each.
    EXPECT_EQ(methods, List().Count());
    EXPECT_EQ(unchecked, 0);
    // The total line counts every method of the registry.
    EXPECT_EQ(total, U("всего %1 методов").arg(List().Count()));
}

TEST_F(FavoritesTest, OneGroupCheckedLeavesOnlyItsMethodsInTheLists) {
    InManager([](gui::FavoritesDialog& d) {
        // Clears every mark, then checks the whole group of the current item.
        d.Command("CheckNone")->trigger();
        // The sum group, chosen through one of its methods.
        d.Tree()->setCurrentItem(d.MethodItem(QStringLiteral("SUMT")));
        d.Command("GroupAll")->trigger();
    });
    // The sum group holds SUMS, SUM1..SUM3, SUMC, SUMV, SUMT, SUME, SUMP and S2T3.
    EXPECT_EQ(Methods()->count(), 10);
    EXPECT_TRUE(MethodTexts().front().startsWith(U("{ sum } Сумма тиража: все значения")));
    // The choice is stored as the comma-separated codes of the checked methods, in registry order.
    EXPECT_EQ(IniFile::Load(Ws().Files().FilterNames()).ReadString("FILTERS", "Favorites", "?"),
              "SUMS,SUM1,SUM2,SUM3,SUMC,SUMV,SUMT,SUME,SUMP,S2T3");

    // Unchecking every method and pressing OK shows them all again.
    InManager([](gui::FavoritesDialog& d) { d.Command("CheckNone")->trigger(); });
    EXPECT_TRUE(List().AllFavorites);
    int listed = 0;
    // Only methods flagged as listed appear in the list, even when all are favorites.
    for (int i = 0; i < List().Count(); ++i) listed += List().Item(i).StatClass->Listed ? 1 : 0;
    EXPECT_EQ(Methods()->count(), listed);
}

TEST_F(FavoritesTest, AClickTogglesAMethodAndTheMarksCountOnlyOnOk) {
    bool afterClick = true, afterSecond = false, afterDoubleClick = false, afterSpace = true;
    InManager(
        [&](gui::FavoritesDialog& d) {
            QTreeWidgetItem* nums = d.MethodItem(QStringLiteral("NUMS"));
            // NUMS starts checked, so one click unchecks it.
            Click(d.Tree(), nums);
            afterClick = nums->checkState(0) == Qt::Checked;
            Click(d.Tree(), nums);
            afterSecond = nums->checkState(0) == Qt::Checked;
            // The third click unchecks it again, before the double click.
            Click(d.Tree(), nums);
            // A double click toggles it once.
            const QPoint at = d.Tree()->visualItemRect(nums).center();
            QTest::mouseClick(d.Tree()->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(d.Tree()->viewport(), Qt::LeftButton, {}, at);
            // The click and double click together toggle only once: from unchecked to checked.
            afterDoubleClick = nums->checkState(0) == Qt::Checked;
            d.Tree()->setCurrentItem(nums);
            QTest::keyClick(d.Tree(), Qt::Key_Space);
            // Space on the current item toggles it back to unchecked.
            afterSpace = nums->checkState(0) == Qt::Checked;
            d.reject();
        },
        false);
    EXPECT_FALSE(afterClick);
    EXPECT_TRUE(afterSecond);
    EXPECT_TRUE(afterDoubleClick);
    EXPECT_FALSE(afterSpace);
    // Cancelled: the unchecked NUMS did not count.
    EXPECT_TRUE(List().AllFavorites);
    EXPECT_TRUE(List().IsVisible(List().FindMethod("NUMS")));
}

TEST_F(FavoritesTest, RenamingToTheStandardCaptionStoresNoneAndOtherNamesShowInTheLists) {
    InManager([](gui::FavoritesDialog& d) {
        d.Tree()->setCurrentItem(d.MethodItem(QStringLiteral("EVEN")));
        // A name equal to the standard caption is kept as an empty user caption, not as a copy.
        d.RenameSelected(U("КОЛИЧЕСТВО ЧЕТНЫХ ЧИСЕЛ В ТИРАЖЕ (Ч:Н)"));
        d.Tree()->setCurrentItem(d.MethodItem(QStringLiteral("PRIM")));
        d.RenameSelected(U("Простые"));
    });
    EXPECT_EQ(List().Item(List().FindMethod("EVEN")).UserCaption, "");
    EXPECT_EQ(List().Item(List().FindMethod("PRIM")).UserCaption, "Простые");
    // A list entry reads as the group in braces, the caption and the flags in brackets.
    EXPECT_TRUE(MethodTexts().contains(U("{ num } Простые [ NG ]"))) << MethodTexts().join(U("|")).toStdString();

    // The input box of the command, and "Вернуть".
    QString shown;
    InManager([&](gui::FavoritesDialog& d) {
        QTreeWidgetItem* prim = d.MethodItem(QStringLiteral("PRIM"));
        d.Tree()->setCurrentItem(prim);
        // The Rename command opens a modal input box; its answer must be armed before the trigger.
        test::AnswerNextModal([&](QWidget* w) {
            shown = w->windowTitle();
            if (auto* edit = w->findChild<QLineEdit*>()) edit->setText(U("Простые числа"));
            qobject_cast<QDialog*>(w)->accept();
        });
        d.Command("Rename")->trigger();
        EXPECT_EQ(prim->text(0), U("Простые числа"));
        // ResetName brings back the method's standard caption in the tree.
        d.Command("ResetName")->trigger();
        EXPECT_EQ(prim->text(0), U("Количество простых чисел (П:С)"));
    });
    EXPECT_EQ(shown, U("Переименование"));
    // After OK the last state counts: the reset name is stored as an empty user caption.
    EXPECT_EQ(List().Item(List().FindMethod("PRIM")).UserCaption, "");
}

TEST_F(FavoritesTest, TheOptionsChangeHowTheListsShowTheMethods) {
    InManager([](gui::FavoritesDialog& d) {
        // The defaults: registry order, group names shown, method flags shown.
        EXPECT_FALSE(d.OrderedBox()->isChecked());
        EXPECT_TRUE(d.GroupNameBox()->isChecked());
        EXPECT_TRUE(d.MethodFlagsBox()->isChecked());
        d.OrderedBox()->setChecked(true);
        d.GroupNameBox()->setChecked(false);
        d.MethodFlagsBox()->setChecked(false);
    });
    const QStringList texts = MethodTexts();
    for (const QString& text : texts) {
        // With group names and flags off, no entry has the braces prefix or the brackets suffix.
        EXPECT_FALSE(text.startsWith(QLatin1String("{ "))) << text.toStdString();
        EXPECT_FALSE(text.endsWith(QLatin1String(" ]"))) << text.toStdString();
    }
    EXPECT_TRUE(texts.contains(U("Числа тиража")));
    QStringList sorted = texts;
    // A stable, case-insensitive sort of a copy; equality shows the list was already in that
    // order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(texts, sorted);
}

TEST_F(FavoritesTest, AnImportChangesTheCaptionsAtOnceAndAnExportWritesTheTree) {
    const fs::path imported = dir_ / "in.flt";
    test::WriteBytes(imported, "[STRINGS_RUS]\r\nNUMS=\xD7\xE8\xF1\xEB\xE0\r\n");  // "Числа" in code page 1251
    const fs::path exported = dir_ / "out.flt";
    QString numsText;
    InManager(
        [&](gui::FavoritesDialog& d) {
            d.Command("CheckNone")->trigger();
            // Applies the imported captions to the tree and, as checked below, to the registry at
            // once.
            EXPECT_TRUE(d.ImportNames(QString::fromStdString(imported.string())));
            numsText = d.MethodItem(QStringLiteral("NUMS"))->text(0);
            // The marks of the tree stay as they were set.
            EXPECT_EQ(d.MethodItem(QStringLiteral("NUMS"))->checkState(0), Qt::Unchecked);
            d.Tree()->setCurrentItem(d.MethodItem(QStringLiteral("DIGS")));
            d.RenameSelected(U("Цифры"));
            // Writes the captions as the tree shows them, the rename not yet taken over included.
            EXPECT_TRUE(d.ExportNames(QString::fromStdString(exported.string())));
            d.reject();
        },
        false);
    EXPECT_EQ(numsText, U("Числа"));
    // Imported at once, also though the dialog was cancelled; the marks were not taken.
    EXPECT_EQ(List().Item(List().FindMethod("NUMS")).UserCaption, "Числа");
    EXPECT_EQ(IniFile::Load(Ws().Files().FilterNames()).ReadString("STRINGS_RUS", "NUMS", "?"), "Числа");
    // CheckNone was cancelled with the dialog, so every method stays a favorite.
    EXPECT_TRUE(List().AllFavorites);
    // The export took the tree's texts: every method, the renamed one too.
    const IniFile out = IniFile::Load(exported);
    // The export holds one key for each method of the registry.
    EXPECT_EQ(out.Keys("STRINGS_RUS").size(), static_cast<std::size_t>(List().Count()));
    EXPECT_EQ(out.ReadString("STRINGS_RUS", "DIGS", "?"), "Цифры");
    EXPECT_EQ(out.ReadString("STRINGS_RUS", "NUMS", "?"), "Числа");
    // The rename inside the cancelled dialog reached the export but not the registry.
    EXPECT_EQ(List().Item(List().FindMethod("DIGS")).UserCaption, "");
}

TEST_F(FavoritesTest, ResettingAsksFirstAndKeepsTheCaptions) {
    // Sets a caption and a one-method favorite list directly, without the manager.
    app::FavoritesService service(Ws());
    ASSERT_TRUE(service.SetCaption(List().FindMethod("NUMS"), "Мои числа"));
    ASSERT_TRUE(service.SetFavorites({List().FindMethod("NUMS")}));
    EXPECT_EQ(Methods()->count(), 1);

    // No to the confirmation leaves the one-method list in place.
    test::PressInNextMessageBox(QMessageBox::No);
    Run("FiltersReset");
    EXPECT_EQ(window_->Hooks().Messages().back(), U("Вы действительно хотите сбросить список избранных фильтров?"));
    EXPECT_EQ(Methods()->count(), 1);

    test::PressInNextMessageBox(QMessageBox::Yes);
    Run("FiltersReset");
    EXPECT_TRUE(List().AllFavorites);
    // Yes restores all favorites, and the list grows back to its full length.
    EXPECT_GT(Methods()->count(), 200);
    // Resetting the favorites leaves the user captions as they were.
    EXPECT_EQ(List().Item(List().FindMethod("NUMS")).UserCaption, "Мои числа");
}

TEST_F(FavoritesTest, TheKeysOfTheManagerDoNotClashWithTheFilterKeys) {
    const auto key = [this](const char* name) { return window_->Actions().Find(name)->shortcut(); };
    // The manager's commands take Shift and Ctrl+Shift with F7, while plain F7 and Ctrl+F7 stay
    // with the filter commands.
    EXPECT_EQ(key("FiltersManager"), QKeySequence(Qt::SHIFT | Qt::Key_F7));
    EXPECT_EQ(key("FiltersReset"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F7));
    EXPECT_EQ(key("FiltersInfo"), QKeySequence(Qt::Key_F8));
    EXPECT_EQ(key("GetHelp"), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(key("StatFilter_Include"), QKeySequence(Qt::Key_F7));
    EXPECT_EQ(key("StatFilter_Exclude"), QKeySequence(Qt::CTRL | Qt::Key_F7));
}

TEST_F(FavoritesTest, TheDescriptionOpensAtTheMethodsRow) {
    // findText needs the exact entry, braces, caption and flags included; -1 if missing fails the
    // next check.
    Methods()->setCurrentIndex(Methods()->findText(U("{ num } Число в 6 позиции тиража [ SNG ]")));
    ASSERT_GE(Methods()->currentIndex(), 0);
    QUrl source;
    QString title;
    int scrolled = 0;
    test::AnswerDialog<gui::HelpWindow>([&](gui::HelpWindow& help) {
        QTest::qWait(100);  // the browser goes to the row once it is shown
        test::SavePicture(&help, "method-help.png");
        title = help.windowTitle();
        source = help.Browser()->source();
        scrolled = help.Browser()->verticalScrollBar()->value();
    });
    Run("FiltersInfo");
    EXPECT_EQ(title, U("Описание методики расчета"));
    // One page per method group, with the method's code as the fragment.
    EXPECT_EQ(source.toString(), QStringLiteral("qrc:/help/ru/methods-num.html#POS6"));
    // POS6 stands far down the page of group num: the browser went to it.
    EXPECT_GT(scrolled, 0);
}

TEST_F(FavoritesTest, F1OpensTheTopicOfTheTabInFront) {
    // The tab in front of the group that has the keyboard focus.
    window_->activateWindow();
    window_->Draws()->View()->setFocus();
    QApplication::processEvents();
    Run("GetHelp");
    // The help window is found as a child of the main window by its object name.
    auto* help = window_->findChild<gui::HelpWindow*>(QStringLiteral("TFormHelp"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->Browser()->source().fileName(), QStringLiteral("draws.html"));

    window_->activateWindow();
    window_->Stats()->Table()->setFocus();
    QApplication::processEvents();
    // Guards the test: the stats table must really hold the focus inside the right-hand tabs.
    ASSERT_TRUE(window_->RightTabs()->isAncestorOf(QApplication::focusWidget()));
    Run("GetHelp");
    EXPECT_EQ(help->Browser()->source().fileName(), QStringLiteral("stats.html"));
    EXPECT_TRUE(help->Browser()->toPlainText().contains(U("Оставить выделенные")));
    test::SavePicture(help, "help.png");
    window_->RightTabs()->setCurrentWidget(window_->Stakes());
    window_->Stakes()->View()->setFocus();
    QApplication::processEvents();
    Run("GetHelp");
    // A second GetHelp reuses the one help window rather than opening another.
    EXPECT_EQ(window_->findChildren<gui::HelpWindow*>(QStringLiteral("TFormHelp")).size(), 1);
    EXPECT_EQ(help->Browser()->source().fileName(), QStringLiteral("stakes.html"));
    help->close();
}

TEST_F(FavoritesTest, TheAboutDialogShowsTheVersionAndTheAddresses) {
    QString version;
    QStringList links;
    test::AnswerDialog<gui::AboutDialog>([&](gui::AboutDialog& about) {
        test::SavePicture(&about, "about.png");
        version = about.VersionLabel()->text();
        links = about.Links();
        about.CloseButton()->click();
    });
    Run("About");
    const QString v = QString::fromLatin1(app::ProgramVersion());
    // The version appears twice, the second time inside parentheses.
    EXPECT_EQ(version, v + QStringLiteral(" ( ") + v + QStringLiteral(" )"));
    ASSERT_EQ(links.size(), 7);
    EXPECT_TRUE(links.contains(QStringLiteral("mailto:support@corvel-lotto.example")));
    // Each link is either a web address or a mail address.
    for (const QString& link : links)
        EXPECT_TRUE(link.startsWith(QLatin1String("https://")) || link.startsWith(QLatin1String("mailto:")))
            << link.toStdString();
}

// Every method any setting registers has its row in the help of every
// language: the registry is walked under the default settings and under the
// settings that give the most channels, columns, rows and segments.
TEST(HelpTopics, EveryMethodHasItsRowInEveryLanguage) {
    // The default settings, one and 48 matrix columns, channel size 3, and segments cycling 1..9;
    // each setting registers a different set of methods.
    std::vector<std::function<void(TGameSettings&)>> settings = {
        [](TGameSettings&) {},
        [](TGameSettings& s) { s.Config.MatrixCols = 1; },
        [](TGameSettings& s) { s.Config.MatrixCols = 48; },
        [](TGameSettings& s) { s.Config.ChannelSize = 3; },
        [](TGameSettings& s) {
            // n % 9 + 1 gives 1, 2, ... 9, 1, 2, ... over the segments.
            for (std::size_t n = 0; n < s.Config.MatrixSegments.size(); ++n)
                s.Config.MatrixSegments[n] = static_cast<std::uint8_t>(1 + n % 9);
        },
    };
    std::set<std::string> codes;
    for (const auto& change : settings) {
        TStatList list;
        change(list.Settings);
        list.RegisterMethods();
        for (int i = 0; i < list.Count(); ++i) {
            const TStatMethod& m = list.Item(i);
            // A code already checked under an earlier setting is skipped.
            if (!codes.insert(m.Code()).second) continue;
            const QUrl url = gui::MethodHelpUrl(m);
            for (const char* language : {"ru", "en"}) {
                QString path = url.path();
                // The URL points at the Russian folder; the path is moved to each language's
                // folder.
                path.replace(QStringLiteral("/ru/"), QStringLiteral("/%1/").arg(QLatin1String(language)));
                // The leading ':' makes the URL path a Qt resource path.
                QFile page(QLatin1Char(':') + path);
                ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << path.toStdString();
                const QString html = QString::fromUtf8(page.readAll());
                // The page must hold an element whose id is the URL's fragment.
                EXPECT_TRUE(html.contains(QStringLiteral("id=\"%1\"").arg(url.fragment())))
                    << language << " " << m.Code();
            }
        }
    }
    EXPECT_GT(codes.size(), 300u);  // COL1..COL48 and ROW1..ROW48 alone are 96
}

// Every page exists in both languages, every link between pages leads to a
// page that exists, and every tab has its topic.
TEST(HelpTopics, EveryLinkLeadsToAPageOfTheSameLanguage) {
    const QStringList ru = QDir(QStringLiteral(":/help/ru")).entryList(QDir::Files);
    const QStringList en = QDir(QStringLiteral(":/help/en")).entryList(QDir::Files);
    // Both folders hold the same file names, in the same order.
    EXPECT_EQ(ru, en);
    EXPECT_TRUE(ru.contains(QStringLiteral("index.html")));
    // Captures a relative link to an .html page; a ':' rules out links with a scheme, and the
    // fragment after '#' is left out of the capture.
    const QRegularExpression href(QStringLiteral("href=\"([^\"#:]+\\.html)(#[^\"]*)?\""));
    for (const char* language : {"ru", "en"})
        for (const QString& name : ru) {
            QFile page(QStringLiteral(":/help/%1/%2").arg(QLatin1String(language), name));
            ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << name.toStdString();
            const QString html = QString::fromUtf8(page.readAll());
            // Each page declares the language of its folder.
            EXPECT_TRUE(html.contains(QStringLiteral("lang=\"%1\"").arg(QLatin1String(language))))
                << name.toStdString();
            for (auto it = href.globalMatch(html); it.hasNext();) {
                const QString target = it.next().captured(1);
                // The target must exist in the same language's folder as the page that links to
                // it.
                EXPECT_TRUE(QFile::exists(QStringLiteral(":/help/%1/%2").arg(QLatin1String(language), target)))
                    << language << " " << name.toStdString() << " -> " << target.toStdString();
            }
        }
    for (const char* tab : {"DrawsTab", "CombsTab", "StatsTab", "GraphsTab", "CardTab", "LayoutTab", "StakesTab",
                            "RatingsTab", "TablesTab", "SystemsTab", "ScenarioTab"}) {
        // The topic is found from the object name alone, so a bare widget named after the tab is
        // enough.
        QWidget widget;
        widget.setObjectName(QLatin1String(tab));
        EXPECT_TRUE(ru.contains(gui::TabHelpTopic(&widget) + QStringLiteral(".html"))) << tab;
    }
}

TEST(HelpTopics, TheLanguageOfTheHelpFollowsTheStringTable) {
    // Sets the help folder entry back when the test ends, whichever way it ends, so later tests
    // are not left on another language.
    struct Restore {
        ~Restore() { i18n::ActiveStringTable().Set("HelpFolder", ""); }
    } restore;
    // With no folder set, the help comes from the Russian folder.
    EXPECT_EQ(gui::HelpTopicUrl(QStringLiteral("stats")).toString(), QStringLiteral("qrc:/help/ru/stats.html"));
    i18n::ActiveStringTable().Set("HelpFolder", "en");
    // The second argument becomes the URL's fragment.
    EXPECT_EQ(gui::HelpTopicUrl(QStringLiteral("stats"), QStringLiteral("X")).toString(),
              QStringLiteral("qrc:/help/en/stats.html#X"));
    // A language without help of its own gets the Russian one.
    i18n::ActiveStringTable().Set("HelpFolder", "de");
    EXPECT_EQ(gui::HelpTopicUrl(QStringLiteral("stats")).toString(), QStringLiteral("qrc:/help/ru/stats.html"));
}

class MessageViewerTest : public test::MainWindowTest {
  protected:
    // While one viewer is open, each call adds to it and returns the same viewer.
    gui::MessageViewer* Show(const char* text, QColor colour = Qt::black, const char* caption = "") {
        return gui::ShowMessageInViewer(window_.get(), caption, text, colour);
    }
};

TEST_F(MessageViewerTest, MessagesStandApartABlankOneAddsNothing) {
    gui::MessageViewer* viewer = Show("Первое");
    EXPECT_EQ(viewer->windowTitle(), U("Сообщения"));
    // The viewer stays above the main window.
    EXPECT_TRUE(viewer->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->Status()->text(), U("Всего сообщений: 1"));
    // Text of only spaces and line breaks returns the open viewer and adds no message.
    EXPECT_EQ(Show("   \r\n "), viewer);
    EXPECT_EQ(viewer->Count(), 1);
    // A non-empty caption replaces the title; CR LF inside a message becomes a single line break.
    EXPECT_EQ(Show("Второе\r\nв две строки", QColor(128, 0, 0), "Обновление"), viewer);
    // Two messages are separated by one empty line.
    EXPECT_EQ(viewer->Text()->toPlainText(), U("Первое\n\nВторое\nв две строки"));
    EXPECT_EQ(viewer->Status()->text(), U("Всего сообщений: 2"));
    EXPECT_EQ(viewer->windowTitle(), U("Обновление"));
    test::SavePicture(viewer, "messages.png");
    // Each message in its own colour.
    const QTextBlock second = viewer->Text()->document()->findBlockByNumber(2);
    EXPECT_EQ(second.begin().fragment().charFormat().foreground().color(), QColor(128, 0, 0));
    const QTextBlock first = viewer->Text()->document()->firstBlock();
    EXPECT_EQ(first.begin().fragment().charFormat().foreground().color(), QColor(Qt::black));
}

TEST_F(MessageViewerTest, ClosingDestroysItAndTheNextMessageStartsAFreshOne) {
    // QPointer becomes null once the viewer is deleted.
    QPointer<gui::MessageViewer> viewer = Show("Первое");
    Show("Второе");
    viewer->SelectAllAction()->trigger();
    viewer->CopyAction()->trigger();
    // Select-all and copy put the whole text on the clipboard, the empty line included.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), U("Первое\n\nВторое"));
    viewer->CloseAction()->trigger();
    // The close is carried out through a deferred delete, so the posted deletion is run before the
    // check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(viewer.isNull());
    gui::MessageViewer* fresh = Show("Третье");
    // The next message opens a new viewer whose count starts again at 1.
    EXPECT_EQ(fresh->Count(), 1);
    EXPECT_EQ(fresh->Text()->toPlainText(), U("Третье"));
}

TEST_F(MessageViewerTest, AnOperationReportsItsErrorsThroughTheViewer) {
    // The sink passes the file operation's reports into the main window's viewer.
    gui::ViewerMessageSink sink(window_.get());
    TFileOperation copying("Копирование", &sink);
    // An error entry that asks for reporting and stops on the error.
    copying.AddEntry("a.lng", "Отказано в доступе", TStepKind::Error, kJournalReportMessages | kJournalStopOnError);
    copying.AddEntry("b.lng", "", TStepKind::Done, kJournalReportMessages, 10);
    gui::MessageViewer* viewer = gui::MessageViewer::Find(window_.get());
    ASSERT_NE(viewer, nullptr);
    // Only the error was reported; the finished entry added no message.
    EXPECT_EQ(viewer->Count(), 1);
    const QString text = viewer->Text()->toPlainText();
    // The report names the operation's entry in quotes and ends the error text with '!'.
    EXPECT_TRUE(text.contains(U("Ошибка при выполнении операции \"a.lng\":\nОтказано в доступе!")))
        << text.toStdString();
    // The error is shown in the same colour given to the second message in the first viewer test.
    EXPECT_EQ(viewer->Text()->document()->firstBlock().begin().fragment().charFormat().foreground().color(),
              QColor(128, 0, 0));
}

}  // namespace
}  // namespace corvel
