// corvel stakes ...: the operations of the stakes tab. The commands that
// change the stakes file take the folder lock first and open the file as the
// desktop program does at start-up (a damaged end is cut off after a copy is
// saved); every change goes through the stakes service, so the same checks,
// the same crash-safe rewrites and the same checking after a change apply.
// Listing and the summary only read the file, as it is, without the lock.
#include <climits>
#include <cstdlib>
#include <ostream>

#include "CliCommon.h"
#include "CliParserTexts.h"
#include "app/StakeInput.h"
#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/Format.h"
#include "model/TextUtil.h"

namespace corvel::cli {
namespace {

// More records than this are written only when --yes confirms the size.
constexpr std::int64_t kConfirmRecords = 1'000'000;

// Numbers are printed as decimal text, with the separator between them and not before the first. A
// count of 0 gives "". For example {4, 9, 17} with ";" gives "4;9;17".
std::string Join(const std::uint8_t* values, int count, const char* separator) {
    std::string out;
    for (int i = 0; i < count; ++i) out += (i ? separator : "") + std::to_string(values[i]);
    return out;
}

// A record, the text of its kind and of its numbers, or the damage found.
void PrintRecord(std::ostream& out, std::int64_t row, const TStakeRec& rec) {
    // row is the 1-based number from the caller. Every branch prints nine tabs after it, so
    // damaged and separator rows keep the same ten columns as a normal record.
    out << row;
    // Damage is tested first, so a damaged record's fields are never read as a separator or
    // printed.
    if (const std::string damage = StakeDamage(rec); !damage.empty()) {
        out << '\t' << Format(texts::kCliStakeDamagedRow, {damage}) << "\t\t\t\t\t\t\t\t\n";
        return;
    }
    if (rec.IsSeparator()) {
        out << "\t\t\t\t\t\t\t\t\t\n";
        return;
    }
    out << '\t' << StakeKindText(rec.Kind) << '\t' << rec.Draw << '\t' << (rec.Checked ? 1 : 0) << '\t'
        << Join(rec.Stake.Values.data(), rec.Stake.Count, ";") << '\t';
    // An unchecked record leaves the result, hit count and hit numbers columns empty.
    if (rec.Checked)
        out << Join(rec.Result.data(), kNumbersPerDraw, ";") << '\t' << rec.Hits.Count << '\t'
            << Join(rec.Hits.Values.data(), rec.Hits.Count, " ");
    else
        out << "\t\t";
    out << '\t' << Format("%.2f", {rec.Profit.ToDouble()}) << '\t' << OutputField(rec.Comment()) << '\n';
}

// --where "hits>=3": the operator and the match count 0..6.
std::pair<TStakeCondition, int> ParseWhere(const std::string& text) {
    // The "hits" prefix is optional and spaces around each part are trimmed. For example " hits >=
    // 3 " gives AtLeast 3, and "=4" gives Equal 4.
    std::string_view t = Trim(text);
    const std::string_view name = "hits";
    if (t.substr(0, name.size()) == name) t = Trim(t.substr(name.size()));
    struct Op {
        std::string_view Text;
        TStakeCondition Condition;
    };
    // Two-character operators first, so ">=" is not read as ">".
    for (const Op& op :
         {Op{">=", TStakeCondition::AtLeast}, Op{"<=", TStakeCondition::AtMost}, Op{"==", TStakeCondition::Equal},
          Op{"=", TStakeCondition::Equal}, Op{">", TStakeCondition::Greater}, Op{"<", TStakeCondition::Less}}) {
        if (t.substr(0, op.Text.size()) != op.Text) continue;
        const auto value = ToInt64(Trim(t.substr(op.Text.size())));
        // Once an operator prefix matches, a bad number stops the search instead of trying shorter
        // operators. For example "hits>-1" fails on -1 rather than going on.
        if (!value || *value < 0 || *value > kNumbersPerDraw) break;
        return {op.Condition, static_cast<int>(*value)};
    }
    // Reached by a bad number or by text with no operator, such as "hits 3".
    throw CliFailure{kExitUsage, Format(texts::kCliStakesBadWhere, {text})};
}

// Callers run this before opening the stakes for change, so a rejected comment gives a usage exit
// before the folder lock is taken.
void RequireComment(const std::string& comment) {
    if (auto ok = app::CheckStakeComment(comment); !ok) throw CliFailure{kExitUsage, ok.Error()};
}

class StakesCommand : public Command {
  public:
    // The lambdas bind add, add-random and add-list to the same draw_, draws_ and comment_ fields.
    // Only one subcommand is parsed per run, so sharing them is enough.
    CLI::App* Register(CLI::App& parent) override {
        auto* cmd = parent.add_subcommand("stakes", texts::kCliStakesCommand.Str());
        cmd->require_subcommand(1);
        auto sub = [cmd](const char* name, const i18n::TextId& about) {
            CLI::App* s = cmd->add_subcommand(name, about.Str());
            s->set_help_flag("-h,--help", texts::kCliCommandHelpOption.Str());
            return s;
        };
        auto drawArg = [](CLI::App* s, int& draw) {
            s->add_option("DRAW", draw, texts::kCliDrawNumberArg.Str())->required()->check(IntRange(1, INT_MAX));
        };
        auto drawsOption = [this](CLI::App* s) {
            s->add_option("--draws", draws_, texts::kCliStakeDrawsOption.Str())->check(IntRange(1, 65535));
        };
        auto commentOption = [this](CLI::App* s) {
            s->add_option("--comment", comment_, texts::kCliStakeCommentOption.Str());
        };

        // --draw starts at 1, so the default 0 in listDraw_ means no draw filter.
        list_ = sub("list", texts::kCliStakesListCommand);
        list_->add_option("--draw", listDraw_, texts::kCliStakesDrawOption.Str())->check(IntRange(1, INT_MAX));
        list_->add_flag("--unchecked", unchecked_, texts::kCliStakesUncheckedOption.Str());

        add_ = sub("add", texts::kCliStakesAddCommand);
        drawArg(add_, draw_);
        add_->add_option("NUMBERS", numbers_, texts::kCliStakeNumbersArg.Str())->required();
        drawsOption(add_);
        commentOption(add_);

        addRandom_ = sub("add-random", texts::kCliStakesAddRandomCommand);
        drawArg(addRandom_, draw_);
        addRandom_->add_option("--count", count_, texts::kCliStakesCountOption.Str())->check(IntRange(1, 1'000'000));
        addRandom_->add_option("--seed", seed_, texts::kCliStakesSeedOption.Str());
        addRandom_->add_option("--from", from_, texts::kCliFilterFromOption.Str());
        drawsOption(addRandom_);
        commentOption(addRandom_);

        addList_ = sub("add-list", texts::kCliStakesAddListCommand);
        drawArg(addList_, draw_);
        addList_->add_option("--from", from_, texts::kCliFilterFromOption.Str());
        addList_->add_flag("--yes", yes_, texts::kCliStakesYesOption.Str());
        drawsOption(addList_);
        commentOption(addList_);

        delete_ = sub("delete", texts::kCliStakesDeleteCommand);
        // ROW accepts several values; Delete requires exactly one of ROW or --where.
        delete_->add_option("ROW", rows_, texts::kCliStakesRowsArg.Str());
        delete_->add_option("--where", where_, texts::kCliStakesWhereOption.Str());

        clear_ = sub("clear", texts::kCliStakesClearCommand);
        check_ = sub("check", texts::kCliStakesCheckCommand);
        summary_ = sub("summary", texts::kCliStakesSummaryCommand);
        deleteLogs_ = sub("delete-logs", texts::kCliStakesDeleteLogsCommand);
        graph_ = sub("graph", texts::kCliStakesGraphCommand);
        return cmd;
    }

