/*
 * Runs scenario lines against the draw archive and turns their results into stakes, a log file and
 * a report for each line. Run makes one cycle at the archive's current offset. Test sets the
 * offset from count down to 1 and runs one cycle per offset, feeding every stake's matches to a
 * chance study. Within a cycle, each line's filters expand into variants; each variant prepares
 * its start list, applies its filter parts and stakes what is left according to the line's result
 * mode. Start resets the state of the run, Finish must follow every started run (also when a cycle
 * throws), and stop_ and error_ tell every step when to give up.
 */
#include "app/ScenarioRunner.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <fstream>
#include <limits>

#include "app/DataFolder.h"
#include "app/UserOperation.h"
#include "app/Workspace.h"
#include "combs/CombsEdit.h"
#include "i18n/Texts.h"
#include "model/NumberSet.h"
#include "model/DrawArchive.h"
#include "model/Cp1251.h"
#include "model/FileIo.h"
#include "model/Format.h"
#include "model/TextUtil.h"
#include "scenarios/ScriptVariants.h"
#include "stakes/StakeCheck.h"
#include "stats/StatList.h"

namespace corvel::app {
namespace {

// localtime_r fills a local tm and so does not touch the shared static result of localtime. The
// 32-byte buffer holds both patterns used below, which give 19 characters each.
std::string LocalTime(const char* pattern) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, pattern, &local);
    return text;
}

// The first free name of "<stem>.txt", "<stem>_2.txt", ... in the folder; the
// folder lock keeps another run from taking it meanwhile.
std::filesystem::path FreeName(const std::filesystem::path& folder, const std::string& stem) {
    // If stem.txt and stem_2.txt both exist, the loop returns stem_3.txt.
    std::filesystem::path path = folder / (stem + ".txt");
    for (int n = 2; PathExists(path); ++n) path = folder / (stem + "_" + std::to_string(n) + ".txt");
    return path;
}

// Converts to units of 1024^3 with one decimal: 1610612736 bytes give "1.5".
std::string Gigabytes(double bytes) { return Format("%.1f", {bytes / (1024.0 * 1024.0 * 1024.0)}); }

// Copies only the first kNumbersPerDraw values of the stake.
TCombination NumbersOf(const TStakeRec& rec) {
    TCombination c{};
    std::copy_n(rec.Stake.Values.begin(), kNumbersPerDraw, c.begin());
    return c;
}

// Joins the numbers with semicolons in the order given: {3, 17, 40} gives "3;17;40".
std::string NumbersText(const TCombination& c) {
    std::string text;
    for (auto n : c) text += (text.empty() ? "" : ";") + std::to_string(n);
    return text;
}

}  // namespace

ScenarioRunner::ScenarioRunner(Workspace& workspace)
    : ws_(workspace), buffer_(CombsBufferPath(workspace.Files().Folder)) {
    LogTime = [] { return LocalTime("%Y-%m-%d %H:%M:%S"); };
    // The file-name stamp uses hyphens where the log-line stamp has spaces and colons, so it can
    // go into a file name.
    LogFileTime = [] { return LocalTime("%Y-%m-%d-%H-%M-%S"); };
}

// A stop the person asks for through the hooks counts the same as the runner's own flag, which
// failures, STOP lines and refused large stakes set.
bool ScenarioRunner::StopRequested() const { return stop_ || ws_.Hooks().StopRequested(); }

void ScenarioRunner::Changed() {
    if (StateChanged) StateChanged();
}

// Stops the whole run, not just the current line, and returns false so callers can write return
// Fail(...).
bool ScenarioRunner::Fail(const std::string& error) {
    stop_ = true;
    error_ = true;
    Log(Format(texts::kScriptLogError, {error}));
    ws_.Hooks().Error(error);
    return false;
}

