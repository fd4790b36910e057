// Reading the first worksheet of .xls and .xlsx workbooks: the books of
// tests/data/workbooks (made by scripts/make-workbook-fixtures, the expected
// values worked out by hand from what the script writes), the hostile ones,
// the limits, and the pieces the readers are built of.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "model/Errors.h"
#include "office/CellValues.h"
#include "office/CompoundFile.h"
#include "office/WorkbookReader.h"
#include "office/XmlParts.h"

namespace corvel::office {
namespace {

namespace fs = std::filesystem;
using EKind = TCell::EKind;

// Resolves a fixture by name under data/workbooks, which sits two directories above this source
// file's own directory (tests/office, then tests).
fs::path Book(std::string_view name) {
    return fs::path(__FILE__).parent_path().parent_path() / "data" / "workbooks" / name;
}

// A fixture's name as a test's name: letters and digits.
std::string TestName(std::string name) {
    // Every byte that is not an ASCII letter or digit becomes an underscore, so "dates-1904.xlsx"
    // turns into "dates_1904_xlsx". The cast to unsigned char keeps std::isalnum defined for bytes
    // above 127, and each byte of a multi-byte letter becomes its own underscore.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// Builds the start of every refusal message: the file's path in quotes, then two carriage returns.
// Tests either compare with starts_with or append the expected reason directly after it.
std::string Heading(const fs::path& file) { return "Ошибка чтения книги из файла \"" + file.string() + "\"!\r\r"; }

// Returns one shared empty cell for any row or column the sheet does not keep. Trimmed blanks
// therefore compare as Empty instead of indexing past the vectors.
const TCell& CellAt(const TSheet& sheet, std::size_t row, std::size_t column) {
    static const TCell kEmpty;
    if (row >= sheet.Rows.size() || column >= sheet.Rows[row].size()) return kEmpty;
    return sheet.Rows[row][column];
}

// Counts cells of any kind but Empty; each comparison adds 0 or 1.
std::size_t NonEmptyCells(const TSheet& sheet) {
    std::size_t n = 0;
    for (const auto& row : sheet.Rows)
        for (const TCell& cell : row) n += cell.Kind != EKind::Empty;
    return n;
}

// One expected cell: 0-based row and column, with its address for the messages.
struct TCellCase {
    // Only a label for SCOPED_TRACE, never parsed; Row and Column locate the cell. Cases built in
    // a loop pass just the column letter here.
    const char* Address;
    std::size_t Row;
    std::size_t Column;
    EKind Kind;
    std::string Text;
    // Defaults to 0, the number that Text, Empty and Error cells are expected to carry.
    double Number = 0;
};

// Uses EXPECT rather than ASSERT, so one wrong cell still lets every other case be compared. The
// trace names the cell in each failure.
void ExpectCells(const TSheet& sheet, const std::vector<TCellCase>& cases) {
    for (const TCellCase& c : cases) {
        SCOPED_TRACE(c.Address);
        const TCell& cell = CellAt(sheet, c.Row, c.Column);
        EXPECT_EQ(cell.Kind, c.Kind);
        EXPECT_EQ(cell.Text, c.Text);
        // EXPECT_DOUBLE_EQ allows a few units in the last place, while Kind and Text must match
        // exactly.
        EXPECT_DOUBLE_EQ(cell.Number, c.Number);
    }
}

// ---------------------------------------------------------------------------
// The operator's archive, as .xlsx and as .xls: a header, then the draws
// newest first. The serials are the days after 30.12.1899.

struct TDraw {
    double Number;
    const char* Date;
    // The 1900-system serial that Date stands for; each date cell must carry both this number and
    // the dd.mm.yyyy text.
    double Serial;
    const char* Result;
};
// Newest first, as in the sheet: row 2 holds 1205 and row 6 holds 1201. The serials fall by the
// days between draws, e.g. 46368 − 46365 = 3 from 12.12 to 09.12.
const TDraw kArchiveDraws[] = {
    {1205, "12.12.2026", 46368, "3, 15, 22, 31, 40, 47 + 5, 12"},
    {1204, "09.12.2026", 46365, "1, 8, 19, 27, 36, 48 + 2, 44"},
    {1203, "05.12.2026", 46361, "6, 11, 17, 29, 33, 42 + 9, 30"},
    {1202, "02.12.2026", 46358, "2, 14, 23, 35, 38, 45 + 16, 21"},
    {1201, "28.11.2026", 46354, "4, 10, 20, 26, 39, 41 + 7, 13"},
};

// Both formats of the archive must give exactly this sheet: a header row and five draws, each row
// three cells wide.
void ExpectArchive(const TSheet& sheet) {
    EXPECT_EQ(sheet.Name, "Тиражи");
    // ASSERT here, so the loop below never indexes past the rows.
    ASSERT_EQ(sheet.Rows.size(), 6u);
    ExpectCells(sheet, {{"A1", 0, 0, EKind::Text, "Тираж"},
                        {"B1", 0, 1, EKind::Text, "Дата"},
                        {"C1", 0, 2, EKind::Text, "Результат"}});
    for (std::size_t i = 0; i < std::size(kArchiveDraws); ++i) {
        const TDraw& d = kArchiveDraws[i];
        SCOPED_TRACE(d.Date);
        ASSERT_EQ(sheet.Rows[i + 1].size(), 3u);
        // Builds the text of a whole number from its integer form (1205.0 gives "1205"), which
        // matches what the reader gives for whole numbers.
        ExpectCells(sheet, {{"A", i + 1, 0, EKind::Number, std::to_string(static_cast<int>(d.Number)), d.Number},
                            {"B", i + 1, 1, EKind::Date, d.Date, d.Serial},
                            {"C", i + 1, 2, EKind::Text, d.Result}});
    }
}

// Parameterized by a fixture's file name, so both formats run the same body.
class ArchiveBook : public testing::TestWithParam<const char*> {};

TEST_P(ArchiveBook, ReadsHeaderAndDrawsNewestFirstAndLeavesTheFileAsItWas) {
    const fs::path file = Book(GetParam());
    // Takes the bytes and the modification time before reading. The test therefore fails if
    // reading writes to, truncates or touches the book.
    const std::string before = test::ReadBytes(file);
    const auto modified = fs::last_write_time(file);
    ExpectArchive(ReadFirstSheet(file));
    EXPECT_EQ(test::ReadBytes(file), before);
    EXPECT_EQ(fs::last_write_time(file), modified);
}

INSTANTIATE_TEST_SUITE_P(Formats, ArchiveBook, testing::Values("archive.xlsx", "archive.xls"));

TEST(WorkbookFormat, IsToldByTheContentNotByTheName) {
    test::TempDir dir;
    // Swaps the extensions: the .xlsx content is copied under a .xls name and the reverse.
    // Detection and reading must follow the bytes, not the name.
    fs::copy_file(Book("archive.xlsx"), dir / "archive.xls");
    fs::copy_file(Book("archive.xls"), dir / "archive.xlsx");
    EXPECT_EQ(DetectWorkbookFormat(dir / "archive.xls"), EWorkbookFormat::Xlsx);
    EXPECT_EQ(DetectWorkbookFormat(dir / "archive.xlsx"), EWorkbookFormat::Xls);
    ExpectArchive(ReadFirstSheet(dir / "archive.xls"));
    ExpectArchive(ReadFirstSheet(dir / "archive.xlsx"));
}

TEST(WorkbookFormat, DetectsBySignature) {
    test::TempDir dir;
    // Three bytes are shorter than the signature; the file must come out Unknown instead of
    // failing.
    test::WriteBytes(dir / "short", "PK\x03");  // shorter than the signature
    // Four leading bytes padded with zeros to 22 bytes in all; the test expects this not to count
    // as an .xlsx.
    test::WriteBytes(dir / "end-only.zip", std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    // A named pipe: opening it for reading would block until a writer appears, so its case checks
    // that detection returns at once.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    const struct {
        fs::path File;
        EWorkbookFormat Format;
    } cases[] = {
        {Book("archive.xlsx"), EWorkbookFormat::Xlsx},
        {Book("truncated.xlsx"), EWorkbookFormat::Xlsx},
        {Book("archive.xls"), EWorkbookFormat::Xls},
        {Book("fake.xls"), EWorkbookFormat::Xls},
        {Book("not-a-workbook.txt"), EWorkbookFormat::Unknown},
        {Book("empty.xlsx"), EWorkbookFormat::Unknown},
        {dir / "short", EWorkbookFormat::Unknown},
        {dir / "end-only.zip", EWorkbookFormat::Unknown},
        {dir.path(), EWorkbookFormat::Unknown},
        {dir / "fifo", EWorkbookFormat::Unknown},  // and no wait for a writer
    };
    // Streams the path into the failure message so the failing case is named.
    for (const auto& c : cases) EXPECT_EQ(DetectWorkbookFormat(c.File), c.Format) << c.File;
}

TEST(WorkbookFormat, AMissingFileIsAnErrorNamingIt) {
    test::TempDir dir;
    const fs::path missing = dir / "missing.xlsx";
    // A path that does not exist must make both detection and reading throw, and the message must
    // begin with the heading naming that path.
    EXPECT_TRUE(test::ErrorOf([&] { DetectWorkbookFormat(missing); }).starts_with(Heading(missing)));
    EXPECT_TRUE(test::ErrorOf([&] { ReadFirstSheet(missing); }).starts_with(Heading(missing)));
}

TEST(WorkbookFormat, AFifoIsRefusedWithoutWaitingForAWriter) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo.xlsx").c_str(), 0600), 0);
    // Reading a pipe must end in the usual headed error instead of blocking for data that never
    // comes.
    EXPECT_TRUE(test::ErrorOf([&] { ReadFirstSheet(dir / "fifo.xlsx"); }).starts_with(Heading(dir / "fifo.xlsx")));
}

// ---------------------------------------------------------------------------
// The kinds of cells.

const std::vector<TCellCase> kNumberAndTextCells = {
    {"A1", 0, 0, EKind::Number, "9500", 9500},
    {"B1", 0, 1, EKind::Number, "0.1", 0.1},
    {"C1", 0, 2, EKind::Number, "-2.5", -2.5},
    {"D1", 0, 3, EKind::Number, "1e+20", 1e20},
    {"E1", 0, 4, EKind::Number, "1234567", 1234567},
    {"F1", 0, 5, EKind::Number, "3.0000000000000004", 3.0000000000000004},
    {"G1", 0, 6, EKind::Number, "42", 42},     // " 42 " in the file
    {"A2", 1, 0, EKind::Text, "Корвел Лото"},  // two runs of rich text
    {"B2", 1, 1, EKind::Text, "6 из 48"},
    {"C2", 1, 2, EKind::Text, "встроенный"},  // an inline string
    {"D2", 1, 3, EKind::Text, "набор"},       // an inline string of two runs
    {"E2", 1, 4, EKind::Text, "A & B <C>"},
    {"F2", 1, 5, EKind::Text, "  два пробела "},
    {"G2", 1, 6, EKind::Text, "строка\rдальше _x0041_"},
    {"H2", 1, 7, EKind::Text, "本"},  // without its phonetic hint
    {"I4", 3, 8, EKind::Empty, ""},
    {"J4", 3, 9, EKind::Text, "далеко"},
};

// The shared number and text cases show the following: G1's surrounding spaces do not stop it
// reading as 42, F2's spaces are kept, G2 keeps a carriage return and the literal characters
// _x0041_, and H2 drops its phonetic hint.
TEST(CellKinds, XlsxGivesEveryKindOfValue) {
    const TSheet sheet = ReadFirstSheet(Book("cell-kinds.xlsx"));
    EXPECT_EQ(sheet.Name, "Виды");
    ExpectCells(sheet, kNumberAndTextCells);
    // Booleans carry 1 or 0 with TRUE or FALSE as text, and an error cell keeps its code as text
    // with Number 0. A formula with a stored value gives that value; one without a stored value is
    // Empty.
    ExpectCells(sheet, {{"A3", 2, 0, EKind::Boolean, "TRUE", 1},
                        {"B3", 2, 1, EKind::Boolean, "FALSE", 0},
                        {"C3", 2, 2, EKind::Error, "#DIV/0!"},
                        {"D3", 2, 3, EKind::Text, "Корвел Лото!"},    // a formula's stored text
                        {"E3", 2, 4, EKind::Number, "19000", 19000},  // a formula's stored number
                        {"F3", 2, 5, EKind::Empty, ""},               // a formula without a stored value
                        {"G3", 2, 6, EKind::Empty, ""}});             // a formatted blank
    // Rows and rows' cells end with the last value: the blanks of row 3 and
    // the rows 5 and 6 of blanks only are not kept.
    ASSERT_EQ(sheet.Rows.size(), 4u);
    // Row widths: row 1 ends at G1 (7); row 2 ends at H2 (8); row 3 ends at E3 (5) because F3 and
    // G3 are empty; row 4 ends at J4 (10), with the nine cells before it empty.
    EXPECT_EQ(sheet.Rows[0].size(), 7u);
    EXPECT_EQ(sheet.Rows[1].size(), 8u);
    EXPECT_EQ(sheet.Rows[2].size(), 5u);
    EXPECT_EQ(sheet.Rows[3].size(), 10u);
    // 21 = 7 + 8 + 5 + 1, counting A3 to E3 in row 3 and only J4 in row 4.
    EXPECT_EQ(NonEmptyCells(sheet), 21u);
}

TEST(CellKinds, XlsGivesNumbersAndTextsButFreeXlSkipsFormulasAndBooleans) {
    const TSheet sheet = ReadFirstSheet(Book("cell-kinds.xls"));
    EXPECT_EQ(sheet.Name, "Виды");
    ExpectCells(sheet, kNumberAndTextCells);
    // FreeXL reports neither formula cells nor boolean and error cells: the
    // third row, which holds only those, comes out empty.
    ASSERT_EQ(sheet.Rows.size(), 4u);
    // The third row is still present, but empty, because row 4 follows it.
    EXPECT_TRUE(sheet.Rows[2].empty());
    // 16 = 7 + 8 + 1: the first two rows and J4.
    EXPECT_EQ(NonEmptyCells(sheet), 16u);
}

// ---------------------------------------------------------------------------
// Dates.

TEST(Dates, The1900SystemWithItsLeapYearAndTheFormatsThatShowDates) {
    const TSheet sheet = ReadFirstSheet(Book("dates-1900.xlsx"));
    // A7 and A8 show the rounding at midnight. 45000.999995 is 0.000005 day (0.432 s) short of
    // midnight, and its text shows the next day. 45000.99999 is 0.864 s short and stays on the
    // 15th. Number keeps the stored serial either way. Time-only formats, formats like [h]:mm:ss,
    // serials below 1 or above 2958465, and a style the book lacks all leave a plain Number.
    ExpectCells(sheet, {
                           {"A1 1", 0, 0, EKind::Date, "01.01.1900", 1},
                           {"A2 59", 1, 0, EKind::Date, "28.02.1900", 59},
                           {"A3 60, a day that never was", 2, 0, EKind::Date, "29.02.1900", 60},
                           {"A4 61", 3, 0, EKind::Date, "01.03.1900", 61},
                           {"A5 45000", 4, 0, EKind::Date, "15.03.2023", 45000},
                           {"A6 m/d/yy h:mm", 5, 0, EKind::Date, "15.03.2023", 45000.75},
                           {"A7 0.43 s before midnight", 6, 0, EKind::Date, "16.03.2023", 45000.999995},
                           {"A8 0.86 s before midnight", 7, 0, EKind::Date, "15.03.2023", 45000.99999},
                           {"A9 h:mm, a time alone", 8, 0, EKind::Number, "0.5", 0.5},
                           {"A10 hh:mm", 9, 0, EKind::Number, "45000.5", 45000.5},
                           {"A11 [$-419]d mmmm yyyy", 10, 0, EKind::Date, "15.03.2023", 45000},
                           {"A12 [h]:mm:ss", 11, 0, EKind::Number, "45000", 45000},
                           {"A13 0\" days\"", 12, 0, EKind::Number, "45000", 45000},
                           {"A14 h:mm AM/PM", 13, 0, EKind::Number, "45000", 45000},
                           {"A15 mm:ss", 14, 0, EKind::Number, "45000", 45000},
                           {"A16 yyyy\\-mm\\-dd", 15, 0, EKind::Date, "15.03.2023", 45000},
                           {"A17 mmm", 16, 0, EKind::Date, "15.03.2023", 45000},
                           {"A18 before 1900", 17, 0, EKind::Number, "-1", -1},
                           {"A19 31.12.9999", 18, 0, EKind::Date, "31.12.9999", 2958465},
                           {"A20 after 9999", 19, 0, EKind::Number, "2958466", 2958466},
                           {"A21 a style the book lacks", 20, 0, EKind::Number, "45000", 45000},
                           {"A22 ISO 8601 date cell", 21, 0, EKind::Date, "15.03.2023", 45000.75},
                       });
    // One row per case, 22, with nothing after A22.
    EXPECT_EQ(sheet.Rows.size(), 22u);
}

// The 1904 system counts from 01.01.1904 (its day 0 is day 1462 of the 1900
// system); 43538 is 15.03.2023 there and 14.03.2019 in the 1900 system.
struct TDateSystemCase {
    // The fixture's file name.
    const char* File;
    // The cells the fixture must hold, checked by position.
    std::vector<TCellCase> Cells;
};

// Lets gtest print a failing parameter as its file name instead of dumping the struct's bytes.
void PrintTo(const TDateSystemCase& c, std::ostream* os) { *os << '"' << c.File << '"'; }

class DateSystem : public testing::TestWithParam<TDateSystemCase> {};

TEST_P(DateSystem, CountsFromItsOwnDayZero) {
    const TSheet sheet = ReadFirstSheet(Book(GetParam().File));
    ExpectCells(sheet, GetParam().Cells);
    // Every book of the suite holds four rows, including the .xls, whose first row is left
    // unchecked.
    EXPECT_EQ(sheet.Rows.size(), 4u);
}

// Date numbers come out in the 1900 system: 0 + 1462 = 1462 for A1 and 43538 + 1462 = 45000 for
// A2. A4 has no date style, so it keeps its stored 43538 unchanged.
const std::vector<TCellCase> k1904Cells = {
    {"A1 0", 0, 0, EKind::Date, "01.01.1904", 1462},
    {"A2 43538", 1, 0, EKind::Date, "15.03.2023", 45000},
    {"A3 43538.75", 2, 0, EKind::Date, "15.03.2023", 45000.75},
    {"A4 no date style", 3, 0, EKind::Number, "43538", 43538},
};

// Each case names its file: date1904="1", a true flag, a false flag and a .xls. With the flag
// false the serials stay in the 1900 system: 43538 is a date there, but A1's 0 comes out as a
// plain Number. The lambda turns each file name into a test name.
INSTANTIATE_TEST_SUITE_P(Books, DateSystem,
                         testing::Values(TDateSystemCase{"dates-1904.xlsx", k1904Cells},  // date1904="1"
                                         TDateSystemCase{"dates-1904-true.xlsx", k1904Cells},
                                         TDateSystemCase{"dates-1904-false.xlsx",
                                                         {{"A1 0", 0, 0, EKind::Number, "0", 0},
                                                          {"A2 43538", 1, 0, EKind::Date, "14.03.2019", 43538},
                                                          {"A3 43538.75", 2, 0, EKind::Date, "14.03.2019", 43538.75},
                                                          {"A4 no date style", 3, 0, EKind::Number, "43538", 43538}}},
                                         // FreeXL takes the 1904 system's day 0 for its day 1, so the
                                         // .xls is checked from the second row on.
                                         TDateSystemCase{"dates-1904.xls", {k1904Cells.begin() + 1, k1904Cells.end()}}),
                         [](const testing::TestParamInfo<TDateSystemCase>& p) { return TestName(p.param.File); });

// ---------------------------------------------------------------------------
// Where the cells are.

TEST(CellPlaces, CellsAndRowsWithoutAnAddressFollowThePreviousOne) {
    // The expected cells follow these rules. A cell without an address follows the previous cell
    // in its row. A row without a number follows the previous row. An explicit cell address
    // decides the row even when the row's own position says otherwise, as with B7.
    const TSheet sheet = ReadFirstSheet(Book("without-addresses.xlsx"));
    ExpectCells(sheet, {
                           {"A1 (no row number, no address)", 0, 0, EKind::Text, "a"},
                           {"B1 (after A1)", 0, 1, EKind::Number, "2", 2},
                           {"C4", 3, 2, EKind::Number, "3", 3},
                           {"D4 (after C4)", 3, 3, EKind::Number, "4", 4},
                           {"A5 (the row after row 4)", 4, 0, EKind::Number, "5", 5},
                           {"E5", 4, 4, EKind::Number, "6", 6},
                           {"F5 (after E5)", 4, 5, EKind::Number, "7", 7},
                           {"B7 (its address, though its row would be 6)", 6, 1, EKind::Number, "8", 8},
                           {"A8 (the row after row 7)", 7, 0, EKind::Number, "9", 9},
                       });
    // Eight rows, the last being row 8 with A8.
    EXPECT_EQ(sheet.Rows.size(), 8u);
    EXPECT_EQ(NonEmptyCells(sheet), 9u);
}

TEST(CellPlaces, TheLargestAddressIsRead) {
    const TSheet sheet = ReadFirstSheet(Book("last-cell.xlsx"));
    // The rows vector reaches the last address: 1,048,576 rows, every one empty but the last.
    ASSERT_EQ(sheet.Rows.size(), 1'048'576u);
    // The last row reaches column XFD, 16,384 cells, all empty except the final one.
    ASSERT_EQ(sheet.Rows.back().size(), 16'384u);
    EXPECT_EQ(sheet.Rows.back().back().Text, "1");
    EXPECT_EQ(NonEmptyCells(sheet), 1u);
}

TEST(CellPlaces, AHugeDeclaredDimensionCostsNothing) {
    // The book declares a vast dimension but holds one cell. The sheet is sized by that cell, one
    // row of one cell, not by the declaration.
    const TSheet sheet = ReadFirstSheet(Book("huge-dimension.xlsx"));
    ASSERT_EQ(sheet.Rows.size(), 1u);
    EXPECT_EQ(sheet.Rows[0].size(), 1u);
}

// ---------------------------------------------------------------------------
// Finding the sheet and reading its parts.

TEST(BookParts, TheFirstWorksheetIsFoundThroughTheRelationships) {
    // The workbook part is xl/book.xml, the first sheet is a chart, and the
    // first worksheet's part is archive.xml (sheet1.xml is the second one).
    const TSheet sheet = ReadFirstSheet(Book("first-sheet-elsewhere.xlsx"));
    // The name comes from the workbook's entry for the worksheet found, not from the first sheet
    // entry, which is the chart.
    EXPECT_EQ(sheet.Name, "Архив");
    ExpectCells(sheet, {{"A1", 0, 0, EKind::Text, "первый"}});
    EXPECT_EQ(NonEmptyCells(sheet), 1u);
}

TEST(BookParts, NamespacePrefixesAndUtf16PartsReadLikeTheUsualOnes) {
    // Elements carrying a namespace prefix, and a part written in UTF-16, must give the same kinds
    // of cells as the plain parts do.
    const TSheet prefixed = ReadFirstSheet(Book("prefixed.xlsx"));
    ExpectCells(prefixed, {{"A1", 0, 0, EKind::Text, "с приставкой"}, {"B1", 0, 1, EKind::Date, "15.03.2023", 45000}});
    const TSheet utf16 = ReadFirstSheet(Book("utf16.xlsx"));
    ExpectCells(utf16, {{"A1", 0, 0, EKind::Text, "Привет"}, {"B1", 0, 1, EKind::Number, "7", 7}});
}

// ---------------------------------------------------------------------------
// Refusals: the heading naming the file, an empty line, the reason.

struct TRefusal {
    const char* File;
    std::string Reason;
    // When set, the message must only begin with heading and reason.
    bool ReasonIsPrefix = false;  // the rest names a byte or a code of a library
};

void PrintTo(const TRefusal& c, std::ostream* os) { *os << '"' << c.File << '"'; }

class RefusedBook : public testing::TestWithParam<TRefusal> {};

// Reads a hostile fixture and checks the whole message, or its beginning when ReasonIsPrefix is
// set.
TEST_P(RefusedBook, GivesTheReasonUnderTheHeading) {
    const fs::path file = Book(GetParam().File);
    const std::string message = test::ErrorOf([&] { ReadFirstSheet(file); });
    const std::string expected = Heading(file) + GetParam().Reason;
    // A prefix case needs more text after the expected part, such as the byte offset of an XML
    // error; any other case must match exactly.
    if (GetParam().ReasonIsPrefix)
        EXPECT_TRUE(message.starts_with(expected) && message.size() > expected.size()) << message;
    else
        EXPECT_EQ(message, expected);
}

// The shared middle of every XML error message. Each case puts the part's name before it, and a
// byte offset follows it.
const std::string kXmlError = " книги испорчена: ошибка в разметке XML около байта ";

INSTANTIATE_TEST_SUITE_P(
    HostileBooks, RefusedBook,
    testing::Values(
        TRefusal{"not-a-workbook.txt", "Файл не является книгой Excel: он начинается не так, как файлы .xls и .xlsx"},
        TRefusal{"empty.xlsx", "Файл не является книгой Excel: он начинается не так, как файлы .xls и .xlsx"},
        TRefusal{"truncated.xlsx", "Файл .xlsx поврежден или обрезан: не читается оглавление архива"},
        TRefusal{"fake.xls", "Файл .xls поврежден: не читается его внутреннее устройство (составной файл OLE2)"},
        TRefusal{"truncated.xls", "Файл .xls поврежден: не читается его внутреннее устройство (составной файл OLE2)"},
        TRefusal{"zip-bomb.xlsx",
                 "Часть \"xl/worksheets/sheet1.xml\" файла .xlsx сжата больше чем в 100 раз: так бывает у файлов, "
                 "сделанных, чтобы занять всю память, и книга не читается"},
        TRefusal{"zip-bomb-small-size.xlsx", "Часть \"xl/worksheets/sheet1.xml\" файла .xlsx повреждена"},
        TRefusal{"claims-4gb.xlsx", "Распакованные части книги больше 512.0 МБ: книги такого размера не читаются"},
        TRefusal{"missing-workbook.xlsx", "В книге нет части \"xl/workbook.xml\""},
        TRefusal{"missing-workbook-rels.xlsx", "В книге нет части \"xl/_rels/workbook.xml.rels\""},
        TRefusal{"missing-sheet.xlsx", "В книге нет части \"xl/worksheets/sheet1.xml\""},
        TRefusal{"no-worksheet.xlsx", "В книге нет ни одного рабочего листа"},
        TRefusal{"wrong-root.xlsx",
                 "Часть \"xl/worksheets/sheet1.xml\" книги не того вида: в ней нет элемента <worksheet>"},
        TRefusal{"malformed-sheet.xlsx", "Часть \"xl/worksheets/sheet1.xml\"" + kXmlError, true},
        TRefusal{"malformed-cell.xlsx", "Часть \"xl/worksheets/sheet1.xml\"" + kXmlError, true},
        TRefusal{"doctype-entities.xlsx", "Часть \"xl/worksheets/sheet1.xml\"" + kXmlError, true},
        TRefusal{"malformed-strings.xlsx", "Часть \"xl/sharedStrings.xml\"" + kXmlError, true},
        TRefusal{"malformed-styles.xlsx", "Часть \"xl/styles.xml\"" + kXmlError, true},
        TRefusal{"malformed-workbook.xlsx", "Часть \"xl/workbook.xml\"" + kXmlError, true},
        TRefusal{"malformed-rels.xlsx", "Часть \"xl/_rels/workbook.xml.rels\"" + kXmlError, true},
        TRefusal{"row-beyond.xlsx", "На листе больше 1 048 576 строк"},
        TRefusal{"column-beyond.xlsx", "На листе больше 16 384 столбцов"},
        TRefusal{"columns-run-out.xlsx", "На листе больше 16 384 столбцов"},
        TRefusal{"bad-address.xlsx", "Неверный адрес ячейки \"1A\" на листе"},
        TRefusal{"bad-row-number.xlsx", "Неверный номер строки \"abc\" на листе"},
        TRefusal{"bad-number.xlsx", "В ячейке B2 не число: \"12abc\""},
        TRefusal{"bad-shared-index.xlsx", "Ячейка A1 ссылается на общую строку номер \"2\", а их в книге 2"},
        TRefusal{"bad-boolean.xlsx", "В ячейке C1 не логическое значение: \"yes\""},
        TRefusal{"bad-date.xlsx", "В ячейке A1 не дата: \"yesterday\""},
        TRefusal{"unknown-type.xlsx", "У ячейки A1 неизвестный тип \"zz\""}),
    [](const testing::TestParamInfo<TRefusal>& p) { return TestName(p.param.File); });

// Under the default limits this book is refused for a ratio above 100 (see its refusal case).
// Raising only the ratio lets it read, so the ratio alone is what refuses it.
TEST(Limits, TheZipBombIsRefusedForItsRatioAlone) {
    // Allowed a ratio of 2000, the same book reads: 5 MB of spaces between two rows.
    TReadLimits limits;
    limits.MaxCompressionRatio = 2000;
    const TSheet sheet = ReadFirstSheet(Book("zip-bomb.xlsx"), limits);
    // Both rows survive the megabytes of spaces between them.
    ExpectCells(sheet, {{"A1", 0, 0, EKind::Number, "1", 1}, {"A2", 1, 0, EKind::Number, "2", 2}});
}

struct TLimitCase {
    const char* Name;
    const char* File;
    // Changes one limit on a default TReadLimits before the read.
    std::function<void(TReadLimits&)> Set;
    // An empty Reason expects no error message at all.
    std::string Reason;  // empty: the book is read
};

void PrintTo(const TLimitCase& c, std::ostream* os) { *os << c.Name; }

class Limit : public testing::TestWithParam<TLimitCase> {};

// Each book is read once under its changed limits. The suite pairs a refusal at one below the
// book's count with a clean read at exactly that count.
TEST_P(Limit, RefusesOnlyBeyondIt) {
    const fs::path file = Book(GetParam().File);
    TReadLimits limits;
    GetParam().Set(limits);
    const std::string message = test::ErrorOf([&] { ReadFirstSheet(file, limits); });
    // An empty Reason expects the read to give no message; otherwise the message must be exactly
    // the heading plus the reason.
    if (GetParam().Reason.empty())
        EXPECT_EQ(message, "");
    else
        EXPECT_EQ(message, Heading(file) + GetParam().Reason);
}

// The archive keeps 18 cells, 8 shared strings and 251 bytes of text, and its
// dates are 231,806 days from the start of the 1900 system (46368 + 46365 +
// 46361 + 46358 + 46354); the dates of dates-1904.xls are 87,076 days from the
// start of the 1904 system (0 + 43538 + 43538, the fraction left out). The
// cells of cell-kinds.xlsx that count are 7 + 8 + 5 + 10 = 30, the nine empty
// ones before J4 among them.
INSTANTIATE_TEST_SUITE_P(
    Books, Limit,
    testing::Values(
        TLimitCase{"FileSize", "archive.xlsx", [](TReadLimits& l) { l.MaxFileBytes = 1000; },
                   "Файл больше 1.0 КБ: книги такого размера не читаются"},
        TLimitCase{"FileSizeXls", "archive.xls", [](TReadLimits& l) { l.MaxFileBytes = 1000; },
                   "Файл больше 1.0 КБ: книги такого размера не читаются"},
        TLimitCase{"Unpacked", "archive.xlsx", [](TReadLimits& l) { l.MaxUnpackedBytes = 2000; },
                   "Распакованные части книги больше 2.0 КБ: книги такого размера не читаются"},
        TLimitCase{"CellsBelow", "archive.xlsx", [](TReadLimits& l) { l.MaxCells = 17; },
                   "На листе больше 17 ячеек: такие листы не читаются"},
        TLimitCase{"CellsAt", "archive.xlsx", [](TReadLimits& l) { l.MaxCells = 18; }, ""},
        TLimitCase{"CellsBelowXls", "archive.xls", [](TReadLimits& l) { l.MaxCells = 17; },
                   "На листе больше 17 ячеек: такие листы не читаются"},
        TLimitCase{"CellsAtXls", "archive.xls", [](TReadLimits& l) { l.MaxCells = 18; }, ""},
        TLimitCase{"PaddingBelow", "cell-kinds.xlsx", [](TReadLimits& l) { l.MaxCells = 29; },
                   "На листе больше 29 ячеек: такие листы не читаются"},
        TLimitCase{"PaddingAt", "cell-kinds.xlsx", [](TReadLimits& l) { l.MaxCells = 30; }, ""},
        TLimitCase{"SharedStringsBelow", "archive.xlsx", [](TReadLimits& l) { l.MaxSharedStrings = 7; },
                   "В книге больше 7 общих строк: такие книги не читаются"},
        TLimitCase{"SharedStringsAt", "archive.xlsx", [](TReadLimits& l) { l.MaxSharedStrings = 8; }, ""},
        TLimitCase{"TextBelow", "archive.xlsx", [](TReadLimits& l) { l.MaxTextBytes = 250; },
                   "Тексты ячеек листа занимают больше 250 байт: такие листы не читаются"},
        TLimitCase{"TextAt", "archive.xlsx", [](TReadLimits& l) { l.MaxTextBytes = 251; }, ""},
        TLimitCase{"TextBelowXls", "archive.xls", [](TReadLimits& l) { l.MaxTextBytes = 250; },
                   "Тексты ячеек листа занимают больше 250 байт: такие листы не читаются"},
        TLimitCase{"TextAtXls", "archive.xls", [](TReadLimits& l) { l.MaxTextBytes = 251; }, ""},
        TLimitCase{"XlsDateDaysBelow", "archive.xls", [](TReadLimits& l) { l.MaxXlsDateDays = 231'805; },
                   "В книге .xls слишком много дат или даты слишком далеко в будущем: библиотека FreeXL читала бы ее "
                   "очень долго, и книга не читается"},
        TLimitCase{"XlsDateDaysAt", "archive.xls", [](TReadLimits& l) { l.MaxXlsDateDays = 231'806; }, ""},
        TLimitCase{"XlsDateDays1904Below", "dates-1904.xls", [](TReadLimits& l) { l.MaxXlsDateDays = 87'075; },
                   "В книге .xls слишком много дат или даты слишком далеко в будущем: библиотека FreeXL читала бы ее "
                   "очень долго, и книга не читается"},
        TLimitCase{"XlsDateDays1904At", "dates-1904.xls", [](TReadLimits& l) { l.MaxXlsDateDays = 87'076; }, ""}),
    [](const testing::TestParamInfo<TLimitCase>& p) { return std::string(p.param.Name); });

// Damaged copies of the archive: whatever the damage, a sheet or an error
// under the heading; never a crash, a hang or an exception of another kind.
TEST(HostileBytes, DamagedArchivesGiveASheetOrAnError) {
    // The archive's bytes are read once; each round below damages a fresh copy of them.
    const std::string original = test::ReadBytes(Book("archive.xlsx"));
    test::TempDir dir;
    const fs::path file = dir / "damaged.xlsx";
    // A fixed seed gives the same 400 damaged copies on every run, so any failure reproduces.
    std::mt19937 random(6048);
    int refused = 0;
    for (int i = 0; i < 400; ++i) {
        std::string bytes = original;
        // Replaces one to eight random bytes with random values; positions may repeat.
        for (int n = 1 + static_cast<int>(random() % 8); n > 0; --n)
            bytes[random() % bytes.size()] = static_cast<char>(random());
        // In about one case of eight the copy is also cut short, possibly to zero bytes, since the
        // remainder is always below the size.
        if (random() % 8 == 0) bytes.resize(random() % bytes.size());
        test::WriteBytes(file, bytes);
        try {
            // A sheet is an accepted outcome. Any exception other than ECorvelError leaves the
            // loop and fails the test.
            ReadFirstSheet(file);
        } catch (const ECorvelError& e) {
            ++refused;
            // ASSERT stops the loop at the first refusal whose message lacks the heading.
            ASSERT_TRUE(std::string_view(e.what()).starts_with(Heading(file))) << e.what();
        }
    }
    // At least one copy in 400 must be refused, so the damage does reach the reader's checks.
    EXPECT_GT(refused, 0);
}

// The compound file of a .xls: its structure followed from the header, and
// the damage that makes it impossible to follow refused before FreeXL sees it.
struct TCompoundDamage {
    // Names the parameter in gtest's output and in the test's name.
    const char* Name;
    // Changes the bytes of a fresh copy of archive.xls in place.
    std::function<void(std::string&)> Damage;
    std::string Reason;
};

void PrintTo(const TCompoundDamage& c, std::ostream* os) { *os << c.Name; }

// Reads four bytes at the offset as little-endian: bytes 01 02 03 04 give 0x04030201. The loop
// starts at the highest byte and shifts it up one byte per step.
std::uint32_t U32At(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}
// Writes v low byte first, the inverse of U32At; the string must already reach at+4.
void PutU32(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
}

class CompoundDamage : public testing::TestWithParam<TCompoundDamage> {};

TEST_P(CompoundDamage, IsRefusedBeforeFreeXlReadsTheFile) {
    std::string bytes = test::ReadBytes(Book("archive.xls"));
    // Every case damages its own copy, read fresh from the fixture.
    GetParam().Damage(bytes);
    test::TempDir dir;
    const fs::path file = dir / "damaged.xls";
    test::WriteBytes(file, bytes);
    // The message must be exactly the heading and the reason, with nothing after it.
    EXPECT_EQ(test::ErrorOf([&] { ReadFirstSheet(file); }), Heading(file) + GetParam().Reason);
}

// The reason shared by every case whose structure cannot be followed.
const std::string kStructure = "Файл .xls поврежден: не читается его внутреннее устройство (составной файл OLE2)";

INSTANTIATE_TEST_SUITE_P(
    Xls, CompoundDamage,
    testing::Values(TCompoundDamage{"SectorSize", [](std::string& b) { b[0x1E] = 10; }, kStructure},
                    TCompoundDamage{"TooManyTableSectors", [](std::string& b) { PutU32(b, 0x2C, 0xFFFF); }, kStructure},
                    TCompoundDamage{"DirectoryOutsideTheFile", [](std::string& b) { PutU32(b, 0x30, 0x7FFFFFFF); },
                                    kStructure},
                    TCompoundDamage{"DirectoryChainInACircle",
                                    [](std::string& b) {
                                        // The allocation table's entry for the directory's first sector names that
                                        // sector again.
                                        const std::uint32_t tableSector = U32At(b, 0x4C), directory = U32At(b, 0x30);
                                        // Sector n begins at (n + 1) × 512 because the 512-byte
                                        // header comes first. Its table entry is the four bytes at
                                        // 4 × n in the table sector, so writing the directory's
                                        // own number makes its chain point back at itself.
                                        PutU32(b, (tableSector + 1) * 512 + 4 * directory, directory);
                                    },
                                    kStructure},
                    TCompoundDamage{"NoWorkbookStream",
                                    [](std::string& b) {
                                        // The stream's name as stored in its directory entry:
                                        // eight letters, each followed by a zero byte, 16 bytes in
                                        // all.
                                        const std::string name("W\0o\0r\0k\0b\0o\0o\0k\0", 16);
                                        // Changing the first letter renames the stream, so the
                                        // lookup for the workbook finds nothing.
                                        b[b.find(name)] = 'X';
                                    },
                                    "В файле нет книги .xls; так выглядит, например, книга .xlsx, защищенная паролем"}),
    [](const testing::TestParamInfo<TCompoundDamage>& p) { return std::string(p.param.Name); });

// A compound file of one stream, built here: version 3, sectors of 512 bytes;
// a stream below 4096 bytes goes to the mini stream, in sectors of 64 bytes.
std::string CompoundFileOf(std::string_view streamName, const std::string& stream) {
    // kEnd closes a chain; kFree marks unused table entries and absent directory links.
    constexpr std::uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF;
    // Streams under the 4096-byte cutoff written at 0x38 go to the mini stream. The test's
    // 1000-byte stream does; the 5000-byte one does not.
    const bool mini = stream.size() < 4096;
    // Pads to whole 512-byte sectors: 1000 bytes become 1024 (two sectors) and 5000 become 5120
    // (ten).
    auto sector = [](std::string data) {
        data.resize((data.size() + 511) / 512 * 512, '\0');
        return data;
    };
    std::string header(512, '\0');
    // Starts the header with the signature bytes; the readers test these first.
    header.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    // Sets the version fields and the size shifts: 9 at 0x1E gives 2^9 = 512-byte sectors, and 6
    // at 0x20 gives 2^6 = 64-byte mini sectors.
    header[0x18] = 0x3E, header[0x1A] = 3, header[0x1C] = '\xFE', header[0x1D] = '\xFF', header[0x1E] = 9,
    header[0x20] = 6;
    PutU32(header, 0x2C, 1);                // one sector of the allocation table: sector 0
    PutU32(header, 0x30, 1);                // the directory: sector 1
    PutU32(header, 0x38, 4096);             // smaller streams go to the mini stream
    PutU32(header, 0x3C, mini ? 2 : kEnd);  // the mini stream's table: sector 2
    // One mini table sector for a small stream, none for a large one.
    PutU32(header, 0x40, mini ? 1 : 0);
    // No further sectors listing table locations beyond the header's own list.
    PutU32(header, 0x44, kEnd);
    // The header lists up to 109 table sectors. Only the first is used, pointing at sector 0; the
    // rest are free.
    for (int i = 0; i < 109; ++i) PutU32(header, 0x4C + 4 * i, i == 0 ? 0 : kFree);

    const std::string data = sector(stream);
    const std::uint32_t dataSectors = static_cast<std::uint32_t>(data.size() / 512);
    // Data follows the table (sector 0), the directory (1) and, for a small stream, the mini table
    // (2), so it begins at sector 3 or 2.
    const std::uint32_t firstData = mini ? 3 : 2;
    // A single table sector of 128 entries, all free to start with. With data from sector 2 at
    // most 126 data sectors fit, which covers both test streams.
    std::string table(512, '\xFF');
    // Marks sector 0 as holding the table itself.
    PutU32(table, 0, 0xFFFFFFFD);  // the table's own sector
    PutU32(table, 4, kEnd);        // the directory
    // Closes the mini table's one-sector chain.
    if (mini) PutU32(table, 8, kEnd);
    for (std::uint32_t i = 0; i < dataSectors; ++i)
        PutU32(table, 4 * (firstData + i), i + 1 == dataSectors ? kEnd : firstData + i + 1);

    // Builds a 128-byte directory entry. Each UTF-16 unit is written as one byte with a zero high
    // byte, so only names of characters below 256 come out right.
    auto entry = [](std::u16string_view name, char type, std::uint32_t start, std::uint32_t size) {
        std::string e(128, '\0');
        for (std::size_t i = 0; i < name.size(); ++i) e[2 * i] = static_cast<char>(name[i]);
        // The name's length in bytes, terminator included: "Workbook" gives 2 × 9 = 18.
        e[0x40] = static_cast<char>(2 * (name.size() + 1));
        e[0x42] = type;
        // Leaves the left, right and child links unset.
        PutU32(e, 0x44, kFree), PutU32(e, 0x48, kFree), PutU32(e, 0x4C, kFree);
        // Writes the entry's first sector (or mini sector) and its size in bytes.
        PutU32(e, 0x74, start), PutU32(e, 0x78, size);
        return e;
    };
    // Widens each char to char16_t; this holds for the ASCII names the tests pass.
    std::u16string name(streamName.begin(), streamName.end());
    // For a small stream the root entry owns the mini stream: it lives in the data sectors from
    // firstData with their full padded size, and the stream starts at mini sector 0. For a large
    // stream the root has no mini stream, and the stream starts at sector firstData.
    std::string directory = entry(u"Root Entry", 5, mini ? firstData : kEnd, mini ? dataSectors * 512 : 0) +
                            entry(name, 2, mini ? 0 : firstData, static_cast<std::uint32_t>(stream.size()));
    // Pads the two 128-byte entries to one sector.
    directory.resize(512, '\0');

    std::string miniTable;
    if (mini) {
        // 1000 bytes make (1000 + 63) / 64 = 16 mini sectors, chained 0 to 15. The sector's 128
        // entries cover 128 × 64 = 8192 bytes, more than the 4096 cutoff, so one sector always
        // suffices.
        const std::uint32_t miniSectors = static_cast<std::uint32_t>((stream.size() + 63) / 64);
        miniTable.assign(512, '\xFF');
        for (std::uint32_t i = 0; i < miniSectors; ++i) PutU32(miniTable, 4 * i, i + 1 == miniSectors ? kEnd : i + 1);
    }
    // Puts the sectors in the order their numbers assume: header, table 0, directory 1, the mini
    // table 2 if there is one, then the data.
    return header + table + directory + miniTable + data;
}

TEST(CompoundFile, StreamsAreReadFromSectorsAndFromTheMiniStream) {
    std::string small, large;
    // Byte patterns that wrap past 255, so a stream read from the wrong offset or in the wrong
    // order does not compare equal.
    for (int i = 0; i < 1000; ++i) small += static_cast<char>(i * 7);
    for (int i = 0; i < 5000; ++i) large += static_cast<char>(i * 13);
    for (const std::string& stream : {small, large}) {
        const std::string file = CompoundFileOf("Workbook", stream);
        // Either name in the list finds the stream; its contents must come back byte for byte from
        // sectors or from the mini stream.
        EXPECT_EQ(ReadCompoundFileStream(file, {"Workbook", "Book"}), stream);
        // The expectation makes the name match ignore case.
        EXPECT_EQ(ReadCompoundFileStream(file, {"WORKBOOK"}), stream);
        // A name that is absent gives nullopt, not an error.
        EXPECT_EQ(ReadCompoundFileStream(file, {"Book"}), std::nullopt);
    }
    // The second name is found when the first is absent.
    EXPECT_EQ(ReadCompoundFileStream(CompoundFileOf("Book", small), {"Workbook", "Book"}), small);

    // A mini sector chain that runs in a circle, and one that leaves the mini stream.
    std::string circle = CompoundFileOf("Workbook", small);
    // Sector 2, the mini table, begins at 3 × 512. Setting its entry 3 to 0 makes the chain 0, 1,
    // 2, 3, 0 and so on, a circle.
    PutU32(circle, 3 * 512 + 4 * 3, 0);
    // Without a file there is no heading, so the reason alone is expected.
    EXPECT_EQ(test::ErrorOf([&] { ReadCompoundFileStream(circle, {"Workbook"}); }), kStructure);
    std::string outside = CompoundFileOf("Workbook", small);
    // Points mini sector 3 at 500, past the 16 mini sectors the mini stream holds.
    PutU32(outside, 3 * 512 + 4 * 3, 500);
    EXPECT_EQ(test::ErrorOf([&] { ReadCompoundFileStream(outside, {"Workbook"}); }), kStructure);
}

// ---------------------------------------------------------------------------
// The pieces.

TEST(NumberText, IsTheShortestTextThatReadsBackAndWholeNumbersStayWhole) {
    const struct {
        double Value;
        const char* Text;
    } cases[] = {
        {9500, "9500"},
        {1'000'000, "1000000"},
        {999'999'999'999'999, "999999999999999"},
        {1e15, "1e+15"},
        {1e20, "1e+20"},
        {-42, "-42"},
        {-0.0, "0"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {123456.5, "123456.5"},
        {1e-7, "1e-07"},
        {-2.5e-300, "-2.5e-300"},
    };
    // Each case checks the text, then reads it back with std::from_chars and requires the
    // identical double, so the text must round-trip. 999999999999999 (15 digits) stays whole while
    // 1e15 switches to an exponent. -0.0 prints "0", which reads back as 0 and compares equal to
    // -0.0.
    for (const auto& c : cases) {
        const std::string text = NumberText(c.Value);
        EXPECT_EQ(text, c.Text);
        double back = 0;
        std::from_chars(text.data(), text.data() + text.size(), back);
        EXPECT_EQ(back, c.Value) << text;
    }
}

// Column letters count 1 to 26 per place, so XFD is 24 × 676 + 6 × 26 + 4 = 16384, index 16383,
// the last column; XFE is one past it. Rows are 1-based in the text and 0-based in the result, so
// A0 is malformed. Lowercase letters are accepted.
TEST(CellAddress, ParsesLettersAndDigitsWithinTheLargestSheet) {
    using S = TCellAddress::EStatus;
    const struct {
        const char* Text;
        S Status;
        std::uint32_t Row = 0;
        std::uint32_t Column = 0;
    } cases[] = {
        {"A1", S::Ok, 0, 0},
        {"Z9", S::Ok, 8, 25},
        {"AA10", S::Ok, 9, 26},
        {"xfd1", S::Ok, 0, 16383},
        {"XFD1048576", S::Ok, 1048575, 16383},
        {"XFE1", S::ColumnTooFar},
        {"ZZZZZZZZZZZZZZZZ1", S::ColumnTooFar},
        {"A1048577", S::RowTooFar},
        {"A99999999999999999999999", S::RowTooFar},
        {"A0", S::Malformed},
        {"1A", S::Malformed},
        {"A", S::Malformed},
        {"1", S::Malformed},
        {"", S::Malformed},
        {"A1B", S::Malformed},
        {"$A$1", S::Malformed},
        {"A-1", S::Malformed},
        {"A1:B2", S::Malformed},
    };
    for (const auto& c : cases) {
        // Row and Column are compared only for Ok cases; for a refused address only the status is
        // checked.
        const TCellAddress a = ParseCellAddress(c.Text);
        EXPECT_EQ(a.Status, c.Status) << c.Text;
        if (c.Status == S::Ok) {
            EXPECT_EQ(a.Row, c.Row) << c.Text;
            EXPECT_EQ(a.Column, c.Column) << c.Text;
        }
    }
    // CellAddressText is the inverse of the parser. 702 = 26 + 676 is the count of one- and
    // two-letter columns, so index 701 is ZZ and 702 the first three-letter column, AAA.
    EXPECT_EQ(CellAddressText(0, 0), "A1");
    EXPECT_EQ(CellAddressText(0, 25), "Z1");
    EXPECT_EQ(CellAddressText(0, 26), "AA1");
    EXPECT_EQ(CellAddressText(9, 701), "ZZ10");
    EXPECT_EQ(CellAddressText(0, 702), "AAA1");
    EXPECT_EQ(CellAddressText(1048575, 16383), "XFD1048576");
}

TEST(DateFormats, DayMonthOrYearOutsideQuotesAndBracketsMakeADate) {
    const struct {
        const char* Code;
        bool IsDate;
    } cases[] = {
        {"dd.mm.yyyy", true},
        {"DD.MM.YYYY", true},
        {"d mmmm yyyy", true},
        {"[$-419]d mmmm yyyy", true},
        {"[$-F800]dddd, mmmm dd, yyyy", true},
        {"mmm", true},
        {"m/d/yy h:mm", true},
        {"dd/mm/yyyy hh:mm:ss", true},
        {"yyyy\\-mm\\-dd", true},
        {"hh:mm", false},
        {"h:mm:ss", false},
        {"[h]:mm:ss", false},
        {"mm:ss", false},
        {"mm:ss.0", false},
        {"h:mm AM/PM", false},
        {"h:mm a/p", false},
        {"0\" days\"", false},
        {"\\d0", false},
        {"[Red]0.00", false},
        {"General", false},
        {"0.00", false},
        {"#,##0 \"руб.\"", false},
        {"_(* #,##0_)", false},
        {"", false},
    };
    // In the codes, d, m or y outside quotes, brackets and backslash escapes make a date. An m
    // among hours or seconds counts as minutes, and brackets such as [h] or [$-419] do not count.
    for (const auto& c : cases) EXPECT_EQ(IsDateFormatCode(c.Code), c.IsDate) << c.Code;

    // Built-in format numbers 14–22, 27–36, 45–47 and 50–58 count as dates; every other number
    // below 200 must not.
    for (unsigned id = 0; id < 200; ++id) {
        const bool expected =
            (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
        EXPECT_EQ(IsBuiltInDateFormat(id), expected) << id;
    }
}

TEST(DateValues, DaysTimesAndIsoTextsAsSerials) {
    EXPECT_EQ(SerialOfDate(1900, 1, 1), 1.0);
    EXPECT_EQ(SerialOfDate(1900, 2, 28), 59.0);
    // 60 gives 29.02.1900, a day the calendar lacks but the 1900 system counts, so 1 March is 61.
    EXPECT_EQ(SerialOfDate(1900, 2, 29), 60.0);
    EXPECT_EQ(SerialOfDate(1900, 3, 1), 61.0);
    EXPECT_EQ(SerialOfDate(2023, 3, 15), 45000.0);
    EXPECT_EQ(SerialOfDate(9999, 12, 31), 2958465.0);
    // Impossible dates, such as a 29 February outside a leap year or a 13th month, give nullopt.
    EXPECT_EQ(SerialOfDate(2023, 2, 29), std::nullopt);
    EXPECT_EQ(SerialOfDate(2023, 13, 1), std::nullopt);

    // Times as fractions of a day: 18:00 is 18 / 24 = 0.75. Hours need two digits and must be
    // below 24, minutes below 60. Seconds are optional, but a colon or a dot must be followed by
    // digits.
    EXPECT_EQ(DayFractionOfTime("12:00:00"), 0.5);
    EXPECT_EQ(DayFractionOfTime("18:00"), 0.75);
    EXPECT_EQ(DayFractionOfTime("00:00:01"), 1 / 86400.0);
    EXPECT_EQ(DayFractionOfTime("06:00:00.5"), (6 * 3600 + 0.5) / 86400);
    for (const char* bad : {"24:00:00", "12:60", "1:00", "12:00:", "12:00:00.", "12:00:00x", ""})
        EXPECT_EQ(DayFractionOfTime(bad), std::nullopt) << bad;

    // A space separates date and time just as T does. The expected values show that a Z or an
    // offset is accepted but does not shift the time: +03:00 still gives 45000.75.
    EXPECT_EQ(SerialOfIsoDateTime("2023-03-15"), 45000.0);
    EXPECT_EQ(SerialOfIsoDateTime("2023-03-15T18:00:00"), 45000.75);
    EXPECT_EQ(SerialOfIsoDateTime("2023-03-15 18:00:00"), 45000.75);
    EXPECT_EQ(SerialOfIsoDateTime("2023-03-15T18:00:00Z"), 45000.75);
    EXPECT_EQ(SerialOfIsoDateTime("2023-03-15T18:00:00+03:00"), 45000.75);
    // An hour without minutes, an invalid day and other separators give nullopt.
    for (const char* bad : {"2023-02-30", "15.03.2023", "2023-03-15T", "2023-03-15T18", "2023/03/15", "yesterday"})
        EXPECT_EQ(SerialOfIsoDateTime(bad), std::nullopt) << bad;
}

TEST(XmlText, EscapesOfOfficeOpenXmlAreDecoded) {
    const struct {
        const char* In;
        const char* Out;
    } cases[] = {
        {"a_x000D_b", "a\rb"},        {"_x0041__x0042_", "AB"},
        {"_x005F_x000D_", "_x000D_"}, {"_xD83D__xDE00_", "\xF0\x9F\x98\x80"},
        {"_xD83D_", "\xEF\xBF\xBD"},  // half of a pair
        {"a_x0000_b", "ab"},          {"_x00zz_", "_x00zz_"},
        {"_x004", "_x004"},           {"_x0041", "_x0041"},
        {"plain_text", "plain_text"},
    };
    // _x0041_ decodes to A. _x005F_ escapes the underscore, so the _x000D_ after it stays literal.
    // A surrogate pair's two escapes join into one four-byte character, and a lone half becomes a
    // three-byte replacement. _x0000_ is dropped. Escapes with non-hex digits or no closing
    // underscore stay as written.
    for (const auto& c : cases) {
        std::string text = c.In;
        DecodeXmlCharacterEscapes(text);
        EXPECT_EQ(text, c.Out) << c.In;
    }
    // 46 two-byte letters are 92 bytes. ShortQuote keeps the first 80 bytes (40 letters) and adds
    // "...", while exactly 80 bytes come back whole, so the limit counts bytes.
    const std::string letters = "абвгдежзийклмнопрстуфхцчшщъыьэюяабвгдежзийклмн";  // 46 letters
    EXPECT_EQ(ShortQuote(letters), letters.substr(0, 80) + "...");
    EXPECT_EQ(ShortQuote(letters.substr(0, 80)), letters.substr(0, 80));
}

// The children of a large element come in slices, cut at a child's end tag
// found a megabyte on; what lies inside quoted values, comments and character
// data is no tag, and where the text of an end tag stands there, or no end tag
// comes soon enough, the tags are read one by one. Every layout must give
// every row once, in order, with its text.
TEST(XmlSlices, EveryChildComesOnceInOrderAcrossSlices) {
    struct TLayout {
        const char* Name;
        // Counted from the start of sheetData, so 1,050,000 puts the trap just past the first
        // megabyte, where a cut is looked for.
        std::size_t FirstTrapAt;  // bytes of rows before the trap row
        std::string Trap;         // a row r="{n}" (or text between rows) with something in the way
        bool SelfClosingRows = false;
    };
    // Gives every row 100 bytes of padding, so 2.5 MB of rows spans more than two megabyte slices.
    const std::string filler(100, 'x');
    const TLayout layouts[] = {
        {"plain", 0, ""},
        {"end tag in character data", 1'050'000,
         "<row r=\"{n}\"><c><is><t><![CDATA[</row><row r=\"x\">]]></t></is></c></row>"},
        {"end tag in a comment", 1'050'000, "<!-- </row> --><row r=\"{n}\"><c><v>1</v></c></row>"},
        {"end tag in a quoted value", 1'050'000, "<row r=\"{n}\" note=\"a>b\"><c><v>1</v></c></row>"},
        {"a child larger than a quick slice", 1'050'000,
         "<row r=\"{n}\"><c><is><t>" + std::string(9 << 20, 'y') + "</t></is></c></row>"},
        {"only self-closing children", 0, "", true},
    };
    for (const TLayout& layout : layouts) {
        SCOPED_TRACE(layout.Name);
        // Decoys: a sheetData inside a comment, an empty one under <before> ahead of the real one,
        // and a row r="0" inside <after>. Only the children of worksheet/sheetData may reach the
        // callback.
        std::string text = "<?xml version=\"1.0\"?>\n<!-- <sheetData> -->\n<worksheet><before><sheetData/></before>";
        text += "<sheetData>";
        int rows = 0;
        std::string trapText;
        // Each row takes the next number, as a normal row or a self-closing one carrying the
        // filler in an attribute.
        auto addRow = [&] {
            const std::string r = std::to_string(++rows);
            text += layout.SelfClosingRows ? "<row r=\"" + r + "\" n=\"" + filler + "\"/>"
                                           : "<row r=\"" + r + "\"><c><v>" + filler + "</v></c></row>\n";
        };
        const std::size_t start = text.size();
        // Keeps adding rows until they fill 2.5 MB, so slices are cut more than once.
        while (text.size() - start < 2'500'000) {
            // Inserts the trap once, as soon as the rows reach FirstTrapAt. It takes the next row
            // number so the numbering stays 1 to rows.
            if (!layout.Trap.empty() && trapText.empty() && text.size() - start >= layout.FirstTrapAt) {
                trapText = layout.Trap;
                trapText.replace(trapText.find("{n}"), 3, std::to_string(++rows));
                text += trapText;
            }
            addRow();
        }
        text += "</sheetData><after><row r=\"0\"></row></after></worksheet>\n";

        std::vector<int> seen;
        std::size_t cells = 0;
        // Records each row's number and whether it has a cell. The CDATA trap's text must arrive
        // whole, end tag and all, and the 9 MB text of the large child must arrive complete.
        ForEachChildElement(text, "sheet.xml", {{{"worksheet", "sheetData"}, [&](pugi::xml_node row) {
                                                     seen.push_back(row.attribute("r").as_int());
                                                     cells += !row.child("c").empty();
                                                     std::string storage;
                                                     const std::string_view t =
                                                         ElementText(row.child("c").child("is").child("t"), storage);
                                                     if (t.starts_with("</row>")) {
                                                         EXPECT_EQ(t, "</row><row r=\"x\">");
                                                     } else if (t.starts_with("y")) {
                                                         // 9 << 20 is 9,437,184 bytes of y.
                                                         EXPECT_EQ(t.size(), 9u << 20);
                                                     }
                                                 }}});
        // Every row once and in order: the decoy r="0" and the r="x" inside the character data are
        // never seen.
        ASSERT_EQ(seen.size(), static_cast<std::size_t>(rows));
        for (int i = 0; i < rows; ++i) ASSERT_EQ(seen[i], i + 1);
        // Self-closing rows have no c child, so none of them count.
        EXPECT_EQ(cells, layout.SelfClosingRows ? 0u : static_cast<std::size_t>(rows));
    }
}

// The expectation is that cellXfs under other is skipped and only the first top-level cellXfs is
// read, so "second" is absent. Text between children is ignored, and the x: prefixes are matched
// by local name.
TEST(XmlSlices, SeveralElementsInOnePassAndOnlyAtTheirPlace) {
    std::string text =
        "<x:styleSheet xmlns:x=\"urn:a\"><x:other><x:cellXfs><x:xf n=\"wrong\"/></x:cellXfs></x:other>"
        "<x:numFmts><x:numFmt n=\"1\"/></x:numFmts><x:cellXfs><x:xf n=\"2\"/>text<x:xf n=\"3\"/></x:cellXfs>"
        "<x:cellXfs><x:xf n=\"second\"/></x:cellXfs></x:styleSheet>";
    std::vector<std::string> formats, styles;
    ForEachChildElement(
        text, "styles.xml",
        {{{"styleSheet", "numFmts"}, [&](pugi::xml_node n) { formats.push_back(n.attribute("n").value()); }},
         {{"styleSheet", "cellXfs"}, [&](pugi::xml_node n) { styles.push_back(n.attribute("n").value()); }}});
    EXPECT_EQ(formats, std::vector<std::string>{"1"});
    EXPECT_EQ(styles, (std::vector<std::string>{"2", "3"}));
}

TEST(XmlSlices, TextThatIsNotWellFormedIsRefused) {
    const char* cases[] = {
        "",
        "   ",
        "<sst>",
        "<sst><si></sst></si>",
        "<sst></sst><sst/>",
        "text<sst/>",
        "<sst/>text",
        "<sst><!-- open",
        "<sst><![CDATA[x</sst>",
        "<!DOCTYPE sst [<!ENTITY a \"b\">]><sst/>",
        "<sst><si a=\"x></si></sst>",
        "<sst><si a=\"<\"/></sst>",
        "<sst><si></ si></sst>",
        "<sst><si><t a=b/></si></sst>",  // inside a slice: pugixml's own check
        "<sst><si><t></si></t></sst>",
    };
    // Empty text, bad nesting, text outside the root, unclosed comments or CDATA, entity
    // declarations and broken attributes must each be refused with the part's name and an XML
    // error.
    for (const char* c : cases) {
        std::string text = c;
        const std::string message = test::ErrorOf([&] {
            ForEachChildElement(text, "p.xml", {{{"sst"}, [](pugi::xml_node) {}}});
        });
        EXPECT_TRUE(message.starts_with("Часть \"p.xml\" книги испорчена: ошибка в разметке XML около байта "))
            << c << " -> " << message;
    }
    // A root other than the path's first name is refused as a part of the wrong kind.
    std::string chart = "<chartsheet/>";
    EXPECT_EQ(test::ErrorOf([&] {
                  ForEachChildElement(chart, "p.xml", {{{"worksheet"}, [](pugi::xml_node) {}}});
              }),
              "Часть \"p.xml\" книги не того вида: в ней нет элемента <worksheet>");
}

// Damaged markup: the tag scan and the slices between them give the children
// or refuse the part, whatever the damage; never a crash or a hang.
TEST(XmlSlices, DamagedMarkupGivesChildrenOrTheError) {
    // A small sheet with prefixes, a comment, CDATA and a self-closing row, so the damage lands
    // among many kinds of markup.
    const std::string original =
        "<?xml version=\"1.0\"?><x:worksheet xmlns:x=\"urn:a\"><x:sheetData><x:row r=\"1\"><x:c r=\"A1\" "
        "t=\"s\"><x:v>0</x:v></x:c><x:c r=\"B1\"><x:v>1.5</x:v></x:c></x:row><!-- note --><x:row r=\"2\"><x:c "
        "t=\"inlineStr\"><x:is><x:t><![CDATA[a<b]]></x:t></x:is></x:c></x:row><x:row r=\"3\"/></x:sheetData>"
        "<x:mergeCells count=\"1\"><x:mergeCell ref=\"A1:B1\"/></x:mergeCells></x:worksheet>";
    // Damage uses only markup characters, which are more likely to confuse a tag scan than random
    // bytes are.
    const std::string markup = "<>/\"'!?[]-&;:= x";
    // A fixed seed keeps the 3000 damaged texts the same on every run.
    std::mt19937 random(48);
    int refused = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string text = original;
        for (int n = 1 + static_cast<int>(random() % 4); n > 0; --n)
            text[random() % text.size()] = markup[random() % markup.size()];
        // In about one case of six the text is also cut short, possibly to nothing.
        if (random() % 6 == 0) text.resize(random() % text.size());
        try {
            // Walks each row's children, so damaged slices are parsed through and not just cut.
            ForEachChildElement(text, "sheet.xml", {{{"worksheet", "sheetData"}, [](pugi::xml_node row) {
                                                         for (pugi::xml_node c : row.children()) (void)c.name();
                                                     }}});
        } catch (const ECorvelError& e) {
            ++refused;
            // Any refusal must name the part; another exception type fails the test.
            ASSERT_TRUE(std::string_view(e.what()).starts_with("Часть \"sheet.xml\" книги")) << e.what();
        }
    }
    // Over a third of the 3000 must be refused, so the damage does hit the checks.
    EXPECT_GT(refused, 1000);
}

TEST(XmlSlices, Utf16TextIsReadAndBrokenUtf16Refused) {
    std::u16string xml = u"<sst><si><t>Лото 😀</t></si></sst>";
    // Starts with the little-endian byte order mark, then writes every UTF-16 unit low byte first;
    // the emoji is written as its two surrogate units.
    std::string text = "\xFF\xFE";
    for (char16_t unit : xml) {
        text += static_cast<char>(unit & 0xFF);
        text += static_cast<char>(unit >> 8);
    }
    std::vector<std::string> strings;
    // RichText must give the UTF-8 text, emoji included.
    ForEachChildElement(text, "p.xml", {{{"sst"}, [&](pugi::xml_node si) { strings.push_back(RichText(si)); }}});
    EXPECT_EQ(strings, std::vector<std::string>{"Лото 😀"});

    // Two bytes of mark and three bytes after it: an odd count cannot be whole UTF-16 units, so
    // the part is refused.
    std::string odd("\xFF\xFE<\0s", 5);
    EXPECT_EQ(test::ErrorOf([&] {
                  ForEachChildElement(odd, "p.xml", {{{"sst"}, [](pugi::xml_node) {}}});
              }),
              "Часть \"p.xml\" книги записана в кодировке UTF-16 с ошибкой");
}

}  // namespace
}  // namespace corvel::office
