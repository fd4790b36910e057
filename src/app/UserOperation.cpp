/*
 * Fills texts::kUnexpectedError with the escaped exception's own text to report it.
 */
#include "app/UserOperation.h"

#include "i18n/Texts.h"
#include "model/Format.h"

namespace corvel::app {

std::string UnexpectedErrorText(const std::exception& e) { return Format(texts::kUnexpectedError, {ExceptionText(e)}); }

}  // namespace corvel::app
