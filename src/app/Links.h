#pragma once

#include <string>
#include <string_view>

// What the openers of web pages and e-mail hand to the desktop: a web address
// keeps its own scheme when it has one of http, https, ftp or ftps (any case)
// and gets "http://" put in front otherwise; an e-mail address gets "mailto:"
// unless it starts with it.
namespace corvel::app {

std::string WebAddress(std::string_view text);
std::string MailAddress(std::string_view text);

}  // namespace corvel::app
