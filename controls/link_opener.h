// Opens a link target through the shell, with the browser registered for
// HTML files as a fallback, and reports a failure in the link error box.
#pragma once

#include <windows.h>

#include <cstdint>

// The shell's result when it opens the target; otherwise, when the fallback
// can be prepared, that of starting the browser command, or
// kLinkCommandTooLong when that command does not fit. Above 32 (read as
// unsigned for the shell, as signed by the label) is success.
int32_t OpenLink(const char* target, int showCommand);

// Copies the default value of root\subKey into out (at least 260 bytes; it may
// be subKey itself), always NUL-terminated. Returns 0, or the error of the
// open or of the query (ERROR_MORE_DATA for a value of 260 bytes or more),
// leaving out untouched.
LONG QueryRegistryDefault(HKEY root, const char* subKey, char* out);

// The link error box: the heading, an empty line and the explanation.
void ReportLinkError(int32_t code);
