#include "office/SheetWriter.h"

#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <system_error>

#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/FileIo.h"
#include "model/Format.h"
#include "model/TextUtil.h"

namespace corvel::office {
namespace {

// The bytes of the first `count` UTF-8 characters.
std::size_t Utf8Prefix(std::string_view s, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t chars = 0; i < s.size() && chars < count; ++chars) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

// Whether the text is a number the sheet may hold as one without changing
// what is shown: an optional minus, digits without a leading zero (or a
// single 0), an optional "." or "," and digits, 15 digits at most.
bool AsNumber(std::string_view t, double& value) {
    if (t.empty() || t.size() > 17) return false;
    std::size_t i = t.front() == '-' ? 1 : 0;
    std::size_t digits = 0, separator = std::string_view::npos;
    for (std::size_t k = i; k < t.size(); ++k) {
        if (t[k] >= '0' && t[k] <= '9') {
            ++digits;
        } else if ((t[k] == '.' || t[k] == ',') && separator == std::string_view::npos && k > i && k + 1 < t.size()) {
            separator = k;
        } else {
            return false;
        }
    }
    if (digits == 0 || digits > 15) return false;
    const std::size_t intEnd = separator == std::string_view::npos ? t.size() : separator;
    if (t[i] == '0' && intEnd - i > 1) return false;
    std::string text(t);
    if (separator != std::string_view::npos) text[separator] = '.';
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

uint8_t AlignOf(EAlign a) {
    return a == EAlign::Right ? LXW_ALIGN_RIGHT : a == EAlign::Centre ? LXW_ALIGN_CENTER : LXW_ALIGN_LEFT;
}

}  // namespace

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

int CaptionRow(const TSheetLayout& layout) {
    const int header = layout.Header.empty() ? 0 : 2;
    const int lines = (Trim(layout.Notes).empty() ? 0 : 1) + (layout.DateLine.empty() ? 0 : 1);
    return header + lines + 3;
}

struct TSheetWriter::TState {
    lxw_workbook* Book = nullptr;
    lxw_worksheet* Sheet = nullptr;
    int Sheets = 0;
    std::uint32_t NextRow = 0;  // 0-based row of the next data row on the sheet
    lxw_format* Caption = nullptr;
    std::vector<lxw_format*> Columns;  // the data format of each column
    // Data formats with a fill, by column and colour.
    std::map<std::pair<std::size_t, std::uint32_t>, lxw_format*> Filled;
};

TSheetWriter::TSheetWriter(const std::filesystem::path& target, TSheetLayout layout)
    : target_(target), layout_(std::move(layout)), state_(std::make_unique<TState>()) {
    temporary_ = target_.parent_path() /
                 ("." + target_.filename().string() + ".~xlsx" + std::to_string(static_cast<long>(getpid())));
    std::error_code ec;
    std::filesystem::remove(temporary_, ec);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    const std::string temporaryText = temporary_.string();
    state_->Book = workbook_new_opt(temporaryText.c_str(), &options);
    if (!state_->Book) throw ECorvelError(Format(texts::kSheetWriteError, {target_.string(), SystemErrorText(errno)}));
    const int base = std::clamp(layout_.BaseFontSize, 1, 100);
    for (const TSheetColumn& column : layout_.Columns) {
        lxw_format* f = workbook_add_format(state_->Book);
        format_set_font_size(f, base);
        format_set_align(f, AlignOf(column.Align));
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        format_set_border(f, LXW_BORDER_THIN);
        state_->Columns.push_back(f);
    }
    state_->Caption = workbook_add_format(state_->Book);
    format_set_font_size(state_->Caption, base);
    format_set_bold(state_->Caption);
    format_set_text_wrap(state_->Caption);
    format_set_align(state_->Caption, LXW_ALIGN_CENTER);
    format_set_align(state_->Caption, LXW_ALIGN_VERTICAL_CENTER);
    format_set_border(state_->Caption, LXW_BORDER_MEDIUM);
    StartSheet();
}

TSheetWriter::~TSheetWriter() {
    if (state_->Book) {
        // Not committed: the workbook is written out only to be removed.
        workbook_close(state_->Book);
        state_->Book = nullptr;
    }
    if (!committed_) {
        std::error_code ec;
        std::filesystem::remove(temporary_, ec);
    }
}

void TSheetWriter::StartSheet() {
    TState& s = *state_;
    ++s.Sheets;
    std::string name = CleanSheetName(layout_.SheetName);
    if (s.Sheets > 1) {
        const std::string suffix = " (" + std::to_string(s.Sheets) + ")";
        name.resize(Utf8Prefix(name, 31 - suffix.size()));
        name += suffix;
    }
    s.Sheet = workbook_add_worksheet(s.Book, name.c_str());
    if (!s.Sheet) throw ECorvelError(Format(texts::kSheetWriteError, {target_.string(), name}));
    if (layout_.Orientation == 1) worksheet_set_portrait(s.Sheet);
    if (layout_.Orientation == 2) worksheet_set_landscape(s.Sheet);
    for (std::size_t c = 0; c < layout_.Columns.size(); ++c) {
        const double width = std::clamp(layout_.Columns[c].Width, 0.0, 255.0);
        worksheet_set_column(s.Sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), width, nullptr);
    }
    const int base = std::clamp(layout_.BaseFontSize, 1, 100);
    auto titleFormat = [&](int size, bool bold, bool italic) {
        lxw_format* f = workbook_add_format(s.Book);
        format_set_font_size(f, size);
        if (bold) format_set_bold(f);
        if (italic) format_set_italic(f);
        return f;
    };
    // The title block on the first sheet; the captions on every sheet.
    std::uint32_t captionRow = 0;
    if (s.Sheets == 1) {
        const int r = layout_.Header.empty() ? 0 : 2;
        if (!layout_.Header.empty())
            worksheet_write_string(s.Sheet, 0, 0, layout_.Header.c_str(),
                                   titleFormat(std::max(1, base - 2), false, true));
        worksheet_write_string(s.Sheet, static_cast<lxw_row_t>(r), 0, layout_.Title.c_str(),
                               titleFormat(base + 4, true, false));
        int line = r + 1;
        if (!Trim(layout_.Notes).empty())
            worksheet_write_string(s.Sheet, static_cast<lxw_row_t>(line++), 0, layout_.Notes.c_str(),
                                   titleFormat(base, true, false));
        if (!layout_.DateLine.empty())
            worksheet_write_string(s.Sheet, static_cast<lxw_row_t>(line), 0, layout_.DateLine.c_str(),
                                   titleFormat(base, false, true));
        captionRow = static_cast<std::uint32_t>(CaptionRow(layout_) - 1);
    }
    for (std::size_t c = 0; c < layout_.Columns.size(); ++c)
        worksheet_write_string(s.Sheet, captionRow, static_cast<lxw_col_t>(c), layout_.Columns[c].Caption.c_str(),
                               s.Caption);
    s.NextRow = captionRow + 1;
}

void TSheetWriter::AddRow(std::span<const std::string> cells, std::span<const std::uint32_t> fills) {
    TState& s = *state_;
    if (s.NextRow >= kMaxSheetRows) StartSheet();
    for (std::size_t c = 0; c < cells.size() && c < layout_.Columns.size(); ++c) {
        lxw_format* f = s.Columns[c];
        if (c < fills.size() && fills[c] != kNoFill) {
            lxw_format*& filled = s.Filled[{c, fills[c]}];
            if (!filled) {
                filled = workbook_add_format(s.Book);
                format_set_font_size(filled, std::clamp(layout_.BaseFontSize, 1, 100));
                format_set_align(filled, AlignOf(layout_.Columns[c].Align));
                format_set_align(filled, LXW_ALIGN_VERTICAL_CENTER);
                format_set_border(filled, LXW_BORDER_THIN);
                format_set_bg_color(filled, fills[c]);
            }
            f = filled;
        }
        double number = 0;
        lxw_error error = LXW_NO_ERROR;
        if (AsNumber(cells[c], number))
            error = worksheet_write_number(s.Sheet, s.NextRow, static_cast<lxw_col_t>(c), number, f);
        else if (!cells[c].empty())
            error = worksheet_write_string(s.Sheet, s.NextRow, static_cast<lxw_col_t>(c), cells[c].c_str(), f);
        else
            error = worksheet_write_blank(s.Sheet, s.NextRow, static_cast<lxw_col_t>(c), f);
        if (error != LXW_NO_ERROR)
            throw ECorvelError(Format(texts::kSheetWriteError, {target_.string(), lxw_strerror(error)}));
    }
    ++s.NextRow;
    ++rows_;
}

void TSheetWriter::Commit() {
    const lxw_error error = workbook_close(state_->Book);
    state_->Book = nullptr;
    if (error != LXW_NO_ERROR)
        throw ECorvelError(Format(texts::kSheetWriteError, {target_.string(), lxw_strerror(error)}));
    // Flushed to the disk before it takes the target's name.
    const int fd = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int err = errno;
        if (fd >= 0) ::close(fd);
        throw ECorvelError(Format(texts::kSheetWriteError, {target_.string(), SystemErrorText(err)}));
    }
    ::close(fd);
    std::error_code ec;
    std::filesystem::rename(temporary_, target_, ec);
    if (ec) throw ECorvelError(Format(texts::kSheetWriteError, {target_.string(), ec.message()}));
    committed_ = true;
    const std::filesystem::path folder = target_.parent_path().empty() ? "." : target_.parent_path();
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace corvel::office