    // require_subcommand(1) means one branch below is taken. The final usage exit is reached only
    // if none of these flags is set.
    int Run(Context& ctx) override {
        if (list_->parsed()) return List(ctx);
        if (summary_->parsed()) return Summary(ctx);
        if (graph_->parsed()) return Graph(ctx);
        if (add_->parsed()) return Add(ctx);
        if (addRandom_->parsed()) return AddRandom(ctx);
        if (addList_->parsed()) return AddList(ctx);
        if (delete_->parsed()) return Delete(ctx);
        if (clear_->parsed()) return Changed(OpenStakesForChange(ctx).Clear());
        if (deleteLogs_->parsed()) {
            LockDataFolder(ctx);
            const TFileOperation deletion = ctx.Workspace().Stakes().DeleteLogs();
            // Nothing found and nothing failed means there were no logs: this is a data error with
            // its own message.
            if (deletion.Total == 0 && deletion.Errors == 0)
                throw CliFailure{kExitDataError, texts::kStakeLogsNotFound.Str()};
            // Only a completed deletion counts as success. A partial one prints its text to the
            // error stream and exits with a data error.
            const bool whole = deletion.State == TOperationState::Completed;
            (whole ? ctx.io.Out : ctx.io.Err) << TerminalText(StakeLogsDeletionText(deletion)) << '\n';
            return whole ? kExitOk : kExitDataError;
        }
        if (check_->parsed()) {
            // Opening the folder checks the stakes whose draws are in; they count too.
            app::StakesService& stakes = OpenStakesForChange(ctx);
            // A negative result from Check is failure. The printed count is CheckedSinceOpen, so
            // stakes checked while opening are included.
            if (stakes.Check() < 0) return kExitDataError;
            ctx.io.Out << Format(texts::kCliStakesChecked, {stakes.CheckedSinceOpen()}) << '\n';
            return kExitOk;
        }
        return kExitUsage;
    }

