/*
 * Translates CLI11's English parse errors and help labels into the program's texts and supplies an
 * integer range check. ParseErrorText lets messages from the program's own validators through
 * unchanged. Otherwise it tries the ordered pattern table and puts the captured parts into the
 * text of the first match. IntRange validators store each failure in one shared static string,
 * which ParseErrorText reads afterwards. UseRussianHelp walks only the subcommands that exist when
 * it is called, so it must run after every command is registered.
 */
#include "CliParserTexts.h"

#include <functional>

#include <charconv>
#include <climits>
#include <regex>

#include "i18n/Texts.h"
#include "model/Format.h"

namespace corvel::cli {
namespace {

// CLI11 builds its messages from fixed English phrases around the names and
// values; each phrase becomes its Russian sentence with the same parts.
struct Translation {
    // Matched against the whole message with std::regex_match, so it must cover the message from
    // start to end; its groups fill $1, $2, $3 of Text.
    const char* Pattern;
    i18n::TextId Text;  // $1, $2: the parts the pattern captures
};

// The first full match wins, so the specific phrases come before the broad ones such as "(.+) is
// required", and "(\S+): .*" comes last to catch any other "name: text". For example, "--depth:
// Value 0 not in range x" meets the range pattern before the catch-all.
constexpr Translation kTranslations[] = {
    {"A subcommand is required", texts::kCliParseNoCommand},
    {"Requires at least (\\d+) subcommands.*", texts::kCliParseTooFewCommands},
    {"Requires at most (\\d+) subcommands.*", texts::kCliParseTooManyCommands},
    {"(.+) is required", texts::kCliParseRequired},
    {"The following arguments? (?:was|were) not expected: (.*)", texts::kCliParseExtraArguments},
    {"The value (.+) is not an allowed value for (.+)", texts::kCliParseNotAllowedValue},
    {"Could not convert: (.+) = (.*)", texts::kCliParseNotConverted},
    {"(.+): too many inputs for a flag", texts::kCliParseFlagWithValue},
    {"(.+): Should be true/false or a number", texts::kCliParseBadFlagValue},
    {"Expected exactly (\\d+) arguments? to (.+), got (\\d+)", texts::kCliParseExactCount},
    {"Expected at least (\\d+) arguments? to (.+), got (\\d+)", texts::kCliParseTooFewValuesFor},
    {"(.+): At least (\\d+) required but received (\\d+)", texts::kCliParseTooFewValues},
    {"(.+): At Most (\\d+) required but received (\\d+)", texts::kCliParseTooManyValues},
    {"(.+): (\\d+) required \\S+ missing", texts::kCliParseValueMissing},
    {"(.+) was given a disallowed flag override", texts::kCliParseFlagOverride},
    {"(.+) requires (.+)", texts::kCliParseRequires},
    {"(.+) excludes (.+)", texts::kCliParseExcludes},
    {"(.+) not found", texts::kCliParseUnknownOption},
    {"(.+): Too many positional arguments.*", texts::kCliParseTooManyPositionals},
    {"(\\S+): Value (.+) not in range .*", texts::kCliParseOutOfRange},
    {"(\\S+): .*", texts::kCliParseBadValue},
};

// Copies text, replacing each $1 to $9 with that captured group. A group the match lacks adds
// nothing, and a $ without a following digit 1 to 9 stays as it is. Example: with m from "The
// value 5 is not an allowed value for --x", "$1 for $2" becomes "5 for --x".
std::string Substitute(std::string_view text, const std::smatch& m) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '$' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const std::size_t group = static_cast<std::size_t>(text[i + 1] - '0');
            if (group < m.size()) out += m[group].str();
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Counts every byte except UTF-8 continuation bytes (10xxxxxx), so a two-byte "é" counts as 1.
std::size_t DisplayWidth(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;  // count the first byte of each UTF-8 character
    return n;
}

// CLI11 pads the option column by bytes, which shifts every line with a
// Russian type name; this pads by characters.
class RussianFormatter : public CLI::Formatter {
  public:
    // Builds one help line: two-space indent, name and option text, then the description starting
    // at the column width. A name that already reaches the column pushes the description to the
    // next line. Each newline inside the description is followed by a full column of spaces so
    // continuation lines line up. Example: column 30 and a 12-character name give 18 spaces,
    // whatever the name's byte length.
    std::string make_option(const CLI::Option* opt, bool positional) const override {
        const std::string name = "  " + make_option_name(opt, positional) + make_option_opts(opt);
        const std::string desc = make_option_desc(opt);
        const std::size_t column = get_column_width();
        std::string out = name;
        if (!desc.empty()) {
            std::size_t width = DisplayWidth(name);
            if (width >= column) {
                out += '\n';
                // Resetting width keeps column - width from going below zero.
                width = 0;
            }
            out.append(column - width, ' ');
            for (char c : desc) {
                out += c;
                if (c == '\n') out.append(column, ' ');
            }
        }
        return out + '\n';
    }
};

// The last message of our own validators: it is in the language in use
// already, whatever letters it is written in.
std::string& LastValidatorMessage() {
    // Shared by every IntRange validator: each failure overwrites it, and a success leaves it
    // unchanged.
    static std::string message;
    return message;
}

}  // namespace

void UseRussianHelp(CLI::App& parser) {
    auto formatter = std::make_shared<RussianFormatter>();
    // INT, UINT and FLOAT all map to the same number label.
    for (auto [key, text] : {std::pair{"Usage", texts::kCliHelpUsage},
                             {"OPTIONS", texts::kCliHelpOptions},
                             {"SUBCOMMAND", texts::kCliHelpSubcommand},
                             {"SUBCOMMANDS", texts::kCliHelpSubcommands},
                             {"Positionals", texts::kCliHelpPositionals},
                             {"REQUIRED", texts::kCliHelpRequired},
                             {"Env", texts::kCliHelpEnv},
                             {"Needs", texts::kCliHelpNeeds},
                             {"Excludes", texts::kCliHelpExcludes},
                             {"TEXT", texts::kCliHelpText},
                             {"INT", texts::kCliHelpNumber},
                             {"UINT", texts::kCliHelpNumber},
                             {"FLOAT", texts::kCliHelpNumber}})
        formatter->label(key, text.Str());
    // Installs the shared formatter on one level and moves options in CLI11's default "Options"
    // group to the program's group. A type name containing a colon is shown as the text after its
    // first colon, so "A:B" shows as "B".
    auto relabel = [&formatter](CLI::App& app) {
        app.formatter(formatter);
        for (CLI::Option* o : app.get_options()) {
            if (o->get_group() == "Options") o->group(texts::kCliHelpOptionsGroup.Str());
            // A type with a range check ("INT:" and texts::kCliHelpNumberRange) reads as the range alone.
            const std::string type = o->get_type_name();
            const std::size_t colon = type.find(':');
            if (colon != std::string::npos) formatter->label(type, type.substr(colon + 1));
        }
    };
    // Every level: the commands and their own subcommands (stakes add, script run, ...).
    std::function<void(CLI::App&)> walk = [&](CLI::App& app) {
        relabel(app);
        // The always-true filter returns every subcommand, so nested levels of any depth are
        // grouped and relabelled.
        for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) {
            sub->group(texts::kCliHelpCommandsGroup.Str());
            walk(*sub);
        }
    };
    walk(parser);
}