void ScenarioRunner::Log(const std::string& text) {
    if (!logEnabled_) return;
    // The log file gets its name at the first entry, so a run with logging off creates no file,
    // and every run gets a new name.
    if (logFile_.empty()) logFile_ = FreeName(ws_.Files().Folder, "ScriptLog_" + LogFileTime());
    // The file is opened in append mode for each entry and flushed, so every entry written so far
    // is on disk if the program ends during a run.
    std::ofstream out(logFile_, std::ios::app | std::ios::binary);
    out << Cp1251DataText("[" + LogTime() + "]: " + text + "\n");
    out.flush();
    if (!out) {
        // Shown once; the run goes on without its log.
        logEnabled_ = false;
        ws_.Hooks().Error(Format(texts::kScriptLogWriteError, {logFile_.string()}));
    }
}

void ScenarioRunner::LogOffset() {
    Log(texts::kScriptLogEquals.Str());
    Log(Format(texts::kScriptLogOffset, {ws_.Archive().Offset()}));
    Log(texts::kScriptLogEquals.Str());
}

bool ScenarioRunner::Start(const TScenarioRunOptions& options) {
    // A second start during a run is refused through Fail.
    if (running_) return Fail(texts::kScriptAlreadyRunning.Str());
    running_ = true;
    stop_ = false;
    error_ = false;
    stopAsked_ = false;
    systemWarned_ = false;
    logEnabled_ = options.Log;
    checkAfterLine_ = options.CheckAfterLine;
    logFile_.clear();
    cycle_ = 0;
    line_ = 0;
    stakesMade_ = 0;
    // Stakes that were in the file before the run are not this run's to check; CheckStakes starts
    // from this count.
    checkFrom_ = ws_.Stakes().IsOpen() ? ws_.Stakes().File().Count() : 0;
    variantText_.clear();
    known_.reset();
    allowLarge_ = options.AllowLarge;
    largeRefused_ = false;
    // Run has one cycle left; Test sets this value for every draw, and the disk-space estimate
    // uses it.
    cyclesLeft_ = 1;
    study_.reset();
    // A seed from the options repeats a run's random choices; otherwise a fresh seed is drawn. The
    // report keeps the seed in both cases.
    random_.emplace(options.Seed ? *options.Seed : TSeededRandom::FreshSeed());
    report_ = {};
    report_.Seed = random_->Seed();
    ws_.Hooks().ShowStatus(texts::kScriptRunStatus);
    Log(texts::kScriptLogStart.Str());
    Log(Format(texts::kScriptLogSeed, {std::to_string(random_->Seed())}));
    return true;
}

void ScenarioRunner::Finish() {
    // The finished text replaces the variant panel only when the run was not stopped.
    if (!StopRequested()) variantText_ = texts::kScriptFinished.Str();
    Log(texts::kScriptLogFinish.Str());
    // Lines report what they did against what random draws would have paid
    // the same stakes.
    if (study_) {
        const std::vector<TChanceFigures> figures = study_->Figures();
        // Study figures match report lines by position, because stakes were added to the study
        // under reportLine_, which is an index into report_.Lines; the shorter list bounds the
        // loop.
        for (std::size_t i = 0; i < report_.Lines.size() && i < figures.size(); ++i)
            report_.Lines[i].Chance = figures[i];
        report_.Chance = study_->Summary(figures);
        study_.reset();
    }
    cycle_ = 0;
    running_ = false;
    // Clearing the filter coefficients and detaching the walk log leaves nothing pointing into
    // this run after it ends.
    ws_.Statistics().ApplyFilterCoefficients(false, {});
    ws_.Combinations().WalkLog = nullptr;
    ws_.Hooks().ShowStatus("");
    Changed();
}

bool ScenarioRunner::Run(const std::vector<std::string>& lines, const TScenarioRunOptions& options) {
    // This check comes before Start, so an empty archive never leaves running_ set.
    if (ws_.Archive().Draws().empty()) return Fail(texts::kScriptArchiveEmpty.Str());
    BusyGuard busy(ws_.Hooks());
    if (!Start(options)) return false;
    cycle_ = 1;
    Changed();
    LogOffset();
    try {
        RunCycle(lines);
    } catch (...) {
        Finish();
        throw;
    }
    // Run covers exactly one draw, and it is counted only after the cycle finished without
    // throwing.
    report_.Draws = 1;
    const bool ok = !StopRequested();
    Finish();
    return ok;
}

