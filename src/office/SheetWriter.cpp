/*
 * Streams a list of rows into an .xlsx workbook built in a temporary file beside the target. The
 * constructor registers one cell style per column and opens the first sheet. AddRow turns each row
 * straight into sheet XML inside a reusable chunk, which goes to the zip writer whenever it fills,
 * and opens a new sheet once a sheet's rows run out. Commit closes the last sheet, adds the style
 * sheet and package parts, renames the file over the target and syncs the folder. The calls must
 * come in that order (constructor, any number of AddRow, one Commit); if Commit never succeeds,
 * the destructor removes the temporary file.
 */
#include "office/SheetWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <system_error>
#include <unordered_map>

#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/FileIo.h"
#include "model/Format.h"
#include "model/TextUtil.h"
#include "office/SheetXml.h"
#include "office/WorkbookParts.h"

namespace corvel::office {
namespace {

// The columns of a sheet.
constexpr std::uint32_t kSheetColumns = 16'384;

// The sheet's XML is handed to the zip writer in pieces of about this size.
constexpr std::size_t kChunkBytes = 1 << 20;

// The bytes of the first `count` UTF-8 characters.
std::size_t Utf8Prefix(std::string_view s, std::size_t count) {
    // Each pass of the outer loop steps over one lead byte and then over its continuation bytes
    // (10xxxxxx). For "é" (C3 A9) with count 1 the result is 2. If s has fewer than count
    // characters, the result is s.size().
    std::size_t i = 0;
    for (std::size_t chars = 0; i < s.size() && chars < count; ++chars) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

// An opening tag, kept in a block of fixed size so that it is copied with one
// move of a known size; the bytes after the tag are overwritten by what
// follows it.
struct TTag {
    // Size is capped at kBlock, so a longer tag would be cut. The style numbers used here keep
    // every tag well under 64 bytes.
    static constexpr std::size_t kBlock = 64;
    char Bytes[kBlock] = {};
    std::size_t Size = 0;
    explicit TTag(std::string_view s) : Size(std::min(s.size(), kBlock)) { std::memcpy(Bytes, s.data(), Size); }
    std::string_view View() const { return {Bytes, Size}; }
};

// Needs TTag::kBlock bytes of room.
char* Put(char* out, const TTag& tag) {
    // The whole 64-byte block is copied, but the returned pointer only advances past the tag. The
    // leftover bytes are overwritten by whatever is written next, or fall past the end that Done
    // records.
    std::memcpy(out, tag.Bytes, TTag::kBlock);
    return out + tag.Size;
}

// The opening tags of a cell of one style, by what the cell holds.
struct TCellTags {
    // Number opens a <v> value, Text and Spaced open an inline string (Spaced keeps leading and
    // trailing blanks), and Blank is a self-closing cell that still carries the style, so its
    // border shows.
    TTag Number, Text, Spaced, Blank;
    explicit TCellTags(unsigned style)
        : Number(Opening(style) + "><v>"),
          Text(Opening(style) + " t=\"inlineStr\"><is><t>"),
          Spaced(Opening(style) + " t=\"inlineStr\"><is><t xml:space=\"preserve\">"),
          Blank(Opening(style) + "/>") {}
    static std::string Opening(unsigned style) { return "<c s=\"" + std::to_string(style) + "\""; }
};
// The most bytes a cell takes besides its text: the block of its opening tag
// and the closing tags.
constexpr std::size_t kMostTagBytes = TTag::kBlock + 32;

// Formats the current time in UTC as YYYY-MM-DDTHH:MM:SSZ, using gmtime_r so no shared static tm
// is touched. Commit passes it to the package parts.
std::string UtcNow() {
    const std::time_t t = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&t, &utc);
    return Format("%.4d-%.2d-%.2dT%.2d:%.2d:%.2dZ",
                  {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec});
}

// The counter is combined with the process id, so two writers in one process, or in two processes,
// never pick the same temporary name for one target.
std::atomic<unsigned> temporaryCounter{0};

}  // namespace

// Characters are dropped or replaced first, then the result is cut to 31 characters, and only then
// trimmed. So "  a/b " becomes "a-b", and a name made only of removed characters or blanks falls
// back to the default name.
std::string CleanSheetName(std::string_view name) {
    std::string out;
    for (char c : name) {
        switch (c) {
            case '"':
            case '\'':
            case '*':
            case '?':
            case ':':
                break;
            case '/':
            case '\\':
                out += '-';
                break;
            case '[':
                out += '(';
                break;
            case ']':
                out += ')';
                break;
            default:
                out += c;
        }
    }
    out.resize(Utf8Prefix(out, 31));
    std::string trimmed(Trim(out));
    return trimmed.empty() ? texts::kSheetDefaultName.Str() : trimmed;
}

// The 3 counts the title row, the empty row after the title block and the caption row itself. With
// no header, notes given and no date line, the result is 0 + 1 + 3 = 4: title in row 1, notes in
// row 2, empty row 3, captions in row 4. StartSheet places the rows to match, using the same Trim
// test on the notes.
int CaptionRow(const TSheetLayout& layout) {
    const int header = layout.Header.empty() ? 0 : 2;
    const int lines = (Trim(layout.Notes).empty() ? 0 : 1) + (layout.DateLine.empty() ? 0 : 1);
    return header + lines + 3;
}

// All the mutable state of one workbook. Columns and ColumnStyles are filled together in the
// constructor, so index c means the same column in both. Views is kept only to reuse its
// allocation across AddRow calls.
struct TSheetWriter::TState {
    TState(const std::filesystem::path& file, TZipOptions options) : Zip(file, options) {}

