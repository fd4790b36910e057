// corvel sheet VIEW [the view command's options] -o FILE.xlsx: a view's table
// as a formatted workbook. The view is produced by its own command (draws,
// stats, stakes list, ...), whose tab-separated lines stream into the sheet,
// so the workbook holds exactly what the command shows; the combination list
// is written from the list itself. The workbook goes to a temporary file and
// takes its name only when complete.
#include <array>
#include <ostream>
#include <streambuf>

#include "Cli.h"
#include "CliCommon.h"
#include "CliParserTexts.h"
#include "app/SheetExport.h"
#include "i18n/Texts.h"
#include "model/Format.h"

namespace corvel::cli {
namespace {

// One entry per name accepted after "sheet". Command holds the argument words run through the
// program to produce the view's lines. It is left empty for "combinations", which Run writes
// itself from the list. Control and Caption go with "FormMain" into the sheet's identity.
struct TViewCommand {
    const char* Name;
    std::vector<std::string> Command;  // the command whose output is the view
    const char* Control;               // the desktop program's control of the view
    const i18n::TextId& Caption;
};

// The table is built once, on first call, as a function-local static. Its order is also the order
// of the names listed when an unknown view is given.
const std::vector<TViewCommand>& Views() {
    static const std::vector<TViewCommand> views = {
        {"draws", {"draws"}, "lvDraws", texts::kMainWindowDrawsTab},
        {"combinations", {}, "lvCombs", texts::kMainWindowCombs},
        {"stats", {"stats"}, "lvStat", texts::kMainWindowStats},
        {"values", {"values"}, "lvValues", texts::kMainWindowStats},
        {"stakes", {"stakes", "list"}, "grdStakes", texts::kMainWindowStakesTab},
        {"ratings", {"ratings"}, "lvRatings", texts::kMainWindowRatingTab},
        {"regulars", {"tables", "list"}, "lvRegulars", texts::kMainWindowRegularsTab},
        {"systems", {"systems", "list"}, "lvSystems", texts::kMainWindowSystemsTab},
        {"scenario", {"script", "show"}, "lvScript", texts::kMainWindowScenarioTab},
        {"card", {"card"}, "grdCard", texts::kMainWindowMapTab},
        {"layout", {"layout"}, "grdLayout", texts::kMainWindowSchemeTab},
        {"graph", {"graph"}, "chGraph", texts::kMainWindowChartsTab},
    };
    return views;
}

// Hands every complete line written to it to the sheet.
class TLineBuffer : public std::streambuf {
  public:
    explicit TLineBuffer(app::TTableSheet& sheet) : sheet_(sheet) {}
    // Called after the nested command ends, so a last line written without a trailing newline
    // still reaches the sheet. An empty pending line is dropped here, but an empty line ended by
    // '\n' is still passed on by Put.
    void Flush() {
        if (!line_.empty()) sheet_.Line(line_);
        line_.clear();
    }

  protected:
    // No put area is ever set, so every single-character write arrives here. An eof argument only
    // asks for a flush, so it reports success and adds nothing.
    int_type overflow(int_type ch) override {
        if (ch == traits_type::eof()) return traits_type::not_eof(ch);
        Put(static_cast<char>(ch));
        return ch;
    }
    // Bulk writes are split character by character, so several lines in one chunk become several
    // sheet lines. All n characters are always reported as taken.
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        for (std::streamsize i = 0; i < n; ++i) Put(s[i]);
        return n;
    }

  private:
    // For example "a\tb\nc" hands "a\tb" to the sheet at the '\n' and keeps "c" pending until the
    // next newline or Flush.
    void Put(char c) {
        if (c == '\n') {
            sheet_.Line(line_);
            line_.clear();
        } else {
            line_ += c;
        }
    }
    app::TTableSheet& sheet_;
    std::string line_;
};

class SheetCommand : public Command {
  public:
    // allow_extras keeps the arguments sheet does not know. They go to the view's command, or the
    // first one names the combination list file.
    CLI::App* Register(CLI::App& parent) override {
        cmd_ = parent.add_subcommand("sheet", texts::kCliSheetCommand.Str());
        cmd_->allow_extras();
        cmd_->add_option("VIEW", view_, texts::kCliSheetViewArg.Str())->required();
        cmd_->add_option("-o,--output", output_, texts::kCliSheetOutputOption.Str())->required();
        cmd_->add_option("--title", options_.Title, texts::kCliSheetTitleOption.Str());
        cmd_->add_option("--notes", options_.Notes, texts::kCliSheetNotesOption.Str());
        cmd_->add_flag("--no-date", noDate_, texts::kCliSheetNoDateOption.Str());
        cmd_->add_option("--orientation", options_.Orientation, texts::kCliSheetOrientationOption.Str())
            ->check(IntRange(0, 2));
        cmd_->add_option("--font-size", options_.FontSize, texts::kCliSheetFontOption.Str())->check(IntRange(1, 100));
        cmd_->add_option("--sheet-name", options_.SheetName, texts::kCliSheetNameOption.Str());
        cmd_->add_option("--params", params_, texts::kCliSheetParamsOption.Str());
        cmd_->add_option("--save-params", saveParams_, texts::kCliSheetSaveParamsOption.Str());
        return cmd_;
    }

