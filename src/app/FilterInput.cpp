/*
 * Exposes the model's filter-definition functions in the app namespace; each passes its arguments
 * straight to the corvel function of the same name and returns that result unchanged.
 */
#include "app/FilterInput.h"

namespace corvel::app {

TFilterItem ParseFilterItem(std::string_view text, const TStatList& list) {
    return corvel::ParseFilterItem(text, list);
}

std::string FilterItemText(const TFilterItem& item, const TStatList& list) {
    return corvel::FilterItemText(item, list);
}

TFilterItemCheck CheckFilterItem(const TFilterItem& item, const TStatList& list) {
    return corvel::CheckFilterItem(item, list);
}

bool IsListFieldCharacter(char c) { return corvel::IsListFieldCharacter(c); }

std::size_t FilterPartCount(const TFilterItem& item, const TStatList& list) {
    return corvel::FilterPartCount(item, list);
}

}  // namespace corvel::app
