/*
 * Builds, as whole strings, the XML parts of an .xlsx package that surround the worksheets and the
 * style sheet. PackageParts makes one pass over the sheet names and appends four things for each:
 * an entry in the workbook, a relationship, a content-type override and a title in the document
 * properties. Because of that pass, sheet i always gets sheetId i, rId i and
 * worksheets/sheet{i}.xml. WorksheetHead gives the start of a worksheet with a dimension element
 * padded to a fixed length, so the range can be written again in place later without moving the
 * bytes after it.
 */
#include "office/WorkbookParts.h"

#include <algorithm>

#include "office/SheetXml.h"

namespace corvel::office::xml {
namespace {

// Every part made here begins with this declaration, concatenated in front of its root element.
constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kOffice = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kPackage = "http://schemas.openxmlformats.org/package/2006/relationships";
// The prefix shared by the content types; Override appends the rest, e.g.
// "officedocument.spreadsheetml.styles+xml".
constexpr std::string_view kTypes = "application/vnd.openxmlformats-";

// The letters of a column (0-based): A .. Z, AA .. XFD.
std::string ColumnLetters(std::uint32_t column) {
    std::string letters;
    // Base 26 without a zero digit: n is the 1-based column, (n - 1) % 26 picks the last letter
    // and (n - 1) / 26 drops it. Column 27 gives n = 28, letter 'B', then n = 1, letter 'A', so
    // "AB"; column 16383 gives "XFD".
    for (std::uint32_t n = column + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

// The id is "rId" and the number; type and target are written as given, and the callers here pass
// only fixed texts or numbered part names.
std::string Relationship(int id, std::string_view type, std::string_view target) {
    return "<Relationship Id=\"rId" + std::to_string(id) + "\" Type=\"" + std::string(type) + "\" Target=\"" +
           std::string(target) + "\"/>";
}

// The content type is kTypes followed by the given type.
std::string Override(std::string_view part, std::string_view type) {
    return "<Override PartName=\"" + std::string(part) + "\" ContentType=\"" + std::string(kTypes) + std::string(type) +
           "\"/>";
}

}  // namespace

std::vector<TPackagePart> PackageParts(const std::vector<std::string>& sheetNames, std::string_view now) {
    // These are std::string so the `+` chains below start from a string rather than a string_view.
    const std::string declaration(kDeclaration), office(kOffice), package(kPackage);
    std::string book = declaration + "<workbook xmlns=\"" + std::string(kMain) + "\" xmlns:r=\"" + office +
                       "\"><bookViews><workbookView xWindow=\"240\" yWindow=\"15\" windowWidth=\"16095\" "
                       "windowHeight=\"9660\"/></bookViews><sheets>";
    std::string relations = declaration + "<Relationships xmlns=\"" + package + "\">";
    // Defaults cover every .rels and .xml part; the four fixed parts get overrides here, and each
    // worksheet gets its own override in the loop.
    std::string types = declaration +
                        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                        "<Default Extension=\"rels\" ContentType=\"" +
                        std::string(kTypes) +
                        "package.relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/>" +
                        Override("/xl/workbook.xml", "officedocument.spreadsheetml.sheet.main+xml") +
                        Override("/xl/styles.xml", "officedocument.spreadsheetml.styles+xml") +
                        Override("/docProps/core.xml", "package.core-properties+xml") +
                        Override("/docProps/app.xml", "officedocument.extended-properties+xml");
    std::string titles;
    const int sheets = static_cast<int>(sheetNames.size());
    // One pass keeps the four lists in step: the second name gives sheetId "2", r:id "rId2", the
    // part xl/worksheets/sheet2.xml and the second title.
    for (int i = 1; i <= sheets; ++i) {
        // The name is escaped once and used both as the sheet's name attribute and as its title in
        // app.xml.
        const std::string n = std::to_string(i), name = Escaped(sheetNames[static_cast<std::size_t>(i - 1)]);
        book += "<sheet name=\"" + name + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        relations += Relationship(i, office + "/worksheet", "worksheets/sheet" + n + ".xml");
        types += Override("/xl/worksheets/sheet" + n + ".xml", "officedocument.spreadsheetml.worksheet+xml");
        titles += "<vt:lpstr>" + name + "</vt:lpstr>";
    }
    book += "</sheets></workbook>";
    // The styles relationship takes the first id after the sheets (rId4 with three sheets), so it
    // never collides with a sheet's rId.
    relations += Relationship(sheets + 1, office + "/styles", "styles.xml") + "</Relationships>";
    types += "</Types>";

    // The same time is written as both the created and the modified time.
    const std::string time(now);
    // The count appears twice in app.xml: as the number of worksheets, and as the size of the
    // titles vector, which must match the titles appended in the loop.
    const std::string count = std::to_string(sheets);
    return {
        {"xl/workbook.xml", book},
        {"xl/_rels/workbook.xml.rels", relations},
        {"[Content_Types].xml", types},
        {"_rels/.rels", declaration + "<Relationships xmlns=\"" + package + "\">" +
                            Relationship(1, office + "/officeDocument", "xl/workbook.xml") +
                            Relationship(2, package + "/metadata/core-properties", "docProps/core.xml") +
                            Relationship(3, office + "/extended-properties", "docProps/app.xml") + "</Relationships>"},
        {"docProps/core.xml",
         declaration +
             "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
             "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
             "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><dcterms:created xsi:type=\"dcterms:W3CDTF\">" +
             time + "</dcterms:created><dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + time +
             "</dcterms:modified></cp:coreProperties>"},
        {"docProps/app.xml",
         declaration +
             "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
             "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\"><HeadingPairs>"
             "<vt:vector size=\"2\" baseType=\"variant\"><vt:variant><vt:lpstr>Worksheets</vt:lpstr></vt:variant>"
             "<vt:variant><vt:i4>" +
             count + "</vt:i4></vt:variant></vt:vector></HeadingPairs><TitlesOfParts><vt:vector size=\"" + count +
             "\" baseType=\"lpstr\">" + titles + "</vt:vector></TitlesOfParts></Properties>"},
    };
}

std::string WorksheetHead(std::uint32_t lastColumn, std::uint32_t lastRow) {
    // Blanks after the element keep the length of the largest range.
    const std::size_t longest = std::string_view("<dimension ref=\"A1:XFD1048576\"/>").size();
    // The row is 0-based, so lastRow + 1: lastColumn 2 and lastRow 9 give "<dimension
    // ref=\"A1:C10\"/>".
    std::string range = "<dimension ref=\"A1:" + ColumnLetters(lastColumn) + std::to_string(lastRow + 1) + "\"/>";
    // Blanks pad the element to the length of A1:XFD1048576, so every head is the same length and
    // the final range fits over the placeholder; std::max leaves a longer text as it is instead of
    // cutting it.
    range.resize(std::max(longest, range.size()), ' ');
    return std::string(kDeclaration) + "<worksheet xmlns=\"" + std::string(kMain) + "\" xmlns:r=\"" +
           std::string(kOffice) + "\">" + range;
}

}  // namespace corvel::office::xml
