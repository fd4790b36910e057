#pragma once

#include <optional>
#include <string>
#include <string_view>

// Text files of the system are code page 1251; inside the engine every string is
// UTF-8. These two functions are the only crossing between the two.
namespace corvel {

// Every byte has a character, so that text read and written back is the same
// to the byte: the one byte the code page leaves unassigned, 0x98, stands
// for U+0098 (as the system's own conversion does), and U+0098 goes back to it.
std::string Cp1251ToUtf8(std::string_view cp1251);

// Characters that code page 1251 cannot hold, and malformed UTF-8, become '?'.
// New text is checked first (CheckCp1251Text of Cp1251Check.h), so only text that holds none
// of them reaches a file.
std::string Utf8ToCp1251(std::string_view utf8);

// Appends the UTF-8 form of a code point (up to U+10FFFF).
void AppendUtf8(std::string& out, char32_t cp);

// A data text file's bytes: code page 1251 with every line ended by CR LF
// (a lone CR, as in the system's multi-line messages, or a lone LF each end a
// line).
std::string Cp1251DataText(std::string_view utf8);

// The first character of the text that code page 1251 cannot hold (as UTF-8;
// a malformed byte as the replacement character), nothing when there is none.
std::optional<std::string> CharOutsideCp1251(std::string_view utf8);

}  // namespace corvel
