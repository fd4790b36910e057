#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The version of a release: four whole numbers (major, minor, release,
// build) compared field by field, so that 2.0.0.5 is newer than 1.9.9.7 even
// though its build number is smaller.
namespace corvel::update {

struct TVersion {
    std::array<std::uint32_t, 4> Fields{};

    friend auto operator<=>(const TVersion&, const TVersion&) = default;
    // "1.2.3.4": all four fields, the form version folders are named by.
    std::string Text() const;
};

// Reads one to four decimal fields separated by ".", ",", "-" or "_"
// ("1.2" is 1.2.0.0); nothing for any other text (an empty field, a letter,
// a fifth field, a field of more than nine digits).
std::optional<TVersion> ParseVersion(std::string_view text);

}  // namespace corvel::update
