/*
 * Turns release versions into text and reads them back.
 */
#include "update/UpdateVersion.h"

#include "model/TextUtil.h"

namespace corvel::update {

std::string TVersion::Text() const {
    return std::to_string(Fields[0]) + '.' + std::to_string(Fields[1]) + '.' + std::to_string(Fields[2]) + '.' +
           std::to_string(Fields[3]);
}

std::optional<TVersion> ParseVersion(std::string_view text) {
    text = Trim(text);
    if (text.empty()) return std::nullopt;
    TVersion v;
    std::size_t field = 0;
    std::size_t digits = 0;
    std::uint32_t value = 0;
    // One step past the end reads as a virtual '.', so the last field is stored by the same branch
    // as the others.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : '.';
        if (c >= '0' && c <= '9') {
            // Nine digits at most keep the value below 10^9, which fits in uint32.
            if (++digits > 9) return std::nullopt;
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
            continue;
        }
        if (c != '.' && c != ',' && c != '-' && c != '_') return std::nullopt;
        // This refuses an empty field such as in "1..2" or ",3", and a fifth field.
        if (digits == 0 || field == v.Fields.size()) return std::nullopt;
        v.Fields[field++] = value;
        digits = 0;
        value = 0;
    }
    return v;
}

}  // namespace corvel::update
