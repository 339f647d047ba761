// The link opener's texts: the browser command line of the fallback, and
// what the error box says about a failure code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fixed_text.h"

namespace wendrak {

// The opener's command buffer: the command line with its NUL.
inline constexpr size_t kBrowserCommandSize = 520;
using BrowserCommand = FixedText<kBrowserCommandSize>;

// The fallback's command line: the registered command cut before its first
// "\"%1\"" (or else its first "%1"), then a space and the target. A command
// line that does not fit the buffer comes back cut (Cut()).
BrowserCommand BuildBrowserCommand(std::string_view registeredCommand, std::string_view target);

// The failure code of a browser command line too long to run (the system's
// ERROR_BAD_LENGTH; neither the shell nor WinExec gives it).
inline constexpr int32_t kLinkCommandTooLong = 24;

// English, as the error box shows it below its heading; the longest text has
// room to spare.
using LinkErrorMessage = FixedText<128>;
LinkErrorMessage LinkErrorText(int32_t code);

// The heading of the error box, followed by an empty line.
inline constexpr const char* kLinkErrorHeading = "Unable to open hyperlink:\n\n";

}  // namespace wendrak
