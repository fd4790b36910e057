// corvel systems make | check. Making searches first, with the folder lock
// already held so that the search is not wasted on a folder another copy of
// the program holds; the system is checked exactly and only then written,
// with its description, into the folder "Systems" where system play finds
// it. Checking reads any system file and writes nothing.
#include "CmdWheels.h"

#include <atomic>
#include <cmath>
#include <ostream>

#include "CliParserTexts.h"
#include "app/WheelsService.h"
#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/Format.h"
#include "model/GameConstants.h"

namespace corvel::cli {
namespace {}  // namespace

// Adds the make and check subcommands under systems. Both store into guarantee_ and condition_,
// since only one subcommand runs per invocation.
void WheelCommands::Register(CLI::App& systems) {
    make_ = systems.add_subcommand("make", texts::kCliSystemsMakeCommand.Str());
    make_->set_help_flag("-h,--help", texts::kCliCommandHelpOption.Str());
    // At least one number more than a draw holds, and at most kMaxNumber.
    make_->add_option("--numbers", numbers_, texts::kCliWheelNumbersOption.Str())
        ->required()
        ->check(IntRange(kNumbersPerDraw + 1, kMaxNumber));
    make_->add_option("--guarantee", guarantee_, texts::kCliWheelGuaranteeOption.Str())
        ->required()
        ->check(IntRange(1, kNumbersPerDraw));
    // --if is optional; when it is absent, Make and Check use the guarantee as the condition.
    make_->add_option("--if", condition_, texts::kCliWheelConditionOption.Str())->check(IntRange(1, kNumbersPerDraw));
    make_->add_option("--seed", seed_, texts::kCliWheelSeedOption.Str());
    // The search time is limited to between one second and one day (86400 seconds).
    make_->add_option("--seconds", seconds_, Format(texts::kCliWheelSecondsOption, {kDefaultWheelSeconds}))
        ->check(IntRange(1, 24 * 3600));

    check_ = systems.add_subcommand("check", texts::kCliSystemsCheckCommand.Str());
    check_->set_help_flag("-h,--help", texts::kCliCommandHelpOption.Str());
    check_->add_option("FILE", file_, texts::kCliWheelFileArg.Str())->required();
    check_->add_option("--guarantee", guarantee_, texts::kCliWheelGuaranteeOption.Str())
        ->required()
        ->check(IntRange(1, kNumbersPerDraw));
    check_->add_option("--if", condition_, texts::kCliWheelConditionOption.Str())->check(IntRange(1, kNumbersPerDraw));
    check_->add_option("--numbers", checkNumbers_, texts::kCliWheelCheckNumbersOption.Str())
        ->check(IntRange(kNumbersPerDraw + 1, kMaxNumber));
}

// The systems command calls this first and hands control to Run only when it is true.
bool WheelCommands::Parsed() const { return make_->parsed() || check_->parsed(); }

// Anything other than make is treated as check, so this must only be called after Parsed() returns
// true.
int WheelCommands::Run(Context& ctx) { return make_->parsed() ? Make(ctx) : Check(ctx); }

int WheelCommands::Make(Context& ctx) {
    // With only "--guarantee 3", the condition also becomes 3.
    const TWheelTerms terms{numbers_, guarantee_, condition_.value_or(guarantee_)};
    // The terms are checked before the lock is taken, so bad terms give a usage error without
    // touching the data folder.
    if (const auto error = app::WheelsService::TermsError(terms)) throw CliFailure{kExitUsage, *error};
    LockDataFolder(ctx);

    // The seed is printed to the error stream before the search starts, so it is known even if the
    // run is stopped.
    const std::uint64_t seed = seed_ ? *seed_ : app::WheelsService::FreshSeed();
    const std::string seedLine = Format(texts::kWheelDescriptionSeed, {std::to_string(seed)});
    ctx.io.Err << seedLine << '\n';
    std::atomic<bool> stop{false};
    double shown = 0;
    TWheelMakeOptions options;
    options.Seed = seed;
    options.Seconds = seconds_;
    options.Stop = &stop;
    // The callback turns gStopRequested into the stop flag the search polls. It prints at most
    // once per second of search time: with shown at 0, a report at 0.4 s is skipped, then 1.2 s
    // and 2.1 s are printed.
    options.Progress = [&](const TWheelProgress& p) {
        if (gStopRequested) stop = true;
        if (p.Seconds - shown < 1.0) return;
        shown = p.Seconds;
        ctx.io.Err << Format(texts::kCliWheelProgress, {p.PartNumbers, p.Best, p.Trying, p.Uncovered, p.Seconds})
                   << '\n';
    };
    app::WheelsService wheels(ctx.Files);
    TWheelMade made;
    try {
        made = wheels.Make(terms, options);
    } catch (const EInvalidArgument& e) {
        throw CliFailure{kExitUsage, e.what()};
    }
    // A stopped search is never saved, even if a partial system exists.
    if (gStopRequested || made.End == TWheelEnd::Stopped)
        throw CliFailure{kExitDataError, texts::kCliWheelInterrupted.Str()};
    // Only a system whose check is verified reaches Save, so the Systems folder gets only verified
    // systems.
    if (!made.Check.Verified) throw CliFailure{kExitDataError, texts::kWheelNotVerified.Str()};
    const app::TSavedWheel saved = wheels.Save(made);

    // The report goes to standard output after saving, with both file paths returned by Save.
    ctx.io.Out << seedLine << '\n'
               << Format(texts::kWheelDescriptionSize, {terms.Numbers, made.Tickets.size()}) << '\n'
               << app::WheelsService::BoundText(made) << '\n'
               << app::WheelsService::MethodText(made) << '\n'
               << app::WheelsService::EndText(made) << '\n'
               << Format(texts::kCliWheelWritten, {saved.System.string()}) << '\n'
               << Format(texts::kCliWheelDescriptionWritten, {saved.Description.string()}) << '\n';
    return kExitOk;
}

int WheelCommands::Check(Context& ctx) {
    const int condition = condition_.value_or(guarantee_);
    // If --numbers is absent, the terms are validated against kMaxNumber; the optional value
    // itself goes to Check, which decides the count.
    if (const auto error = app::WheelsService::TermsError({checkNumbers_.value_or(kMaxNumber), guarantee_, condition}))
        throw CliFailure{kExitUsage, *error};
    const app::WheelsService wheels(ctx.Files);
    // The optional condition_ is passed rather than the resolved condition, so Check sees whether
    // --if was given.
    const app::TCheckedWheel checked = wheels.Check(file_, checkNumbers_, guarantee_, condition_);
    const TWheelCheck& check = checked.Check;

    std::ostream& out = ctx.io.Out;
    out << Format(texts::kCliWheelCheckFile, {file_}) << '\n'
        << Format(texts::kCliWheelCheckSize,
                  {checked.Terms.Numbers, app::WheelsService::NumbersSourceText(checked.NumbersSource), checked.Lines})
        << '\n';
    // Either message carries the guarantee, the condition and the total; the failing one also
    // gives the uncovered count.
    if (check.Verified)
        out << Format(texts::kCliWheelCheckVerified, {guarantee_, condition, check.Total}) << '\n';
    else
        out << Format(texts::kCliWheelCheckNotVerified, {guarantee_, condition, check.Uncovered, check.Total}) << '\n';
    out << Format(texts::kCliWheelCheckCoverage, {app::WheelsService::CoverageText(check)}) << '\n';
    // The uncovered-sets heading is printed only when there is at least one set to list.
    if (!check.FirstUncovered.empty()) {
        out << texts::kCliWheelCheckUncovered.Str() << '\n';
        for (const TWheelTicket set : check.FirstUncovered) out << NumbersText(set) << '\n';
    }
    out << texts::kCliWheelCheckFrequency.Str() << '\n';
    // Numbers are counted from 1 and zero-padded, so index 0 prints as "01".
    for (std::size_t n = 0; n < check.Appearances.size(); ++n)
        out << Format("%.2d", {n + 1}) << '\t' << check.Appearances[n] << '\n';
    // A check returns kExitOk whether or not the system is verified; the outcome is in the printed
    // report.
    return kExitOk;
}

}  // namespace corvel::cli
