/*
 * Reads the service's reply documents and prepares what is sent to it. ReadServiceReply finds the
 * <result> element, splits it into <row> texts and throws when any row carries an <error>. Each
 * TServiceRow keeps its text and looks values up by tag on every call, with Integer and Text64
 * built on Value. Tags are matched without letter case, and an opened tag without its end throws
 * EServiceReplyError. Outgoing text is escaped, base64 is encoded and decoded here, and service
 * times are read and written as "YYYY-MM-DD hh:mm:ss".
 */
#include "net/ServiceReply.h"

#include <array>
#include <cctype>
#include <charconv>
#include <ctime>

#include "i18n/Texts.h"
#include "model/Format.h"
#include "model/TextUtil.h"

namespace corvel::net {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The position of `needle` in `text` from `from` on, letters compared without
// case (tags are ASCII); npos when missing.
std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t from = 0) {
    if (needle.empty() || text.size() < needle.size()) return std::string_view::npos;
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < needle.size() && lower(text[i + k]) == lower(needle[k])) ++k;
        if (k == needle.size()) return i;
    }
    return std::string_view::npos;
}

// The failure of a start tag without its end tag; the text is cut to a
// readable length.
[[noreturn]] void PairMissing(std::string_view text, std::string_view start, std::string_view end) {
    constexpr std::size_t kShown = 200;
    // Shows only the first 200 characters of the searched text, adding "..." when it is longer.
    std::string shown(text.substr(0, kShown));
    if (text.size() > kShown) shown += "...";
    throw EServiceReplyError(Format(texts::kServicePairMissing, {shown, start, end}));
}

// The text between <tag> and </tag> from `from` on: its start and length, or
// nothing when the start tag is missing. `next` gets the position after the
// end tag.
std::optional<std::string_view> Element(std::string_view text, std::string_view tag, std::size_t from,
                                        std::size_t* next = nullptr) {
    const std::string start = "<" + std::string(tag) + ">";
    const std::string end = "</" + std::string(tag) + ">";
    const std::size_t open = FindNoCase(text, start, from);
    if (open == std::string_view::npos) return std::nullopt;
    const std::size_t body = open + start.size();
    // The end tag is looked for after the body, so the first end tag closes the element even when
    // the same tag is nested inside.
    const std::size_t close = FindNoCase(text, end, body);
    if (close == std::string_view::npos) PairMissing(text.substr(from), start, end);
    if (next) *next = close + end.size();
    return text.substr(body, close - body);
}

bool ValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte fixes how many continuation bytes follow: 0xxxxxxx none, 110xxxxx one,
        // 1110xxxx two, 11110xxx three. Any other lead byte fails, including a stray 10xxxxxx.
        const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // Lead bytes C0 and C1 could only encode characters below 0x80 in two bytes, so they are
        // refused.
        if (extra < 0 || (extra == 1 && c < 0xC2)) return false;
        if (s.size() - i <= static_cast<std::size_t>(extra)) return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) >> 6) != 0x2) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

}  // namespace

