// The export of a view's lines: past the rows it samples to size the columns,
// a line is cut at its tabs by its own fast scan, which must give the cells
// the plain splitter gives (TabCells) wherever the tabs stand: at the ends of
// the eight-byte words it reads, side by side, at the line's end, among
// bytes close to a tab's (a backspace right after a tab fools the usual
// quick test for a byte in a word); fewer cells than columns leave the rest blank, more
// are dropped. Read back with the program's own reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/DataFolder.h"
#include "app/SheetExport.h"
#include "office/WorkbookReader.h"

namespace corvel::app {
namespace {

TEST(TableSheet, CutsEveryLineIntoTheCellsOfThePlainSplitter) {
    const std::vector<std::string> lines = {
        "a\tb\tc",
        "",
        "abcdefg\th\tijklmnop\tq",
        "abcdefgh\t\t\tx\t",
        "\t\t\t\t\t\t\t\t\t\t\t\t",
        "\x08\x0b\x19\x29x\ty\x08z\x01\tw",
        "abc\t\x08\x08\t\x08"
        "d",
        "яблоко\tгруша\tслива сорта ренклод\tх",
        "one two three four five six\tseven\teight nine ten eleven twelve\t13 14\tend",
        "a\tb\tc\td\te\tf\tg\th\ti\tj\tk\tl",
    };
    test::TempDir dir;
    const DataFiles files{dir.path()};
    TSheetOptions options;
    options.DateLine = false;
    {
        TTableSheet sheet(files, dir / "l.xlsx", {"FormMain", "lvTest", "Test"}, options);
        sheet.Line("c1\tc2\tc3\tc4\tc5\tc6\tc7\tc8\tc9\tc10");
        // The rows that size the columns go through the plain splitter.
        for (int i = 0; i < 200; ++i) sheet.Line("filler");
        for (const std::string& line : lines) sheet.Line(line);
        sheet.Finish();
    }
    const office::TSheet sheet = office::ReadFirstSheet(dir / "l.xlsx");
    const std::size_t first = 3 + 200;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> expected = lines[i].empty() ? std::vector<std::string>{} : TabCells(lines[i]);
        expected.resize(10);
        std::vector<std::string> got(10);
        if (first + i < sheet.Rows.size())
            for (std::size_t c = 0; c < 10 && c < sheet.Rows[first + i].size(); ++c)
                got[c] = sheet.Rows[first + i][c].Text;
        EXPECT_EQ(got, expected) << "line " << i;
    }
}

}  // namespace
}  // namespace corvel::app
