#include "core/link_text.h"

#include <gtest/gtest.h>

namespace wendrak {
namespace {

TEST(BuildBrowserCommand, CutsAtThePlaceholderAndAppendsTheTarget) {
    struct Case {
        const char* registered;
        const char* expected;
    };
    const Case cases[] = {
        {"\"C:\\b\\browser.exe\" -nohome \"%1\"", "\"C:\\b\\browser.exe\" -nohome  http://x.example/"},
        {"\"C:\\b\\browser.exe\"\"%1\"", "\"C:\\b\\browser.exe\" http://x.example/"},
        {"C:\\b\\browser.exe %1", "C:\\b\\browser.exe  http://x.example/"},
        {"C:\\b\\browser.exe -url=%1", "C:\\b\\browser.exe -url= http://x.example/"},
        {"C:\\b\\browser.exe", "C:\\b\\browser.exe http://x.example/"},
        {"", " http://x.example/"},
        {"browser \"%1\" -new-window %2", "browser  http://x.example/"},
        {"browser %1 \"%1\"", "browser %1  http://x.example/"},  // the quoted one is looked for first
        {"browser \"%\" %10", "browser \"%\"  http://x.example/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildBrowserCommand(c.registered, "http://x.example/"), c.expected) << c.registered;
    EXPECT_EQ(BuildBrowserCommand("b \"%1\"", "mailto:a b"), "b  mailto:a b") << "target unquoted, as given";
}

TEST(BuildBrowserCommand, SaysWhenTheCommandLineDoesNotFitTheBuffer) {
    const std::string registered = std::string(259, 'b') + " %1";
    const std::string fits(kBrowserCommandSize - 1 - 260 - 1, 't');  // less NUL, command and space
    const BrowserCommand longest = BuildBrowserCommand(registered, fits);
    EXPECT_EQ(longest, std::string(259, 'b') + "  " + fits);
    EXPECT_EQ(longest.size(), kBrowserCommandSize - 1);
    EXPECT_FALSE(longest.Cut());
    EXPECT_TRUE(BuildBrowserCommand(registered, fits + "t").Cut());
}

TEST(LinkErrorText, ListedCodes) {
    struct Case {
        int32_t code;
        const char* text;
    };
    const Case cases[] = {
        {0, "The operating system is out\nof memory or resources."},
        {2, "The specified file was not found."},
        {3, "The specified path was not found."},
        {5, "The operating system denied\naccess to the specified file."},
        {8, "There was not enough memory to complete the operation."},
        {11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
        {24, "The browser's command line\nis too long."},
        {26, "A sharing violation occurred. "},
        {27, "The filename association is\nincomplete or invalid."},
        {28, "The DDE transaction could not\nbe completed because the request timed out."},
        {29, "The DDE transaction failed."},
        {30,
         "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed."},
        {31, "There is no application associated\nwith the given filename extension."},
        {32, "The specified dynamic-link library was not found."},
    };
    for (const Case& c : cases) EXPECT_EQ(LinkErrorText(c.code), c.text) << c.code;
    EXPECT_EQ(kLinkCommandTooLong, 24);
}

TEST(LinkErrorText, OtherCodesAreUnknown) {
    for (int32_t code : {1, 4, 6, 7, 9, 10, 12, 23, 25})
        EXPECT_EQ(LinkErrorText(code), "Unknown Error (" + std::to_string(code) + ") occurred.");
    EXPECT_EQ(LinkErrorText(33), "Unknown Error (33) occurred.");
    EXPECT_EQ(LinkErrorText(-1), "Unknown Error (-1) occurred.");
    EXPECT_EQ(LinkErrorText(INT32_MIN), "Unknown Error (-2147483648) occurred.");
    EXPECT_EQ(LinkErrorText(static_cast<int32_t>(0x80000021u)), "Unknown Error (-2147483615) occurred.");
}

}  // namespace
}  // namespace wendrak
