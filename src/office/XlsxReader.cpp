/*
 * Reads the first worksheet of a .xlsx book held in memory. ReadXlsxSheet follows the package's
 * root relationships to the workbook part and reads that part's relationships. It reads the
 * workbook tree for the 1904 flag and for the first sheet that leads to a worksheet, and then
 * loads the date styles and the shared strings. The sheet part is then walked one child of
 * sheetData at a time. TWorksheetReader::OnRow places each cell by its address, or just after the
 * cell before it, and turns it into a TCell using the strings, styles and date system gathered
 * earlier. A TSheetBuilder collects the cells under the read limits.
 */
#include "office/XlsxReader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/Format.h"
#include "model/TextUtil.h"
#include "office/CellValues.h"
#include "office/XmlParts.h"
#include "office/ZipArchive.h"

namespace corvel::office {

namespace {

// The parts read as one tree (relationships, the workbook) are small in any
// real book; the cap keeps a hostile one from building a tree of gigabytes.
constexpr std::uint64_t kMaxTreePartBytes = 32 << 20;

struct TRelationship {
    // Relationships with TargetMode="External" are marked, and never count as a part of the
    // package.
    std::string Type;
    std::string Target;
    bool External = false;
};

// The relationships of a part, in their order, and by their identifiers.
struct TRelationships {
    // List keeps document order for FirstOfKind; ById gives an Id's index in List.
    std::vector<TRelationship> List;
    std::unordered_map<std::string, std::size_t> ById;

