#pragma once

#include <string>
#include <string_view>

#include "model/DrawInput.h"
#include "model/DrawRecord.h"
#include "model/Expected.h"

// A draw as a person types it, in the draw dialog and on the command line
// alike.
namespace corvel::app {

// Six different numbers 1..48, then the two extra numbers 1..48, separated by
// ";" or ","; refused with texts::kBadCombination.
TExpected<TDrawNumbersInput> ParseDrawNumbers(std::string_view text);

// The numbers field's text for a record: "n1;...;n6;e1;e2".
std::string FormatDrawNumbers(const TDrawRec& rec);

}  // namespace corvel::app