    // The loop finds the view and also builds the comma-joined name list for the error. For
    // example "sheet foo" fails with a usage exit that lists "draws, combinations, stats, ...".
    int Run(Context& ctx) override {
        const TViewCommand* view = nullptr;
        std::string names;
        for (const TViewCommand& v : Views()) {
            if (view_ == v.Name) view = &v;
            names += (names.empty() ? "" : ", ") + std::string(v.Name);
        }
        if (!view) throw CliFailure{kExitUsage, Format(texts::kCliSheetUnknownView, {view_, names})};
        if (noDate_) options_.DateLine = false;
        if (params_) options_.ParametersFile = *params_;
        if (saveParams_) options_.SaveParameters = *saveParams_;
        // The sheet exists before any line is produced, because both branches feed it directly.
        app::TTableSheet sheet(ctx.Files, output_, {"FormMain", view->Control, view->Caption.Str()}, options_);
        const std::vector<std::string> extras = cmd_->remaining();
        if (view->Command.empty()) {
            // The combination list: a list file, or the list the generation settings give.
            const TCombsArray& list = LoadCombinationList(ctx, extras.empty() ? std::string() : extras.front());
            // Header row: the caption, the six number columns and S for the sum.
            std::string line = texts::kCliSheetCombsColumn.Str() + "\t1\t2\t3\t4\t5\t6\tS";
            sheet.Line(line);
            const std::span<const TCombination> items = list.Items();
            // Each row is the 1-based position, the numbers in stored order, then their sum. For
            // example 3 7 12 25 30 41 at index 0 gives "1\t3\t7\t12\t25\t30\t41\t118".
            for (std::size_t i = 0; i < items.size(); ++i) {
                line = std::to_string(i + 1);
                int sum = 0;
                for (std::uint8_t n : items[i]) {
                    line += '\t';
                    line += std::to_string(n);
                    sum += n;
                }
                line += '\t';
                line += std::to_string(sum);
                sheet.Line(line);
            }
        } else {
            // --data-dir with this run's folder comes first, so the nested run reads the same
            // data. The view's words and the extras follow. For example "sheet stakes -o x.xlsx
            // --draw 5" runs "--data-dir F stakes list --draw 5".
            std::vector<std::string> args;
            args.push_back("--data-dir");
            args.push_back(ctx.Files.Folder.string());
            args.insert(args.end(), view->Command.begin(), view->Command.end());
            args.insert(args.end(), extras.begin(), extras.end());
            // Only the nested output is captured into the sheet; its errors go straight to this
            // command's error stream.
            TLineBuffer buffer(sheet);
            std::ostream out(&buffer);
            Io io{out, ctx.io.Err, ctx.io.ProgramFolder, ctx.io.Today};
            const int code = RunCli(args, io);
            // The stream is flushed first, then the buffer, so a final unterminated line is in the
            // sheet before Finish.
            out.flush();
            buffer.Flush();
            // A failing view throws here, so Finish is not reached for this workbook.
            if (code != kExitOk) throw CliFailure{code, Format(texts::kCliSheetViewFailed, {view_})};
        }
        // Finish returns the row count reported with the output path.
        const std::uint64_t rows = sheet.Finish();
        ctx.io.Out << Format(texts::kCliSheetWritten, {rows, output_}) << '\n';
        return kExitOk;
    }

  private:
    CLI::App* cmd_ = nullptr;
    std::string view_;
    std::string output_;
    app::TSheetOptions options_;
    bool noDate_ = false;
    std::optional<std::string> params_, saveParams_;
};

}  // namespace

std::unique_ptr<Command> MakeSheetCommand() { return std::make_unique<SheetCommand>(); }

}  // namespace corvel::cli
