/*
 * Forwards the app layer's draw-number parsing and formatting unchanged to the model functions of
 * the same names.
 */
#include "app/DrawInput.h"

namespace corvel::app {

TExpected<TDrawNumbersInput> ParseDrawNumbers(std::string_view text) { return corvel::ParseDrawNumbers(text); }

std::string FormatDrawNumbers(const TDrawRec& rec) { return corvel::FormatDrawNumbers(rec); }

}  // namespace corvel::app
