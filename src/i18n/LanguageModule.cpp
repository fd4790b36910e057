/*
 * Reads a language module's bytes into header values and decoded texts, then checks each text
 * against the built-in table and installs the ones that pass. The usual order is
 * ParseLanguageModule first, then ApplyLanguageModule on its result. Parsing refuses malformed
 * lines, bad identifiers and text that is not UTF-8 or holds control characters. Applying empties
 * the table, then refuses unknown, repeated, empty or placeholder-mismatched texts and merges
 * those refusals with the parse issues in line order. Placeholders builds the signature that a
 * translation must share with the Russian text.
 */
#include "i18n/LanguageModule.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

namespace corvel::i18n {
namespace {

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        unsigned min = 0;
        unsigned code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // C0 and C1 are refused as lead bytes because they could only start overlong two-byte
        // forms; F5 and above would exceed U+10FFFF.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            min = 0x80;
            code = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            min = 0x800;
            code = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            min = 0x10000;
            code = c & 0x07u;
        } else {
            return false;
        }
        // The last continuation byte must lie inside the text: a lone "\xC3" at the end gives i=0,
        // extra=1, size=1, so 1 >= 1 refuses it.
        if (i + extra >= s.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            // Example: C3 A9 starts with code 0x03, then (0x03 << 6) | 0x29 = 0xE9, which passes
            // the 0x80 minimum.
            code = (code << 6) | (d & 0x3Fu);
        }
        // This catches overlong three- and four-byte forms, such as E0 80 80 decoding to 0, which
        // is below 0x800.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// Control characters other than a tab cannot stand in a text line (a NUL
// would also cut the text short where a C string is wanted).
bool HasControlCharacters(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        // Bytes from 0x80 up are not treated as control characters here; DEL (0x7F) is.
        return (c < 0x20 && c != '\t') || c == 0x7F;
    });
}

bool IsIdentifier(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::string Unescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A backslash that ends the text has no following character, so it is kept as it is.
        if (s[i] == '\\' && i + 1 < s.size()) {
            switch (s[i + 1]) {
                case 'n':
                    out += '\n';
                    ++i;
                    continue;
                case 'r':
                    out += '\r';
                    ++i;
                    continue;
                case 't':
                    out += '\t';
                    ++i;
                    continue;
                case '\\':
                    out += '\\';
                    ++i;
                    continue;
                default:
                    break;  // any other backslash stays as it is
            }
        }
        out += s[i];
    }
    return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The kinds Format renders alike count as one kind.
char FormatKind(char c) {
    // OR-ing 0x20 folds an ASCII capital into its lowercase letter, so "%D" and "%d" count as the
    // same kind.
    const char lower = static_cast<char>(c | 0x20);
    switch (lower) {
        case 'u':
            return 'd';
        case 'd':
        case 's':
        case 'x':
        case 'f':
        case 'n':
        case 'e':
        case 'g':
        case 'm':
        case 'p':
            return lower;
        default:
            return '?';  // a stray "%": Format still takes an argument for it
    }
}

// Whether Format's "[-][width][.precision]kind" starts at pos.
bool FormatTailAt(std::string_view p, std::size_t pos) {
    // Example: for "%-5.2f" with pos after the "%", the '-', the "5", the ".2" and then 'f' are
    // passed, so the result is true.
    if (pos < p.size() && p[pos] == '-') ++pos;
    while (pos < p.size() && IsDigit(p[pos])) ++pos;
    if (pos < p.size() && p[pos] == '.') {
        ++pos;
        while (pos < p.size() && IsDigit(p[pos])) ++pos;
    }
    return pos < p.size() && FormatKind(p[pos]) != '?';
}

}  // namespace

PlaceholderSignature Placeholders(std::string_view p) {
    PlaceholderSignature sig;
    // The argument index for a Format placeholder without an explicit index; an explicit "index:"
    // resets it, and later placeholders continue from there.
    std::size_t next = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        // A "%" as the last character is ignored.
        if (p[i] != '%' || i + 1 >= p.size()) continue;
        if (p[i + 1] == '%') {
            ++sig.Percents;
            ++i;
            continue;
        }
        // Qt's numbered placeholder: "%1", "%L2" (at most two digits), not
        // followed by what would make it one of Format ("%1:s", "%2d").
        {
            std::size_t j = i + 1;
            if (j < p.size() && p[j] == 'L') ++j;
            std::size_t k = j;
            while (k < p.size() && k < j + 2 && IsDigit(p[k])) ++k;
            const bool format = FormatTailAt(p, j) || (k < p.size() && p[k] == ':' && FormatTailAt(p, k + 1));
            if (k > j && !format) {
                int number = 0;
                std::from_chars(p.data() + j, p.data() + k, number);
                // "%0" is not a Qt placeholder, so it falls through to the Format reading.
                if (number > 0) {
                    sig.Numbered.push_back(number);
                    // After the loop's ++i, scanning resumes just after the digits.
                    i = k - 1;
                    continue;
                }
            }
        }
        // Format's grammar, as Format reads it: [index:][-][width][.precision]kind.
        std::size_t j = i + 1;
        std::size_t k = j;
        while (k < p.size() && IsDigit(p[k])) ++k;
        if (k < p.size() && k > j && p[k] == ':') {
            next = 0;
            // The clamp keeps a long run of index digits from overflowing.
            for (std::size_t d = j; d < k; ++d) next = std::min<std::size_t>(next * 10 + (p[d] - '0'), 1u << 20);
            j = k + 1;
        }
        if (j < p.size() && p[j] == '-') ++j;
        while (j < p.size() && IsDigit(p[j])) ++j;
        if (j < p.size() && p[j] == '.') {
            ++j;
            while (j < p.size() && IsDigit(p[j])) ++j;
        }
        if (j >= p.size()) break;  // a lone "%" at the end stays as it is
        // Example: "%s %1:d %s" gives (0,s), (1,d) and (2,s), because the explicit index 1 sets
        // next, and the second %s then takes index 2.
        sig.Format.emplace_back(next, FormatKind(p[j]));
        ++next;
        i = j;
    }
    // With sorting, "%1:s %0:d" and "%0:d %1:s" give equal signatures, so a translation may
    // reorder its arguments.
    std::sort(sig.Format.begin(), sig.Format.end());
    std::sort(sig.Numbered.begin(), sig.Numbered.end());
    return sig;
}

