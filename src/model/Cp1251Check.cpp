/*
 * Turns the first character that code page 1251 cannot hold into a failure naming it; otherwise
 * returns a default TCheck.
 */
#include "model/Cp1251Check.h"

#include "i18n/Texts.h"
#include "model/Cp1251.h"
#include "model/Format.h"

namespace corvel {

TCheck CheckCp1251Text(std::string_view utf8) {
    if (const auto c = CharOutsideCp1251(utf8)) return Failure(Format(texts::kTextNotInCodePage, {*c}));
    return {};
}

}  // namespace corvel