    // nullptr for an Id not in the part.
    const TRelationship* Find(const std::string& id) const {
        const auto it = ById.find(id);
        return it == ById.end() ? nullptr : &List[it->second];
    }
    const TRelationship* FirstOfKind(std::string_view kind) const;
};

// Whether the relationship leads to a part of the package of that kind: its
// type ends with "/" and the kind ("worksheet", "styles"; the same in the
// transitional and the strict namespaces).
bool IsOfKind(const TRelationship& r, std::string_view kind) {
    // A "/" must stand just before the kind: kind "sheet" does not match ".../worksheet", because
    // the character before it is 'k'. The length test keeps that index in range.
    return !r.External && r.Type.size() > kind.size() && r.Type.ends_with(kind) &&
           r.Type[r.Type.size() - kind.size() - 1] == '/';
}

const TRelationship* TRelationships::FirstOfKind(std::string_view kind) const {
    for (const TRelationship& r : List)
        if (IsOfKind(r, kind)) return &r;
    return nullptr;
}

// "xl/" for "xl/workbook.xml".
std::string FolderOf(std::string_view part) {
    // The slash is kept, so folder and name can be joined directly; a name without one lies at the
    // root, folder "".
    const std::size_t slash = part.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

// "xl/_rels/workbook.xml.rels" for "xl/workbook.xml".
std::string RelationshipsPartOf(std::string_view part) {
    const std::string folder = FolderOf(part);
    // The folder's length cuts the name out of the part: "xl/" leaves "workbook.xml".
    return folder + "_rels/" + std::string(part.substr(folder.size())) + ".rels";
}

// The part a relationship's target names: relative to the source's folder, or
// from the package's root when it starts with "/"; "." and ".." are resolved.
std::string ResolveTarget(std::string_view sourceFolder, std::string_view target) {
    // From source "xl/", the target "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml",
    // "/xl/a.xml" gives "xl/a.xml", and "../a.xml" gives "a.xml".
    const std::string joined =
        target.starts_with('/') ? std::string(target.substr(1)) : std::string(sourceFolder) + std::string(target);
    std::vector<std::string_view> segments;
    for (std::string_view segment : SplitAny(joined, "/", true)) {
        if (segment == ".") continue;
        if (segment == "..") {
            // A ".." at the root is dropped, so the result never holds a ".." segment.
            if (!segments.empty()) segments.pop_back();
            continue;
        }
        segments.push_back(segment);
    }
    std::string part;
    for (std::string_view segment : segments) {
        if (!part.empty()) part += '/';
        part += segment;
    }
    return part;
}

TRelationships ReadRelationships(TZipArchive& zip, const std::string& part) {
    // Capped, because the whole part is parsed into one tree.
    std::string text = zip.Read(part, kMaxTreePartBytes);
    pugi::xml_document document;
    const pugi::xml_node root = ParseWholePart(document, text, part, "Relationships");
    TRelationships relationships;
    for (pugi::xml_node r : root.children()) {
        if (!IsElement(r, "Relationship")) continue;
        // emplace keeps the first of any duplicate Ids; a later duplicate is still listed, but it
        // cannot be found by Id.
        relationships.ById.emplace(r.attribute("Id").value(), relationships.List.size());
        relationships.List.push_back({r.attribute("Type").value(), r.attribute("Target").value(),
                                      std::string_view(r.attribute("TargetMode").value()) == "External"});
    }
    return relationships;
}

// The part named by the first relationship of that kind, or the usual name
// when there is none; empty when the book has no such part.
std::string OptionalPart(const TZipArchive& zip, const TRelationships& relationships, std::string_view kind,
                         const std::string& workbookFolder, const std::string& usualName) {
    // A relationship to a part not in the archive gives empty, as does a missing usual name.
    const TRelationship* r = relationships.FirstOfKind(kind);
    const std::string part = r ? ResolveTarget(workbookFolder, r->Target) : usualName;
    return zip.Has(part) ? part : std::string();
}

// For each cell style (the index a cell's "s" gives), whether it shows a date.
std::vector<bool> ReadDateStyles(TZipArchive& zip, const std::string& part) {
    std::string text = zip.Read(part);
    std::unordered_map<unsigned, bool> customIsDate;
    std::vector<unsigned> styleFormats;
    ForEachChildElement(text, part,
                        {{{"styleSheet", "numFmts"},
                          [&](pugi::xml_node n) {
                              // A later numFmt with the same id replaces an earlier one.
                              if (IsElement(n, "numFmt"))
                                  customIsDate[n.attribute("numFmtId").as_uint()] =
                                      IsDateFormatCode(n.attribute("formatCode").value());
                          }},
                         {{"styleSheet", "cellXfs"}, [&](pugi::xml_node n) {
                              // The n-th xf of cellXfs is cell style n; its numFmtId decides.
                              if (IsElement(n, "xf")) styleFormats.push_back(n.attribute("numFmtId").as_uint());
                          }}});
    std::vector<bool> isDate;
    isDate.reserve(styleFormats.size());
    for (unsigned id : styleFormats) {
        // A format the book defines itself counts by its code, even under a built-in number.
        const auto custom = customIsDate.find(id);
        // An xf with numFmtId 14 is a date unless the book defines 14 itself with a code that is
        // no date.
        isDate.push_back(custom != customIsDate.end() ? custom->second : IsBuiltInDateFormat(id));
    }
    return isDate;
}

std::vector<std::string> ReadSharedStrings(TZipArchive& zip, const std::string& part, const TReadLimits& limits) {
    std::string text = zip.Read(part);
    std::vector<std::string> strings;
    ForEachChildElement(
        text, part, {{{"sst"}, [&](pugi::xml_node si) {
                          if (!IsElement(si, "si")) return;
                          // Checked before appending, so at most MaxSharedStrings are kept.
                          if (strings.size() >= limits.MaxSharedStrings)
                              throw ECorvelError(Format(texts::kOfficeTooManySharedStrings, {limits.MaxSharedStrings}));
                          strings.push_back(RichText(si));
                      }}});
    return strings;
}

std::optional<double> ParseNumber(std::string_view text) {
    // Most numbers of a sheet are whole and short: read those digit by digit,
    // which is exact below 2^53 (15 digits are below it).
    if (!text.empty() && text.size() <= 15) {
        const bool negative = text[0] == '-';
        std::int64_t whole = 0;
        std::size_t i = negative ? 1 : 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) whole = whole * 10 + (text[i] - '0');
        // Returns only when every character is a digit after an optional minus and at least one
        // digit was read. At most 15 digits stay below 2^53, so "9500" is exact; "-" alone or
        // "1.5" fall through to from_chars.
        if (i == text.size() && i > (negative ? 1u : 0u)) return static_cast<double>(negative ? -whole : whole);
    }
    // from_chars takes a leading minus but not a plus, so the plus is dropped. The whole text must
    // then be read and the value finite: "1e400" is out of range and "inf" is refused by isfinite.
    if (text.starts_with('+')) text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Turns the rows of sheetData into the sheet's cells.
class TWorksheetReader {
  public:
    // Holds references to data that ReadXlsxSheet owns and that outlives the reader.
    TWorksheetReader(const std::vector<std::string>& sharedStrings, const std::vector<bool>& dateStyles, bool date1904,
                     TSheetBuilder& builder)
        : sharedStrings_(sharedStrings), dateStyles_(dateStyles), date1904_(date1904), builder_(builder) {}

    // Skips children of sheetData that are not rows.
    void OnRow(pugi::xml_node row) {
        if (!IsElement(row, "row")) return;
        std::uint32_t rowIndex;
        if (const pugi::xml_attribute r = row.attribute("r")) {
            // r is 1-based. It is parsed as 64-bit, and a value past the largest sheet, or too
            // long for 64 bits, is reported as too many rows before the form is judged. 0, a sign
            // or trailing text is a bad row number.
            const std::string_view text = Trim(r.value());
            std::uint64_t number = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
            if (error == std::errc::result_out_of_range || (error == std::errc() && number > kMaxSheetRows))
                throw ECorvelError(Format(texts::kOfficeTooManyRows, {kMaxSheetRows}));
            if (error != std::errc() || end != text.data() + text.size() || number == 0)
                throw ECorvelError(Format(texts::kOfficeBadRowNumber, {ShortQuote(r.value())}));
            rowIndex = static_cast<std::uint32_t>(number - 1);
        } else {
            // A row without a number follows the one before it.
            if (lastRow_ + 1 >= kMaxSheetRows) throw ECorvelError(Format(texts::kOfficeTooManyRows, {kMaxSheetRows}));
            // lastRow_ starts at -1, so a first row without a number is row 1 of the sheet.
            rowIndex = static_cast<std::uint32_t>(lastRow_ + 1);
        }
        std::size_t cells = 0;
        // The c elements are counted first so the builder can reserve the row once.
        for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) cells += IsElement(c, "c");
        builder_.ReserveRow(rowIndex, cells);
        // Starts at -1 so a first cell without an address goes to column A.
        std::int64_t lastColumn = -1;
        for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
            if (!IsElement(c, "c")) continue;
            // The attributes of a cell in one pass: its address, type and style.
            pugi::xml_attribute r, t, style;
            for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute()) {
                const char* name = a.name();
                // Only one-letter names are compared, so attributes such as "cm" or "vm" are
                // skipped.
                if (name[0] != '\0' && name[1] == '\0') {
                    if (name[0] == 'r')
                        r = a;
                    else if (name[0] == 't')
                        t = a;
                    else if (name[0] == 's')
                        style = a;
                }
            }
            std::uint32_t column;
            if (r) {
                const TCellAddress address = ParseCellAddress(r.value());
                switch (address.Status) {
                    case TCellAddress::EStatus::Ok:
                        break;
                    case TCellAddress::EStatus::RowTooFar:
                        throw ECorvelError(Format(texts::kOfficeTooManyRows, {kMaxSheetRows}));
                    case TCellAddress::EStatus::ColumnTooFar:
                        throw ECorvelError(Format(texts::kOfficeTooManyColumns, {kMaxSheetColumns}));
                    default:
                        throw ECorvelError(Format(texts::kOfficeBadCellReference, {ShortQuote(r.value())}));
                }
                // The address is the cell's place, whatever row holds it.
                rowIndex = address.Row;
                column = address.Column;
            } else {
                // A cell without an address follows the one before it in its row.
                if (lastColumn + 1 >= kMaxSheetColumns)
                    throw ECorvelError(Format(texts::kOfficeTooManyColumns, {kMaxSheetColumns}));
                column = static_cast<std::uint32_t>(lastColumn + 1);
            }
            lastColumn = column;
            // as_uint gives 0 when there is no "s" attribute, the plain style.
            builder_.Set(rowIndex, column, CellOf(c, t.value(), style.as_uint(), rowIndex, column));
        }
        lastRow_ = rowIndex;
    }