bool ScenarioRunner::Test(const std::vector<std::string>& lines, int count, const TScenarioRunOptions& options) {
    const int size = static_cast<int>(ws_.Archive().Draws().size());
    if (size == 0) return Fail(texts::kScriptArchiveEmpty.Str());
    // At least one draw must stay visible: with 100 draws, count can be 1 to 99.
    if (count < 1 || count > size - 1) return Fail(Format(texts::kScriptTestCountRange, {size - 1}));
    BusyGuard busy(ws_.Hooks());
    if (!Start(options)) return false;
    const int oldOffset = ws_.Archive().Offset();
    study_.emplace(ws_.Statistics().Registry().Settings.Config, report_.Seed);
    chanceSeconds_ = 0;
    try {
        // There is one cycle per offset, from count down to 1. cyclesLeft_ is o, the number of
        // cycles still to run including this one.
        for (int o = count; o >= 1 && !StopRequested(); --o) {
            ++cycle_;
            cyclesLeft_ = o;
            Changed();
            ws_.Hooks().ShowStatus(texts::kScriptRunStatus);
            ws_.Archive().SetOffset(o);
            LogOffset();
            // The study learns which draw this cycle's stakes are for before any stake is counted.
            study_->BeginDraw(NextDrawNumber(ws_.Archive().Draws(), o));
            RunCycle(lines);
            ws_.Hooks().ShowStatus(texts::kScriptSimulating);
            const auto simulation = std::chrono::steady_clock::now();
            study_->EndDraw();
            // chanceSeconds_ adds up the time spent in the study's EndDraw over all cycles.
            chanceSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - simulation).count();
            ++report_.Draws;
        }
    } catch (...) {
        // An exception always puts back the offset the test started from.
        ws_.Archive().SetOffset(oldOffset);
        Finish();
        throw;
    }
    const bool ok = !StopRequested();
    // A test stopped by the person or by a STOP line leaves the offset where
    // it stopped; one that ended with an error, or ran through, gets it back.
    if (ok || (error_ && !stopAsked_)) ws_.Archive().SetOffset(oldOffset);
    Finish();
    return ok;
}

void ScenarioRunner::RunCycle(const std::vector<std::string>& lines) {
    StakesService& stakes = ws_.Stakes();
    // Every cycle's stakes start after a separator.
    if (stakes.IsOpen() && stakes.File().Count() > 0 && !stakes.File().Read(stakes.File().Count() - 1).IsSeparator()) {
        TStakeRec separator;
        // A failed append ends the run with an error before any line runs.
        if (!stakes.Append(std::span(&separator, 1), 1)) {
            stop_ = error_ = true;
            return;
        }
    }
    buffer_.Reset();
    // Log text that the combinations service writes while it walks the list goes into this run's
    // log.
    ws_.Combinations().WalkLog = [this](const std::string& text) { Log(text); };
    for (std::size_t i = 0; i < lines.size() && !StopRequested(); ++i) {
        const std::string& text = lines[i];
        // Separator lines are skipped but keep their place in the numbering, so line_ is the
        // 1-based position in lines.
        if (IsScriptSeparator(text)) continue;
        line_ = static_cast<int>(i) + 1;
        Changed();
        Log(texts::kScriptLogDashes.Str());
        Log(Format(texts::kScriptLogLine, {line_, text}));
        Log(texts::kScriptLogDashes.Str());
        RunLine(static_cast<int>(i), text);
        // Lets the front end handle its events between lines, including a stop request.
        ws_.Hooks().ProcessEvents();
    }
    // When stakes are not checked after every line, the whole cycle's stakes are checked once
    // here.
    if (!checkAfterLine_) CheckStakes();
    ws_.Statistics().ApplyFilterCoefficients(false, {});
    buffer_.Reset();
    line_ = 0;
    Changed();
}