std::string ParseErrorText(const CLI::ParseError& error) {
    const std::string what = error.what();
    // Our own validators speak the language in use already: their messages
    // pass as they are.
    const std::string& own = LastValidatorMessage();
    // The emptiness check matters because finding an empty string always succeeds and would let
    // every English message through untranslated.
    if (!own.empty() && what.find(own) != std::string::npos) return what;
    // A byte at or above 0x80 means the text is not one of CLI11's ASCII phrases.
    for (unsigned char c : what)
        if (c >= 0x80) return what;
    for (const Translation& t : kTranslations) {
        std::smatch m;
        if (std::regex_match(what, m, std::regex(t.Pattern))) return Substitute(t.Text, m);
    }
    // Used when no pattern matches the whole message.
    return texts::kCliParseBadCommandLine.Str();
}

// Accepts whole decimal integers from min to max inclusive. The formatted range serves as the
// validator's description in help.
CLI::Validator IntRange(long long min, long long max) {
    const std::string description = Format(texts::kCliHelpNumberRange, {min, max});
    return CLI::Validator(
        [min, max](std::string& input) -> std::string {
            long long v = 0;
            const char* begin = input.data();
            const char* end = begin + input.size();
            // Accepts one leading '+', which from_chars does not; a '-' is left for from_chars to
            // read.
            if (begin != end && *begin == '+') ++begin;
            auto [stop, ec] = std::from_chars(begin, end, v);
            std::string& message = LastValidatorMessage();
            // Rejects unreadable text, values beyond long long, trailing characters and empty
            // input, including a lone "+". For example, "7x" fails on the x, and "+7" passes when
            // min is 1.
            if (ec != std::errc() || stop != end || begin == end)
                message = Format(texts::kCliNotAnInteger, {input});
            else if (v < min || v > max)
                message = Format(texts::kCliIntegerOutOfRange, {input, min, max});
            else
                return {};
            return message;
        },
        description);
}

}  // namespace corvel::cli
