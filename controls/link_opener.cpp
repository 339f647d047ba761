#include "link_opener.h"

#include <shellapi.h>

#include <cstring>

#include "core/link_text.h"
#include "layer/app.h"

using namespace wendrak;

namespace {

constexpr DWORD kValueSize = 260;  // a registry value with its NUL

}  // namespace

LONG QueryRegistryDefault(HKEY root, const char* subKey, char* out) {
    HKEY key = nullptr;
    const LONG opened = RegOpenKeyExA(root, subKey, 0, KEY_QUERY_VALUE, &key);
    if (opened != ERROR_SUCCESS) return opened;
    char value[kValueSize];
    LONG size = kValueSize;
    const LONG queried = RegQueryValueA(key, nullptr, value, &size);
    RegCloseKey(key);
    if (queried != ERROR_SUCCESS) return queried;
    // A value stored without its NUL is cut at the end of the buffer.
    const size_t length = size > 0 ? static_cast<size_t>(size) : 0;
    value[length < kValueSize ? length : kValueSize - 1] = '\0';
    std::memcpy(out, value, std::strlen(value) + 1);
    return ERROR_SUCCESS;
}

int32_t OpenLink(const char* target, int showCommand) {
    const auto shell = static_cast<int32_t>(
        reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", target, nullptr, nullptr, showCommand)));
    if (static_cast<uint32_t>(shell) > 32) return shell;

    char buffer[kBrowserCommandSize];
    if (QueryRegistryDefault(HKEY_CLASSES_ROOT, ".htm", buffer) != ERROR_SUCCESS) return shell;
    std::strcat(buffer, "\\shell\\open\\command");  // a class name is at most 259 bytes
    const LONG queried = QueryRegistryDefault(HKEY_CLASSES_ROOT, buffer, buffer);
    // A browser is registered, but its command does not fit the value buffer.
    if (queried == ERROR_MORE_DATA) return kLinkCommandTooLong;
    if (queried != ERROR_SUCCESS) return shell;

    const BrowserCommand command = BuildBrowserCommand(buffer, target);
    if (command.Cut()) return kLinkCommandTooLong;
    std::memcpy(buffer, command.c_str(), command.size() + 1);
    return static_cast<int32_t>(WinExec(buffer, static_cast<UINT>(showCommand)));
}

void ReportLinkError(int32_t code) {
    CString message = kLinkErrorHeading;
    message += LinkErrorText(code);
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION, 0);
}
