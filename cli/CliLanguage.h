#pragma once

#include <string>
#include <vector>

#include "CliIo.h"

namespace corvel::cli {

// Chooses the language of the command line's texts before the parser is
// built (its help is made of them): the global option --language ABBR
// (given before the command), else the language stored by the desktop
// program in the data folder's view settings, else Russian. Modules are
// looked for beside the program (io.ProgramFolder). A report on a module
// that could not be read whole goes to stderr once. Gives kExitOk, or
// kExitUsage when the language asked for has no module (said on stderr).
int UseCliLanguage(const std::vector<std::string>& args, Io& io);

}  // namespace corvel::cli
