#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "i18n/StringTable.h"

// Language modules: text files that give the program's texts in another
// language, one line "Identifier=Text" per text of the string table.
//
//   # a comment             (also empty lines are skipped)
//   @Language=ENU           the header: abbreviation, language identifier
//   @LCID=1033              (a Windows locale identifier) and the name the
//   @Name=English (United States)   language menu shows
//   ArchiveReadError=Draw archive read error!
//
// A text runs from the first "=" to the end of the line as it stands; "\n",
// "\r", "\t" and "\\" in it are a line break, a carriage return, a tab and a
// backslash. A text is taken only when its placeholders are those of the
// Russian text; whatever is refused keeps the Russian text and is listed, so
// a faulty module can never crash a Format call or show a wrong number.
namespace corvel::i18n {

// Modules larger than this are refused whole (the complete English module is
// a few hundred kilobytes).
inline constexpr std::size_t kMaxLanguageModuleBytes = 8u << 20;

enum class ModuleIssueKind {
    BadLine,            // not "Identifier=Text", or the identifier has other characters than A-Z, a-z, 0-9, _
    InvalidText,        // not UTF-8, or control characters other than a tab
    BadHeader,          // a header line whose value cannot be used
    UnknownIdentifier,  // the string table has no such text
    Repeated,           // the identifier was given before; the first line counts
    EmptyText,          // nothing after "="
    Placeholders,       // other placeholders than the Russian text
};

struct ModuleIssue {
    ModuleIssueKind Kind;
    std::size_t Line = 0;    // 1-based line of the module
    std::string Identifier;  // empty when the line has none that can be shown
};

// A module as read: its header and its texts (decoded), before they are
// checked against the string table.
struct ParsedModule {
    std::string Language;  // @Language, for example "ENU"
    int Lcid = 0;          // @LCID; 0 when absent or unusable
    std::string Name;      // @Name
    struct Text {
        std::size_t Line;
        std::string Identifier;
        std::string Value;
    };
    std::vector<Text> Texts;
    std::vector<ModuleIssue> Issues;
};

// Reads a module's bytes. Lines that cannot be read go to Issues; the rest
// keep their order (repeats included: the table check takes the first).
// `headerOnly` stops at the first text line (enough for the language menu).
ParsedModule ParseLanguageModule(std::string_view bytes, bool headerOnly = false);

// The placeholders of a text: those of Format ("%s", "%1:d", "%.2f", a
// stray "%" that Format would still take an argument for), by the argument
// each one takes and its kind; Qt's "%1" "%2" by number; and the count of
// "%%". Two texts that agree here format the same arguments the same way,
// whatever order the words put them in.
struct PlaceholderSignature {
    std::vector<std::pair<std::size_t, char>> Format;  // (argument index, kind), sorted
    std::vector<int> Numbered;                         // Qt's %N, sorted
    std::size_t Percents = 0;                          // "%%"
    friend bool operator==(const PlaceholderSignature&, const PlaceholderSignature&) = default;
};
PlaceholderSignature Placeholders(std::string_view text);

struct ModuleLoad {
    std::size_t Applied = 0;          // texts replaced in the table
    std::vector<ModuleIssue> Issues;  // every refused line, in line order
};

// Puts the module's acceptable texts into the table (which it empties first,
// so the table then holds exactly this module over Russian): the identifier
// must be one of AllTexts(), given once, with a non-empty text whose
// placeholders are those of the Russian text.
ModuleLoad ApplyLanguageModule(const ParsedModule& module, StringTable& table);

}  // namespace corvel::i18n
