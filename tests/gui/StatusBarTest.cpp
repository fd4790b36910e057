// The status bar of the main window: every panel shows its whole text at the
// sizes of small screens, a panel short of room says so with an ellipsis and
// its tool tip, and no status text moves the layout or its stored widths.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QToolTip>

#include "MainWindowFixture.h"
#include "StatusBarPanel.h"
#include "model/ViewSettings.h"

namespace corvel {
namespace {

class StatusBar : public test::MainWindowTest {
  protected:
    // The texts of a long-used archive: the figures the panels must show whole.
    void FillPanels() {
        Ws().Archive().SetOffset(9);  // the next draw is 1492, the first hidden one's numbers show
        window_->StatusPanel(3)->setText(QStringLiteral("Комбинаций: 12271512"));
        window_->StatusPanel(4)->setText(QStringLiteral("Ставок: 1689769"));
        window_->StatusPanel(5)->setText(QStringLiteral("Рейтинг: 104731"));
        QApplication::processEvents();
    }
    QString LongStatus() const {
        // A scenario line's filters as a running test shows them, many times over.
        return QStringLiteral("Тест сценария: TSD1#NUMS:50#LMV:1#ST:3 | SUM6:100#LMV:2#ST:1 | ").repeated(40);
    }
    QSplitter* Splitter() const { return qobject_cast<QSplitter*>(window_->centralWidget()); }
};

TEST_F(StatusBar, PanelsShowTheirWholeTextsOnSmallScreens) {
    for (const QSize size : {QSize(1366, 740), QSize(1024, 700)}) {
        window_->resize(size);
        FillPanels();
        window_->Hooks().ShowStatus(LongStatus().toStdString());
        EXPECT_EQ(window_->StatusPanel(1)->text(), QStringLiteral("Следующий тираж: 1492"));
        for (int i = 0; i < 6; ++i) {
            const gui::StatusBarPanel* panel = window_->StatusPanel(i);
            const int needed = panel->fontMetrics().horizontalAdvance(panel->text());
            EXPECT_FALSE(panel->Elided()) << size.width() << " panel " << i << ": " << panel->ShownText().toStdString()
                                          << " in " << panel->width() << " px";
            EXPECT_GE(panel->contentsRect().width(), needed) << size.width() << " panel " << i;
            EXPECT_TRUE(panel->isVisibleTo(window_.get()) || panel->text().isEmpty()) << i;
        }
        // The status text gets what is left, cut where it must be.
        EXPECT_TRUE(window_->StatusPanel(6)->Elided());
        EXPECT_TRUE(window_->StatusPanel(6)->ShownText().endsWith(QChar(0x2026)));
        EXPECT_LE(window_->width(), size.width());
    }
}

TEST_F(StatusBar, APanelShortOfRoomEndsWithAnEllipsisAndShowsItsTextAsToolTip) {
    QStatusBar bar;
    auto* panel = new gui::StatusBarPanel(90, &bar);
    panel->setText(QStringLiteral("Ставок: 1689769"));
    bar.addWidget(panel);
    bar.resize(60, 30);
    bar.show();
    QApplication::processEvents();
    ASSERT_LT(panel->width(), panel->sizeHint().width());
    EXPECT_TRUE(panel->Elided());
    EXPECT_TRUE(panel->ShownText().endsWith(QChar(0x2026))) << panel->ShownText().toStdString();
    EXPECT_EQ(panel->text(), QStringLiteral("Ставок: 1689769"));
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), panel->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(panel, &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Ставок: 1689769"));
    QToolTip::hideText();

    // With room again the text is whole.
    bar.resize(400, 30);
    QApplication::processEvents();
    EXPECT_FALSE(panel->Elided());
    EXPECT_EQ(panel->ShownText(), panel->text());
}

TEST_F(StatusBar, ALongStatusTextMovesNeitherTheWindowNorTheSplitter) {
    window_->setGeometry(20, 20, 1300, 700);
    QApplication::processEvents();
    const QRect geometry = window_->geometry();
    const QList<int> sizes = Splitter()->sizes();
    ASSERT_EQ(sizes.front(), 430);

    window_->Hooks().ShowStatus(LongStatus().toStdString());
    QApplication::processEvents();
    EXPECT_EQ(window_->geometry(), geometry);
    EXPECT_EQ(Splitter()->sizes(), sizes);
    // The same for the hint of a control, which goes to the same panel.
    window_->StatusPanel(6)->setText(LongStatus());
    QApplication::processEvents();
    EXPECT_EQ(Splitter()->sizes(), sizes);

    // Nor is a drift written at the close.
    window_->close();
    const ViewSettings view = ViewSettings::Load(dir_ / "corvel-lotto.frm");
    EXPECT_EQ(view.ReadInt("TFormMain", "LeftPanelWidth", 0), 430);
}

}  // namespace
}  // namespace corvel
