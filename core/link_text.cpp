#include "link_text.h"

#include "number_text.h"

namespace wendrak {

// The patterns are plain ASCII that no lead or trail byte of a Windows code
// page can hide, so a byte search finds what a multibyte search finds.
BrowserCommand BuildBrowserCommand(std::string_view registeredCommand, std::string_view target) {
    size_t cut = registeredCommand.find("\"%1\"");
    if (cut == std::string_view::npos) cut = registeredCommand.find("%1");
    BrowserCommand command(registeredCommand.substr(0, cut));
    command.Append(' ');
    command.Append(target);
    return command;
}

LinkErrorMessage LinkErrorText(int32_t code) {
    switch (code) {
        case 0:
            return "The operating system is out\nof memory or resources.";
        case 2:
            return "The specified file was not found.";
        case 3:
            return "The specified path was not found.";
        case 5:
            return "The operating system denied\naccess to the specified file.";
        case 8:
            return "There was not enough memory to complete the operation.";
        case 11:
            return "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).";
        case kLinkCommandTooLong:
            return "The browser's command line\nis too long.";
        case 26:
            return "A sharing violation occurred. ";
        case 27:
            return "The filename association is\nincomplete or invalid.";
        case 28:
            return "The DDE transaction could not\nbe completed because the request timed out.";
        case 29:
            return "The DDE transaction failed.";
        case 30:
            return "The DDE transaction could not\nbe completed because other DDE transactions\nwere being "
                   "processed.";
        case 31:
            return "There is no application associated\nwith the given filename extension.";
        case 32:
            return "The specified dynamic-link library was not found.";
    }
    LinkErrorMessage text("Unknown Error (");
    text.Append(FormatDec(code));
    text.Append(") occurred.");
    return text;
}

}  // namespace wendrak
