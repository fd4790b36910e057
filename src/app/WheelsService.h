#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/DataFolder.h"
#include "wheels/WheelMake.h"

namespace corvel::app {

// The systems this program makes are numbered from 9001 in their file names
// ("6-NN-T_9001.dat"), apart from the catalogue's, which count from 1.
inline constexpr int kMadeSystemFirstId = 9001;
inline constexpr int kMadeSystemLastId = 9999;

// Where a made system was written: the system itself, which system play reads,
// and the description beside it (same name, extension ".txt").
struct TSavedWheel {
    std::filesystem::path System;
    std::filesystem::path Description;
};

// Where the count of numbers of a checked system came from.
enum class TWheelNumbersSource {
    Given,     // the caller named it
    FileName,  // the name "6-NN-B_IIII.dat"
    Largest,   // the largest index in the file
};

struct TCheckedWheel {
    TWheelTerms Terms;
    TWheelNumbersSource NumbersSource = TWheelNumbersSource::Given;
    std::size_t Lines = 0;
    TWheelCheck Check;
};

// The wheel generator and the exact check of any system file.
class WheelsService {
  public:
    explicit WheelsService(const DataFiles& files) : files_(files) {}

    // Why the terms are no wheel (WheelTermsError), nothing when they are one.
    static std::optional<std::string> TermsError(const TWheelTerms& terms);
    // A seed from the system's entropy source, for a search nobody asked to repeat.
    static std::uint64_t FreshSeed();

    // Searches (MakeWheel); does not write.
    TWheelMade Make(const TWheelTerms& terms, const TWheelMakeOptions& options) const;

    // Writes a made system into the folder "Systems" under the first free id
    // of the made range: the description first, then the system, each through
    // a temporary file; when the second write fails the first is taken back
    // (and the folder, when this call made it), so nothing is left half made.
    // An existing file is never replaced. The
    // caller holds the folder lock. Refuses (ECorvelError) a system whose
    // check failed.
    TSavedWheel Save(const TWheelMade& made) const;

    // The description kept beside a made system (lines ending in "\r\n"),
    // and the lines of it that say the lower bound with the gap, how the
    // system was built and how the search ended.
    static std::string Description(const TWheelMade& made, std::string_view name);
    static std::string BoundText(const TWheelMade& made);
    static std::string MethodText(const TWheelMade& made);
    static std::string EndText(const TWheelMade& made);
    // The covered share of a check, cut (not rounded) to four decimals, so
    // that a system that misses a single set never reads as 100 percent.
    static std::string CoverageText(const TWheelCheck& check);
    // Where the count of numbers of a checked system came from, in words.
    static std::string NumbersSourceText(TWheelNumbersSource source);

    // Reads a system file and checks its promise "T if P" (P defaults to T)
    // over `numbers` numbers, else over the count its name gives, else over
    // its largest index. Throws ECorvelError: a file that cannot be read or
    // holds a faulty line, or terms that are no wheel.
    TCheckedWheel Check(const std::filesystem::path& file, std::optional<int> numbers, int guarantee,
                        std::optional<int> condition, std::size_t listUncovered = 10) const;

  private:
    const DataFiles& files_;
};

}  // namespace corvel::app
