#include "help_topics.h"

namespace wendrak {
namespace {

constexpr const char* kRule = kHelpInitialRule;

constexpr const char* kAnimBody =
    "Die Animation hat als eindeutige Zuordnung einen \n"
    "\n"
    "hexadezimalen Wert, die ID.\n"
    "\n"
    "Diese eine Animation steht f\374r das m\344nnliche und\n"
    "\n"
    "weibliche Gumpbild gleichermassen zur Verf\374gung.\n"
    "\n"
    "Als Beispiel das Gumpbild Schwert:\n"
    "\n"
    "m\344nnliches Gumpbild (C5BA) hat als eindeutige Zuordnung \n"
    "\n"
    "die Animationsid (26A).";

constexpr const char* kGumpBody =
    "Das Gumpbild hat als eindeutige Zuordnung einen \n"
    "\n"
    "hexadezimalen Wert, die ID.\n"
    "\n"
    "\n"
    "Als Beispiel die Animation Schwert:\n"
    "\n"
    "Animationsid (26A) hat als eindeutige Zuordnung das\n"
    "\n"
    "m\344nnliche Gumpbild (C5BA).";

constexpr const char* kGumpMaleBody =
    "Das m\344nnliche Gumpbild hat als eindeutige Zuordnung \n"
    "\n"
    "einen hexadezimalen Wert, die ID.\n"
    "\n"
    "Da eine Animation f\374r weibliche und m\344nnliche Spieler\n"
    "\n"
    "zur Verf\374gungt steht, ben\366tigt man ein m\344nnliches \n"
    "\n"
    "Gumpbild.\n"
    "\n";

constexpr const char* kGumpFemaleBody =
    "Das weiblich Gumpbild hat als eindeutige Zuordnung \n"
    "\n"
    "einen hexadezimalen Wert, die ID.\n"
    "\n"
    "Da eine Animation f\374r weibliche und m\344nnliche Spieler\n"
    "\n"
    "zur Verf\374gungt steht, ben\366tigt man ein weibliches \n"
    "\n"
    "Gumpbild.\n"
    "\n";

constexpr const char* kLinkAnimBody =
    "Warum linkt man eine Animation?\n"
    "\n"
    "Man macht es, um neue tragbare Gegenst\344nde in\n"
    "\"Ultima Online\" einzuf\374gen.\n"
    "____________________________________________\n"
    "\n"
    "Welches Programm hilft mir, eine Animation zu linken?\n"
    "\n"
    "Das mir bekannteste Programm ist :\n"
    "\n"
    "\t\"Drevik\"";

constexpr const char* kPatchGumpBody =
    "Warum patcht man ein Gumpbild?\n"
    "\n"
    "Man macht es, um neue tragbare Gegenst\344nde in\n"
    "\"Ultima Online\" einzuf\374gen.\n"
    "____________________________________________\n"
    "\n"
    "Welches Programm hilft mir, ein Gumpbild zu patchen?\n"
    "\n"
    "Die mir bekanntesten Programme sind :\n"
    "   \"Pellarin\"\n"
    "   \"Ostrove\"\n"
    "   \"Grimbal\"\n"
    "   \"Sallo\"\t alle Tool\264s sind auf Tolvik zu finden.";

}  // namespace

const std::array<HelpTopic, 7> g_helpTopics = {{
    {"Anim ID", "Animations ID Hilfe", kRule, kAnimBody},
    {"Gump ID", "Gumpbild ID Hilfe", kRule, kGumpBody},
    {"Gump m\344nnlich", "Gumpbild m\344nnlich", kRule, kGumpMaleBody},
    {"Gump weiblich", "Gumpbild weiblich", kRule, kGumpFemaleBody},
    {"", "", "", ""},
    {"Animation Linken", "Animation Linken", kRule, kLinkAnimBody},
    {"Gumpbild Patchen", "Gumpbild Patchen", kRule, kPatchGumpBody},
}};

const HelpTopic* FindHelpTopic(std::string_view text) {
    for (const HelpTopic& topic : g_helpTopics) {
        if (text == topic.listText) return &topic;
    }
    return nullptr;
}

}  // namespace wendrak