ParsedModule ParseLanguageModule(std::string_view bytes, bool headerOnly) {
    ParsedModule module;
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    // Comment and empty lines are counted too, so issue line numbers match the file.
    std::size_t lineNumber = 0;
    while (!bytes.empty()) {
        ++lineNumber;
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        // A last line without '\n' takes the rest of the bytes.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;

        const std::size_t eq = line.find('=');
        const bool header = line.front() == '@';
        // For a header line, the name starts after the '@'; without any '=', the name is empty and
        // the line is reported as BadLine.
        const std::string_view name =
            line.substr(header ? 1 : 0, eq == std::string_view::npos ? 0 : eq - (header ? 1 : 0));
        if (eq == std::string_view::npos || !IsIdentifier(name)) {
            module.Issues.push_back({ModuleIssueKind::BadLine, lineNumber, {}});
            continue;
        }
        const std::string_view raw = line.substr(eq + 1);
        // This check comes before the text checks, so the first text line is not validated when
        // only the header is wanted.
        if (!header && headerOnly) break;
        if (!IsUtf8(raw) || HasControlCharacters(raw)) {
            module.Issues.push_back({ModuleIssueKind::InvalidText, lineNumber, std::string(name)});
            continue;
        }
        if (!header) {
            module.Texts.push_back({lineNumber, std::string(name), Unescape(raw)});
            continue;
        }
        // A repeated header key overwrites the earlier one, so the last line wins; @Language is
        // kept without unescaping, @Name is unescaped.
        if (name == "Language") {
            module.Language = std::string(raw);
        } else if (name == "Name") {
            module.Name = Unescape(raw);
        } else if (name == "LCID") {
            int lcid = 0;
            const auto [stop, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), lcid);
            // Anything other than a bare decimal in 1..65535 is refused: for example, "1033 "
            // stops before the blank, and "0" is out of range; in both cases Lcid stays 0.
            if (ec != std::errc() || stop != raw.data() + raw.size() || lcid <= 0 || lcid > 0xFFFF)
                module.Issues.push_back({ModuleIssueKind::BadHeader, lineNumber, "@LCID"});
            else
                module.Lcid = lcid;
        }
        // Other header keys are for the people who keep the module.
    }
    return module;
}

ModuleLoad ApplyLanguageModule(const ParsedModule& module, StringTable& table) {
    // The keys are views into the static AllTexts entries; std::less<> lets a std::string
    // identifier be looked up without a copy.
    std::map<std::string_view, const TextId*, std::less<>> known;
    for (const TextId& id : AllTexts()) known.emplace(id.Key, &id);

    ModuleLoad load;
    load.Issues = module.Issues;
    // Emptying the table first means texts from a previously applied module do not survive.
    table.Clear();
    std::set<std::string_view, std::less<>> seen;
    for (const ParsedModule::Text& t : module.Texts) {
        auto it = known.find(t.Identifier);
        ModuleIssueKind refused{};
        bool ok = false;
        if (it == known.end())
            refused = ModuleIssueKind::UnknownIdentifier;
        else if (!seen.insert(it->first).second)
            refused = ModuleIssueKind::Repeated;
        else if (t.Value.empty())
            refused = ModuleIssueKind::EmptyText;
        else if (Placeholders(t.Value) != Placeholders(it->second->Russian))
            refused = ModuleIssueKind::Placeholders;
        else
            ok = true;
        if (!ok) {
            load.Issues.push_back({refused, t.Line, t.Identifier});
            continue;
        }
        table.Set(t.Identifier, t.Value);
        ++load.Applied;
    }
    // The parse issues come first in the list; the stable sort interleaves them with the refusals
    // by line.
    std::stable_sort(load.Issues.begin(), load.Issues.end(),
                     [](const ModuleIssue& a, const ModuleIssue& b) { return a.Line < b.Line; });
    return load;
}

}  // namespace corvel::i18n