void ScenarioRunner::RunLine(int index, const std::string& text) {
    const int line = index + 1;
    const TScriptOptions options = ParseScriptOptions(ScriptLineOptions(text));
    const std::string comment = ScriptLineComment(text);
    const std::string shortOptions = FormatScriptOptionsShort(options);
    const TStatList& stats = ws_.Statistics().Registry();
    CombinationsService& combs = ws_.Combinations();

    // The report entry of this line, found by its number.
    auto entry =
        std::find_if(report_.Lines.begin(), report_.Lines.end(), [&](const TLineReport& r) { return r.Line == line; });
    if (entry == report_.Lines.end()) {
        report_.Lines.push_back({});
        report_.Lines.back().Line = line;
        report_.Lines.back().Text = text;
        entry = report_.Lines.end() - 1;
    }
    ++entry->Draws;
    // CountForReport adds stakes to the entry at this index; it returns to -1 when the line ends
    // or fails, and nothing is counted then.
    reportLine_ = static_cast<int>(entry - report_.Lines.begin());

    variantText_.clear();
    Changed();
    Log(texts::kScriptMakingVariants.Str());
    ws_.Hooks().ShowStatus(texts::kScriptMakingVariants);
    std::optional<TScriptVariants> variants;
    try {
        variants.emplace(ScriptLineFilters(text), stats);
    } catch (const ECorvelError& e) {
        // A line whose filters cannot be expanded into variants stops the run.
        Fail(e.what());
        reportLine_ = -1;
        return;
    }
    const std::uint64_t count = variants->Count();
    Log(Format(texts::kScriptVariantsMade, {count}));

    if (count == 0) {
        // A line without filters stakes its start list as it is.
        Log(texts::kScriptNoFilters.Str());
        Log("");
        variantText_ = shortOptions;
        Changed();
        // Variant number 0 marks in the stake comment that the start list was staked as it was.
        if (PrepareStartList(options)) MakeLineStakes(options, line, shortOptions, comment, 0);
        if (checkAfterLine_) CheckStakes();
    }
    // Variants are numbered from 1 in the log and in stake comments and are fetched by index k-1.
    for (std::uint64_t k = 1; k <= count && !StopRequested(); ++k) {
        TFilterRec rec;
        try {
            rec = variants->Variant(k - 1);
        } catch (const ECorvelError& e) {
            Fail(e.what());
            break;
        }
        const std::string filters = FilterRecText(rec, stats);
        Log("");
        Log(texts::kScriptLogDashes.Str());
        Log(Format(texts::kScriptLogVariant, {k, filters}));
        Log(texts::kScriptLogDashes.Str());
        variantText_ = Format(texts::kScriptVariantPanel, {k, count, filters});
        Changed();
        Log(texts::kScriptPreparingList.Str());
        if (!PrepareStartList(options)) break;
        for (const TFilterPart& part : rec) {
            if (StopRequested()) break;
            // Inactive parts are skipped. Once the list holds one combination or none, the
            // remaining parts are skipped too, and the list is staked as it stands.
            if (!part.Active || combs.List().Current().Count() <= 1) continue;
            // A method index outside the registry stops the run, and the message names the filter
            // part.
            if (part.Method < 0 || part.Method >= stats.Count()) {
                Fail(Format(texts::kScriptMissingMethod, {FilterPartText(part, stats), ""}));
                break;
            }
            if (!combs.ApplyFilterPart(part)) {
                // An error (shown) or a stop ends the line.
                if (!StopRequested()) error_ = true;
                stop_ = true;
                break;
            }
        }
        // A stop during filtering makes no stakes from a list that was only partly filtered.
        if (StopRequested()) break;
        MakeLineStakes(options, line, shortOptions + " + " + filters, comment, k);
        Log(texts::kScriptLogDashes.Str());
        if (checkAfterLine_) CheckStakes();
    }
    // When checks follow every line, the stakes made before a stop are still checked.
    if (StopRequested() && checkAfterLine_) CheckStakes();
    combs.List().ForgetUndo();
    reportLine_ = -1;
}