  private:
    static int Changed(bool ok) { return ok ? kExitOk : kExitDataError; }

    // Records are read 4096 at a time, so memory does not grow with the file. Row numbers are
    // positions in the whole file, so a filtered list has gaps.
    int List(Context& ctx) {
        const TStakesFile& file = OpenStakesForReading(ctx).File();
        std::ostream& out = ctx.io.Out;
        out << texts::kCliStakesColumns.Str() << '\n';
        // Separators are skipped only under a filter; an unfiltered list prints them as empty
        // rows.
        const bool filtered = listDraw_ > 0 || unchecked_;
        const std::int64_t count = file.Count();
        constexpr std::size_t kChunk = 4096;
        std::vector<TStakeRec> chunk(kChunk);
        for (std::int64_t at = 0; at < count;) {
            // For example 10,000 records are read as 4096, 4096 and then 1808.
            const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(count - at, kChunk));
            file.ReadRange(at, std::span(chunk).first(n));
            for (std::size_t i = 0; i < n; ++i) {
                const TStakeRec& rec = chunk[i];
                if (filtered &&
                    (rec.IsSeparator() || (listDraw_ > 0 && rec.Draw != listDraw_) || (unchecked_ && rec.Checked)))
                    continue;
                PrintRecord(out, at + static_cast<std::int64_t>(i) + 1, rec);
            }
            at += static_cast<std::int64_t>(n);
        }
        return kExitOk;
    }

    int Summary(Context& ctx) {
        ctx.Workspace().OpenSettingsAndRegistry();
        for (const auto& [label, value] : StakesSummaryRows(OpenStakesForReading(ctx).Summary()))
            ctx.io.Out << label << '\t' << value << '\n';
        return kExitOk;
    }

    // Every series is money: the profit per draw, its mean and its running total.
    int Graph(Context& ctx) {
        // A missing graph ends the command with a data error and no text.
        const auto graph = OpenStakesForReading(ctx).DrawProfitsGraph();
        if (!graph) throw CliFailure{kExitDataError, ""};
        // The x position is ignored; each value is shown as money.
        PrintGraph(ctx.io.Out, *graph, [](std::size_t, double y) { return MoneyText(y); });
        return kExitOk;
    }

    // Numbers and comment are validated before the stakes are opened, so bad input gives a usage
    // exit without touching the file.
    int Add(Context& ctx) {
        const auto numbers = app::ParseStakeNumbers(numbers_);
        if (!numbers) throw CliFailure{kExitUsage, numbers.Error()};
        RequireComment(comment_);
        app::StakesService& stakes = OpenStakesForChange(ctx);
        TStakeRec rec = stakes.NewStake(*numbers, 0);
        rec.Draw = draw_;
        rec.SetComment(comment_);
        return Added(ctx, stakes, [&] { return stakes.Add(rec, draws_); });
    }

    int AddRandom(Context& ctx) {
        RequireComment(comment_);
        app::StakesService& stakes = OpenStakesForChange(ctx);
        const TCombsArray& list = LoadCombinationList(ctx, from_);
        if (list.Empty()) throw CliFailure{kExitDataError, texts::kCliStakesEmptyList.Str()};
        app::TRandomStakes picked = stakes.RandomStakes(list, count_, seed_);
        // The seed is printed before anything is appended, so it is shown even when the append
        // fails or is stopped.
        ctx.io.Out << Format(texts::kCliStakesSeedLine, {std::to_string(picked.Seed)}) << '\n';
        for (TStakeRec& rec : picked.Stakes) {
            rec.Draw = draw_;
            rec.SetComment(comment_);
        }
        return Added(ctx, stakes, [&] { return stakes.Add(picked.Stakes, draws_); });
    }

