// The help page's topics: the list entries and the texts each one shows.
//
// Texts are Windows-1252 with bare line feeds, exactly as the page shows them.
#pragma once

#include <array>
#include <string_view>

namespace wendrak {

struct HelpTopic {
    const char* listText;  // the list entry, and the key of the lookup
    const char* heading;
    const char* rule;
    const char* body;
};

// In list order; the fifth row is a blank entry with all texts empty.
extern const std::array<HelpTopic, 7> g_helpTopics;

// What the page shows before any entry is chosen.
inline constexpr const char* kHelpInitialHeading = "Hilfe";
inline constexpr const char* kHelpInitialRule = "______________________";
inline constexpr const char* kHelpInitialBody = "";

// The row whose list text equals text byte for byte, or null.
const HelpTopic* FindHelpTopic(std::string_view text);

}  // namespace wendrak