bool ScenarioRunner::PrepareStartList(const TScriptOptions& options) {
    CombinationsService& combs = ws_.Combinations();
    const auto start = static_cast<TStartType>(options.StartType);
    bool ok = true;
    // Full and Exclude rebuild the list: Exclude with a positive count leaves out the last draws
    // by way of the buffer, and otherwise the full list is generated. Any other start type keeps
    // the list the previous line left.
    if (start == TStartType::Full || start == TStartType::Exclude) {
        if (start == TStartType::Exclude && options.ExcludeDraws > 0)
            ok = combs.StartWithoutLastDraws(options.ExcludeDraws, buffer_);
        else
            ok = combs.Generate(false);
    }
    if (ok && options.ClearStakes) {
        // Stakes still waiting for their draw are never erased: the checked
        // ones go, after a check.
        CheckStakes();
        ok = ws_.Stakes().DeleteByCondition(TStakeCondition::AtLeast, 0);
        // The deletion can shorten the file, so checkFrom_ is clamped to the new count. The known
        // stakes are forgotten, so the next new-only line reads the file again.
        checkFrom_ = std::min(checkFrom_, ws_.Stakes().File().Count());
        known_.reset();
    }
    Log(Format(texts::kScriptListCount, {combs.List().Current().Count()}));
    // A failure here stops the run as an error, and the caller makes no stakes for this variant.
    if (!ok) stop_ = error_ = true;
    return ok;
}

void ScenarioRunner::MakeLineStakes(const TScriptOptions& options, int line, const std::string& text,
                                    const std::string& comment, std::uint64_t variant) {
    const auto mode = static_cast<TResultMode>(options.ResultMode);
    Log(Format(texts::kScriptAddingStake, {ResultModeEditorText(options.ResultMode)}));
    const TCombsArray& list = ws_.Combinations().List().Current();
    const std::size_t n = list.Count();
    // An empty list or the None mode makes no stakes; the log then shows only the mode line above.
    if (n == 0 || mode == TResultMode::None) return;

    std::string stakeComment = Format("%.2d.%.3d:", {line, variant});
    if (!Trim(comment).empty()) stakeComment += " " + std::string(Trim(comment));
    stakeComment += " @ " + text;

    // With more than one combination left, Stop ends the run with a warning that gives the count
    // and the comment, and Skip only logs. A single combination is staked in every mode.
    if (n > 1 && mode == TResultMode::Stop) {
        stop_ = stopAsked_ = true;
        Log(texts::kScriptStoppedByLine.Str());
        ws_.Hooks().Warning(Format(texts::kScriptStopWarning, {n, stakeComment}));
        return;
    }
    if (n > 1 && mode == TResultMode::Skip) {
        Log(texts::kScriptStakeSkipped.Str());
        return;
    }
    std::vector<TCombination> numbers;
    // Stop and Skip reach this branch only with one combination, because the returns above handle
    // the rest.
    if (n == 1 || mode == TResultMode::First || mode == TResultMode::Stop || mode == TResultMode::Skip) {
        numbers.push_back(list.Items()[0]);
    } else if (mode == TResultMode::Random) {
        // The index comes from the run's seeded generator, so the same seed picks the same
        // combination from the same list.
        numbers.push_back(list.Items()[random_->Below(n)]);
    } else if (mode == TResultMode::Last) {
        numbers.push_back(list.Items()[n - 1]);
    } else if (mode == TResultMode::All) {
        numbers.assign(list.Items().begin(), list.Items().end());
    } else {
        // System play: the system for the list's distinct numbers, mapped onto them.
        const bool listOnly = mode == TResultMode::SystemCombs;
        try {
            TSystemPlay play = PlanSystemPlay(ws_.Files().SystemsFolder(), list, listOnly);
            Log(Format(listOnly ? texts::kScriptSystemCombs : texts::kScriptSystemAll, {play.Numbers, play.Name}));
            numbers = std::move(play.Combinations);
        } catch (const ECorvelError& e) {
            // A line whose system is missing makes no stakes and the run goes
            // on (the count of numbers differs from draw to draw); the reason
            // is logged every time and shown once.
            Log(Format(texts::kScriptSystemError, {CountUniqueNumbers(list), std::string(e.what())}));
            // systemWarned_ is reset in Start, so the warning appears once per run.
            if (!systemWarned_) ws_.Hooks().Warning(e.what());
            systemWarned_ = true;
            return;
        }
    }
    // Only more than one stake goes through the disk-space and size check.
    if (numbers.size() > 1 && !LargeStakesAllowed(numbers.size())) return;
    MakeStakes(numbers, stakeComment, options.NewOnly);
}

