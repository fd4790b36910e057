/*
 * Turns a stream of tab-separated text lines into a sheet. The first line gives the column
 * captions. The next rows, up to kSampleRows, are buffered so Start can choose each column's
 * alignment and width from them; every later row is split in place and written straight to the
 * sheet. Start merges export parameters from the game settings file, an optional parameters file
 * and the explicit options, creates the TViewSheet and writes out the buffer. Finish must come
 * last: it starts the sheet when fewer rows came, commits it and returns the row count.
 */
#include "app/SheetExport.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <ctime>

#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/FileIo.h"
#include "model/Format.h"
#include "model/IniFile.h"
#include "model/TextUtil.h"

namespace corvel::app {
namespace {

// The rows looked at to size and align the columns before writing starts.
constexpr std::size_t kSampleRows = 200;

bool LooksNumeric(std::string_view t) {
    if (t.empty()) return false;
    // One leading minus is allowed. After it come only digits, '.' and ',', in any number and
    // order, so "-" alone is refused but "1,5" and "1.2.3" pass.
    std::size_t i = t.front() == '-' ? 1 : 0;
    if (i == t.size()) return false;
    for (; i < t.size(); ++i)
        if (!((t[i] >= '0' && t[i] <= '9') || t[i] == '.' || t[i] == ',')) return false;
    return true;
}

// Widths count UTF-8 characters, not bytes, so multi-byte letters are not measured too wide.
std::size_t Characters(std::string_view s) { return Utf8Characters(s).size(); }

}  // namespace

std::vector<std::string> TabCells(std::string_view line) {
    std::vector<std::string> cells;
    for (std::string_view cell : SplitAny(line, "\t", false)) cells.emplace_back(cell);
    return cells;
}

TTableSheet::TTableSheet(const DataFiles& files, std::filesystem::path target, TSheetView view, TSheetOptions options)
    : files_(files), target_(std::move(target)), view_(std::move(view)), options_(std::move(options)) {}

TTableSheet::~TTableSheet() = default;

void TTableSheet::Line(std::string_view line) {
    // A trailing CR is dropped, so lines ending in CR LF give the same cells.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Only the very first line becomes the captions.
    if (captions_.empty() && !started_) {
        captions_ = TabCells(line);
        return;
    }
    if (!started_) {
        std::vector<std::string> cells = TabCells(line);
        // An empty line is buffered as a row with no cells.
        if (line.empty()) cells.clear();
        buffered_.push_back(std::move(cells));
        // Once the sample is full, the columns are fixed and the buffer is written out.
        if (buffered_.size() >= kSampleRows) Start();
        return;
    }
    // The views point into the line, which lives until the row is written.
    cells_.clear();
    if (!line.empty()) {
        std::size_t start = 0;
        auto cellTo = [&](std::size_t tab) {
            cells_.push_back(line.substr(start, tab - start));
            start = tab + 1;
        };
        // Eight bytes at a time: a byte of the word is 0x80 where a tab is.
        static_assert(std::endian::native == std::endian::little);
        std::size_t i = 0;
        constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL, kTabs = 0x0909090909090909ULL;
        for (; i + 8 <= line.size(); i += 8) {
            std::uint64_t word;
            std::memcpy(&word, line.data() + i, 8);
            // XOR turns each tab byte into zero. For each byte, adding 0x7F to its low seven bits
            // sets bit 7 unless they are all zero, and ORing in x and kLow7 leaves bit 7 clear
            // only for a zero byte. The complement therefore has 0x80 exactly at the tabs, with no
            // carry between bytes. The lowest set bit divided by 8 is the byte index: a tab at
            // byte 3 sets bit 31, and 31 / 8 = 3.
            const std::uint64_t x = word ^ kTabs;
            for (std::uint64_t tabs = ~(((x & kLow7) + kLow7) | x | kLow7); tabs != 0; tabs &= tabs - 1)
                cellTo(i + static_cast<std::size_t>(std::countr_zero(tabs) / 8));
        }
        // The tail, shorter than eight bytes, is scanned byte by byte.
        for (; i < line.size(); ++i)
            if (line[i] == '\t') cellTo(i);
        // The text after the last tab is the last cell, which is empty when the line ends with a
        // tab.
        cells_.push_back(line.substr(start));
    }
    Write(cells_);
}

void TTableSheet::Start() {
    started_ = true;
    // The view's columns: right-aligned where every sampled value is a number.
    TExportParameters p;
    p.Title = options_.Title.value_or(view_.Caption);
    p.SheetName = view_.Caption;
    for (std::size_t c = 0; c < captions_.size(); ++c) {
        bool numeric = true, any = false;
        // Width starts at the caption's length. Empty cells and rows too short for the column do
        // not count, and a column with no values stays left-aligned.
        std::size_t width = Characters(captions_[c]);
        for (const auto& row : buffered_) {
            if (c >= row.size() || row[c].empty()) continue;
            any = true;
            numeric = numeric && LooksNumeric(row[c]);
            width = std::max(width, Characters(row[c]));
        }
        TExportField f;
        f.SourceId = static_cast<int>(c);
        f.PhysicalName = captions_[c];
        f.Caption = captions_[c];
        f.Align = any && numeric ? kExportAlignRight : kExportAlignLeft;
        // Two characters of padding, kept within 4..60: a widest value of 10 gives 12, of 1 gives
        // 4, and of 80 gives 60.
        f.WidthText = ExportWidthText(static_cast<double>(std::clamp<std::size_t>(width + 2, 4, 60)));
        p.Fields.push_back(std::move(f));
    }
    const std::string section = ExportSection(view_.Form, view_.Control);
    // Precedence runs from the view's section in the game settings file, to the parameters file,
    // to each explicit option; later sources override earlier ones.
    LoadExportParameters(IniFile::Load(files_.GameSettings()), section, true, false, p);
    if (options_.ParametersFile) {
        // A named parameters file must exist; if it is missing, this throws before the sheet is
        // created.
        if (!PathExists(*options_.ParametersFile))
            throw EFileError(Format(texts::kSheetParamsMissing, {options_.ParametersFile->string()}));
        LoadExportParameters(IniFile::Load(*options_.ParametersFile), section, false, true, p);
    }
    if (options_.Title) p.Title = *options_.Title;
    if (options_.Notes) p.Notes = *options_.Notes;
    if (options_.SheetName) p.SheetName = *options_.SheetName;
    if (options_.DateLine) p.ShowCreateTime = *options_.DateLine;
    if (options_.Orientation) p.Orientation = *options_.Orientation;
    if (options_.FontSize) p.BaseFontSize = *options_.FontSize;
    RegroupCheckedFields(p.Fields, 0);
    // The parameters are saved after every override, so the file holds exactly what this sheet
    // uses.
    if (options_.SaveParameters) {
        IniFile ini = IniFile::Load(*options_.SaveParameters);
        SaveExportParameters(ini, section, false, p);
        ini.Save(*options_.SaveParameters);
    }

    sheet_ = std::make_unique<TViewSheet>(target_, p);
    // cells_ holds views into the buffered_ strings, so the buffer is freed only after every row
    // is written.
    for (const auto& row : buffered_) {
        cells_.assign(row.begin(), row.end());
        Write(cells_);
    }
    buffered_.clear();
    buffered_.shrink_to_fit();
}

void TTableSheet::Write(std::span<const std::string_view> cells) { sheet_->Row(cells); }

std::uint64_t TTableSheet::Finish() {
    // No line arrived at all, so there are no captions to build columns from.
    if (captions_.empty()) throw ECorvelError(Format(texts::kSheetNoCaptions, {view_.Caption}));
    // Fewer than kSampleRows data rows arrived and the sample never filled, so the columns are
    // chosen now.
    if (!started_) Start();
    sheet_->Commit();
    return sheet_->Rows();
}

}  // namespace corvel::app
