// The helps: --help lists the commands, one line each, and what they all
// share; COMMAND --help gives the command's usage, its options, its keys and
// its example. Both are written from the command table and the option rows.
#pragma once

#include <string>

#include "command_table.h"

namespace wendrak::cli {

// The text of --help, and of COMMAND --help.
std::string HelpText();
std::string CommandHelp(const CommandRow& command);

}  // namespace wendrak::cli
