/*
 * Turns typed text into a link the desktop can open: surrounding blanks are trimmed, then a scheme
 * is added unless one of the accepted ones already starts the text.
 */
#include "app/Links.h"

#include "model/TextUtil.h"

namespace corvel::app {
namespace {

// A prefix longer than the text never matches, which keeps substr within range.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoreCaseAscii(text.substr(0, prefix.size()), prefix);
}

}  // namespace

std::string WebAddress(std::string_view text) {
    const std::string_view address = Trim(text);
    for (std::string_view scheme : {"http://", "https://", "ftp://", "ftps://"})
        if (StartsWithIgnoringCase(address, scheme)) return std::string(address);
    return "http://" + std::string(address);
}

std::string MailAddress(std::string_view text) {
    const std::string_view address = Trim(text);
    if (StartsWithIgnoringCase(address, "mailto:")) return std::string(address);
    return "mailto:" + std::string(address);
}

}  // namespace corvel::app
