#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "stats/FilterDefinition.h"
#include "stats/StatList.h"

// Filter definitions as a person types them: in the filter dialog, in a
// scenario line's filter field and on the command line alike.
namespace corvel::app {

// A definition read from its text ("TSD1#NUMS:50, 100#LMV:1-10;2#ST:3");
// Method is -1 when the text names no registered method.
TFilterItem ParseFilterItem(std::string_view text, const TStatList& list);
// The definition's canonical text.
std::string FilterItemText(const TFilterItem& item, const TStatList& list);

// The filter dialog's checks on OK: the error text and the field at fault,
// or an empty error when the definition is acceptable.
TFilterItemCheck CheckFilterItem(const TFilterItem& item, const TStatList& list);
// Characters the dialog's two list fields accept.
bool IsListFieldCharacter(char c);

// How many filter steps the definition expands into. Throws ECorvelError
// (texts::kBadFilterDefinition) for an empty window or level list, and
// ETooManyFilterParts past kMaxFilterParts.
std::size_t FilterPartCount(const TFilterItem& item, const TStatList& list);

}  // namespace corvel::app
