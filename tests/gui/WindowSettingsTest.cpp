// The window settings store at start and close: the window placement (a
// stored rectangle off every screen, or of another pixel density, is not
// used; one partly off the screen is fitted onto it), the column widths and order of the four lists, and the width of
// the applied-filters caption column.
#include <gtest/gtest.h>

#include <ostream>

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScreen>
#include <QTableView>
#include <cmath>
#include <functional>
#include <memory>

#include "MainWindow.h"
#include "TestSupport.h"
#include "WindowPlacement.h"
#include "model/ViewSettings.h"
#include "models/AppliedFiltersModel.h"
#include "models/StatsTableModel.h"
#include "stats/StatList.h"
#include "tabs/CombsTab.h"
#include "tabs/DrawsTab.h"
#include "tabs/StatsTab.h"

namespace corvel {
namespace {

std::unique_ptr<gui::MainWindow> Start(const test::TempDir& dir) {
    auto window = std::make_unique<gui::MainWindow>(app::DataFiles{dir.path()}, app::StartupSwitches{});
    window->show();
    EXPECT_TRUE(window->Initialise());
    QApplication::processEvents();
    return window;
}

// Qt's available geometry of the primary screen; the centring and containment checks below measure
// against this area, not the full screen.
QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }
// The logical density is rounded to a whole number, the form PixelsPerInch is stored in; for
// example, 96.0 gives 96, so a file written with it counts as the same density.
int Dpi() { return static_cast<int>(std::lround(QGuiApplication::primaryScreen()->logicalDotsPerInch())); }
// The key is built from the full screen size, not the available area; a 1920 x 1080 screen gives
// "NormPos_1920x1080".
QString ScreenKey() {
    const QSize s = QGuiApplication::primaryScreen()->geometry().size();
    return QStringLiteral("NormPos_%1x%2").arg(s.width()).arg(s.height());
}

// One row of the placement test; Name also becomes the test's suffix through the generator lambda
// of the instantiation.
struct PlacementCase {
    const char* Name;
    const char* Frm;  // lines of the [TFormMain] section; %DPI% and %SIZEKEY% are filled in
    bool Stored;      // true: the window takes ExpectedRect; false: it is centred
    // Read only when Stored is true; the rows that expect centring pass an empty rectangle.
    QRect ExpectedRect;
};

// Lets gtest show a failing row by its name instead of dumping the struct's bytes.
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.Name; }

class WindowPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(WindowPlacement, StoredRectangleIsUsedOnlyWhenItFits) {
    const PlacementCase& c = GetParam();
    test::TempDir dir;
    test::CopySampleArchive(dir.path());
    // The section is written with CRLF line ends, and the row's lines are appended as they are, so
    // each row must end its own lines.
    QString frm = QStringLiteral("[TFormMain]\r\n") + QString::fromUtf8(c.Frm);
    // Both placeholders are replaced with this screen's values, so a row is accepted or refused
    // for its rectangle alone and not for a density or size mismatch.
    frm.replace(QStringLiteral("%DPI%"), QString::number(Dpi()));
    frm.replace(QStringLiteral("%SIZEKEY%"), ScreenKey());
    // Written before Start, because the window reads the file during Initialise.
    test::WriteBytes(dir / "corvel-lotto.frm", frm.toStdString());

    auto window = Start(dir);
    // normalGeometry is the restored, unmaximised rectangle, which is the one the stored values
    // describe.
    const QRect placed = window->normalGeometry();
    if (c.Stored) {
        // Stored values are left, top, right, bottom, with right and bottom excluded:
        // 50,40,1050,640 gives QRect(50, 40, 1000, 600).
        EXPECT_EQ(placed, c.ExpectedRect);
    } else {
        EXPECT_TRUE(Available().contains(placed))
            << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
        // Centred, give or take the frame the platform adds.
        EXPECT_LE(std::abs(placed.center().x() - Available().center().x()), 4);
        EXPECT_LE(std::abs(placed.center().y() - Available().center().y()), 4);
    }
    // A refused rectangle is dropped without a message; any message at start fails the row.
    EXPECT_TRUE(window->Hooks().Messages().isEmpty());
}

