// corvel card | layout: the card and layout tabs as text, row by row.
#include <climits>
#include <ostream>

#include "CliCommon.h"
#include "CliParserTexts.h"
#include "i18n/Texts.h"
#include "model/Format.h"

namespace corvel::cli {
namespace {

// Prints the card view: one row per draw, the draw first, then one column for each number from 1
// to kMaxNumber, then the two extra values.
class CardCommand : public Command {
  public:
    CLI::App* Register(CLI::App& parent) override {
        auto* cmd = parent.add_subcommand("card", texts::kCliCardCommand.Str());
        cmd->add_option("--length", length_, texts::kCliCardLengthOption.Str())->check(IntRange(1, INT_MAX));
        cmd->add_option("--offset", offset_, texts::kCliOffsetOption.Str())->check(IntRange(0, INT_MAX));
        return cmd;
    }
    int Run(Context& ctx) override {
        // A failed load is remembered; the rows that were read are still printed and the exit code
        // becomes kExitDataError.
        const bool read = LoadArchive(ctx, false);
        const auto rows = ctx.Workspace().Views().Card();
        std::ostream& out = ctx.io.Out;
        out << texts::kCliCardDrawColumn.Str();
        for (int n = 1; n <= kMaxNumber; ++n) out << '\t' << n;
        out << "\tE1\tE2\n";
        // Printing starts at row offset_ and stops at the end of the rows or after *length_ rows;
        // with offset 2 and length 3 on ten rows, rows 2, 3 and 4 are printed. Without --length
        // every row from the offset is printed, and an offset past the end prints only the header.
        for (std::size_t r = static_cast<std::size_t>(offset_), shown = 0;
             r < rows.size() && (!length_ || shown < static_cast<std::size_t>(*length_)); ++r, ++shown) {
            out << rows[r].Draw;
            for (int n = 1; n <= kMaxNumber; ++n) {
                out << '\t';
                // An absent number leaves its cell empty but still writes the tab, so every row
                // keeps kMaxNumber number columns.
                if (rows[r].Has(n)) out << n;
            }
            // Each extra value is converted to int so that it is printed as a number.
            out << '\t' << int{rows[r].Extra[0]} << '\t' << int{rows[r].Extra[1]} << '\n';
        }
        return read ? kExitOk : kExitDataError;
    }

  private:
    std::optional<int> length_;
    int offset_ = 0;
};

// Prints the layout matrix and then five compare lists, all starting at the same draw offset.
class LayoutCommand : public Command {
  public:
    CLI::App* Register(CLI::App& parent) override {
        auto* cmd = parent.add_subcommand("layout", texts::kCliLayoutCommand.Str());
        cmd->add_option("--length", length_, texts::kCliLayoutLengthOption.Str())->check(IntRange(1, INT_MAX));
        cmd->add_option("--offset", offset_, texts::kCliOffsetOption.Str())->check(IntRange(0, INT_MAX));
        return cmd;
    }
    int Run(Context& ctx) override {
        app::Workspace& ws = ctx.Workspace();
        ws.OpenSettingsAndRegistry();
        const bool read = LoadArchive(ctx, false);
        // The offset is checked against the draw count before the layout is built; the card
        // command does no such check.
        RequireOffsetInArchive(offset_, ws.Archive().Draws().size());
        const TLayoutMatrix m = ws.Views().Layout(length_, offset_);
        std::ostream& out = ctx.io.Out;
        out << texts::kCliLayoutCountColumn.Str();
        for (const int draw : m.LastDraws) out << '\t' << draw;
        out << '\n';
        for (std::size_t r = 0; r < m.Cells.size(); ++r) {
            // Each matrix row starts with its entry from Counts, followed by the row's formatted
            // cells.
            out << m.Counts[r];
            for (const TLayoutCell& cell : m.Cells[r]) out << '\t' << LayoutCellText(m, cell);
            out << '\n';
        }
        // The five compare lists with the lengths the layout tab keeps,
        // largest count first as the lists first show them.
        const int defaults[5] = {50, 100, 200, 300, 400};
        // List k reads its length from the key LayoutCompareLen(k+1) in section TFormMain; for
        // example, k = 0 reads LayoutCompareLen1 and falls back to 50.
        for (int k = 0; k < 5; ++k) {
            const int length =
                ws.Settings().View().ReadInt("TFormMain", Format("LayoutCompareLen%d", {k + 1}), defaults[k]);
            // A stored length of zero or less is raised to 1.
            TCompareList list = ws.Views().CompareList(std::max(1, length), offset_);
            // stable_sort keeps the service's order among rows with equal counts.
            std::stable_sort(list.Rows.begin(), list.Rows.end(),
                             [](const TCompareRow& a, const TCompareRow& b) { return a.Count > b.Count; });
            out << '\n' << texts::kCliLayoutCompareColumn.Str() << '\t' << list.Caption << '\n';
            for (const TCompareRow& row : list.Rows) out << row.Count << '\t' << row.Numbers << '\n';
        }
        return read ? kExitOk : kExitDataError;
    }

  private:
    int length_ = 100;
    int offset_ = 0;
};

}  // namespace

std::unique_ptr<Command> MakeCardCommand() { return std::make_unique<CardCommand>(); }
std::unique_ptr<Command> MakeLayoutCommand() { return std::make_unique<LayoutCommand>(); }

}  // namespace corvel::cli
