// corvel ratings [export | rebuild | to-script | graph]: the ratings tab,
// through the ratings service. The table and its exports read the ratings file
// as it is; only the rebuild changes it, under the folder lock, and only when
// --yes confirms that the data of deleted stakes may go. Adding rows to a
// scenario file, and an export into the data folder, take the lock too.
#include <ostream>

#include "CliCommon.h"
#include "CliParserTexts.h"
#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/Format.h"
#include "model/TextUtil.h"

namespace corvel::cli {
namespace {

// The ratings as the file holds them, through the ratings service (a file
// that cannot be read ends the command; nothing is written).
TRatingsTable ReadRatings(Context& ctx) {
    FinishInterruptedChange(ctx);
    if (!ctx.Workspace().Ratings().Load(false)) throw CliFailure{kExitDataError, ""};
    return ctx.Workspace().Ratings().Table();
}

class RatingsCommand : public Command {
  public:
    CLI::App* Register(CLI::App& parent) override {
        auto* cmd = parent.add_subcommand("ratings", texts::kCliRatingsCommand.Str());
        cmd->require_subcommand(0, 1);
        cmd->add_option("--mode", mode_, texts::kCliRatingsModeOption.Str())->check(IntRange(0, 2));
        cmd->add_option("--sort", sort_, texts::kCliRatingsSortOption.Str())->check(IntRange(0, kRatingColumns - 1));
        cmd->add_flag("--desc", desc_, texts::kCliStatsDescOption.Str());
        auto sub = [cmd](const char* name, const i18n::TextId& about) {
            CLI::App* s = cmd->add_subcommand(name, about.Str());
            s->set_help_flag("-h,--help", texts::kCliCommandHelpOption.Str());
            return s;
        };
        export_ = sub("export", texts::kCliRatingsExportCommand);
        export_->add_option("FILE", file_, texts::kCliRatingsCsvArg.Str())->required();
        rebuild_ = sub("rebuild", texts::kCliRatingsRebuildCommand);
        rebuild_->add_flag("--yes", yes_, texts::kCliRatingsYesOption.Str());
        toScript_ = sub("to-script", texts::kCliRatingsToScriptCommand);
        toScript_->add_option("ROW", rows_, texts::kCliRatingsRowsArg.Str())->required()->check(IntRange(1, INT32_MAX));
        toScript_->add_option("-o", file_, texts::kCliScriptFileArg.Str())->required();
        graph_ = sub("graph", texts::kCliRatingsGraphCommand);
        graph_->require_subcommand(1);
        auto graphOf = [this](const char* name, const i18n::TextId& about) {
            CLI::App* s = graph_->add_subcommand(name, about.Str());
            s->set_help_flag("-h,--help", texts::kCliCommandHelpOption.Str());
            s->add_option("ROW", rows_, texts::kCliRatingsRowsArg.Str())->required()->check(IntRange(1, INT32_MAX));
            return s;
        };
        overlap_ = graphOf("overlap", texts::kGraphStakeHitsCaption);
        profits_ = graphOf("profits", texts::kGraphStakeProfitsCaption);
        matches_ = graphOf("matches", texts::kGraphMatchCountsCaption);
        return cmd;
    }

    int Run(Context& ctx) override {
        if (rebuild_->parsed()) return Rebuild(ctx);
        // Writing into the data folder, or a scenario file, takes its lock.
        if (toScript_->parsed() || (export_->parsed() && app::InDataFolder(ctx.Files, file_))) LockDataFolder(ctx);
        TRatingsTable table = ReadRatings(ctx);
        if (export_->parsed()) return ctx.Workspace().Ratings().ExportCsv(file_) ? kExitOk : kExitDataError;
        if (toScript_->parsed()) return ToScript(ctx, table);
        if (graph_->parsed()) return Graph(ctx, table);
        if (sort_ >= 0) table.Sort(sort_, desc_);
        std::ostream& out = ctx.io.Out;
        for (int c = 0; c < kRatingColumns; ++c) out << (c ? "\t" : "") << RatingColumnCaption(c);
        out << '\n';
        for (std::size_t r = 0; r < table.Count(); ++r) {
            for (int c = 0; c < kRatingColumns; ++c)
                out << (c ? "\t" : "") << OutputField(table.CellText(r, c, static_cast<TEfficiencyMode>(mode_)));
            out << '\n';
        }
        return kExitOk;
    }

