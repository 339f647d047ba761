// The link opener with Wine's real shell and registry. The recorder program
// stands in for the browser; each test puts the registry back as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "controls/link_opener.h"
#include "core/link_text.h"
#include "layer/app.h"
#include "support.h"

namespace {

constexpr int32_t kNoAssociation = 31;  // the shell's SE_ERR_NOASSOC

std::wstring Quoted(const std::wstring& path) {
    return L"\"" + path + L"\"";
}

class LinkOpener : public testing::Test {
protected:
    void SetUp() override { ForgetRecorded(); }
    void TearDown() override { ForgetRecorded(); }
};

TEST_F(LinkOpener, ShellOpensTheTarget) {
    ScopedClassesDefault http(L"http\\shell\\open\\command", (Quoted(RecorderPath()) + L" \"%1\"").c_str());
    EXPECT_GT(OpenLink("http://tolvik.example.org/", SW_SHOW), 32);
    EXPECT_EQ(Recorded(), Quoted(RecorderPath()) + L" \"http://tolvik.example.org/\"");
}

// With no association for the scheme the shell fails, and the command that
// is registered for .htm files starts with the target in place of its
// placeholder and of all that followed it.
TEST_F(LinkOpener, FallsBackToTheBrowserOfHtmlFiles) {
    ScopedClassesDefault http(L"http\\shell\\open\\command", nullptr);
    ScopedClassesDefault htmlClass(L".htm", L"WendrakTestPage");
    ScopedClassesDefault command(L"WendrakTestPage\\shell\\open\\command",
                                 (Quoted(RecorderPath()) + L" -new \"%1\" -rest").c_str());
    EXPECT_EQ(OpenLink("http://tolvik.example.org/", SW_SHOW), 33) << "WinExec's success";
    EXPECT_EQ(Recorded(), Quoted(RecorderPath()) + L" -new  http://tolvik.example.org/");
}

TEST_F(LinkOpener, GivesTheShellsCodeWhenTheFallbackCannotBePrepared) {
    ScopedClassesDefault http(L"http\\shell\\open\\command", nullptr);
    {
        ScopedClassesDefault command(L"htmlfile\\shell\\open\\command", nullptr);
        EXPECT_EQ(OpenLink("http://tolvik.example.org/", SW_SHOW), kNoAssociation) << "no open command";
    }
    {
        ScopedClassesDefault htmlClass(L".htm", nullptr);
        EXPECT_EQ(OpenLink("http://tolvik.example.org/", SW_SHOW), kNoAssociation) << "no .htm class";
    }
    EXPECT_EQ(Recorded(500), L"");
}

TEST_F(LinkOpener, GivesWinExecsCodeWhenTheBrowserIsMissing) {
    ScopedClassesDefault http(L"http\\shell\\open\\command", nullptr);
    ScopedClassesDefault command(L"htmlfile\\shell\\open\\command", L"C:\\nowhere\\browser.exe \"%1\"");
    EXPECT_EQ(OpenLink("http://tolvik.example.org/", SW_SHOW), ERROR_FILE_NOT_FOUND);
}

// A command line that would not fit is not run at all.
TEST_F(LinkOpener, RunsNoCommandLineTooLongForItsBuffer) {
    ScopedClassesDefault http(L"http\\shell\\open\\command", nullptr);
    const std::wstring registered = Quoted(RecorderPath()) + L" \"%1\"";
    ScopedClassesDefault command(L"htmlfile\\shell\\open\\command", registered.c_str());
    const size_t fits = 520 - 1 - (registered.size() - 4) - 1;  // the buffer less NUL, command and space
    const std::string target = "http://tolvik.example.org/" + std::string(fits - 26, 'a');
    EXPECT_EQ(OpenLink((target + "b").c_str(), SW_SHOW), 24);
    EXPECT_EQ(Recorded(500), L"");
    EXPECT_EQ(OpenLink(target.c_str(), SW_SHOW), 33) << "one byte less fits";
    EXPECT_EQ(Recorded().size(), 519u);
}

// A browser is registered, but its command does not fit the value buffer: it
// is too long, not missing.
TEST_F(LinkOpener, SaysARegisteredCommandTooLongToReadIsTooLong) {
    ScopedClassesDefault http(L"http\\shell\\open\\command", nullptr);
    const std::wstring registered = Quoted(RecorderPath()) + L" \"%1\"" + std::wstring(260, L' ');
    ScopedClassesDefault command(L"htmlfile\\shell\\open\\command", registered.c_str());
    EXPECT_EQ(OpenLink("http://tolvik.example.org/", SW_SHOW), wendrak::kLinkCommandTooLong);
}

TEST(QueryRegistryDefault, CopiesTheDefaultValueOrLeavesTheBufferAlone) {
    char buffer[520];
    ASSERT_EQ(QueryRegistryDefault(HKEY_CLASSES_ROOT, ".htm", buffer), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "htmlfile");

    std::strcpy(buffer, "htmlfile\\shell\\open\\command");
    ASSERT_EQ(QueryRegistryDefault(HKEY_CLASSES_ROOT, buffer, buffer), ERROR_SUCCESS) << "in place";
    EXPECT_STREQ(buffer, "\"C:\\windows\\system32\\winebrowser.exe\" \"%1\"");

    std::strcpy(buffer, "untouched");
    EXPECT_EQ(QueryRegistryDefault(HKEY_CLASSES_ROOT, "WendrakNoSuchClass", buffer), ERROR_FILE_NOT_FOUND);
    EXPECT_STREQ(buffer, "untouched");

    // 259 characters fit with their NUL; 260 do not, and nothing is copied.
    {
        ScopedClassesDefault value(L"WendrakTestLong", std::wstring(259, L'x').c_str());
        ASSERT_EQ(QueryRegistryDefault(HKEY_CLASSES_ROOT, "WendrakTestLong", buffer), ERROR_SUCCESS);
        EXPECT_EQ(std::string(buffer), std::string(259, 'x'));
    }
    {
        ScopedClassesDefault value(L"WendrakTestLong", std::wstring(260, L'x').c_str());
        std::strcpy(buffer, "untouched");
        EXPECT_EQ(QueryRegistryDefault(HKEY_CLASSES_ROOT, "WendrakTestLong", buffer), ERROR_MORE_DATA);
        EXPECT_STREQ(buffer, "untouched");
    }
}

// The value of HKEY_CLASSES_ROOT\key, or "(none)" when the key or value is missing.
std::wstring ClassesValue(const wchar_t* key, const wchar_t* name = nullptr) {
    wchar_t text[256] = {};
    DWORD size = sizeof text - sizeof(wchar_t);
    if (RegGetValueW(HKEY_CLASSES_ROOT, key, name, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
        return L"(none)";
    return text;
}

// What the link tests change in the registry comes back whole: values,
// subkeys, and no key they made.
TEST(ScopedClassesDefault, PutsBackWholeKeysAndRemovesTheKeysItMade) {
    const wchar_t* key = L"WendrakTestKey";
    ASSERT_EQ(RegSetValueW(HKEY_CLASSES_ROOT, key, REG_SZ, L"default", 0), ERROR_SUCCESS);
    ASSERT_EQ(RegSetKeyValueW(HKEY_CLASSES_ROOT, key, L"Named", REG_SZ, L"named", 12), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueW(HKEY_CLASSES_ROOT, L"WendrakTestKey\\Sub", REG_SZ, L"sub", 0), ERROR_SUCCESS);
    struct Case {
        const wchar_t* subKey;
        const wchar_t* value;
        const wchar_t* gone;  // a key that must not outlive the scope
    };
    const Case cases[] = {
        {key, nullptr, nullptr},                     // removed with its subkey
        {key, L"changed", nullptr},                  // the named value and the subkey stay
        {L"WendrakTestKey\\Sub", nullptr, nullptr},  // a subkey alone
        {L"WendrakTestKey\\New\\Deeper", L"made", L"WendrakTestKey\\New"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.subKey << " = " << (c.value ? c.value : L"(removed)"));
        {
            ScopedClassesDefault change(c.subKey, c.value);
            EXPECT_EQ(ClassesValue(c.subKey), c.value ? c.value : L"(none)");
        }
        EXPECT_EQ(ClassesValue(key), L"default");
        EXPECT_EQ(ClassesValue(key, L"Named"), L"named");
        EXPECT_EQ(ClassesValue(L"WendrakTestKey\\Sub"), L"sub");
        if (c.gone) {
            HKEY made = nullptr;
            EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, c.gone, 0, KEY_READ, &made), ERROR_FILE_NOT_FOUND);
        }
    }
    EXPECT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, key), ERROR_SUCCESS);
}

TEST(ReportLinkError, ShowsTheHeadingAnEmptyLineAndTheExplanation) {
    MessageBoxCatcher boxes;
    ReportLinkError(kNoAssociation);
    ReportLinkError(static_cast<int32_t>(0x80000021u));
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text,
              L"Unable to open hyperlink:\n\nThere is no application associated\nwith the given filename "
              L"extension.");
    EXPECT_EQ(boxes.boxes[1].text, L"Unable to open hyperlink:\n\nUnknown Error (-2147483615) occurred.");
    for (const MessageBoxCatcher::Box& box : boxes.boxes) {
        EXPECT_EQ(box.caption, AfxModuleBaseName());
        EXPECT_TRUE(box.exclamationIcon);
        EXPECT_TRUE(box.okOnly);
    }
}

}  // namespace