std::string EscapeServiceText(std::string_view text) {
    static constexpr std::array<const char*, 14> kControls = {"\\0", "\\1", "\\2", "\\3", "\\4", "\\5", "\\6",
                                                              "\\a", "\\b", "\\t", "\\n", "\\v", "\\f", "\\r"};
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes 0 to 13 take the table's escapes, so a tab becomes \t and byte 2 becomes \2. Bytes
        // 14 to 26, bytes 28 to 31 and every byte from 128 up pass unchanged.
        if (u < kControls.size()) {
            out += kControls[u];
        } else if (u == 27) {
            out += "\\e";
        } else if (c == '"' || c == '\'' || c == '?' || c == '\\') {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        // One leftover byte "M" gives "TQ==", and two bytes "Ma" give "TWE=".
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    unsigned buffer = 0;
    int bits = 0, padding = 0;
    std::size_t symbols = 0;
    for (char c : text) {
        // Whitespace anywhere is ignored; "=" counts toward the group of four but adds no bits,
        // and any alphabet symbol after it rejects the text.
        if (c == ' ' || c == '\r' || c == '\n' || c == '\t') continue;
        if (c == '=') {
            ++padding, ++symbols;
            continue;
        }
        const std::size_t v = kAlphabet.find(c);
        if (v == std::string_view::npos || padding > 0) return std::nullopt;
        ++symbols;
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        // Each symbol adds 6 bits, and a byte is emitted whenever 8 are ready. "TWE=" yields 18
        // bits, which gives the two bytes "Ma" with 2 bits left over and dropped.
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    // Empty or all-whitespace text passes and decodes to an empty string.
    if (symbols % 4 != 0 || padding > 2) return std::nullopt;
    return out;
}

std::string TServiceRow::Value(std::string_view tag) const {
    const std::optional<std::string_view> found = Element(text_, tag, 0);
    if (!found) return {};
    std::string value(Trim(*found));
    // A quoted value loses its outer quotes, and doubled quotes inside become one: "a""b" gives
    // a"b.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        std::string unquoted;
        for (std::size_t i = 1; i + 1 < value.size(); ++i) {
            unquoted += value[i];
            if (value[i] == '"' && value[i + 1] == '"' && i + 2 < value.size()) ++i;
        }
        value = std::move(unquoted);
    }
    return value;
}

long long TServiceRow::Integer(std::string_view tag, long long fallback) const {
    const std::string v = Value(tag);
    long long n = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // Only the whole trimmed value counts, so an empty value, "12x" or "+5" gives the fallback.
    return ec == std::errc() && end == v.data() + v.size() && !v.empty() ? n : fallback;
}

std::string TServiceRow::Text64(std::string_view tag) const {
    // A missing tag reads as an empty value, which decodes to an empty text rather than throwing.
    const std::optional<std::string> decoded = Base64Decode(Value(tag));
    if (!decoded) throw EServiceReplyError(Format(texts::kServiceBadBase64, {tag}));
    if (!ValidUtf8(*decoded)) throw EServiceReplyError(Format(texts::kServiceBadUtf8, {tag}));
    return *decoded;
}

std::vector<TServiceRow> ReadServiceReply(std::string_view reply) {
    std::vector<TServiceRow> rows;
    const std::optional<std::string_view> result = Element(reply, "result", 0);
    if (!result) return rows;
    std::size_t at = 0;
    while (true) {
        std::size_t next = 0;
        // Rows are looked for only inside the result's content, each search starting after the
        // previous row's end tag.
        const std::optional<std::string_view> row = Element(*result, "row", at, &next);
        if (!row) break;
        rows.emplace_back(std::string(*row));
        at = next;
    }
    // Every row is collected first, so a reply with an error in any row is refused as a whole,
    // with the first error text thrown.
    for (const TServiceRow& row : rows)
        if (std::string error = row.Value("error"); !error.empty()) throw EServiceReplyError(error);
    return rows;
}

std::optional<TServiceTime> ParseServiceTime(std::string_view text) {
    const std::string t(Trim(text));
    if (t.size() < 19) return std::nullopt;
    auto number = [&](std::size_t at, std::size_t length, int& out) {
        const auto [end, ec] = std::from_chars(t.data() + at, t.data() + at + length, out);
        return ec == std::errc() && end == t.data() + at + length;
    };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // Fields are read at fixed offsets of "YYYY-MM-DD hh:mm:ss". The separator characters are not
    // checked, and anything past the 19th character is ignored.
    if (!number(0, 4, year) || !number(5, 2, month) || !number(8, 2, day) || !number(11, 2, hour) ||
        !number(14, 2, minute) || !number(17, 2, second))
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    // year_month_day::ok rejects impossible days such as day 30 of month 2, and hour, minute and
    // second are capped at 23, 59 and 59.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return std::chrono::sys_days(date) + std::chrono::hours(hour) + std::chrono::minutes(minute) +
           std::chrono::seconds(second);
}

std::string ServiceTimeText(TServiceTime time) {
    const auto days = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day date(days);
    const std::chrono::hh_mm_ss clock(time - days);
    return Format(
        "%.4d-%.2d-%.2d %.2d:%.2d:%.2d",
        {static_cast<int>(date.year()), static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
         clock.hours().count(), clock.minutes().count(), static_cast<long long>(clock.seconds().count())});
}

std::string LocalTimeText(const std::optional<TServiceTime>& time) {
    if (!time) return {};
    // The time is converted through the process's local time zone; an absent time gives an empty
    // text.
    const std::time_t t = std::chrono::system_clock::to_time_t(*time);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    return Format("%.4d-%.2d-%.2d %.2d:%.2d:%.2d",
                  {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec});
}

}  // namespace corvel::net