bool ScenarioRunner::LargeStakesAllowed(std::size_t count) {
    // What this line's stakes take now, and what they would take if every
    // draw still to run made as many.
    const double now = static_cast<double>(count) * TStakeRec::kFileSize;
    // With cyclesLeft_ at 10, all is ten times now.
    const double all = now * cyclesLeft_;
    std::error_code ec;
    const std::filesystem::space_info space = std::filesystem::space(ws_.Files().Folder, ec);
    // When the free space cannot be read, it counts as unlimited, and only the size limit and its
    // question remain.
    const auto available = ec ? std::numeric_limits<double>::infinity() : static_cast<double>(space.available);
    // Room for the journal and the checks besides the records.
    constexpr double kReserve = 64.0 * 1024 * 1024;
    // The run fails when this line's stakes plus the 64 MiB reserve do not fit. It also fails when
    // the estimate for all cycles is over the limit, not yet allowed, and does not fit either. The
    // message shows the amount that would have to fit.
    if (now + kReserve > available || (all > kLargeStakesBytes && !allowLarge_ && all + kReserve > available))
        return Fail(Format(texts::kScriptNoDiskSpace, {Gigabytes(allowLarge_ ? now : all), Gigabytes(available)}));
    if (all <= kLargeStakesBytes || allowLarge_) return true;
    // Above the limit the person is asked. A yes lets every later line of the run past this
    // question, though the space check still applies; a no stops the run as an error.
    if (ws_.Hooks().Ask(Format(texts::kScriptLargeStakesQuestion, {Gigabytes(all), count, cyclesLeft_}), false)) {
        allowLarge_ = true;
        return true;
    }
    Log(Format(texts::kScriptLargeStakesRefused, {Gigabytes(all)}));
    stop_ = error_ = largeRefused_ = true;
    return false;
}

void ScenarioRunner::LoadKnownStakes() {
    known_.emplace();
    const TStakesFile& file = ws_.Stakes().File();
    const std::int64_t count = file.Count();
    // The file is read 4096 records at a time, so memory stays bounded however large the file is.
    constexpr std::size_t kChunk = 4096;
    std::vector<TStakeRec> chunk(kChunk);
    for (std::int64_t at = 0; at < count;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(count - at, kChunk));
        file.ReadRange(at, std::span(chunk).first(n));
        for (std::size_t i = 0; i < n; ++i) {
            const TStakeRec& rec = chunk[i];
            // Separators and stakes with a different count of numbers give no key. A key pairs the
            // draw with the sorted numbers, so the order in which a stake lists them does not
            // matter.
            if (rec.IsSeparator() || rec.Stake.Count != kNumbersPerDraw) continue;
            known_->insert({rec.Draw, SortedCombinationKey(NumbersOf(rec))});
        }
        at += static_cast<std::int64_t>(n);
    }
}

