/*
 * Turns the result of a wheel search into the texts of its description and saves it as a pair of
 * files under the first free made id. It also reads any system file back and checks the promise it
 * makes. Save writes the description before the system and removes what it wrote when a later step
 * fails. Check takes the count of numbers from the argument, else from the file name, else from
 * the largest index, and only then parses the lines against that count and runs CheckWheel. Make,
 * TermsError and FreshSeed only pass the call on.
 */
#include "app/WheelsService.h"

#include <cmath>

#include <algorithm>
#include <system_error>

#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/FileIo.h"
#include "model/Format.h"
#include "model/SeededRandom.h"
#include "stakes/SystemFile.h"

namespace corvel::app {
namespace {

std::string SystemText(const std::vector<TWheelTicket>& tickets) {
    std::string text;
    // One line per ticket, each ending in "\r\n" like the lines of the description.
    for (const TWheelTicket t : tickets) text += NumbersText(t) + "\r\n";
    return text;
}

}  // namespace

std::string WheelsService::BoundText(const TWheelMade& made) {
    // The gap is the number of tickets above the lower bound, held at zero: 12 tickets against a
    // bound of 10 give 2, while 9 against 10 give 0 and do not wrap around the unsigned type.
    const std::uint64_t gap = made.Tickets.size() - std::min<std::uint64_t>(made.Tickets.size(), made.Bound.Tickets);
    const TWheelTerms& t = made.Terms;
    switch (made.Bound.Kind) {
        case TWheelBoundKind::Schoenheim:
            return Format(texts::kWheelBoundSchoenheim, {made.Bound.Tickets, gap});
        case TWheelBoundKind::NumbersUsed:
            return Format(texts::kWheelBoundNumbersUsed,
                          {made.Bound.Tickets, gap, t.Numbers - t.Condition + t.Guarantee});
        case TWheelBoundKind::HittingSubsets:
            // HittingSubsets, and any value outside the enum, falls through to the hitting text
            // after the switch, so every path returns a text.
            break;
    }
    return Format(texts::kWheelBoundHitting, {made.Bound.Tickets, gap, t.Guarantee, t.Condition});
}

std::string WheelsService::MethodText(const TWheelMade& made) {
    const TWheelTerms& t = made.Terms;
    switch (made.Method) {
        case TWheelMethod::Partition:
            // The partition text gets Numbers − Condition + 1; 20 numbers with condition 5 give
            // 16.
            return Format(texts::kWheelMethodPartition, {t.Numbers - t.Condition + 1, t.Numbers, t.Condition});
        case TWheelMethod::Groups: {
            std::string sizes;
            // The group sizes are joined with ", ", so {5, 5, 4} becomes "5, 5, 4".
            for (const int n : made.GroupSizes) sizes += (sizes.empty() ? "" : ", ") + std::to_string(n);
            return Format(texts::kWheelMethodGroups, {sizes, t.Guarantee, t.Condition, t.Guarantee, made.Moves});
        }
        case TWheelMethod::Annealing:
            break;
    }
    return Format(texts::kWheelMethodAnnealing, {made.Moves});
}

std::string WheelsService::EndText(const TWheelMade& made) {
    switch (made.End) {
        case TWheelEnd::Bound:
            return texts::kWheelEndBound.Str();
        case TWheelEnd::Finished:
            return texts::kWheelEndFinished.Str();
        case TWheelEnd::TimeLimit:
            return texts::kWheelEndTimeLimit.Str();
        case TWheelEnd::Stopped:
            // Stopped, and any value outside the enum, falls through to the stopped text.
            break;
    }
    return texts::kWheelEndStopped.Str();
}

std::optional<std::string> WheelsService::TermsError(const TWheelTerms& terms) { return WheelTermsError(terms); }

std::uint64_t WheelsService::FreshSeed() { return TSeededRandom::FreshSeed(); }

TWheelMade WheelsService::Make(const TWheelTerms& terms, const TWheelMakeOptions& options) const {
    return MakeWheel(terms, options);
}

std::string WheelsService::Description(const TWheelMade& made, std::string_view name) {
    const TWheelTerms& t = made.Terms;
    std::string text;
    // Each line ends in "\r\n"; when Save calls this, the name is the stem of the system file.
    for (const std::string& line : {
             Format(texts::kWheelDescriptionName, {name}),
             Format(texts::kWheelDescriptionSize, {t.Numbers, made.Tickets.size()}),
             Format(texts::kWheelDescriptionGuarantee,
                    {t.Guarantee, t.Condition, t.Condition, t.Guarantee, made.Check.Total}),
             BoundText(made),
             MethodText(made),
             EndText(made),
             Format(texts::kWheelDescriptionSeed, {std::to_string(made.Seed)}),
             Format(texts::kWheelDescriptionTime, {made.Seconds}),
         })
        text += line + "\r\n";
    return text;
}

TSavedWheel WheelsService::Save(const TWheelMade& made) const {
    if (!made.Check.Verified) throw ECorvelError(texts::kWheelNotVerified);
    const std::filesystem::path folder = files_.SystemsFolder();
    std::error_code ec;
    // madeFolder records whether this call created the folder, so that the folder is removed after
    // a failed write only in that case.
    const bool madeFolder = std::filesystem::create_directories(folder, ec);
    if (ec) ThrowFileError(folder, ec.value());
    // Ids are tried from 9001 up to 9999, and an id is taken only when neither its system file nor
    // its description exists, so a description left on its own still blocks that id.
    for (int id = kMadeSystemFirstId; id <= kMadeSystemLastId; ++id) {
        TSavedWheel saved;
        saved.System = folder / SystemFileName(made.Terms.Numbers, made.Terms.Guarantee, id);
        saved.Description = std::filesystem::path(saved.System).replace_extension(".txt");
        if (PathExists(saved.System) || PathExists(saved.Description)) continue;
        try {
            WriteFileAtomically(saved.Description, Description(made, saved.System.stem().string()));
            try {
                WriteFileAtomically(saved.System, SystemText(made.Tickets));
            } catch (...) {
                // The error_code overload of remove does not throw, so the original exception is
                // the one rethrown.
                std::filesystem::remove(saved.Description, ec);
                throw;
            }
        } catch (...) {
            // The folder goes too when this write made it (it is empty again).
            if (madeFolder) std::filesystem::remove(folder, ec);
            throw;
        }
        return saved;
    }
    // Reached when all 999 ids are taken; the message names the range and the terms.
    throw ECorvelError(Format(texts::kWheelNoFreeId,
                              {kMadeSystemFirstId, kMadeSystemLastId, made.Terms.Numbers, made.Terms.Guarantee}));
}

TCheckedWheel WheelsService::Check(const std::filesystem::path& file, std::optional<int> numbers, int guarantee,
                                   std::optional<int> condition, std::size_t listUncovered) const {
    TCheckedWheel checked;
    std::vector<TSystemLine> lines;
    try {
        const std::string text = ReadFileBytes(file, kSystemFileMaxBytes);
        const std::optional<TSystemFileName> name = ParseSystemFileName(file.filename().string());
        int v = 0;
        if (numbers) {
            v = *numbers;
            checked.NumbersSource = TWheelNumbersSource::Given;
        } else if (name) {
            v = name->Numbers;
            checked.NumbersSource = TWheelNumbersSource::FileName;
        } else {
            // When neither the caller nor the name gives the count, the text is first parsed with
            // the widest range, kSystemMaxNumbers, only to find the largest index; lines whose
            // largest entry is 37 make v 37. It is parsed again below against that count.
            for (const TSystemLine& line : ParseSystemText(text, kSystemMaxNumbers))
                v = std::max(v, static_cast<int>(*std::max_element(line.begin(), line.end())));
            checked.NumbersSource = TWheelNumbersSource::Largest;
        }
        // The condition defaults to the guarantee, so guarantee 3 without a condition is checked
        // as 3 if 3.
        checked.Terms = TWheelTerms{v, guarantee, condition.value_or(guarantee)};
        if (const auto error = WheelTermsError(checked.Terms)) throw EInvalidArgument(*error);
        // The terms are checked before this parse, so the lines are never read against a count
        // that makes no wheel.
        lines = ParseSystemText(text, v);
    } catch (const ECorvelError& e) {
        throw ECorvelError(ErrorReport(Format(texts::kWheelCheckFailed, {file.string()}), e.what()));
    }
    std::vector<TWheelTicket> tickets;
    tickets.reserve(lines.size());
    // Building the tickets and CheckWheel run outside the try, so their errors do not get the file
    // name.
    for (const TSystemLine& line : lines) tickets.push_back(TicketOf(line));
    checked.Lines = lines.size();
    checked.Check = CheckWheel(tickets, checked.Terms, listUncovered);
    return checked;
}

std::string WheelsService::CoverageText(const TWheelCheck& check) {
    // A verified check shows exactly "100", without decimals.
    if (check.Verified) return "100";
    // Cut down, not rounded, to four decimals: 99.99996 gives 99.9999, where rounding would give
    // 100.0000.
    return Format("%.4f", {std::floor(check.CoveragePercent() * 1e4) / 1e4});
}

std::string WheelsService::NumbersSourceText(TWheelNumbersSource source) {
    switch (source) {
        case TWheelNumbersSource::FileName:
            return texts::kWheelNumbersFromName.Str();
        case TWheelNumbersSource::Largest:
            return texts::kWheelNumbersFromLargest.Str();
        case TWheelNumbersSource::Given:
            break;
    }
    // Given, and any value outside the enum, falls through to the text for a given count.
    return texts::kWheelNumbersGiven.Str();
}

}  // namespace corvel::app