// The size-keyed entry wins over NormPos, and if it is off-screen the window is centred rather
// than falling back to NormPos. The fitted rows assume an available area ending at 1366 across and
// 768 down: 366 + 1000 = 1366, 168 + 600 = 768. The stored 1800 x 1000 rectangle becomes 1229 x
// 691, which is 90 percent of 1366 x 768 with fractions dropped.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, WindowPlacement,
    ::testing::Values(
        PlacementCase{"OnTheScreen", "PixelsPerInch=%DPI%\r\nNormPos=50,40,1050,640\r\n", true,
                      QRect(50, 40, 1000, 600)},
        PlacementCase{"ScreenSizeKeyFirst",
                      "PixelsPerInch=%DPI%\r\nNormPos=50,40,1050,640\r\n%SIZEKEY%=60,30,1100,630\r\n", true,
                      QRect(60, 30, 1040, 600)},
        PlacementCase{"RightOfEveryScreen", "PixelsPerInch=%DPI%\r\nNormPos=5000,100,5600,600\r\n", false, {}},
        PlacementCase{"AboveEveryScreen", "PixelsPerInch=%DPI%\r\nNormPos=100,-900,700,-300\r\n", false, {}},
        PlacementCase{"ScreenSizeKeyOffScreen",
                      "PixelsPerInch=%DPI%\r\nNormPos=50,40,1050,640\r\n%SIZEKEY%=-4000,-3000,-"
                      "3400,-2500\r\n",
                      false,
                      {}},
        // Kept on a larger screen: brought onto this one whole.
        PlacementCase{"LargerThanTheScreen", "PixelsPerInch=%DPI%\r\nNormPos=68,38,1868,1038\r\n", true,
                      QRect(68, 38, 1229, 691)},
        PlacementCase{"PartlyRightOfTheScreen", "PixelsPerInch=%DPI%\r\nNormPos=700,100,1700,700\r\n", true,
                      QRect(366, 100, 1000, 600)},
        PlacementCase{"PartlyBelowTheScreen", "PixelsPerInch=%DPI%\r\n%SIZEKEY%=100,400,1100,1000\r\n", true,
                      QRect(100, 168, 1000, 600)},
        PlacementCase{"OtherPixelDensity", "PixelsPerInch=1\r\nNormPos=50,40,1050,640\r\n", false, {}},
        PlacementCase{"Unreadable", "PixelsPerInch=%DPI%\r\nNormPos=50,x,650\r\n", false, {}},
        PlacementCase{"FirstStart", "", false, {}}),
    [](const auto& row) { return std::string(row.param.Name); });

// The rectangle of a 1366 x 768 screen on one of 1024 x 700 and other cases.
TEST(WindowPlacementFit, StoredRectangleIsBroughtOntoASmallerScreen) {
    // Origin at 0,0, so "within the screen" here means x + width <= 1024 and y + height <= 700.
    const QRect small(0, 0, 1024, 700);
    struct Case {
        QRect Stored, Expected;
    } const cases[] = {
        {QRect(68, 38, 1229, 691), QRect(68, 38, 921, 630)},     // both sides too long
        {QRect(300, 200, 800, 600), QRect(224, 100, 800, 600)},  // fits once moved
        {QRect(-50, -20, 600, 400), QRect(0, 0, 600, 400)},      // above and left of the screen
        {QRect(10, 10, 1000, 680), QRect(10, 10, 1000, 680)},    // within the screen: kept as it is
    };
    // A rectangle that is too long is shrunk to 90 percent of the screen, truncated (1024 gives
    // 921, 700 gives 630), keeping its corner. One that fits in size is moved just far enough: for
    // 300,200 800 x 600, x goes to 1024 - 800 = 224 and y to 700 - 600 = 100. A negative corner is
    // clamped to 0.
    for (const Case& c : cases) {
        const QRect fitted = gui::FitRect(c.Stored, small);
        EXPECT_EQ(fitted, c.Expected) << c.Stored.x() << "," << c.Stored.y() << " " << c.Stored.width() << "x"
                                      << c.Stored.height();
        // Checked apart from the expected value so that a wrong expectation cannot hide a
        // rectangle that spills off the screen.
        EXPECT_TRUE(small.contains(fitted));
    }
}

