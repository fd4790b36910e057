#include "io/DrawsCsv.h"

#include <algorithm>
#include <charconv>
#include <unordered_set>

#include "model/Cp1251.h"

namespace corvel {
namespace {

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32 && c != '\0'; }

// The fields of a line into `out`, reusing its strings.
void SplitInto(std::string_view line, std::vector<std::string>& out) {
    std::size_t count = 0;
    auto next = [&]() -> std::string& {
        if (count == out.size()) out.emplace_back();
        std::string& field = out[count++];
        field.clear();
        return field;
    };
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n && IsBlankOrControl(line[i])) ++i;
    if (i == n) {
        out.resize(0);
        return;
    }
    while (true) {
        std::string& field = next();
        if (i < n && line[i] == '"') {
            ++i;
            while (i < n) {
                if (line[i] == '"') {
                    if (i + 1 < n && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
        } else {
            const std::size_t start = i;
            while (i < n && line[i] != ';' && !IsBlankOrControl(line[i])) ++i;
            field.assign(line.substr(start, i - start));
        }
        while (i < n && IsBlankOrControl(line[i])) ++i;
        if (i == n) break;
        if (line[i] == ';') {
            ++i;
            while (i < n && IsBlankOrControl(line[i])) ++i;
            // A ';' at the end of the line: one more, empty field.
            if (i == n) {
                next();
                break;
            }
        }
    }
    out.resize(count);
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
    SplitInto(line, fields);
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

TDrawsImport ParseDrawsCsv(std::string_view text, const TDrawsArray& archive) {
    TDrawsImport result;
    std::unordered_set<std::int32_t> known;
    known.reserve(archive.size() * 2 + 1024);
    for (const TDrawRec& rec : archive) known.insert(rec.Number);
    std::vector<std::string> fields;
    std::int64_t lineNumber = 0;
    auto refuse = [&] {
        ++result.Refused;
        if (result.FirstRefused.size() < kRefusedLinesShown) result.FirstRefused.push_back(lineNumber);
    };
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        at = end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? end + 2
                                                                                                      : end + 1;
        ++lineNumber;
        SplitInto(line, fields);
        if (fields.empty()) continue;
        if (fields.size() != 9 && fields.size() != 10) {
            refuse();
            continue;
        }
        const std::size_t first = fields.size() == 10 ? 2 : 1;  // of the six numbers
        const std::int64_t number = fields.size() == 10
                                        ? IntegerOr0(fields[0])
                                        : static_cast<std::int64_t>(archive.size() + result.Added.size()) + 1;
        bool sound = number > 0 && number <= INT32_MAX;
        TDrawRec rec;
        std::uint64_t seen = 0;
        for (std::size_t k = 0; k < std::size_t{kNumbersPerDraw} && sound; ++k) {
            const std::int64_t v = IntegerOr0(fields[first + k]);
            sound = v >= kMinNumber && v <= kMaxNumber && !(seen >> v & 1);
            if (!sound) break;
            seen |= std::uint64_t{1} << v;
            rec.Numbers[k] = static_cast<std::uint8_t>(v);
        }
        for (std::size_t k = 0; k < std::size_t{kExtraPerDraw} && sound; ++k) {
            const std::int64_t v = IntegerOr0(fields[first + std::size_t{kNumbersPerDraw} + k]);
            sound = v >= 0 && v <= kMaxNumber;
            rec.Extra[k] = static_cast<std::uint8_t>(sound ? v : 0);
        }
        if (!sound) {
            refuse();
            continue;
        }
        rec.Number = static_cast<std::int32_t>(number);
        if (!known.insert(rec.Number).second) {
            ++result.Present;
            continue;
        }
        rec.SetDateText(Cp1251ToUtf8(fields[first - 1]));
        result.Added.push_back(rec);
    }
    std::stable_sort(result.Added.begin(), result.Added.end(),
                     [](const TDrawRec& a, const TDrawRec& b) { return a.Number < b.Number; });
    return result;
}

}  // namespace corvel
