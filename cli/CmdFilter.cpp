// corvel generate: a new combination list; corvel filter: a list cut by
// filter steps given in order on the command line.
#include <climits>
#include <ostream>

#include "CliCommon.h"
#include "CliParserTexts.h"
#include "app/FilterInput.h"
#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/Format.h"
#include "model/TextUtil.h"

namespace corvel::cli {
namespace {

using app::CombinationsService;

// A count of draws typed in a step: a whole number from 1 up, within int.
int RequireDrawCount(std::string_view text, const std::string& step) {
    const auto n = ToInt64(Trim(text));
    // A text that ToInt64 does not turn into a number, or any value outside 1..INT_MAX, ends the
    // command with a usage exit. For example, "0" fails, and so does "2147483648". The message
    // names the second argument, so the user sees the whole step that held the bad count.
    if (!n || *n < 1 || *n > INT_MAX) throw CliFailure{kExitUsage, Format(texts::kCliBadDrawCount, {step})};
    // The range check above keeps the value within int, so the cast does not change it.
    return static_cast<int>(*n);
}

// An empty file name means -o was not given, and nothing is written. A failed save ends the
// command with a data-error exit and an empty message.
void WriteList(app::Workspace& ws, const std::string& file) {
    if (!file.empty() && !ws.Combinations().SaveFile(file)) throw CliFailure{kExitDataError, ""};
}

class GenerateCommand : public Command {
  public:
    CLI::App* Register(CLI::App& parent) override {
        auto* cmd = parent.add_subcommand("generate", texts::kCliGenerateCommand.Str());
        // mode_ keeps -1 when --mode is absent, because a given value must pass the 0..4 check.
        // Run relies on this to tell the two cases apart.
        cmd->add_option("--mode", mode_, texts::kCliGenerateModeOption.Str())->check(IntRange(0, 4));
        // Because the field is optional, an absent --params is told apart from one given as an
        // empty text. Only the absent case falls back to the settings.
        cmd->add_option("--params", params_, texts::kCliGenerateParamsOption.Str());
        cmd->add_option("-o,--output", output_, texts::kCliOutputOption.Str());
        return cmd;
    }

    int Run(Context& ctx) override {
        app::Workspace& ws = ctx.Workspace();
        // The settings are loaded before Game() is read, so the fallbacks below come from the
        // settings file.
        ws.Settings().Load();
        const TGameSettings& settings = ws.Settings().Game();
        // A typed mode or parameter text wins. Otherwise CombsGenerateMode and
        // CombsGenerateParameters from the settings are used. A failed generation ends the command
        // before anything is printed or written.
        if (!ws.Combinations().Generate(mode_ >= 0 ? mode_ : settings.CombsGenerateMode,
                                        params_ ? *params_ : settings.CombsGenerateParameters, true))
            return kExitDataError;
        // The count is printed before the list is saved, so a failing save still leaves the count
        // on the output.
        ctx.io.Out << ws.Combinations().List().Current().Count() << '\n';
        WriteList(ws, output_);
        return kExitOk;
    }

  private:
    int mode_ = -1;
    std::optional<std::string> params_;
    std::string output_;
};

// One step as typed: --keep/--remove CODE:WINDOW=V1;V2, --exclude-last N or
// --definition TEXT.
struct Step {
    // Each Kind matches one of the four repeatable options. Text holds that option's value as
    // typed.
    enum Kind { kKeep, kRemove, kExcludeLast, kDefinition } What;
    std::string Text;
};

class FilterCommand : public Command {
  public:
    CLI::App* Register(CLI::App& parent) override {
        auto* cmd = parent.add_subcommand("filter", texts::kCliFilterCommand.Str());
        cmd->add_option("--from", from_, texts::kCliFilterFromOption.Str());
        // This fills offset_ and sorted_, which Run checks against the archive and then applies to
        // it.
        AddDrawWindowOptions(cmd, nullptr, offset_, sorted_);
        AddPrefetchFlag(cmd, prefetch_);
        // The option pointers are kept so that OrderedSteps can tell which option each parse_order
        // entry belongs to.
        keep_ = cmd->add_option("--keep", keepTexts_, texts::kCliFilterKeepOption.Str());
        remove_ = cmd->add_option("--remove", removeTexts_, texts::kCliFilterRemoveOption.Str());
        exclude_ = cmd->add_option("--exclude-last", excludeValues_, texts::kCliFilterExcludeLastOption.Str());
        definition_ = cmd->add_option("--definition", definitionTexts_, texts::kCliFilterDefinitionOption.Str());
        // With TakeAll, every repetition is appended to its vector instead of keeping only the
        // last one. OrderedSteps depends on this, because it reads the k-th value for the k-th
        // occurrence.
        for (auto* o : {keep_, remove_, exclude_, definition_}) o->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        cmd->add_option("-o,--output", output_, texts::kCliOutputOption.Str());
        // The subcommand is kept for its parse_order in OrderedSteps.
        cmd_ = cmd;
        return cmd;
    }

