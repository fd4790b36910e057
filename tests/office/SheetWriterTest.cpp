// Writing workbooks: every exported file is read back with the program's own
// .xlsx reader, and where it matters by openpyxl, Python's zipfile and unzip
// -t too. The title block's rows for each combination of header, notes and
// date line (worked out by hand from the row rules), numbers written as
// numbers only where the text is one, texts kept whatever characters they
// hold, the fonts, borders, fills, alignment and widths a spreadsheet program
// sees, sheet names cleaned, a list longer than a sheet going on to a second
// sheet, and no file left by a failed or abandoned export.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "OtherReaders.h"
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
        {"12", true, 12},
        {"-3,5", true, -3.5},
        {"0.25", true, 0.25},
        {"0", true, 0},
        {"012", false, 0},
        {"1 2 3", false, 0},
        {"5.", false, 0},
        {",5", false, 0},
        {"1e5", false, 0},
        {"1234567890123456", false, 0},
        {"Тираж", false, 0},
        {"-", false, 0},
        // Leading zeros are part of what is shown: such a text stays one.
        {"007", false, 0},
        {"-012", false, 0},
        {"00", false, 0},
        {"0012.5", false, 0},
        {"0,5", true, 0.5},
        {"-0.75", true, -0.75},
        {"123456789012345", true, 123456789012345.0},
        {"-123456789012345", true, -123456789012345.0},
        {"1.2.3", false, 0},
        {"1,2.3", false, 0},
        {" 12", false, 0},
        {"12 ", false, 0},
        {"+12", false, 0},
        {"--1", false, 0},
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