TEST(WindowPlacementRoundTrip, ClosedWindowStartsWhereItWas) {
    test::TempDir dir;
    test::CopySampleArchive(dir.path());
    {
        auto window = Start(dir);
        window->setGeometry(70, 60, 1000, 600);
        // Lets the geometry change take effect before close, so close stores 70,60 and not the
        // start position.
        QApplication::processEvents();
        window->close();
    }
    const ViewSettings view = ViewSettings::Load(dir / "corvel-lotto.frm");
    // Right and bottom are stored excluded: 70 + 1000 = 1070 and 60 + 600 = 660.
    EXPECT_EQ(view.ReadInts("TFormMain", "NormPos", 4), (std::vector<int>{70, 60, 1070, 660}));
    // The same rectangle is also kept under the key for this screen size, which is read first at
    // the next start.
    EXPECT_EQ(view.ReadInts("TFormMain", ScreenKey().toStdString(), 4), (std::vector<int>{70, 60, 1070, 660}));
    EXPECT_EQ(view.ReadInt("TFormMain", "ShowCmd", 0), 1);
    EXPECT_EQ(view.ReadInt("TFormMain", "PixelsPerInch", 0), Dpi());
    // The second start reads back what the first one wrote.
    auto again = Start(dir);
    EXPECT_EQ(again->normalGeometry(), QRect(70, 60, 1000, 600));
}

// ---- list layouts

struct ListCase {
    const char* Name;  // the list's name in the store
    // Picks the list's view out of a started window, so one test body covers all four lists.
    std::function<QTableView*(gui::MainWindow&)> List;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.Name; }

class ListLayout : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListLayout, WidthsAndOrderAreStoredAtCloseAndRestoredAtStart) {
    const ListCase& c = GetParam();
    test::TempDir dir;
    test::CopySampleArchive(dir.path());
    const std::string name = c.Name;
    // Declared outside the block because the count is needed again after the first window is gone.
    int columns = 0;
    {
        auto window = Start(dir);
        QHeaderView* header = c.List(*window)->horizontalHeader();
        columns = header->count();
        // At least three columns are needed, since the test resizes columns 0 and 1 and moves
        // column 2.
        ASSERT_GE(columns, 3);
        header->resizeSection(0, 111);
        header->resizeSection(1, 57);
        // On a fresh header, visual index 2 holds logical 2; moving it to visual 0 gives the
        // visual order 2, 0, 1, 3, and so on.
        header->moveSection(header->visualIndex(2), 0);  // column 2 first, then 0, 1, 3, ...
        window->close();
    }
    const ViewSettings view = ViewSettings::Load(dir / "corvel-lotto.frm");
    EXPECT_EQ(view.ReadInt("TFormMain", name + ".Column0", 0), 111);
    EXPECT_EQ(view.ReadInt("TFormMain", name + ".Column1", 0), 57);
    // ColumnOrder lists logical indices in visual order, with every column listed.
    std::vector<int> order{2, 0, 1};
    for (int i = 3; i < columns; ++i) order.push_back(i);
    EXPECT_EQ(view.ReadInts("TFormMain", name + ".ColumnOrder", static_cast<std::size_t>(columns)), order);

    auto window = Start(dir);
    const QHeaderView* header = c.List(*window)->horizontalHeader();
    EXPECT_EQ(header->sectionSize(0), 111);
    EXPECT_EQ(header->sectionSize(1), 57);
    // After the restart, each visual position must show the logical column that was stored for it.
    for (int visual = 0; visual < columns; ++visual)
        EXPECT_EQ(header->logicalIndex(visual), order[static_cast<std::size_t>(visual)]) << visual;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ListLayout,
    ::testing::Values(ListCase{"lvDraws", [](gui::MainWindow& w) { return w.Draws()->View(); }},
                      ListCase{"lvCombs", [](gui::MainWindow& w) { return w.Combs()->CombsView(); }},
                      ListCase{"lvFilters", [](gui::MainWindow& w) { return w.Combs()->FiltersView(); }},
                      ListCase{"lvDrawsStat", [](gui::MainWindow& w) { return w.Stats()->Table(); }}),
    [](const auto& row) { return std::string(row.param.Name); });