  private:
    TCell CellOf(pugi::xml_node c, std::string_view type, unsigned style, std::uint32_t row,
                 std::uint32_t column) const {
        pugi::xml_node v, inlineString;
        // If v or is repeats, the last one found is used.
        for (pugi::xml_node child = c.first_child(); child; child = child.next_sibling()) {
            if (IsElement(child, "v"))
                v = child;
            else if (IsElement(child, "is"))
                inlineString = child;
        }
        TCell cell;
        // For an inline string only the is element counts; without one the cell is Empty.
        if (type == "inlineStr") {
            if (inlineString) {
                cell.Kind = TCell::EKind::Text;
                cell.Text = RichText(inlineString);
            }
            return cell;
        }
        if (!v) return cell;  // a formatted blank, or a formula without a stored value
        std::string storage;
        const std::string_view value = ElementText(v, storage);
        const std::string_view trimmed = Trim(value);
        auto address = [&] { return CellAddressText(row, column); };
        // No type or "n" means a number; a value of blanks leaves the cell Empty.
        if (type.empty() || type == "n") {
            if (trimmed.empty()) return cell;
            const auto number = ParseNumber(trimmed);
            if (!number) throw ECorvelError(Format(texts::kOfficeBadNumber, {address(), ShortQuote(value)}));
            if (style < dateStyles_.size() && dateStyles_[style]) {
                // A 1904 book's serial is shifted by k1904SerialOffset, so the same day gives the
                // same serial as in a 1900 book.
                const double serial = date1904_ ? *number + k1904SerialOffset : *number;
                // A serial with no day text falls through and stays a Number.
                if (auto text = DateTextOfSerial(serial)) {
                    cell.Kind = TCell::EKind::Date;
                    cell.Number = serial;
                    cell.Text = std::move(*text);
                    return cell;
                }
            }
            cell.Kind = TCell::EKind::Number;
            cell.Number = *number;
            cell.Text = NumberText(*number);
        } else if (type == "s") {
            // The index must be a whole unsigned number below the count of shared strings; the
            // error reports that count. A book with no shared strings part makes every "s" cell
            // fail here.
            std::size_t index = 0;
            const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), index);
            if (error != std::errc() || end != trimmed.data() + trimmed.size() || index >= sharedStrings_.size())
                throw ECorvelError(
                    Format(texts::kOfficeBadSharedString, {address(), ShortQuote(value), sharedStrings_.size()}));
            cell.Kind = TCell::EKind::Text;
            cell.Text = sharedStrings_[index];
        } else if (type == "str") {
            cell.Kind = TCell::EKind::Text;
            // The untrimmed value is kept as the text, and DecodeXmlCharacterEscapes then works on
            // it in place.
            cell.Text = value;
            DecodeXmlCharacterEscapes(cell.Text);
        } else if (type == "b") {
            // Only these four spellings are taken, after trimming.
            if (trimmed == "1" || trimmed == "true") {
                cell.Number = 1;
                cell.Text = "TRUE";
            } else if (trimmed == "0" || trimmed == "false") {
                cell.Number = 0;
                cell.Text = "FALSE";
            } else {
                throw ECorvelError(Format(texts::kOfficeBadBoolean, {address(), ShortQuote(value)}));
            }
            cell.Kind = TCell::EKind::Boolean;
        } else if (type == "e") {
            cell.Kind = TCell::EKind::Error;
            // The error code is kept trimmed, as written, e.g. "#N/A".
            cell.Text = trimmed;
        } else if (type == "d") {
            const auto serial = SerialOfIsoDateTime(trimmed);
            if (!serial) throw ECorvelError(Format(texts::kOfficeBadDate, {address(), ShortQuote(value)}));
            auto text = DateTextOfSerial(*serial);
            // An ISO date whose serial has no day text stays a Number, with that serial's text.
            cell.Kind = text ? TCell::EKind::Date : TCell::EKind::Number;
            cell.Number = *serial;
            cell.Text = text ? std::move(*text) : NumberText(*serial);
        } else {
            throw ECorvelError(Format(texts::kOfficeUnknownCellType, {address(), ShortQuote(type)}));
        }
        return cell;
    }

    const std::vector<std::string>& sharedStrings_;
    const std::vector<bool>& dateStyles_;
    const bool date1904_;
    TSheetBuilder& builder_;
    // -1 before any row, so an unnumbered first row gets index 0.
    std::int64_t lastRow_ = -1;
};

}  // namespace

