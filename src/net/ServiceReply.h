#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Errors.h"

// The conventions of the online service the libraries of systems and
// scenarios talk to: how text values are escaped and encoded on the way out,
// and how the reply document is read on the way back.
//
// A reply is "<result><row><tag>value</tag>...</row>...</result>". Tags are
// found in any letter case; a value is trimmed and unquoted; a row whose
// "error" value is not empty fails the call. A reply that is cut short (a
// start tag without its end tag, a row or result element never closed) fails
// the call too, so nothing half-read is ever acted upon.
namespace corvel::net {

// A reply that cannot be read, or one that reports an error.
class EServiceReplyError : public ECorvelError {
  public:
    using ECorvelError::ECorvelError;
};

// Escapes a text value: the control characters 0..13 and 27 as "\0".."\6",
// "\a", "\b", "\t", "\n", "\v", "\f", "\r", "\e", and the characters " ' ? and the
// backslash each after a backslash; everything else as it is.
std::string EscapeServiceText(std::string_view text);

// Base64 (the standard alphabet, with padding) of bytes, and back. Decoding
// skips blanks and line ends and gives nothing for any other foreign
// character or a wrong length.
std::string Base64Encode(std::string_view bytes);
std::optional<std::string> Base64Decode(std::string_view text);

// One row of a reply.
class TServiceRow {
  public:
    explicit TServiceRow(std::string text) : text_(std::move(text)) {}
    // The trimmed, unquoted value of the tag; empty when the tag is missing.
    // Throws EServiceReplyError when the start tag has no end tag.
    std::string Value(std::string_view tag) const;
    // The value as an integer; `fallback` when it is empty or not a number.
    long long Integer(std::string_view tag, long long fallback = 0) const;
    // The value as Base64 of UTF-8 text, decoded; throws when it is not Base64.
    std::string Text64(std::string_view tag) const;
    // The row's own text between <row> and </row>.
    const std::string& Text() const { return text_; }

  private:
    std::string text_;
};

// The rows of a reply; none when it has no result element or an empty one.
// Throws EServiceReplyError for an element never closed and for a row with a
// non-empty error value (its text is the message).
std::vector<TServiceRow> ReadServiceReply(std::string_view reply);

// A date of a reply, "yyyy-mm-dd hh:mm:ss" in UTC, read by position; nothing
// for an empty or unreadable text.
using TServiceTime = std::chrono::sys_seconds;
std::optional<TServiceTime> ParseServiceTime(std::string_view text);
// The same form for sending and storing, in UTC.
std::string ServiceTimeText(TServiceTime time);
// A time as the person sees it: "yyyy-mm-dd hh:mm:ss" in the local time zone;
// empty without a time.
std::string LocalTimeText(const std::optional<TServiceTime>& time);

}  // namespace corvel::net
