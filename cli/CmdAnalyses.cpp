// corvel repeats | sum-distribution | details: the analyses of the main
// window's menus, printed as their dialogs show them.
#include <climits>
#include <ostream>

#include "CliCommon.h"
#include "CliParserTexts.h"
#include "app/StakeInput.h"
#include "i18n/Texts.h"
#include "model/Format.h"

namespace corvel::cli {
namespace {

// Progress of the repeats analysis on stderr, once per hundred draws, and
// the stop asked for with Ctrl+C.
class RepeatsProgress final : public TProgress {
  public:
    // Prints progress only when the running total lands exactly on a multiple of 100.
    explicit RepeatsProgress(std::ostream& err) : err_(err) {}
    void Status(std::string_view) override {}
    void Step(int steps) override {
        done_ += steps;
        if (done_ % 100 == 0) err_ << texts::kRepeatsCollecting.Str() << ' ' << done_ << '\n';
    }
    // Reads the global stop flag, so the analysis can end early on Ctrl+C.
    bool StopRequested() const override { return gStopRequested; }

  private:
    std::ostream& err_;
    int done_ = 0;
};

class RepeatsCommand : public Command {
  public:
    CLI::App* Register(CLI::App& parent) override {
        auto* cmd = parent.add_subcommand("repeats", texts::kCliRepeatsCommand.Str());
        // Both values must be at least 1; when an option is not given, the default of 100 stays.
        cmd->add_option("--length", length_, texts::kCliRepeatsLengthOption.Str())->check(IntRange(1, INT_MAX));
        cmd->add_option("--depth", depth_, texts::kCliRepeatsDepthOption.Str())->check(IntRange(1, INT_MAX));
        return cmd;
    }
    int Run(Context& ctx) override {
        // A failed read does not stop the command: the analysis runs on what was loaded, and the
        // exit code reports the failure at the end.
        const bool read = LoadArchive(ctx, false);
        RepeatsProgress progress(ctx.io.Err);
        const TRepeatsAnalysis analysis = ctx.Workspace().Views().Repeats(length_, depth_, progress);
        // Checked after the analysis returns, so a stopped run prints no partial table and exits
        // with kExitDataError.
        if (gStopRequested) throw CliFailure{kExitDataError, texts::kOperationStopped.Str()};
        ctx.io.Out << texts::kCliRepeatsColumns.Str() << '\n';
        for (const TRepeatRow& row : analysis.Rows)
            ctx.io.Out << row.Draw << '\t' << row.Matches << '\t' << row.Repeats << '\t' << RepeatDrawsText(row)
                       << '\n';
        return read ? kExitOk : kExitDataError;
    }

  private:
    int length_ = 100;
    int depth_ = 100;
};

class SumDistributionCommand : public Command {
  public:
    CLI::App* Register(CLI::App& parent) override {
        return parent.add_subcommand("sum-distribution", texts::kCliSumDistributionCommand.Str());
    }
    int Run(Context& ctx) override {
        const bool read = LoadArchive(ctx, false);
        const TSumDistribution d = ctx.Workspace().Views().SumDistribution();
        std::ostream& out = ctx.io.Out;
        out << texts::kCliSumDistributionColumns.Str() << '\n';
        std::size_t drawn = 0;
        // Merges two lists by sum. For each combination sum, the cursor skips drawn sums that are
        // smaller, which relies on both lists being ascending by Sum. Example: combination sums
        // 10, 11, 12 and drawn sums 10, 12 print draw counts n, 0, m.
        for (const TSumCount& c : d.Combinations) {
            while (drawn < d.Draws.size() && d.Draws[drawn].Sum < c.Sum) ++drawn;
            const std::int64_t draws = drawn < d.Draws.size() && d.Draws[drawn].Sum == c.Sum ? d.Draws[drawn].Count : 0;
            out << c.Sum << '\t' << c.Count << '\t' << draws << '\n';
        }
        // Band b is labelled with fraction b, so the first band reads 1/3.
        const char* fractions[3] = {"1/3", "1/2", "2/3"};
        for (std::size_t b = 0; b < d.Bands.size(); ++b)
            out << Format(texts::kSumDistributionBand,
                          {static_cast<int>(b + 1), fractions[b], d.Bands[b].Lower, d.Bands[b].Upper})
                << '\t' << d.Bands[b].Threshold << '\n';
        return read ? kExitOk : kExitDataError;
    }
};

class DetailsCommand : public Command {
  public:
    CLI::App* Register(CLI::App& parent) override {
        auto* cmd = parent.add_subcommand("details", texts::kCliDetailsCommand.Str());
        cmd->add_option("DRAW", draw_, texts::kCliDrawNumberArg.Str())->check(IntRange(1, INT_MAX));
        cmd->add_option("--combination", combination_, texts::kCliDetailsCombinationOption.Str());
        AddDrawWindowOptions(cmd, nullptr, offset_, sorted_);
        return cmd;
    }
    int Run(Context& ctx) override {
        // Exactly one of DRAW and --combination is required: giving both or neither is a usage
        // error, raised before any file is read.
        if (draw_.has_value() == combination_.has_value())
            throw CliFailure{kExitUsage, texts::kCliDetailsDrawOrCombination.Str()};
        std::optional<TCombination> comb;
        if (combination_) {
            // Some properties depend on the order: the numbers stay as typed.
            auto parsed = app::ParseTypedNumbers(*combination_);
            if (!parsed) throw CliFailure{kExitUsage, parsed.Error()};
            comb = *parsed;
        }
        app::Workspace& ws = ctx.Workspace();
        ws.OpenSettingsAndRegistry();
        const bool read = LoadArchive(ctx, false);
        std::vector<TDetailRow> rows;
        if (comb) {
            // The offset is checked against the archive size before the details are computed.
            RequireOffsetInArchive(offset_, ws.Archive().Draws().size());
            rows = ws.Views().CombinationDetails(*comb, offset_, sorted_);
        } else {
            const int index = ws.Archive().IndexOf(*draw_);
            // A negative index means no draw carries that number.
            if (index < 0) throw CliFailure{kExitDataError, Format(texts::kDrawNumberNotFound, {*draw_})};
            rows = ws.Views().DrawDetails(index, sorted_);
        }
        ctx.io.Out << texts::kCliDetailsColumns.Str() << '\n';
        for (const TDetailRow& row : rows) ctx.io.Out << row.Property << '\t' << OutputField(row.Value) << '\n';
        return read ? kExitOk : kExitDataError;
    }

  private:
    // Held in optionals so Run can tell whether each one was given.
    std::optional<int> draw_;
    std::optional<std::string> combination_;
    int offset_ = 0;
    bool sorted_ = false;
};

}  // namespace

// Each factory returns a new command whose options bind to its own fields.
std::unique_ptr<Command> MakeRepeatsCommand() { return std::make_unique<RepeatsCommand>(); }
std::unique_ptr<Command> MakeSumDistributionCommand() { return std::make_unique<SumDistributionCommand>(); }
std::unique_ptr<Command> MakeDetailsCommand() { return std::make_unique<DetailsCommand>(); }

}  // namespace corvel::cli