bool ScenarioRunner::MakeStakes(const std::vector<TCombination>& numbers, const std::string& comment, bool newOnly) {
    StakesService& stakes = ws_.Stakes();
    const std::int32_t sample = static_cast<std::int32_t>(ws_.Combinations().List().Current().Count());
    if (newOnly && !known_) LoadKnownStakes();
    std::vector<TStakeRec> recs;
    // Stakes are appended in batches of at most 65536, so a large All or system list is never held
    // as records all at once.
    recs.reserve(std::min<std::size_t>(numbers.size(), 65536));
    auto flush = [&] {
        if (recs.empty()) return true;
        const bool ok = stakes.Append(recs, 1);
        // Stakes are counted for the report and in stakesMade_ only after their batch was
        // appended. A failed append stops the run as an error and drops the batch.
        if (ok) {
            for (const TStakeRec& rec : recs) {
                CountForReport(rec);
                // Every stake now in the file counts for the lines that
                // stake only new ones, in this cycle and the next.
                if (known_) known_->insert({rec.Draw, SortedCombinationKey(NumbersOf(rec))});
            }
            stakesMade_ += static_cast<std::int64_t>(recs.size());
            Changed();
        } else {
            stop_ = error_ = true;
        }
        recs.clear();
        return ok;
    };
    for (const TCombination& c : numbers) {
        if (StopRequested()) break;
        TStakeRec rec = stakes.NewStake(c, sample);
        rec.Kind = TStakeKind::Scenario;
        rec.SetComment(comment);
        TCombination sorted = c;
        SortNumbers(sorted);
        if (newOnly) {
            const TKnownStake key{rec.Draw, SortedCombinationKey(sorted)};
            // The key goes in before the stake is appended, so a repeat inside the same list is
            // caught too. A stake that already exists for that draw is logged and left out.
            if (!known_->insert(key).second) {
                Log(Format(texts::kScriptStakeExists, {rec.Draw, NumbersText(sorted)}));
                continue;
            }
        }
        Log(Format(texts::kScriptStakeAdded, {rec.Draw, NumbersText(sorted)}));
        recs.push_back(rec);
        if (recs.size() == 65536 && !flush()) return false;
    }
    return flush();
}

void ScenarioRunner::CountForReport(const TStakeRec& rec) {
    if (reportLine_ < 0) return;
    // Only a stake whose draw is in the archive (a test) has a result yet.
    const int index = FindDrawIndex(ws_.Archive().Draws(), rec.Draw);
    // A stake whose draw is not in the archive has no result yet and is not counted.
    if (index < 0) return;
    TLineReport& r = report_.Lines[static_cast<std::size_t>(reportLine_)];
    const TCombination c = NumbersOf(rec);
    // m is the number of shared numbers and selects the ByMatches count to increase.
    const int m = SharedNumbers(c, ws_.Archive().Draws()[static_cast<std::size_t>(index)].Numbers);
    if (study_) study_->AddStake(reportLine_, NumberSet(c), m);
    const TConfigData& config = ws_.Statistics().Registry().Settings.Config;
    ++r.Stakes;
    ++r.ByMatches[static_cast<std::size_t>(m)];
    r.Cost += TMoney::FromRaw(-StakeProfit(kNumbersPerDraw, -1, config).Raw());
    r.Prizes += SixNumberPrize(m, config);
}

void ScenarioRunner::CheckStakes() {
    StakesService& stakes = ws_.Stakes();
    if (!stakes.IsOpen()) return;
    // The archive does not change during a run: only the stakes appended
    // since the last check can have become checkable.
    const std::int64_t end = stakes.File().Count();
    if (checkFrom_ >= end) return;
    // checkFrom_ moves on only when Check succeeds, so after a failed check the same stakes are
    // checked again next time.
    if (stakes.Check(checkFrom_) >= 0) checkFrom_ = end;
}

std::filesystem::path ScenarioRunner::SaveReport() const {
    constexpr std::string_view kLogPrefix = "ScriptLog_";
    // The report takes the log's stamp, so ScriptLog_<stamp>.txt pairs with
    // ScriptReport_<stamp>.txt, and a log name ending in "_2" passes that ending on. Without a log
    // file the current time is used.
    const std::string stamp = logFile_.empty() ? LogFileTime() : logFile_.stem().string().substr(kLogPrefix.size());
    const auto file = FreeName(ws_.Files().Folder, "ScriptReport_" + stamp);
    // Write errors are not caught here; they go to the caller.
    WriteFileAtomically(file, Cp1251DataText(RunReportText(report_)));
    return file;
}

bool ScenarioRunner::SaveSeries(const std::filesystem::path& file) const {
    // RunOperation gets no status text here, so it only reports a failure, such as a path that is
    // one of the program's own files.
    return RunOperation(ws_.Hooks(), {}, [&] {
        RequireUserFile(ws_.Files(), file);
        try {
            WriteFileAtomically(file, Cp1251DataText(RunSeriesText(report_)));
        } catch (const std::exception& e) {
            throw ECorvelError(ErrorReport(Format(texts::kScriptFileWriteError, {file.string()}), ExceptionText(e)));
        }
    });
}