    int Run(Context& ctx) override {
        app::Workspace& ws = ctx.Workspace();
        CliHooks& hooks = ctx.Hooks();
        // A missing prefetch cache is built into the data folder.
        if (prefetch_) LockDataFolder(ctx);
        ws.OpenSettingsAndRegistry();
        // A failed archive load does not stop the command. It leaves ok_ false, so the steps still
        // run and the exit code at the end reports a data error.
        ok_ = LoadArchive(ctx, false);
        // The offset is checked against the number of draws before it is applied. An offset beyond
        // the archive therefore ends the command here.
        RequireOffsetInArchive(offset_, ws.Archive().Draws().size());
        ws.Archive().SetOffset(offset_);
        ws.Archive().SetSorted(sorted_);
        ws.Statistics().SetPrefetchsEnabled(prefetch_);
        CombinationsService& combs = ws.Combinations();
        // Without --from, a fresh list is generated. Otherwise the list is read from the named
        // file. Either failure ends the command before any step runs.
        if (from_.empty()) {
            if (!combs.Generate(true)) return kExitDataError;
        } else {
            if (!combs.OpenFile(from_)) return kExitDataError;
        }

        // Each step works on the list the previous one left behind, so their order on the command
        // line decides the result.
        for (const Step& step : OrderedSteps()) {
            switch (step.What) {
                case Step::kKeep:
                case Step::kRemove:
                    RunValuesStep(ws, step);
                    break;
                case Step::kExcludeLast: {
                    // The call stands before && ok_, so it runs even after an earlier failure.
                    // With the operands swapped, a false ok_ would skip the step. The step text
                    // serves both as the number and as the text of the message.
                    ok_ = combs.ExcludeLastDraws(RequireDrawCount(step.Text, step.Text)) && ok_;
                    break;
                }
                case Step::kDefinition: {
                    // A definition that names no method or gives no window or
                    // level is bad input of the command line, like any other;
                    // one that expands into too many parts is refused as such.
                    const TStatList& registry = ws.Statistics().Registry();
                    // ParseFilterItem marks a definition it could not use with a negative Method.
                    const TFilterItem item = app::ParseFilterItem(step.Text, registry);
                    if (item.Method < 0) throw CliFailure{kExitUsage, Format(texts::kBadFilterDefinition, {step.Text})};
                    try {
                        // The count is called only for the errors it may throw; its result is
                        // discarded. ETooManyFilterParts is caught first and gets a data-error
                        // exit, while any other ECorvelError gets a usage exit. If
                        // ETooManyFilterParts derives from ECorvelError, swapping the two handlers
                        // would send it to the usage branch.
                        app::FilterPartCount(item, registry);
                    } catch (const ETooManyFilterParts& e) {
                        throw CliFailure{kExitDataError, TerminalText(e.what())};
                    } catch (const ECorvelError& e) {
                        throw CliFailure{kExitUsage, TerminalText(e.what())};
                    }
                    // Progress is turned off before the result is checked, so it is reset on both
                    // paths.
                    hooks.ShowProgress(true);
                    const bool applied = combs.ApplyFilterDefinition(item);
                    hooks.ShowProgress(false);
                    if (!applied) {
                        // Unlike the other steps, a failed definition ends the command at once,
                        // and no report or output file follows. A stop asked for by the user gets
                        // its own message. Any other failure returns without one.
                        if (hooks.StopRequested()) throw CliFailure{kExitDataError, texts::kOperationStopped.Str()};
                        return kExitDataError;
                    }
                    break;
                }
            }
        }

        std::ostream& out = ctx.io.Out;
        out << texts::kCliFilterColumns.Str() << '\n';
        // There is one line per applied filter: "+ " for keep or "- " for remove, then the
        // caption, the values and the count, separated by tabs.
        for (const auto& row : combs.Applied().Rows())
            out << (row.Keep ? "+ " : "- ") << OutputField(row.Caption) << '\t' << OutputField(row.Values) << '\t'
                << row.Count << '\n';
        out << Format(texts::kCombsCount, {combs.List().Current().Count()}) << '\n';
        // The list is saved even when ok_ is false. Only the exit code reports the earlier
        // failures.
        WriteList(ws, output_);
        return ok_ ? kExitOk : kExitDataError;
    }