  private:
    int Rebuild(Context& ctx) {
        LockDataFolder(ctx);
        app::Workspace& ws = ctx.Workspace();
        ws.OpenSettingsAndRegistry();
        if (!ws.Stakes().Open()) throw CliFailure{kExitDataError, ""};
        ws.Ratings().Load();
        if (!ws.Ratings().Table().Empty() && !yes_)
            throw CliFailure{kExitDataError, TerminalText(texts::kRatingsRebuildQuestion.Str() + "\r\r" +
                                                          texts::kCliRatingsConfirm.Str())};
        if (!ws.Ratings().Rebuild(ws.Stakes())) return kExitDataError;
        ctx.io.Out << Format(texts::kCliRatingsRows, {static_cast<std::int64_t>(ws.Ratings().Table().Count())}) << '\n';
        return kExitOk;
    }

    // Every row is turned into a line before the file is touched: all or nothing.
    int ToScript(Context& ctx, const TRatingsTable& table) {
        app::Workspace& ws = ctx.Workspace();
        ws.OpenSettingsAndRegistry();
        std::vector<std::size_t> rows;
        for (int row : rows_) {
            if (static_cast<std::size_t>(row) > table.Count())
                throw CliFailure{kExitDataError, Format(texts::kCliStakesNoRow, {row, table.Count()})};
            rows.push_back(static_cast<std::size_t>(row - 1));
        }
        const auto lines = ws.Ratings().ScriptLines(rows, ws.Statistics());
        if (!lines) throw CliFailure{kExitDataError, TerminalText(lines.Error())};
        if (!ws.Scenario().AppendToFile(file_, *lines)) return kExitDataError;
        for (const std::string& l : *lines) ctx.io.Out << OutputField(l) << '\n';
        return kExitOk;
    }

    // The rows' graph: the stakes' matches (integers) or profits (money), or
    // their stakes by match count after the normal values (three decimals).
    int Graph(Context& ctx, const TRatingsTable& table) {
        std::vector<std::size_t> rows;
        for (int row : rows_) {
            if (static_cast<std::size_t>(row) > table.Count())
                throw CliFailure{kExitDataError, Format(texts::kCliRatingsNoRow, {row, table.Count()})};
            rows.push_back(static_cast<std::size_t>(row - 1));
        }
        const app::RatingsService& ratings = ctx.Workspace().Ratings();
        std::ostream& out = ctx.io.Out;
        if (matches_->parsed()) {
            const auto graph = ratings.MatchCountsGraph(rows);
            if (!graph) throw CliFailure{kExitDataError, ""};
            PrintGraph(out, *graph,
                       [](std::size_t series, double y) { return series == 0 ? Format("%.3f", {y}) : IntegerText(y); });
            return kExitOk;
        }
        const app::StakesService& stakes = OpenStakesForReading(ctx);
        const bool hits = overlap_->parsed();
        const auto graph = ratings.StakesGraph(stakes, rows, hits ? TStakeGraphValue::Hits : TStakeGraphValue::Profit);
        if (!graph) throw CliFailure{kExitDataError, ""};
        PrintGraph(out, *graph, [hits](std::size_t, double y) { return hits ? IntegerText(y) : MoneyText(y); });
        return kExitOk;
    }

    CLI::App* export_ = nullptr;
    CLI::App* graph_ = nullptr;
    CLI::App* overlap_ = nullptr;
    CLI::App* profits_ = nullptr;
    CLI::App* matches_ = nullptr;
    CLI::App* rebuild_ = nullptr;
    CLI::App* toScript_ = nullptr;
    int mode_ = 1;
    int sort_ = -1;
    bool desc_ = false;
    bool yes_ = false;
    std::string file_;
    std::vector<int> rows_;
};

}  // namespace

std::unique_ptr<Command> MakeRatingsCommand() { return std::make_unique<RatingsCommand>(); }

}  // namespace corvel::cli