std::string RunReportText(const TRunReport& report) {
    const TChanceSummary& chance = report.Chance;
    // Family p-values and the best line appear only when at least two lines were studied.
    const bool family = chance.Lines >= 2;
    std::string text;
    for (const TLineReport& r : report.Lines) {
        // Lines without counted stakes are left out of the report.
        if (r.Stakes == 0) continue;
        const TChanceFigures& f = r.Chance;
        text += Format(texts::kReportLine, {r.Line, r.Text}) + "\n";
        text += Format(texts::kReportFigures,
                       {r.Draws, r.Stakes, r.Cost.ToText(), r.Prizes.ToText(), r.Balance().ToText()}) +
                "\n";
        std::string actual, expected;
        for (std::size_t m = 0; m < r.ByMatches.size(); ++m) {
            actual += Format("  %d: %d", {m, r.ByMatches[m]});
            expected += Format("  %d: %.2f", {m, f.ExpectedByMatches[m]});
        }
        text += texts::kReportMatches.Str() + actual + "\n";
        text += texts::kReportChanceMatches.Str() + expected + "\n";
        text += Format(texts::kReportChancePrizes, {f.ExpectedPrizes}) + "\n";
        text += Format(texts::kReportHits, {f.Hits, f.ExpectedHits}) + "\n";
        // Always there for scripts; without prizes it is 1 and the report says
        // the stakes with 3+ matches decide.
        text += Format(texts::kReportPValue, {f.PrizesP, f.Repeats, f.PrizesError}) + "\n";
        text += Format(texts::kReportHitsPValue, {f.HitsP, f.Repeats, f.HitsError}) + "\n";
        if (family) text += Format(texts::kReportFamilyPValue, {chance.Lines, f.FamilyP}) + "\n";
        // The halves are shown only when both have draws. Each half shows prizes or hits,
        // whichever the summary says decides, with actual hits rounded to a whole number.
        if (f.Halves[0].Draws > 0 && f.Halves[1].Draws > 0) {
            auto half = [&](const TChanceHalf& h) {
                return chance.PrizesDecide ? Format(texts::kReportHalfPrizes, {h.Prizes, h.Expected})
                                           : Format(texts::kReportHalfHits, {std::llround(h.Actual), h.Expected});
            };
            text += Format(texts::kReportHalves, {f.Halves[0].Draws, f.Halves[0].Stakes, half(f.Halves[0]),
                                                  f.Halves[1].Draws, f.Halves[1].Stakes, half(f.Halves[1])}) +
                    "\n";
        }
        text += "\n";
    }
    if (chance.Lines > 0) {
        if (!chance.PrizesDecide) text += texts::kReportNoPrizes.Str() + "\n";
        // Best is used as an index only after it is checked against the number of report lines.
        if (family && chance.Best >= 0 && static_cast<std::size_t>(chance.Best) < report.Lines.size())
            text += Format(texts::kReportBest, {chance.Lines, report.Lines[static_cast<std::size_t>(chance.Best)].Line,
                                                chance.Lines, chance.BestFamilyP, chance.FamilyRepeats}) +
                    "\n";
        // A NaN correlation is left out instead of being printed.
        if (!std::isnan(chance.HalvesCorrelation))
            text += Format(texts::kReportHalvesCorrelation, {chance.HalvesCorrelation}) + "\n";
        text += texts::kReportAssumptions.Str() + "\n";
    }
    // The seed is always written, so the run can be repeated with it.
    text += Format(texts::kReportSeed, {std::to_string(report.Seed)}) + "\n";
    return text;
}

std::string RunSeriesText(const TRunReport& report) {
    std::string text = texts::kScriptSeriesColumns.Str() + "\n";
    // After the header row, every series point of every line gives one tab-separated row; a line
    // without points adds nothing.
    for (const TLineReport& r : report.Lines)
        for (const TChanceSeriesPoint& p : r.Chance.Series)
            text += Format("%d\t%d\t%.2f\t%.2f\t%.2f\t%.2f\n", {r.Line, p.Draw, p.Balance, p.Expected, p.Low, p.High});
    return text;
}

}  // namespace corvel::app