TSheet ReadXlsxSheet(std::string_view bytes, const TReadLimits& limits) {
    TZipArchive zip(bytes, limits);

    // The usual name, used when the package has no root relationships or no officeDocument
    // relationship.
    std::string workbookPart = "xl/workbook.xml";
    if (zip.Has("_rels/.rels")) {
        const TRelationships package = ReadRelationships(zip, "_rels/.rels");
        // The root relationships resolve from the package root, folder "".
        if (const TRelationship* r = package.FirstOfKind("officeDocument")) workbookPart = ResolveTarget("", r->Target);
    }
    if (!zip.Has(workbookPart)) throw ECorvelError(Format(texts::kOfficeMissingPart, {workbookPart}));
    const std::string workbookFolder = FolderOf(workbookPart);
    // For "xl/workbook.xml" this is "xl/_rels/workbook.xml.rels"; it is required, since sheets are
    // found only through it.
    const std::string relationshipsPart = RelationshipsPartOf(workbookPart);
    if (!zip.Has(relationshipsPart)) throw ECorvelError(Format(texts::kOfficeMissingPart, {relationshipsPart}));
    const TRelationships relationships = ReadRelationships(zip, relationshipsPart);

    bool date1904 = false;
    std::string sheetName, sheetPart;
    {
        // Scoped, so the workbook's text and tree are freed before the sheet is read.
        std::string text = zip.Read(workbookPart, kMaxTreePartBytes);
        pugi::xml_document document;
        const pugi::xml_node workbook = ParseWholePart(document, text, workbookPart, "workbook");
        if (const pugi::xml_node properties = ChildElement(workbook, "workbookPr")) {
            const std::string_view value = Trim(properties.attribute("date1904").value());
            // Only "1" or "true", trimmed, select the 1904 system.
            date1904 = value == "1" || value == "true";
        }
        // The first sheet in the book's order that is a worksheet (a chart
        // sheet or a dialog sheet has no cells to read).
        for (pugi::xml_node sheet : ChildElement(workbook, "sheets").children()) {
            if (!IsElement(sheet, "sheet")) continue;
            // The sheet's relationship id is looked up by its local name "id", whatever its
            // prefix; a sheet whose id is unknown, or does not lead to a worksheet, is passed
            // over.
            const TRelationship* r = relationships.Find(AttributeByLocalName(sheet, "id").value());
            if (!r || !IsOfKind(*r, "worksheet")) continue;
            sheetName = sheet.attribute("name").value();
            sheetPart = ResolveTarget(workbookFolder, r->Target);
            break;
        }
    }
    if (sheetPart.empty()) throw ECorvelError(texts::kOfficeNoWorksheet);
    if (!zip.Has(sheetPart)) throw ECorvelError(Format(texts::kOfficeMissingPart, {sheetPart}));

    std::vector<bool> dateStyles;
    // Without a style sheet dateStyles stays empty, and no number becomes a Date.
    if (const std::string part =
            OptionalPart(zip, relationships, "styles", workbookFolder, workbookFolder + "styles.xml");
        !part.empty())
        dateStyles = ReadDateStyles(zip, part);
    std::vector<std::string> sharedStrings;
    if (const std::string part =
            OptionalPart(zip, relationships, "sharedStrings", workbookFolder, workbookFolder + "sharedStrings.xml");
        !part.empty())
        sharedStrings = ReadSharedStrings(zip, part, limits);

    TSheetBuilder builder(limits);
    builder.Sheet().Name = sheetName;
    TWorksheetReader reader(sharedStrings, dateStyles, date1904, builder);
    // The sheet part is read last, once the strings and styles its cells refer to are in place.
    std::string text = zip.Read(sheetPart);
    ForEachChildElement(text, sheetPart,
                        {{{"worksheet", "sheetData"}, [&](pugi::xml_node row) { reader.OnRow(row); }}});
    return builder.Take();
}

}  // namespace corvel::office
