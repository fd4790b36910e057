/*
 * Keeps the journal of one file operation. The constructor stamps the start from the clock, or the
 * system's when none is given. Each AddEntry appends a step, counts it by kind, may raise the
 * state and may report the step to the message sink. End turns the counters into the result text
 * and stamps the finish. State only ever rises through RaiseState, and an abort sets the highest
 * value, Aborted, directly.
 */
#include "model/OperationJournal.h"

#include <ctime>

#include "i18n/Texts.h"
#include "model/Format.h"

namespace corvel {

// The switch takes the kind as a plain int. TStepKind values run 2..6, so a done step shows navy,
// a skipped one grey, warnings and errors maroon and an abort red.
TMessageColour StepKindColour(int kind) {
    switch (kind) {
        case 0:
            return {0, 0, 0};
        case 1:
            return {0, 128, 0};
        case 2:
            return {0, 0, 128};
        case 3:
            return {128, 128, 128};
        case 4:
        case 5:
            return {128, 0, 0};
        default:
            return {255, 0, 0};
    }
}

std::string JournalTimeText(TJournalTime time) {
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    ::localtime_r(&t, &local);
    // tm_mon counts from 0 and tm_year from 1900, hence the +1 and +1900; for example, tm_mon 0
    // prints as month 01.
    return Format("%.2d.%.2d.%.4d %.2d:%.2d:%.2d",
                  {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec});
}

TFileOperation::TFileOperation(std::string name, TMessageSink* messages, Clock clock)
    : Name(std::move(name)), messages_(messages), clock_(std::move(clock)) {
    // The empty clock is replaced before Started is read, so the next line never calls an empty
    // std::function.
    if (!clock_) clock_ = [] { return std::chrono::system_clock::now(); };
    Started = clock_();
}

void TFileOperation::RaiseState(TOperationState atLeast) {
    // Compares the underlying numbers (warnings 4, errors 5, aborted 6), so a later warning never
    // lowers a state already at errors or aborted.
    if (static_cast<int>(State) < static_cast<int>(atLeast)) State = atLeast;
}

void TFileOperation::Report(const TOperationStep& step, std::string_view pattern) {
    if (!messages_) return;
    messages_->ShowMessage("", Format(pattern, {JournalTimeText(step.Time), step.Name, step.Message}),
                           StepKindColour(static_cast<int>(step.Kind)), false);
}

bool TFileOperation::AddEntry(TOperationStep step, unsigned flags, bool errorsCount) {
    // A default-built step carries the epoch, which stands for "no time given".
    if (step.Time == TJournalTime{}) step.Time = clock_();
    Entries.push_back(std::move(step));
    const TOperationStep& added = Entries.back();
    bool stop = false;
    switch (added.Kind) {
        case TStepKind::Done:
            ++Processed;
            Bytes += added.Bytes;
            break;
        case TStepKind::Skipped:
            ++Skipped;
            break;
        case TStepKind::Warning:
            ++Warnings;
            RaiseState(TOperationState::CompletedWithWarnings);
            if (flags & kJournalReportMessages) Report(added, texts::kJournalWarningMessage);
            break;
        case TStepKind::Error:
            // An error that does not count stays in Entries only: no counter, state change, stop
            // or report.
            if (!errorsCount) break;
            ++Errors;
            if (!(flags & kJournalIgnoreErrors))
                RaiseState((flags & kJournalErrorsAsWarnings) ? TOperationState::CompletedWithWarnings
                                                              : TOperationState::CompletedWithErrors);
            // Stopping does not depend on kJournalIgnoreErrors; an ignored error still asks the
            // caller to stop under kJournalStopOnError.
            stop = (flags & kJournalStopOnError) != 0;
            if (flags & kJournalReportMessages) Report(added, texts::kJournalErrorMessage);
            break;
        case TStepKind::Abort:
            stop = true;
            State = TOperationState::Aborted;
            break;
    }
    return stop;
}

bool TFileOperation::AddEntry(std::string name, std::string message, TStepKind kind, unsigned flags,
                              std::uint64_t bytes) {
    return AddEntry({std::move(name), std::move(message), clock_(), kind, bytes}, flags);
}

void TFileOperation::End(TEmptyKind emptyKind) {
    if (State == TOperationState::Aborted) {
        // A result the caller set before End is kept.
        if (Result.empty()) Result = texts::kJournalAborted.Str();
    } else {
        // An empty operation judged Fine keeps its state.
        if (Total == 0 && emptyKind == TEmptyKind::Warning) RaiseState(TOperationState::CompletedWithWarnings);
        if (Total == 0 && emptyKind == TEmptyKind::Error) RaiseState(TOperationState::CompletedWithErrors);
        // Bytes are shown in KiB; 3072 bytes give 3.0.
        if (Bytes != 0)
            Result = Format(texts::kJournalSummaryWithBytes,
                            {Total, Processed, static_cast<double>(Bytes) / 1024.0, Skipped, Warnings, Errors});
        else
            Result = Format(texts::kJournalSummary, {Total, Processed, Skipped, Warnings, Errors});
    }
    Finished = clock_();
}

std::string TFileOperation::ResultLine() const { return Format(texts::kJournalResultLine, {Name, Result}); }

}  // namespace corvel
