#include "io/DrawsCsv.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <unordered_set>

#include "model/Cp1251.h"

namespace corvel {
namespace {

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32 && c != '\0'; }

// The characters that end an unquoted field: ';' and codes 1..32.
constexpr std::array<bool, 256> kEndsField = [] {
    std::array<bool, 256> t{};
    for (int c = 1; c <= 32; ++c) t[static_cast<std::size_t>(c)] = true;
    t[static_cast<unsigned char>(';')] = true;
    return t;
}();

// Hands each field of a line to put(raw, doubled): the field as it stands in
// the line (a quoted one without its quotes), and whether it holds doubled
// quotes still to be read as one (see Unquoted).
template <typename Put>
void ForEachField(std::string_view line, Put&& put) {
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n && IsBlankOrControl(line[i])) ++i;
    if (i == n) return;
    while (true) {
        if (i < n && line[i] == '"') {
            const std::size_t start = ++i;
            bool doubled = false;
            while (i < n) {
                if (line[i] == '"') {
                    if (i + 1 < n && line[i + 1] == '"') {
                        doubled = true;
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            put(line.substr(start, i - start), doubled);
            if (i < n) ++i;  // the closing quote
        } else {
            const std::size_t start = i;
            while (i < n && !kEndsField[static_cast<unsigned char>(line[i])]) ++i;
            put(line.substr(start, i - start), false);
        }
        while (i < n && IsBlankOrControl(line[i])) ++i;
        if (i == n) return;
        if (line[i] == ';') {
            ++i;
            while (i < n && IsBlankOrControl(line[i])) ++i;
            // A ';' at the end of the line: one more, empty field.
            if (i == n) {
                put({}, false);
                return;
            }
        }
    }
}

// A quoted field's value: each doubled quote read as one.
void Unquoted(std::string_view raw, std::string& out) {
    out.clear();
    for (std::size_t k = 0; k < raw.size(); ++k) {
        out += raw[k];
        if (raw[k] == '"') ++k;
    }
}

// A whole decimal integer with an optional sign; anything else is 0.
std::int64_t IntegerOr0(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

void AppendNumber(std::string& out, std::int64_t value) {
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

}  // namespace

std::vector<std::string> SplitDrawsCsvLine(std::string_view line) {
    std::vector<std::string> fields;
    ForEachField(line, [&](std::string_view raw, bool doubled) {
        fields.emplace_back(raw);
        if (doubled) Unquoted(raw, fields.back());
    });
    return fields;
}

std::string DrawsCsvLine(const TDrawRec& rec) {
    std::string line;
    AppendNumber(line, rec.Number);
    line += ";\"";
    for (char c : rec.DateText()) line += c == '"' ? std::string("\"\"") : std::string(1, c);
    line += '"';
    for (auto v : rec.Numbers) {
        line += ';';
        AppendNumber(line, v);
    }
    for (auto v : rec.Extra) {
        line += ';';
        AppendNumber(line, v);
    }
    return line;
}

std::string DrawsCsvText(const TDrawsArray& draws, std::int64_t from, std::int64_t to) {
    std::string text;
    text.reserve(draws.size() * 40);
    for (const TDrawRec& rec : draws)
        if (rec.Number >= from && rec.Number <= to) text += Utf8ToCp1251(DrawsCsvLine(rec)) + "\r\n";
    return text;
}

namespace {

// The fields of one line as views into it; a quoted field with doubled quotes
// is unescaped into `spare`. At most kMaxFields are kept: a line with more has
// the wrong count anyway, which `Count` still tells.
struct TLineFields {
    static constexpr std::size_t kMaxFields = 11;
    std::array<std::string_view, kMaxFields> Field{};
    std::size_t Count = 0;
    std::array<std::string, kMaxFields> Spare{};

    void Split(std::string_view line) {
        Count = 0;
        ForEachField(line, [this](std::string_view raw, bool doubled) {
            if (Count < kMaxFields) {
                if (doubled) {
                    Unquoted(raw, Spare[Count]);
                    raw = Spare[Count];
                }
                Field[Count] = raw;
            }
            ++Count;
        });
    }
};

// A small decimal number 0..99 of one or two digits, the common case, else
// the general reading.
std::int64_t SmallOr0(std::string_view t) {
    if (t.size() == 1 && t[0] >= '0' && t[0] <= '9') return t[0] - '0';
    if (t.size() == 2 && t[0] >= '0' && t[0] <= '9' && t[1] >= '0' && t[1] <= '9')
        return (t[0] - '0') * 10 + (t[1] - '0');
    return IntegerOr0(t);
}

// The line at p as the export writes it - number;"date";n1..n6;e1;e2, no
// blanks, numbers of one or two digits, a date of at most 32 bytes without
// quotes or line ends - read in one pass with its line end (CR LF, LF, a lone
// CR or the end of the text); next is where the following line starts. False
// for any other line, which then takes the general way.
bool ReadPlainLine(const char* p, const char* const end, const char*& next, std::int64_t& number,
                   std::string_view& date, TDrawRec& rec) {
    std::int64_t n = 0;
    const char* digits = p;
    while (p < end && static_cast<unsigned>(*p - '0') < 10 && p - digits < 10) n = n * 10 + (*p++ - '0');
    if (p == digits || p + 2 >= end || p[0] != ';' || p[1] != '"') return false;
    p += 2;
    const char* close = p;
    const char* const dateLimit = std::min(end, p + 33);
    while (close < dateLimit && *close != '"' && *close != '\n' && *close != '\r') ++close;
    if (close >= dateLimit || *close != '"' || close + 1 >= end || close[1] != ';') return false;
    date = std::string_view(p, static_cast<std::size_t>(close - p));
    p = close + 2;
    std::array<unsigned, 8> v{};
    for (std::size_t k = 0; k < v.size(); ++k) {
        // One or two digits, then ';' (the last one: the line end).
        if (end - p < 1) return false;
        const unsigned c0 = static_cast<unsigned char>(p[0]) - '0';
        const unsigned c1 = end - p > 1 ? static_cast<unsigned char>(p[1]) - '0' : 10u;
        if (c0 >= 10) return false;
        const bool two = c1 < 10;
        v[k] = two ? c0 * 10 + c1 : c0;
        p += two ? 2 : 1;
        if (k + 1 < v.size()) {
            if (p >= end || *p != ';') return false;
            ++p;
        }
    }
    if (p == end)
        next = end;
    else if (*p == '\n')
        next = p + 1;
    else if (*p == '\r')
        next = p + 1 < end && p[1] == '\n' ? p + 2 : p + 1;
    else
        return false;
    number = n;
    for (std::size_t k = 0; k < 6; ++k) rec.Numbers[k] = static_cast<std::uint8_t>(v[k]);
    rec.Extra = {static_cast<std::uint8_t>(v[6]), static_cast<std::uint8_t>(v[7])};
    return true;
}

// The six numbers lie in 1..48 and differ, the extras in 0..48.
bool SoundNumbers(const TDrawRec& rec) {
    std::uint64_t seen = 0;
    for (auto v : rec.Numbers) {
        if (v < kMinNumber || v > kMaxNumber || (seen >> v & 1)) return false;
        seen |= std::uint64_t{1} << v;
    }
    return rec.Extra[0] <= kMaxNumber && rec.Extra[1] <= kMaxNumber;
}

}  // namespace

TDrawsImport ParseDrawsCsv(std::string_view text, const TDrawsArray& archive) {
    TDrawsImport result;
    // Numbers above every number seen so far are new without a look-up; the
    // set is filled only when a number comes that is not.
    std::int64_t highest = 0;
    for (const TDrawRec& rec : archive) highest = std::max<std::int64_t>(highest, rec.Number);
    std::unordered_set<std::int32_t> known;
    bool knownFilled = false;
    auto isNew = [&](std::int32_t number) {
        if (number > highest) {
            if (knownFilled) known.insert(number);
            highest = number;
            return true;
        }
        if (!knownFilled) {
            known.reserve(archive.size() + result.Added.size() + 1024);
            for (const TDrawRec& rec : archive) known.insert(rec.Number);
            for (const TDrawRec& rec : result.Added) known.insert(rec.Number);
            knownFilled = true;
        }
        return known.insert(number).second;
    };
    result.Added.reserve(text.size() / 32);
    TLineFields line;
    std::int64_t lineNumber = 0;
    auto refuse = [&] {
        ++result.Refused;
        if (result.FirstRefused.size() < kRefusedLinesShown) result.FirstRefused.push_back(lineNumber);
    };
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        ++lineNumber;
        std::int64_t plainNumber = 0;
        std::string_view plainDate;
        TDrawRec plain;
        if (const char* next = nullptr; ReadPlainLine(p, end, next, plainNumber, plainDate, plain)) {
            p = next;
            if (plainNumber <= 0 || plainNumber > INT32_MAX || !SoundNumbers(plain)) {
                refuse();
                continue;
            }
            plain.Number = static_cast<std::int32_t>(plainNumber);
            if (!isNew(plain.Number)) {
                ++result.Present;
                continue;
            }
            plain.DateLength = static_cast<std::uint8_t>(std::min<std::size_t>(plainDate.size(), 10));
            std::copy_n(plainDate.data(), plain.DateLength, plain.DateBytes.begin());
            result.Added.push_back(plain);
            continue;
        }
        // Lines end at LF; a CR ends one too (CR LF counts once).
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (!lf) lf = end;
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(lf - p)));
        const char* stop = cr ? cr : lf;
        const std::string_view row(p, static_cast<std::size_t>(stop - p));
        p = stop < end && *stop == '\r' && stop + 1 < end && stop[1] == '\n' ? stop + 2 : stop + 1;
        line.Split(row);
        if (line.Count == 0) continue;
        if (line.Count != 9 && line.Count != 10) {
            refuse();
            continue;
        }
        const std::size_t first = line.Count == 10 ? 2 : 1;  // of the six numbers
        const std::int64_t number = line.Count == 10
                                        ? IntegerOr0(line.Field[0])
                                        : static_cast<std::int64_t>(archive.size() + result.Added.size()) + 1;
        bool sound = number > 0 && number <= INT32_MAX;
        TDrawRec rec;
        std::uint64_t seen = 0;
        for (std::size_t k = 0; k < std::size_t{kNumbersPerDraw} && sound; ++k) {
            const std::int64_t v = SmallOr0(line.Field[first + k]);
            sound = v >= kMinNumber && v <= kMaxNumber && !(seen >> v & 1);
            seen |= std::uint64_t{1} << (v & 63);
            rec.Numbers[k] = static_cast<std::uint8_t>(v);
        }
        for (std::size_t k = 0; k < std::size_t{kExtraPerDraw} && sound; ++k) {
            const std::int64_t v = SmallOr0(line.Field[first + std::size_t{kNumbersPerDraw} + k]);
            sound = v >= 0 && v <= kMaxNumber;
            rec.Extra[k] = static_cast<std::uint8_t>(sound ? v : 0);
        }
        if (!sound) {
            refuse();
            continue;
        }
        rec.Number = static_cast<std::int32_t>(number);
        if (!isNew(rec.Number)) {
            ++result.Present;
            continue;
        }
        // The file is code page 1251 as the record: the date's first ten
        // characters are its first ten bytes.
        const std::string_view date = line.Field[first - 1];
        rec.DateLength = static_cast<std::uint8_t>(std::min<std::size_t>(date.size(), 10));
        std::copy_n(date.data(), rec.DateLength, rec.DateBytes.begin());
        result.Added.push_back(rec);
    }
    const auto byNumber = [](const TDrawRec& a, const TDrawRec& b) { return a.Number < b.Number; };
    if (!std::is_sorted(result.Added.begin(), result.Added.end(), byNumber))
        std::stable_sort(result.Added.begin(), result.Added.end(), byNumber);
    return result;
}

}  // namespace corvel
