#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The journal of one file operation (copying, moving or deleting a set of
// files): every step in order with what became of it, the counters, the state
// the operation ended in and a one-line summary. The steps that went wrong can
// be shown as they happen in a message window through TMessageSink.
namespace corvel {

// What became of one step.
enum class TStepKind : std::uint8_t { Done = 2, Skipped = 3, Warning = 4, Error = 5, Abort = 6 };

// How the whole operation ended; the state only ever rises while it runs.
enum class TOperationState : std::uint8_t {
    Completed = 2,
    CompletedWithWarnings = 4,
    CompletedWithErrors = 5,
    Aborted = 6,
};

// What the caller of AddEntry asks for, as bits.
enum TJournalFlag : unsigned {
    kJournalStopOnError = 1,       // an error asks the caller to stop
    kJournalIgnoreErrors = 2,      // errors are counted but leave the state alone
    kJournalErrorsAsWarnings = 4,  // errors raise the state to "with warnings" only
    kJournalReportMessages = 8,    // warnings and errors go to the message sink
};

// What an operation that found nothing to work on counts as.
enum class TEmptyKind : std::uint8_t { Fine = 0, Warning = 1, Error = 2 };

struct TMessageColour {
    std::uint8_t Red = 0, Green = 0, Blue = 0;
    friend bool operator==(const TMessageColour&, const TMessageColour&) = default;
};

// The colour a message of a step kind is shown in: 0 black, 1 green, 2 navy,
// 3 grey, 4 and 5 maroon, 6 and anything else red.
TMessageColour StepKindColour(int kind);

// Where messages are shown to the person (the desktop program's message
// viewer). An empty caption keeps the window's own.
class TMessageSink {
  public:
    virtual ~TMessageSink() = default;
    virtual void ShowMessage(std::string_view caption, std::string_view text, TMessageColour colour, bool bold) = 0;
};

using TJournalTime = std::chrono::system_clock::time_point;

// One step of an operation; Bytes counts for a done step only.
struct TOperationStep {
    std::string Name;
    std::string Message;
    TJournalTime Time{};
    TStepKind Kind = TStepKind::Done;
    std::uint64_t Bytes = 0;
};
using TOperationSteps = std::vector<TOperationStep>;

// One file operation from its start to its end. Construction begins it (the
// state "completed", counters at zero, started now); the caller sets Total to
// the number of items found, adds one entry per step and ends it. The clock is
// a seam for tests; by default the system's.
class TFileOperation {
  public:
    using Clock = std::function<TJournalTime()>;

    explicit TFileOperation(std::string name, TMessageSink* messages = nullptr, Clock clock = {});

    // Appends the step (a step without a time gets the clock's) and counts it
    // by its kind under the flags; an error that does not count (errorsCount
    // false) is kept in the list only. True when the caller should stop: an
    // abort, or an error under kJournalStopOnError.
    bool AddEntry(TOperationStep step, unsigned flags, bool errorsCount = true);
    // The same for a step made of its parts, timed now.
    bool AddEntry(std::string name, std::string message, TStepKind kind, unsigned flags, std::uint64_t bytes = 0);

    // Ends the operation: an aborted one says so (unless a result was set);
    // otherwise one that found nothing is judged by emptyKind and the result
    // is the summary of the counters. Finished is set now.
    void End(TEmptyKind emptyKind);

    // "Name - Result", the line that reports the operation.
    std::string ResultLine() const;
    TJournalTime Now() const { return clock_(); }

    std::string Name;
    std::string Result;
    TJournalTime Started{};
    TJournalTime Finished{};  // the epoch until the operation ends
    TOperationState State = TOperationState::Completed;
    std::uint64_t Bytes = 0;
    std::int32_t Total = 0;
    std::int32_t Processed = 0;
    std::int32_t Skipped = 0;
    std::int32_t Warnings = 0;
    std::int32_t Errors = 0;
    TOperationSteps Entries;

  private:
    void RaiseState(TOperationState atLeast);
    void Report(const TOperationStep& step, std::string_view pattern);

    TMessageSink* messages_;
    Clock clock_;
};

// A moment as the journal writes it: local "dd.mm.yyyy hh:nn:ss".
std::string JournalTimeText(TJournalTime time);

}  // namespace corvel