// A cell holds any text: what XML cannot hold directly comes back as it was
// written (XML's own escapes, the spreadsheet's _xHHHH_ for controls and for
// text that looks like one), bytes that are not UTF-8 come back as U+FFFD, and
// a text longer than a cell is cut at 32,767 UTF-16 units.
TEST(SheetWriter, KeepsEveryTextAsWritten) {
    const std::string repl = "\xEF\xBF\xBD";
    const struct {
        const char* Name;
        std::string Text, Back;
        bool SameInOpenpyxl;  // openpyxl leaves _xHHHH_ as it stands
    } cases[] = {
        {"markup", "a<b & c>d \"q\" 'e' ]]>", "a<b & c>d \"q\" 'e' ]]>", true},
        {"controls",
         "a\x01"
         "b\x1F"
         "c\x7F",
         "a\x01"
         "b\x1F"
         "c\x7F",
         false},
        {"line ends and tabs", "one\r\ntwo\tthree\n", "one\r\ntwo\tthree\n", false},
        {"escape-like text", "_x0041_ _X0041_ _x00e9_ _x12_", "_x0041_ _X0041_ _x00e9_ _x12_", false},
        {"blanks around", "  padded  ", "  padded  ", true},
        {"not UTF-8",
         "a\xFF"
         "b\xC3",
         "a" + repl + "b" + repl, true},
        {"surrogate and non-character",
         "\xED\xA0\x80"
         "x\xEF\xBF\xBF",
         repl + repl + repl + "x" + repl, true},
        {"Cyrillic and beyond the plane", "Тираж \xF0\x9F\x98\x80", "Тираж \xF0\x9F\x98\x80", true},
    };
    // 40,000 Cyrillic letters keep 32,767; a pair of units that would end at
    // the 32,768th is left out whole.
    std::string cyrillic, cyrillicBack, pair = std::string(32'766, 'a') + "\xF0\x9F\x98\x80";
    for (int i = 0; i < 40'000; ++i) cyrillic += "я";
    for (int i = 0; i < 32'767; ++i) cyrillicBack += "я";

    test::TempDir dir;
    TSheetLayout layout = Layout();
    layout.Columns.resize(1);
    layout.Title = cases[0].Text;  // the title block goes through the same escapes
    {
        TSheetWriter writer(dir / "t.xlsx", layout);
        for (const auto& c : cases) writer.AddRow(std::vector<std::string>{c.Text});
        writer.AddRow(std::vector<std::string>{cyrillic});
        writer.AddRow(std::vector<std::string>{pair});
        writer.Commit();
    }
    const TSheet sheet = ReadFirstSheet(dir / "t.xlsx");
    EXPECT_EQ(Text(sheet, 0, 0), cases[0].Back);
    const auto first = static_cast<std::size_t>(CaptionRow(layout));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Text(sheet, first + i, 0), cases[i].Back) << cases[i].Name;
    EXPECT_EQ(Text(sheet, first + std::size(cases), 0), cyrillicBack);
    EXPECT_EQ(Text(sheet, first + std::size(cases) + 1, 0), std::string(32'766, 'a'));

    // The same cells as openpyxl reads them: the expected texts are handed to
    // the script, which names the rows that differ.
    std::vector<std::string> args{(dir / "t.xlsx").string()};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        if (!cases[i].SameInOpenpyxl) continue;
        args.push_back(std::to_string(first + i + 1));
        args.push_back(cases[i].Back);
    }
    args.push_back(std::to_string(first + std::size(cases) + 1));
    args.push_back(cyrillicBack);
    EXPECT_EQ(test::RunPython(
                  "import sys, openpyxl\n"
                  "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                  "pairs = sys.argv[2:]\n"
                  "for row, text in zip(pairs[0::2], pairs[1::2]):\n"
                  "    if ws.cell(int(row), 1).value != text: print('row', row, repr(ws.cell(int(row), 1).value))\n"
                  "print('read')\n",
                  args),
              "read\n");
}

// What a spreadsheet program shows, read by openpyxl: the title block's fonts
// (header base - 2 italic, title base + 4 bold, notes bold, date italic), the
// captions bold in medium borders, centred and wrapped, the data in thin
// borders with each column's alignment and the fills given, the column widths
// in characters plus a cell's padding (8 -> (8 * 7 + 5) / 7 = 8.714 and 0.5 ->
// 0.5 * 12 / 7 = 0.857 characters, both floored to 1/256; 300 is held to 255),
// and the page's orientation.
TEST(SheetWriter, ShowsFontsBordersFillsAlignmentAndWidthsToASpreadsheetProgram) {
    test::TempDir dir;
    TSheetLayout layout;
    layout.Header = "H";
    layout.Title = "T";
    layout.Notes = "N";
    layout.DateLine = "D";
    layout.BaseFontSize = 10;
    layout.Orientation = 2;
    layout.SheetName = "S";
    layout.Columns = {{"A", EAlign::Right, 8}, {"B", EAlign::Centre, 0.5}, {"C", EAlign::Left, 300}};
    {
        TSheetWriter writer(dir / "s.xlsx", layout);
        const std::vector<std::uint32_t> fills = {0xFF0000, kNoFill, 0x00FF80};
        writer.AddRow(std::vector<std::string>{"1", "x", "y"}, fills);
        writer.AddRow(std::vector<std::string>{"2", "", "z"});
        writer.Commit();
    }
    const std::string out = test::RunPython(
        "import sys, openpyxl\n"
        "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
        "for r, c in [(1,1), (3,1), (4,1), (5,1), (7,1), (8,1), (8,2), (8,3), (9,1), (9,2)]:\n"
        "    x = ws.cell(r, c)\n"
        "    f, b, a = x.font, x.border, x.alignment\n"
        "    fill = x.fill.fgColor.rgb if x.fill.fill_type else None\n"
        "    print(r, c, repr(x.value), f.sz, f.b, f.i, b.left.style, b.top.style, b.right.style, b.bottom.style,\n"
        "          a.horizontal, a.vertical, a.wrap_text, x.fill.fill_type, fill)\n"
        "print([ws.column_dimensions[k].width for k in 'ABC'], ws.page_setup.orientation)\n",
        {(dir / "s.xlsx").string()});
    EXPECT_EQ(out,
              "1 1 'H' 8.0 False True None None None None None None None None None\n"
              "3 1 'T' 14.0 True False None None None None None None None None None\n"
              "4 1 'N' 10.0 True False None None None None None None None None None\n"
              "5 1 'D' 10.0 False True None None None None None None None None None\n"
              "7 1 'A' 10.0 True False medium medium medium medium center center True None None\n"
              "8 1 1 10.0 False False thin thin thin thin right center None solid FFFF0000\n"
              "8 2 'x' 10.0 False False thin thin thin thin center center None None None\n"
              "8 3 'y' 10.0 False False thin thin thin thin left center None solid FF00FF80\n"
              "9 1 2 10.0 False False thin thin thin thin right center None None None\n"
              "9 2 None 10.0 False False thin thin thin thin center center None None None\n"
              "[8.7109375, 0.85546875, 255.7109375] landscape\n");
}

// The records of a zip file over 4 GiB, written for a small workbook, which
// openpyxl, Python's zipfile and unzip -t must all read.
TEST(SheetWriter, AWorkbookWithZip64RecordsReadsInOtherPrograms) {
    test::TempDir dir;
    TZipOptions zip;
    zip.Zip64Above = 0;
    {
        TSheetWriter writer(dir / "z.xlsx", Layout(), zip);
        for (int i = 1; i <= 1000; ++i) writer.AddRow(std::vector<std::string>{std::to_string(i), "3 10 17"});
        writer.Commit();
    }
    EXPECT_TRUE(test::UnzipTestsWhole(dir / "z.xlsx"));
    EXPECT_EQ(test::RunPython("import sys, zipfile, openpyxl\n"
                              "assert zipfile.ZipFile(sys.argv[1]).testzip() is None\n"
                              "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                              "print(ws.title, ws.max_row, ws.cell(3, 1).value, ws.cell(1003, 1).value)\n",
                              {(dir / "z.xlsx").string()}),
              "Архив тиражей 1003 Тираж 1000\n");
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

    // Other readers: every entry whole, the first sheet's size from its
    // dimension, the second sheet's rows.
    EXPECT_TRUE(test::UnzipTestsWhole(dir / "big.xlsx"));
    EXPECT_EQ(test::RunPython("import sys, zipfile, openpyxl\n"
                              "assert zipfile.ZipFile(sys.argv[1]).testzip() is None\n"
                              "wb = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
                              "first, second = wb.worksheets\n"
                              "print(wb.sheetnames, first.max_row, first.max_column)\n"
                              "print([r[0] for r in second.iter_rows(values_only=True)])\n",
                              {(dir / "big.xlsx").string()}),
              "['Архив тиражей', 'Архив тиражей (2)'] 1048576 1\n['Тираж', " + std::to_string(onFirst + 1) + ", " +
                  std::to_string(onFirst + 2) + ", " + std::to_string(onFirst + 3) + ", " +
                  std::to_string(onFirst + 4) + ", " + std::to_string(total) + "]\n");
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
    // Abandoned while chunks are being deflated.
    {
        TSheetWriter writer(dir / "old.xlsx", Layout());
        for (int i = 0; i < 200'000; ++i) writer.AddRow(std::vector<std::string>{std::to_string(i), "x"});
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
    // More columns than a sheet has.
    TSheetLayout wide = Layout();
    wide.Columns.resize(16'385);
    EXPECT_THROW(TSheetWriter(dir / "wide.xlsx", wide), ECorvelError);
    EXPECT_EQ(test::FolderEntries(dir.path()), std::vector<std::string>{"old.xlsx"});
}

}  // namespace
}  // namespace corvel::office
