// corvel stats: the statistics table of one method, and corvel prefetch: the
// prefetch caches.
#include <climits>
#include <ostream>

#include "CliCommon.h"
#include "CliParserTexts.h"
#include "i18n/Texts.h"
#include "model/Format.h"

namespace corvel::cli {
namespace {

// Handles one method's statistics table: Run opens settings and registry, loads the archive,
// applies the draw window, offset and sort order, computes the table, sorts a copy of its rows and
// prints them tab-separated under a caption row.
class StatsCommand : public Command {
  public:
    CLI::App* Register(CLI::App& parent) override {
        auto* cmd = parent.add_subcommand("stats", texts::kCliStatsCommand.Str());
        cmd->add_option("CODE", code_, texts::kCliMethodCodeArg.Str())->required();
        AddDrawWindowOptions(cmd, &window_, offset_, sorted_);
        // The range check keeps the column index inside the row cells, from 0 to kStatColumns - 1;
        // the default of 1 sorts by the second column.
        cmd->add_option("--sort", sortColumn_, texts::kCliStatsSortOption.Str())->check(IntRange(0, kStatColumns - 1));
        cmd->add_flag("--desc", descending_, texts::kCliStatsDescOption.Str());
        AddPrefetchFlag(cmd, prefetch_);
        return cmd;
    }

    int Run(Context& ctx) override {
        app::Workspace& ws = ctx.Workspace();
        ws.OpenSettingsAndRegistry();
        // A failed archive load does not end the command: the flag is kept, the table is still
        // printed, and the exit code becomes kExitDataError.
        bool ok = LoadArchive(ctx, false);
        const int method = RequireMethod(ws.Statistics().Registry(), code_);
        // The offset is checked against the draw count before it is applied to the archive, so an
        // offset past the last draw stops here.
        RequireOffsetInArchive(offset_, ws.Archive().Draws().size());
        ws.Archive().SetOffset(offset_);
        ws.Archive().SetSorted(sorted_);
        ws.Statistics().SetPrefetchsEnabled(prefetch_);
        // A missing cache is built into the data folder.
        if (prefetch_) LockDataFolder(ctx);
        // ComputeTable is called before ok is tested, so the table is always computed even after a
        // load failure; with the operands swapped the && would skip the computation.
        ok = ws.Statistics().ComputeTable(method, window_, true) && ok;
        // The rows are copied into a local vector, so sorting them leaves the order of the
        // service's own table unchanged.
        std::vector<TStatTableRow> rows = ws.Statistics().Table().Rows;
        SortStatTable(rows, sortColumn_, descending_);

        std::ostream& out = ctx.io.Out;
        const auto& captions = StatColumnCaptions();
        // A tab goes before every column except the first, so three captions A, B and C print as
        // "A\tB\tC" with no leading or trailing tab.
        for (int c = 0; c < kStatColumns; ++c) out << (c ? "\t" : "") << captions[static_cast<std::size_t>(c)];
        out << '\n';
        for (const auto& row : rows) {
            for (int c = 0; c < kStatColumns; ++c) out << (c ? "\t" : "") << row.Cells[static_cast<std::size_t>(c)];
            out << '\n';
        }
        return ok ? kExitOk : kExitDataError;
    }

  private:
    std::string code_;
    int window_ = 1000;
    int offset_ = 0;
    int sortColumn_ = 1;
    bool descending_ = false;
    bool sorted_ = false;
    bool prefetch_ = false;
};

// Builds or rebuilds the prefetch caches under the folder lock: either every file selected by a
// group mask, or the caches of the method codes given.
class PrefetchCommand : public Command {
  public:
    CLI::App* Register(CLI::App& parent) override {
        auto* cmd = parent.add_subcommand("prefetch", texts::kCliPrefetchCommand.Str());
        cmd->add_flag("--force", force_, texts::kCliPrefetchForceOption.Str());
        // Each group from 0 to 12 becomes one bit of the mask built in Run, so thirteen groups fit
        // in the low bits.
        cmd->add_option("--group", groups_, texts::kCliPrefetchGroupOption.Str())->check(IntRange(0, 12));
        cmd->add_option("CODE", codes_, texts::kCliPrefetchCodesArg.Str());
        return cmd;
    }

    int Run(Context& ctx) override {
        ctx.Hooks().SetQuiet(false);
        LockDataFolder(ctx);
        app::Workspace& ws = ctx.Workspace();
        ws.OpenSettingsAndRegistry();
        const TStatList& registry = ws.Statistics().Registry();
        // With --force all thirteen bits, 0 through 12, are set; otherwise only the bits of the
        // listed groups are set, so "--group 2 --group 5" gives 0x24.
        std::uint32_t mask = force_ ? 0x1FFF : 0;
        for (int g : groups_) mask |= 1u << g;
        bool ok = true;
        if (codes_.empty()) {
            ok = ws.Statistics().BuildPrefetchFiles(true, mask);
        } else {
            // Every code is checked before any cache is rebuilt, so an unknown or non-prefetchable
            // code fails with a usage exit and nothing is rebuilt.
            for (const auto& code : codes_) {
                const int index = RequireMethod(registry, code);
                if (!registry.IsPrefetchable(index))
                    throw CliFailure{kExitUsage, Format(texts::kCliNotPrefetchable, {code})};
            }
            // Rebuilding stops at the first failure; ok is then false and the exit code is
            // kExitDataError.
            for (const auto& code : codes_)
                if (!(ok = ws.Statistics().RebuildPrefetch(registry.FindMethod(code)))) break;
        }
        return ok ? kExitOk : kExitDataError;
    }

  private:
    bool force_ = false;
    std::vector<int> groups_;
    std::vector<std::string> codes_;
};

}  // namespace

std::unique_ptr<Command> MakeStatsCommand() { return std::make_unique<StatsCommand>(); }
std::unique_ptr<Command> MakePrefetchCommand() { return std::make_unique<PrefetchCommand>(); }

}  // namespace corvel::cli
