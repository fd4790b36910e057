#pragma once

#include <string>
#include <string_view>

#include "model/Expected.h"
#include "scenarios/ScriptItem.h"
#include "stats/StatList.h"

// Scenario lines as a person writes them: in the item editor and on the
// command line alike.
namespace corvel::app {

// A line taken apart into its options, filters and comment.
TScriptItem ParseScriptItem(std::string_view line);

// The item editor's checks: no "|" or "@" in the comment or a filter, every
// filter a definition of a registered method that can run. Gives the line to
// store, every filter in its canonical text.
TExpected<std::string> CheckedScriptLine(const TScriptItem& item, const TStatList& list);
// One comment or filter field alone: no "|" or "@".
TCheck CheckScriptField(std::string_view text);

}  // namespace corvel::app
