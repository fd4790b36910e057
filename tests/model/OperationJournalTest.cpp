// The journal of a file operation: how steps are counted, which state the
// operation ends in, what it reports as it goes and the summary it ends with.
// The expected figures are worked out by hand from the counting rules.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "model/OperationJournal.h"

namespace corvel {
namespace {

// A fixed moment: 05.03.2026 14:07:09 local time.
TJournalTime FixedTime() {
    // Builds the moment through std::mktime, so it follows the local time zone: tm_year counts
    // from 1900 (126 is 2026), tm_mon counts from zero (2 is March), and tm_isdst of -1 lets
    // mktime decide on daylight saving itself.
    std::tm local{};
    local.tm_mday = 5;
    local.tm_mon = 2;
    local.tm_year = 126;
    local.tm_hour = 14;
    local.tm_min = 7;
    local.tm_sec = 9;
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

TFileOperation::Clock FixedClock() {
    // Every call gives the same moment, so Started, Finished and every entry time can be compared
    // exactly with FixedTime().
    return [] { return FixedTime(); };
}

struct Message {
    std::string Caption, Text;
    TMessageColour Colour;
    bool Bold;
};

// Stands in for the message output and keeps each ShowMessage call in order. The string_view
// arguments are copied into owned strings, so the stored messages do not depend on the caller's
// buffers.
class RecordingSink : public TMessageSink {
  public:
    void ShowMessage(std::string_view caption, std::string_view text, TMessageColour colour, bool bold) override {
        Messages.push_back({std::string(caption), std::string(text), colour, bold});
    }
    std::vector<Message> Messages;
};

// One row: the steps are fed in order with the same Flags and 100 bytes each, then the final
// state, the four counters and the last stop answer are checked.
struct CountCase {
    const char* Name;
    std::vector<TStepKind> Steps;
    unsigned Flags;
    TOperationState State;
    int Processed, Skipped, Warnings, Errors;
    bool LastStop;  // what the last AddEntry answered
};

class StepCounting : public ::testing::TestWithParam<CountCase> {};

TEST_P(StepCounting, CountsAndRaisesTheState) {
    const CountCase& c = GetParam();
    TFileOperation op("op", nullptr, FixedClock());
    bool stop = false;
    // stop keeps only the answer to the last step. An earlier true, as from an Abort followed by
    // more steps, is overwritten.
    for (TStepKind kind : c.Steps) stop = op.AddEntry("step", "why", kind, c.Flags, 100);
    EXPECT_EQ(op.State, c.State);
    EXPECT_EQ(op.Processed, c.Processed);
    EXPECT_EQ(op.Skipped, c.Skipped);
    EXPECT_EQ(op.Warnings, c.Warnings);
    EXPECT_EQ(op.Errors, c.Errors);
    EXPECT_EQ(stop, c.LastStop);
    // Every step is listed, whatever its kind and whether or not it was counted.
    EXPECT_EQ(op.Entries.size(), c.Steps.size());
    // Only done steps bring their bytes.
    EXPECT_EQ(op.Bytes, 100u * static_cast<unsigned>(c.Processed));
}

using K = TStepKind;
using S = TOperationState;
// Worked rows: ErrorAsWarningRaisesToFour counts one error yet only reaches CompletedWithWarnings,
// while the ignore flag keeps Completed even when combined with errors-as-warnings. Stop is asked
// only for a counted error under kJournalStopOnError, or for Abort. After Abort, a Warning is
// still counted but the state stays Aborted and the answer is false.
INSTANTIATE_TEST_SUITE_P(
    Journal, StepCounting,
    ::testing::Values(
        CountCase{"AllDone", {K::Done, K::Done}, 0, S::Completed, 2, 0, 0, 0, false},
        CountCase{"SkippedKeepsCompleted", {K::Done, K::Skipped}, 0, S::Completed, 1, 1, 0, 0, false},
        CountCase{"WarningRaisesToFour", {K::Warning, K::Done}, 0, S::CompletedWithWarnings, 1, 0, 1, 0, false},
        CountCase{"ErrorRaisesToFive", {K::Error, K::Done}, 0, S::CompletedWithErrors, 1, 0, 0, 1, false},
        CountCase{"ErrorAsWarningRaisesToFour",
                  {K::Error},
                  kJournalErrorsAsWarnings,
                  S::CompletedWithWarnings,
                  0,
                  0,
                  0,
                  1,
                  false},
        CountCase{
            "IgnoredErrorCountsButKeepsTheState", {K::Error}, kJournalIgnoreErrors, S::Completed, 0, 0, 0, 1, false},
        CountCase{"IgnoringWinsOverWarnings",
                  {K::Error},
                  kJournalIgnoreErrors | kJournalErrorsAsWarnings,
                  S::Completed,
                  0,
                  0,
                  0,
                  1,
                  false},
        CountCase{"StopOnErrorAsksToStop",
                  {K::Done, K::Error},
                  kJournalStopOnError,
                  S::CompletedWithErrors,
                  1,
                  0,
                  0,
                  1,
                  true},
        CountCase{"StopOnErrorIgnoresWarnings",
                  {K::Warning},
                  kJournalStopOnError,
                  S::CompletedWithWarnings,
                  0,
                  0,
                  1,
                  0,
                  false},
        CountCase{"AStateNeverFalls", {K::Error, K::Warning}, 0, S::CompletedWithErrors, 0, 0, 1, 1, false},
        CountCase{"AbortStopsAndIsFinal", {K::Done, K::Abort}, 0, S::Aborted, 1, 0, 0, 0, true},
        CountCase{"NothingLowersAnAbort", {K::Abort, K::Warning}, 0, S::Aborted, 0, 0, 1, 0, false}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(OperationJournal, AnErrorThatDoesNotCountIsOnlyListed) {
    RecordingSink sink;
    TFileOperation op("op", &sink, FixedClock());
    // With the trailing false, the error is listed but not counted. Errors stays 0, the state
    // stays Completed, nothing reaches the sink and no stop is asked, even though
    // kJournalStopOnError and kJournalReportMessages are set.
    EXPECT_FALSE(op.AddEntry({"a", "b", {}, K::Error, 0}, kJournalStopOnError | kJournalReportMessages, false));
    EXPECT_EQ(op.Errors, 0);
    EXPECT_EQ(op.State, S::Completed);
    EXPECT_EQ(op.Entries.size(), 1u);
    EXPECT_TRUE(sink.Messages.empty());
}

// A new operation takes Started from its clock, leaves Finished at the default time point and
// starts in Completed, not in a running state.
TEST(OperationJournal, BeginsCompletedWithEverythingAtZero) {
    TFileOperation op("Копирование", nullptr, FixedClock());
    EXPECT_EQ(op.Name, "Копирование");
    EXPECT_EQ(op.Result, "");
    EXPECT_EQ(op.Started, FixedTime());
    EXPECT_EQ(op.Finished, TJournalTime{});
    EXPECT_EQ(op.State, S::Completed);
    EXPECT_EQ(op.Total + op.Processed + op.Skipped + op.Warnings + op.Errors, 0);
    EXPECT_EQ(op.Bytes, 0u);
    EXPECT_TRUE(op.Entries.empty());
}

TEST(OperationJournal, NothingFoundWithEmptyKindTwoEndsWithErrorsAndASummaryWithoutBytes) {
    TFileOperation op("Копирование \"*.lng\" из \"a\" в \"b\"", nullptr, FixedClock());
    // With Total 0, TEmptyKind::Error raises the state, and End stamps Finished from the clock.
    // The summary has no byte part because nothing was processed, and ResultLine joins Name and
    // Result with " - ".
    op.End(TEmptyKind::Error);
    EXPECT_EQ(op.State, S::CompletedWithErrors);
    EXPECT_EQ(op.Result, "Всего - 0, обработано - 0, пропущено - 0, предупреждений - 0, ошибок - 0.");
    EXPECT_EQ(op.Finished, FixedTime());
    EXPECT_EQ(op.ResultLine(), "Копирование \"*.lng\" из \"a\" в \"b\" - " + op.Result);
}

TEST(OperationJournal, TheEmptyKindJudgesOnlyAnOperationThatFoundNothing) {
    struct Case {
        std::int32_t Total;
        TEmptyKind Empty;
        S State;
    };
    // The last case has Total 3, so the Error kind is not consulted and the state stays Completed.
    for (const Case& c :
         {Case{0, TEmptyKind::Fine, S::Completed}, Case{0, TEmptyKind::Warning, S::CompletedWithWarnings},
          Case{0, TEmptyKind::Error, S::CompletedWithErrors}, Case{3, TEmptyKind::Error, S::Completed}}) {
        TFileOperation op("op", nullptr, FixedClock());
        op.Total = c.Total;
        op.End(c.Empty);
        EXPECT_EQ(op.State, c.State) << c.Total << " " << static_cast<int>(c.Empty);
    }
}

TEST(OperationJournal, TheSummaryGivesKilobytesWithThousandsGroupedAndTwoDecimals) {
    TFileOperation op("op", nullptr, FixedClock());
    // Total is set by hand to a non-zero value, so TEmptyKind::Error in End has no effect. Only
    // the warning raises the state, to CompletedWithWarnings.
    op.Total = 4;
    op.AddEntry("a", "", K::Done, 0, 2'621'440);  // 2,560 Kb
    op.AddEntry("b", "", K::Done, 0, 512);        // half a Kb more
    op.AddEntry("c", "", K::Skipped, 0);
    op.AddEntry("d", "нет доступа", K::Warning, 0);
    op.End(TEmptyKind::Error);
    // 2 621 440 + 512 = 2 621 952 bytes, and 2 621 952 / 1024 = 2 560.5 Kb. That is written with a
    // space between the thousands and two decimals. The skipped and warning steps add no bytes.
    EXPECT_EQ(op.Result, "Всего - 4, обработано - 2 ( 2 560.50 Kb ), пропущено - 1, предупреждений - 1, ошибок - 0.");
    EXPECT_EQ(op.State, S::CompletedWithWarnings);
}

TEST(OperationJournal, AnAbortedOperationSaysSoUnlessItsResultWasSet) {
    TFileOperation op("op", nullptr, FixedClock());
    op.Total = 2;
    op.AddEntry("a", "", K::Done, 0, 10);
    op.AddEntry("b", "", K::Abort, 0);
    // Result is empty at End, so the abort text replaces the usual counted summary.
    op.End(TEmptyKind::Fine);
    EXPECT_EQ(op.Result, "Операция прервана по команде пользователя или системы!");

    TFileOperation own("op", nullptr, FixedClock());
    own.AddEntry("b", "", K::Abort, 0);
    // Result set before End is kept. The state also stays Aborted although Total is 0 and the
    // empty kind is Error.
    own.Result = "Нет места на диске";
    own.End(TEmptyKind::Error);
    EXPECT_EQ(own.Result, "Нет места на диске");
    EXPECT_EQ(own.State, S::Aborted);
}

TEST(OperationJournal, WarningsAndErrorsGoToTheSinkOnlyWhenAskedInTheirColour) {
    RecordingSink sink;
    TFileOperation op("op", &sink, FixedClock());
    // Neither step carries kJournalReportMessages, so even the error sends nothing.
    op.AddEntry("a.txt", "файл занят", K::Warning, 0);
    op.AddEntry("b.txt", "нет доступа", K::Error, kJournalErrorsAsWarnings);
    EXPECT_TRUE(sink.Messages.empty());

    op.AddEntry("c.txt", "файл занят", K::Warning, kJournalReportMessages);
    op.AddEntry("d.txt", "нет доступа", K::Error, kJournalReportMessages | kJournalStopOnError);
    op.AddEntry("e.txt", "", K::Done, kJournalReportMessages, 5);
    op.AddEntry("f.txt", "", K::Skipped, kJournalReportMessages);
    // Only the warning and the error are reported; the Done and Skipped steps stay silent under
    // the same flag.
    ASSERT_EQ(sink.Messages.size(), 2u);
    EXPECT_EQ(sink.Messages[0].Text,
              "[05.03.2026 14:07:09] Предупреждение при выполнении операции \"c.txt\":\r\nфайл занят!");
    EXPECT_EQ(sink.Messages[1].Text, "[05.03.2026 14:07:09] Ошибка при выполнении операции \"d.txt\":\r\nнет доступа!");
    // Warning and error share one colour, an empty caption and normal weight. Only the wording of
    // the text tells them apart.
    for (const Message& m : sink.Messages) {
        EXPECT_EQ(m.Caption, "");
        EXPECT_EQ(m.Colour, (TMessageColour{128, 0, 0}));
        EXPECT_FALSE(m.Bold);
    }
}

TEST(OperationJournal, AStepKeepsTheTimeItWasGiven) {
    TFileOperation op("op", nullptr, FixedClock());
    const TJournalTime earlier = FixedTime() - std::chrono::hours(30);
    // An entry given a time keeps it, while a default-constructed time is replaced by the clock's
    // value.
    op.AddEntry({"a", "", earlier, K::Done, 0}, 0);
    op.AddEntry({"b", "", {}, K::Done, 0}, 0);
    EXPECT_EQ(op.Entries[0].Time, earlier);
    EXPECT_EQ(op.Entries[1].Time, FixedTime());
    // 30 hours before 05.03.2026 14:07:09 is one day and six hours back, which gives 04.03.2026
    // 08:07:09.
    EXPECT_EQ(JournalTimeText(earlier), "04.03.2026 08:07:09");
}

TEST(OperationJournal, ColoursByStepKind) {
    // The table is indexed by the int passed to StepKindColour, covering 0 to 6 inclusive. Indexes
    // 4 and 5 share the same dark red.
    const TMessageColour expected[] = {{0, 0, 0},   {0, 128, 0}, {0, 0, 128}, {128, 128, 128},
                                       {128, 0, 0}, {128, 0, 0}, {255, 0, 0}};
    for (int kind = 0; kind <= 6; ++kind) EXPECT_EQ(StepKindColour(kind), expected[kind]) << kind;
}

}  // namespace
}  // namespace corvel