// An order with a repeated column (0 twice) and one with only two entries are both refused and the
// natural order is kept. The list test above requires at least three columns for lvDraws, so "1,0"
// cannot cover them. The negative width is not applied either.
TEST(ListLayoutStore, OrderThatIsNoOrderOfTheColumnsIsIgnored) {
    test::TempDir dir;
    test::CopySampleArchive(dir.path());
    test::WriteBytes(dir / "corvel-lotto.frm",
                     "[TFormMain]\r\nlvCombs.ColumnOrder=0,0,1,2,3,4,5,6\r\nlvDraws.ColumnOrder=1,0\r\n"
                     "lvCombs.Column2=-5\r\n");
    auto window = Start(dir);
    for (QTableView* list : {window->Combs()->CombsView(), window->Draws()->View()}) {
        const QHeaderView* header = list->horizontalHeader();
        for (int visual = 0; visual < header->count(); ++visual) EXPECT_EQ(header->logicalIndex(visual), visual);
    }
    // Column 2 keeps a positive width instead of taking -5.
    EXPECT_GT(window->Combs()->CombsView()->horizontalHeader()->sectionSize(2), 0);
}

// ---- the applied-filters list

TEST(AppliedFiltersList, CaptionColumnShowsTheLongestCaptionWhole) {
    test::TempDir dir;
    test::CopySampleArchive(dir.path());
    auto window = Start(dir);
    gui::StatsTab* tab = window->Stats();
    QTableView* filters = window->Combs()->FiltersView();
    // Measured with the applied-filters view's own font, so the widths compare with that view's
    // column sizes.
    const QFontMetrics metrics(filters->font());
    // The method whose caption is the widest of the list.
    int widest = -1;
    int widestWidth = 0;
    for (int line = 0; line < tab->MethodList()->count(); ++line) {
        const int index = tab->MethodList()->itemData(line).toInt();
        const int w = metrics.horizontalAdvance(
            QString::fromStdString(window->Workspace().Statistics().Registry().GetMethodText(index, true)));
        // A strict comparison, so among captions of equal width the first line is kept.
        if (w > widestWidth) {
            widest = line;
            widestWidth = w;
        }
    }
    // Fails here if the method list is empty or every caption measures zero.
    ASSERT_GE(widest, 0);
    tab->MethodList()->setCurrentIndex(widest);
    ASSERT_GT(tab->Model()->rowCount(), 0);
    // The exclude action needs a selected row of the statistics table.
    tab->Table()->selectionModel()->select(tab->Model()->index(0, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Action states are refreshed after the selection change, so the action is enabled when it is
    // triggered.
    window->Actions().UpdateAll();
    window->Actions().Find("StatFilter_Exclude")->trigger();
    ASSERT_EQ(window->Combs()->FiltersModel()->rowCount(), 1);
    const QString caption = window->Combs()->FiltersModel()->index(0, 0).data().toString();
    // Confirms the applied filter's caption is as wide as the widest method text, so the width
    // check below tests the longest caption.
    ASSERT_EQ(metrics.horizontalAdvance(caption), widestWidth);
    // The column must leave room for a 16-pixel icon and 4 pixels besides the text.
    const int icon = 16;
    EXPECT_GE(filters->horizontalHeader()->sectionSize(gui::AppliedFiltersModel::CaptionColumn), widestWidth + icon + 4)
        << caption.toStdString();
    // The column must also be no narrower than its heading text.
    EXPECT_GE(filters->horizontalHeader()->sectionSize(gui::AppliedFiltersModel::CaptionColumn),
              metrics.horizontalAdvance(QStringLiteral("Примененные фильтры")));
}

}  // namespace
}  // namespace corvel
