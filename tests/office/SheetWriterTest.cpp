// Writing workbooks: every exported file is read back with the program's own
// .xlsx reader. The title block's rows for each combination of header, notes
// and date line (worked out by hand from the row rules), numbers written as
// numbers only where the text is one, sheet names cleaned, a list longer than
// a sheet going on to a second sheet, and no file left by a failed or
// abandoned export.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "model/Errors.h"
#include "model/FileIo.h"
#include "office/SheetWriter.h"
#include "office/WorkbookReader.h"
#include "office/ZipArchive.h"

namespace corvel::office {
namespace {

TSheetLayout Layout() {
    TSheetLayout layout;
    layout.Title = "Архив тиражей";
    layout.SheetName = "Архив тиражей";
    layout.Columns = {{"Тираж", EAlign::Right, 8}, {"Числа", EAlign::Left, 20}};
    return layout;
}

std::string Text(const TSheet& sheet, std::size_t row, std::size_t col) {
    if (row >= sheet.Rows.size() || col >= sheet.Rows[row].size()) return {};
    return sheet.Rows[row][col].Text;
}

struct RowsCase {
    const char* Name;
    bool Header, Notes, Date;
    int TitleRow, NotesRow, DateRow, CaptionRow;  // 1-based; 0: none
};

TEST(SheetWriter, PlacesTheTitleBlockCaptionsAndDataByTheRowRules) {
    const RowsCase cases[] = {
        {"plain", false, false, false, 1, 0, 0, 3}, {"notes", false, true, false, 1, 2, 0, 4},
        {"date", false, false, true, 1, 0, 2, 4},   {"notes and date", false, true, true, 1, 2, 3, 5},
        {"header", true, false, false, 3, 0, 0, 5}, {"everything", true, true, true, 3, 4, 5, 7},
    };
    for (const RowsCase& c : cases) {
        SCOPED_TRACE(c.Name);
        test::TempDir dir;
        TSheetLayout layout = Layout();
        if (c.Header) layout.Header = "Corvel Lotto 6x48";
        if (c.Notes) layout.Notes = "Последние 10 тиражей";
        if (c.Date) layout.DateLine = "Отчет построен: 13.12.2026 10:00:00.";
        EXPECT_EQ(CaptionRow(layout), c.CaptionRow);
        TSheetWriter writer(dir / "out.xlsx", layout);
        writer.AddRow(std::vector<std::string>{"1492", "3 10 17 25 31 44"});
        writer.Commit();
        const TSheet sheet = ReadFirstSheet(dir / "out.xlsx");
        EXPECT_EQ(sheet.Name, "Архив тиражей");
        if (c.Header) {
            EXPECT_EQ(Text(sheet, 0, 0), "Corvel Lotto 6x48");
        }
        EXPECT_EQ(Text(sheet, static_cast<std::size_t>(c.TitleRow - 1), 0), "Архив тиражей");
        if (c.NotesRow) {
            EXPECT_EQ(Text(sheet, static_cast<std::size_t>(c.NotesRow - 1), 0), "Последние 10 тиражей");
        }
        if (c.DateRow) {
            EXPECT_EQ(Text(sheet, static_cast<std::size_t>(c.DateRow - 1), 0), "Отчет построен: 13.12.2026 10:00:00.");
        }
        const auto caption = static_cast<std::size_t>(c.CaptionRow - 1);
        EXPECT_EQ(Text(sheet, caption, 0), "Тираж");
        EXPECT_EQ(Text(sheet, caption, 1), "Числа");
        ASSERT_EQ(sheet.Rows.size(), caption + 2);
        EXPECT_EQ(sheet.Rows[caption + 1][0].Kind, TCell::EKind::Number);
        EXPECT_EQ(sheet.Rows[caption + 1][0].Number, 1492);
        EXPECT_EQ(Text(sheet, caption + 1, 1), "3 10 17 25 31 44");
        // The row just above the captions is empty.
        EXPECT_TRUE(Text(sheet, caption - 1, 0).empty());
    }
}

TEST(SheetWriter, WritesNumbersOnlyWhereTheTextIsOne) {
    const struct {
        const char* Text;
        bool Number;
        double Value;
    } cases[] = {
        {"12", true, 12},     {"-3,5", true, -3.5},
        {"0.25", true, 0.25}, {"0", true, 0},
        {"012", false, 0},    {"1 2 3", false, 0},
        {"5.", false, 0},     {",5", false, 0},
        {"1e5", false, 0},    {"1234567890123456", false, 0},
        {"Тираж", false, 0},  {"-", false, 0},
    };
    test::TempDir dir;
    TSheetLayout layout = Layout();
    layout.Columns.resize(1);
    {
        TSheetWriter writer(dir / "n.xlsx", layout);
        for (const auto& c : cases) writer.AddRow(std::vector<std::string>{c.Text});
        writer.Commit();
    }
    const TSheet sheet = ReadFirstSheet(dir / "n.xlsx");
    const std::size_t first = static_cast<std::size_t>(CaptionRow(layout));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const TCell& cell = sheet.Rows.at(first + i).at(0);
        EXPECT_EQ(cell.Kind == TCell::EKind::Number, cases[i].Number) << cases[i].Text;
        if (cases[i].Number)
            EXPECT_EQ(cell.Number, cases[i].Value) << cases[i].Text;
        else
            EXPECT_EQ(cell.Text, cases[i].Text);
    }
}

TEST(SheetWriter, CleansSheetNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"a\"b'c*d?e:f", "abcdef"},
        {"x/y\\z", "x-y-z"},
        {"[1]", "(1)"},
        {"  Ставки  ", "Ставки"},
        {"Статистика за последние сто тиражей архива", "Статистика за последние сто тир"},
        {"?*:", "Лист1"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(CleanSheetName(in), out) << in;
}

// 1,048,576 - 3 data rows fill the first sheet below its title block; the
// rest go to a second sheet under its own caption row.
TEST(SheetWriter, GoesOnToASecondSheetPastTheLastRow) {
    test::TempDir dir;
    TSheetLayout layout = Layout();
    layout.Columns.resize(1);
    const std::uint64_t onFirst = kMaxSheetRows - 3, total = onFirst + 5;
    {
        TSheetWriter writer(dir / "big.xlsx", layout);
        std::vector<std::string> row(1);
        for (std::uint64_t i = 1; i <= total; ++i) {
            row[0] = std::to_string(i);
            writer.AddRow(row);
        }
        writer.Commit();
    }
    const TSheet first = ReadFirstSheet(dir / "big.xlsx");
    ASSERT_EQ(first.Rows.size(), kMaxSheetRows);
    EXPECT_EQ(first.Rows.back().at(0).Number, static_cast<double>(onFirst));
    const TReadLimits limits;
    const std::string bytes = ReadFileBytes(dir / "big.xlsx");
    TZipArchive zip(bytes, limits);
    ASSERT_TRUE(zip.Has("xl/worksheets/sheet2.xml"));
    const std::string second = zip.Read("xl/worksheets/sheet2.xml");
    EXPECT_NE(second.find("<v>" + std::to_string(onFirst + 1) + "</v>"), std::string::npos);
    EXPECT_NE(second.find("<v>" + std::to_string(total) + "</v>"), std::string::npos);
    EXPECT_NE(second.find("Тираж"), std::string::npos);
    EXPECT_FALSE(zip.Has("xl/worksheets/sheet3.xml"));
    EXPECT_NE(zip.Read("xl/workbook.xml").find("Архив тиражей (2)"), std::string::npos);
}

TEST(SheetWriter, LeavesNoFileBehindWhenItFailsOrIsAbandoned) {
    test::TempDir dir;
    // An older file of the name survives an export that never commits.
    std::ofstream(dir / "old.xlsx") << "old";
    {
        TSheetWriter writer(dir / "old.xlsx", Layout());
        writer.AddRow(std::vector<std::string>{"1", "2"});
    }
    EXPECT_EQ(ReadFileBytes(dir / "old.xlsx"), "old");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1u);
    // A folder that does not exist.
    EXPECT_THROW(
        {
            TSheetWriter writer(dir / "missing" / "x.xlsx", Layout());
            writer.Commit();
        },
        ECorvelError);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

}  // namespace
}  // namespace corvel::office