    int AddList(Context& ctx) {
        RequireComment(comment_);
        app::StakesService& stakes = OpenStakesForChange(ctx);
        const TCombsArray& list = LoadCombinationList(ctx, from_);
        if (list.Empty()) throw CliFailure{kExitDataError, texts::kCliStakesEmptyList.Str()};
        // Every stake for every draw, and a separator before each copy of a series.
        const std::int64_t records =
            static_cast<std::int64_t>(list.Count()) * (draws_ < 2 ? 1 : 2 * static_cast<std::int64_t>(draws_));
        // For example 600,000 combinations with --draws 3 give 600,000 × 6 = 3,600,000 records.
        // That is over the limit, so --yes is needed. The message shows the count and count ×
        // kFileSize bytes. Note that --draws 1 gives factor 1, while --draws 2 already gives 4.
        if (records > kConfirmRecords && !yes_)
            throw CliFailure{
                kExitDataError,
                Format(texts::kCliStakesConfirmSize,
                       {records, ByteSizeText(static_cast<std::uint64_t>(records) * TStakeRec::kFileSize)})};
        // list[0] is safe because the empty case is refused above. Each generated record copies
        // base, so draw, comment and the other fields come from it, and only the numbers are
        // replaced.
        TStakeRec base = stakes.NewStake(list[0], static_cast<std::int32_t>(list.Count()));
        base.Draw = draw_;
        base.SetComment(comment_);
        return Added(ctx, stakes, [&] {
            return stakes.AddGenerated(
                static_cast<std::int64_t>(list.Count()),
                [&](std::int64_t i) {
                    TStakeRec rec = base;
                    const TCombination& c = list[static_cast<std::size_t>(i)];
                    TCombination sorted = c;
                    // A copy is sorted, so the list itself is unchanged; for example 41 3 25 is
                    // stored as 3 25 41.
                    std::sort(sorted.begin(), sorted.end());
                    std::copy(sorted.begin(), sorted.end(), rec.Stake.Values.begin());
                    return rec;
                },
                draws_);
        });
    }

    template <class Append>
    int Added(Context& ctx, app::StakesService& stakes, Append append) {
        const std::int64_t before = stakes.File().Count();
        const bool ok = append();
        if (!ok) {
            if (gStopRequested) throw CliFailure{kExitDataError, texts::kOperationStopped.Str()};
            return kExitDataError;
        }
        ctx.io.Out << Format(texts::kCliStakesAdded, {stakes.File().Count() - before, stakes.File().Count()}) << '\n';
        return kExitOk;
    }

    int Delete(Context& ctx) {
        // Both or neither of ROW and --where is a usage error. The condition is parsed before the
        // file is opened for change, so a bad --where never takes the lock.
        if (rows_.empty() == where_.empty()) throw CliFailure{kExitUsage, texts::kCliStakesRowsOrWhere.Str()};
        std::optional<std::pair<TStakeCondition, int>> condition;
        if (!where_.empty()) condition = ParseWhere(where_);
        app::StakesService& stakes = OpenStakesForChange(ctx);
        const std::int64_t before = stakes.File().Count();
        bool ok;
        if (condition) {
            ok = stakes.DeleteByCondition(condition->first, condition->second);
        } else {
            // The row list is parsed against the record count read before the deletion.
            ok = stakes.DeleteRecords(ParseRowList(rows_, before, texts::kCliStakesNoRow));
        }
        if (!ok) return kExitDataError;
        // The deleted count is the difference in file size, not the number of rows asked for.
        ctx.io.Out << Format(texts::kCliStakesDeleted, {before - stakes.File().Count()}) << '\n';
        return kExitOk;
    }

    CLI::App* list_ = nullptr;
    CLI::App* add_ = nullptr;
    CLI::App* addRandom_ = nullptr;
    CLI::App* addList_ = nullptr;
    CLI::App* delete_ = nullptr;
    CLI::App* clear_ = nullptr;
    CLI::App* check_ = nullptr;
    CLI::App* summary_ = nullptr;
    CLI::App* deleteLogs_ = nullptr;
    CLI::App* graph_ = nullptr;

    int listDraw_ = 0;
    bool unchecked_ = false;
    int draw_ = 0;
    std::string numbers_;
    // The default 1 also selects the single-copy case in AddList's record estimate.
    int draws_ = 1;
    // The default comment is used by add, add-random and add-list when --comment is not given.
    std::string comment_ = texts::kStakeManualComment.Str();
    int count_ = 1;
    // When empty, RandomStakes receives no seed; the seed it reports is printed.
    std::optional<std::uint64_t> seed_;
    std::string from_;
    bool yes_ = false;
    std::vector<std::string> rows_;
    std::string where_;
};

}  // namespace

std::unique_ptr<Command> MakeStakesCommand() { return std::make_unique<StakesCommand>(); }

}  // namespace corvel::cli
