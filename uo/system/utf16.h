// Windows' UTF-16 text and the library's UTF-8, both ways: for the
// arguments, the environment and the names of files. Only Windows code
// includes it (files_win32.cpp defines them, and cli/main_win32.cpp uses
// Utf8).
#pragma once

#include <string>

namespace wendrak::uo {

// The system's UTF-16 text as UTF-8, for arguments and names.
std::string Utf8(const wchar_t* text);
// UTF-8 text as the system's UTF-16, for its calls.
std::wstring Wide(const std::string& text);

}  // namespace wendrak::uo