  private:
    // The steps in the order they stand on the command line.
    std::vector<Step> OrderedSteps() const {
        std::vector<Step> steps;
        std::size_t k = 0, r = 0, e = 0, d = 0;
        // parse_order lists an option once for each time it was given, so the counters index into
        // its vector. For example, --keep A --remove B --keep C yields keep A, remove B, keep C.
        for (const CLI::Option* o : cmd_->parse_order()) {
            if (o == keep_)
                steps.push_back({Step::kKeep, keepTexts_.at(k++)});
            else if (o == remove_)
                steps.push_back({Step::kRemove, removeTexts_.at(r++)});
            else if (o == exclude_)
                steps.push_back({Step::kExcludeLast, excludeValues_.at(e++)});
            else if (o == definition_)
                steps.push_back({Step::kDefinition, definitionTexts_.at(d++)});
        }
        return steps;
    }

    // CODE:WINDOW=V1;V2: the values are the texts of the table's first column.
    void RunValuesStep(app::Workspace& ws, const Step& step) {
        // The first ':' and the first '=' are used. For "AB:5=1;2", the code is "AB", the window
        // is "5" and the values are "1;2". For "A=1:2", '=' stands before ':' and the step is
        // refused.
        const std::size_t colon = step.Text.find(':'), eq = step.Text.find('=');
        if (colon == std::string::npos || eq == std::string::npos || eq < colon)
            throw CliFailure{kExitUsage, Format(texts::kCliBadFilterStep, {step.Text})};
        const int method = RequireMethod(ws.Statistics().Registry(), step.Text.substr(0, colon));
        const int window = RequireDrawCount(step.Text.substr(colon + 1, eq - colon - 1), step.Text);
        // A failed table computation is recorded in ok_ and the step goes on. The call stands
        // first so that it always runs.
        ok_ = ws.Statistics().ComputeTable(method, window, false) && ok_;
        const TStatTable& table = ws.Statistics().Table();
        TStatDrawArray values;
        std::string text;
        // Each value is trimmed and compared exactly with the first cell of every row. The loop
        // does not break, so when two rows share that text, the last one is used.
        for (std::string_view wanted : SplitAny(std::string_view(step.Text).substr(eq + 1), ";", true)) {
            wanted = Trim(wanted);
            const TStatTableRow* found = nullptr;
            for (const auto& row : table.Rows)
                if (row.Cells[0] == wanted) found = &row;
            if (!found) {
                // A table may hold hundreds of thousands of values: the first
                // few and the count say enough.
                constexpr std::size_t kShown = 10;
                std::string known;
                // Only the first kShown values are joined with "; ". For a table of 250 rows, the
                // long message gives the count 250 and the first 10 values.
                for (std::size_t i = 0; i < std::min(kShown, table.Rows.size()); ++i)
                    known += (known.empty() ? "" : "; ") + table.Rows[i].Cells[0];
                const std::string code = ws.Statistics().Registry().Item(method).Code();
                throw CliFailure{kExitUsage,
                                 table.Rows.size() <= kShown
                                     ? Format(texts::kCliValueNotInTable, {wanted, code, known})
                                     : Format(texts::kCliValueNotInLongTable,
                                              {wanted, code, static_cast<std::int64_t>(table.Rows.size()), known})};
            }
            values.push_back(found->Value);
            // The caption text is built from the matching cells, which equal the trimmed values.
            // For example, " 3 ; 5" is recorded as "3; 5".
            text += (text.empty() ? "" : "; ") + found->Cells[0];
        }
        // A list after '=' that yields no value is a usage error, not an empty filter.
        if (values.empty()) throw CliFailure{kExitUsage, Format(texts::kCliNoFilterValues, {step.Text})};
        // The last argument is true for --remove and false for --keep.
        ok_ = ws.Combinations().Filter(method, values, text, step.What == Step::kRemove) && ok_;
    }

    CLI::App* cmd_ = nullptr;
    CLI::Option *keep_ = nullptr, *remove_ = nullptr, *exclude_ = nullptr, *definition_ = nullptr;
    std::vector<std::string> keepTexts_, removeTexts_, excludeValues_, definitionTexts_;
    std::string from_;
    std::string output_;
    int offset_ = 0;
    bool sorted_ = false;
    bool prefetch_ = false;
    // Steps that fail without throwing only clear this flag. Run turns it into the exit code after
    // the report and the save.
    bool ok_ = true;  // false once a step failed (reported) and the command went on
};

}  // namespace

std::unique_ptr<Command> MakeGenerateCommand() { return std::make_unique<GenerateCommand>(); }
std::unique_ptr<Command> MakeFilterCommand() { return std::make_unique<FilterCommand>(); }

}  // namespace corvel::cli