    TZipWriter Zip;
    xml::TStyleSheet Styles;
    std::vector<TCellTags> Columns;  // the data cells of each column
    std::vector<xml::TCellStyle> ColumnStyles;
    std::unordered_map<std::uint64_t, TCellTags> Filled;  // by column and colour
    std::vector<std::string> SheetNames;
    std::uint32_t NextRow = 0;  // 0-based row of the next data row on the sheet
    std::vector<std::string_view> Views;

    // The sheet's XML not yet handed over: Chunk[0, Used).
    std::string Chunk;
    std::size_t Used = 0;

    // Room for `bytes` more bytes of the sheet, handing the chunk over when
    // it is full.
    char* Reserve(std::size_t bytes) {
        // When the chunk is empty, a request larger than the chunk simply grows it, because there
        // is nothing to hand over. After a hand-over Used is 0 and the chunk is at least `bytes`
        // long again, so the returned pointer always has `bytes` of room. That pointer stays valid
        // only until the next Reserve.
        if (Used + bytes > Chunk.size() && Used > 0) HandOver();
        if (Chunk.size() < std::max(bytes, kChunkBytes)) Chunk.resize(std::max(bytes, kChunkBytes));
        return Chunk.data() + Used;
    }
    // `end` must lie within the room given by the last Reserve.
    void Done(const char* end) { Used = static_cast<std::size_t>(end - Chunk.data()); }
    void Append(std::string_view s) { Done(xml::Put(Reserve(s.size()), s)); }
    void HandOver() {
        // The chunk is shrunk to the written bytes so the zip writer receives only those; the next
        // Reserve grows it back.
        Chunk.resize(Used);
        Zip.Write(Chunk);
        Used = 0;
    }

    // The tags of a data cell of column c with a fill, its style registered
    // when first used.
    const TCellTags& FilledTags(std::size_t c, std::uint32_t colour) {
        // The column goes in the high 32 bits and the colour in the low 32 bits. The style keeps
        // only the low 24 bits of the colour, so two colours that differ only in the top byte get
        // separate cache entries but the same style index. The references returned stay valid
        // while more entries are added, because unordered_map does not move its elements.
        const std::uint64_t key = std::uint64_t{c} << 32 | colour;
        auto found = Filled.find(key);
        if (found == Filled.end()) {
            xml::TCellStyle style = ColumnStyles[c];
            style.Fill = colour & 0xFFFFFF;
            found = Filled.emplace(key, TCellTags(Styles.Add(style))).first;
        }
        return found->second;
    }
};

TSheetWriter::TSheetWriter(const std::filesystem::path& target, TSheetLayout layout, TZipOptions zip)
    : target_(target), layout_(std::move(layout)) {
    // The temporary file sits in the target's own folder, so the final rename does not cross file
    // systems. For example, "out.xlsx" in process 42 gets ".out.xlsx.~xlsx42-0" first.
    temporary_ = target_.parent_path() /
                 ("." + target_.filename().string() + ".~xlsx" + std::to_string(static_cast<long>(getpid())) + "-" +
                  std::to_string(temporaryCounter++));
    if (layout_.Columns.size() > kSheetColumns)
        throw ECorvelError(
            Format(texts::kSheetWriteError, {target_.string(), Format(texts::kOfficeTooManyColumns, {kSheetColumns})}));
    std::error_code ec;
    // Removes any temporary file left by an earlier run under the same name.
    std::filesystem::remove(temporary_, ec);
    try {
        state_ = std::make_unique<TState>(temporary_, zip);
        const int base = std::clamp(layout_.BaseFontSize, 1, 100);
        for (const TSheetColumn& column : layout_.Columns) {
            xml::TCellStyle style;
            style.FontSize = base;
            style.Border = xml::EBorder::Thin;
            style.Horizontal = column.Align == EAlign::Right    ? xml::EHorizontal::Right
                               : column.Align == EAlign::Centre ? xml::EHorizontal::Centre
                                                                : xml::EHorizontal::Left;
            style.VerticalCentre = true;
            state_->ColumnStyles.push_back(style);
            // Styles.Add merges identical styles, so columns with the same alignment share one
            // style index.
            state_->Columns.emplace_back(state_->Styles.Add(style));
        }
        StartSheet();
    } catch (const ECorvelError&) {
        // The state is destroyed first, so the zip writer is gone before its file is removed. An
        // ECorvelError is rethrown as it is; any other exception is wrapped by Fail.
        state_.reset();
        std::filesystem::remove(temporary_, ec);
        throw;
    } catch (const std::exception& e) {
        state_.reset();
        std::filesystem::remove(temporary_, ec);
        Fail(e);
    }
}

TSheetWriter::~TSheetWriter() {
    // The zip writer is destroyed before the file is removed. After a successful Commit the
    // temporary name no longer exists, so nothing is removed.
    state_.reset();
    if (!committed_) {
        std::error_code ec;
        std::filesystem::remove(temporary_, ec);
    }
}

void TSheetWriter::Fail(const std::exception& e) const {
    // A std::system_error is reported by the text of its error code, anything else by its own
    // text. The result always names the target and is always thrown.
    const auto* system = dynamic_cast<const std::system_error*>(&e);
    throw ECorvelError(Format(texts::kSheetWriteError,
                              {target_.string(), system ? SystemErrorText(system->code().value()) : ExceptionText(e)}));
}

void TSheetWriter::StartSheet() {
    TState& s = *state_;
    std::string name = CleanSheetName(layout_.SheetName);
    const std::size_t number = s.SheetNames.size() + 1;
    // Later sheets get " (2)", " (3)" and so on, with the name cut so that name plus suffix stays
    // within 31 characters. With " (2)" (4 characters) the name keeps at most 27 characters. Sheet
    // 1 keeps the plain name.
    if (number > 1) {
        const std::string suffix = " (" + std::to_string(number) + ")";
        name.resize(Utf8Prefix(name, 31 - suffix.size()));
        name += suffix;
    }
    s.SheetNames.push_back(name);
    // With no columns this is still 0, so the range always names column A.
    const auto lastColumn = static_cast<std::uint32_t>(std::max<std::size_t>(layout_.Columns.size(), 1) - 1);
    // The used range is known when the sheet ends; room is left for the largest.
    s.Zip.Begin("xl/worksheets/sheet" + std::to_string(number) + ".xml",
                xml::WorksheetHead(lastColumn, kMaxSheetRows - 1));

    std::string x = "<sheetViews><sheetView";
    // Only the first sheet is marked as the selected tab.
    if (number == 1) x += " tabSelected=\"1\"";
    x += " workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
    if (!layout_.Columns.empty()) {
        x += "<cols>";
        for (std::size_t c = 0; c < layout_.Columns.size(); ++c) {
            const std::string index = std::to_string(c + 1);
            x += "<col min=\"" + index + "\" max=\"" + index + "\" width=\"" +
                 xml::ColumnWidthText(std::clamp(layout_.Columns[c].Width, 0.0, 255.0)) + "\" customWidth=\"1\"/>";
        }
        x += "</cols>";
    }
    x += "<sheetData>";

    // These tags are built on the spot instead of cached, because they serve only the few title
    // and caption cells of a sheet.
    auto textCell = [&](unsigned style, std::string_view text) {
        const TCellTags tags(style);
        if (text.empty()) return std::string(tags.Blank.View());
        return std::string((xml::KeepsSpaces(text) ? tags.Spaced : tags.Text).View()) + xml::Escaped(text) +
               "</t></is></c>";
    };
    // These rows carry an explicit 1-based r, because the title block can skip rows. Data rows in
    // AddRow carry none and so follow the last row written.
    auto row = [&](std::uint32_t r, const std::string& cells) {
        x += "<row r=\"" + std::to_string(r + 1) + "\">" + cells + "</row>";
    };
    // The title block on the first sheet; the captions on every sheet.
    std::uint32_t captionRow = 0;
    // Later sheets have no title block, so captionRow stays 0 there: captions in row 1, data from
    // row 2.
    if (number == 1) {
        const int base = std::clamp(layout_.BaseFontSize, 1, 100);
        auto style = [&](int size, bool bold, bool italic) {
            xml::TCellStyle st;
            st.FontSize = size;
            st.Bold = bold;
            st.Italic = italic;
            return s.Styles.Add(st);
        };
        std::uint32_t r = 0;
        if (!layout_.Header.empty()) {
            // With the default base of 8, the header is 6 points (never less than 1) and the title
            // below is 12 points.
            row(0, textCell(style(std::max(1, base - 2), false, true), layout_.Header));
            r = 2;
        }
        row(r++, textCell(style(base + 4, true, false), layout_.Title));
        if (!Trim(layout_.Notes).empty()) row(r++, textCell(style(base, true, false), layout_.Notes));
        // r is not advanced here; captionRow comes from CaptionRow, which leaves one empty row
        // after the last line of the block.
        if (!layout_.DateLine.empty()) row(r, textCell(style(base, false, true), layout_.DateLine));
        captionRow = static_cast<std::uint32_t>(CaptionRow(layout_) - 1);
    }
    xml::TCellStyle caption;
    caption.FontSize = std::clamp(layout_.BaseFontSize, 1, 100);
    caption.Bold = true;
    caption.Wrap = true;
    caption.Horizontal = xml::EHorizontal::Centre;
    caption.VerticalCentre = true;
    caption.Border = xml::EBorder::Medium;
    const unsigned captionStyle = s.Styles.Add(caption);
    std::string captions;
    for (const TSheetColumn& column : layout_.Columns) captions += textCell(captionStyle, column.Caption);
    row(captionRow, captions);
    s.Append(x);
    // NextRow is 0-based, so data starts right under the captions.
    s.NextRow = captionRow + 1;
}

void TSheetWriter::EndSheet() {
    TState& s = *state_;
    std::string x =
        "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
        "header=\"0.3\" footer=\"0.3\"/>";
    // Orientation values other than 1 and 2 write no pageSetup, leaving the choice to the program
    // that opens the file.
    if (layout_.Orientation == 1) x += "<pageSetup orientation=\"portrait\"/>";
    if (layout_.Orientation == 2) x += "<pageSetup orientation=\"landscape\"/>";
    x += "</worksheet>";
    s.Append(x);
    // Everything still in the chunk goes out before the head is replaced and the part is ended.
    s.HandOver();
    const auto lastColumn = static_cast<std::uint32_t>(std::max<std::size_t>(layout_.Columns.size(), 1) - 1);
    // NextRow is at least 1, because the caption row is always written. For example, captions in
    // 0-based row 3 and 10 data rows give NextRow 14, so the last row index is 13.
    s.Zip.ReplaceHead(xml::WorksheetHead(lastColumn, s.NextRow - 1));
    s.Zip.End();
}

void TSheetWriter::AddRow(std::span<const std::string> cells, std::span<const std::uint32_t> fills) {
    std::vector<std::string_view>& views = state_->Views;
    // The views point into the caller's strings and are used only during this call.
    views.assign(cells.begin(), cells.end());
    AddRow(std::span<const std::string_view>(views), fills);
}

void TSheetWriter::AddRow(std::span<const std::string_view> cells, std::span<const std::uint32_t> fills) {
    TState& s = *state_;
    try {
        // Index kMaxSheetRows would be past the sheet, so the sheet is closed and a new one
        // opened. The new sheet's captions move NextRow back near the top.
        if (s.NextRow >= kMaxSheetRows) {
            EndSheet();
            StartSheet();
        }
        const std::size_t count = std::min(cells.size(), layout_.Columns.size());
        // The 16 bytes cover "<row>" and "</row>". Each cell adds the 64-byte tag block, the
        // closing tags and the worst case for its text. With all of it reserved at once, the
        // writes below need no further checks.
        std::size_t room = 16;
        for (std::size_t c = 0; c < count; ++c) room += kMostTagBytes + xml::MaxTextBytes(cells[c].size());
        char* p = xml::Put(s.Reserve(room), "<row>");
        for (std::size_t c = 0; c < count; ++c) {
            const TCellTags* tags = &s.Columns[c];
            // If fills is shorter than the row, the remaining cells get no fill. Cells past the
            // end of `cells` are not written at all, so those columns have no cell in this row.
            if (c < fills.size() && fills[c] != kNoFill) tags = &s.FilledTags(c, fills[c]);
            const std::string_view text = cells[c];
            if (text.empty()) {
                p = Put(p, tags->Blank);
            } else if (char* end = xml::PutNumber(Put(p, tags->Number), text)) {
                p = xml::Put(end, "</v></c>");
            } else {
                p = xml::PutText(Put(p, xml::KeepsSpaces(text) ? tags->Spaced : tags->Text), text);
                p = xml::Put(p, "</t></is></c>");
            }
        }
        s.Done(xml::Put(p, "</row>"));
    } catch (const std::exception& e) {
        Fail(e);
    }
    // This is reached only on success, because Fail never returns.
    ++s.NextRow;
    ++rows_;
}

void TSheetWriter::Commit() {
    TState& s = *state_;
    try {
        // The styles are written only after the last sheet, because FilledTags can register new
        // styles up to the last row.
        EndSheet();
        s.Zip.Add("xl/styles.xml", s.Styles.Xml());

        for (const xml::TPackagePart& part : xml::PackageParts(s.SheetNames, UtcNow())) s.Zip.Add(part.Name, part.Xml);
        // Flushed to the disk before it takes the target's name.
        s.Zip.Finish();
    } catch (const ECorvelError&) {
        throw;
    } catch (const std::exception& e) {
        Fail(e);
    }
    std::error_code ec;
    // If the rename fails, committed_ stays false and the destructor removes the temporary file,
    // so the target keeps its old content.
    std::filesystem::rename(temporary_, target_, ec);
    if (ec) throw ECorvelError(Format(texts::kSheetWriteError, {target_.string(), SystemErrorText(ec.value())}));
    committed_ = true;
    // A target without a folder part lives in the current folder.
    const std::filesystem::path folder = target_.parent_path().empty() ? "." : target_.parent_path();
    // Syncing the folder makes the rename itself durable. If the folder cannot be opened, this
    // step is skipped and no error is raised.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace corvel::office
