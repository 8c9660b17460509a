#include "localisation/Strings.h"

#include <LocalisationJsons.h>

#include <array>

namespace tamberly::strings
{

const std::unordered_map<korvalund::Language, juce::var>& sources()
{
    static const auto tables = []
    {
        using korvalund::Language;
        struct Resource
        {
            Language language;
            const char* name;
        };
        const std::array<Resource, 12> resources { {
            { Language::german, "deDE_json" },
            { Language::english, "enGB_json" },
            { Language::spanish, "esES_json" },
            { Language::french, "frFR_json" },
            { Language::italian, "itIT_json" },
            { Language::japanese, "jaJP_json" },
            { Language::korean, "koKR_json" },
            { Language::dutch, "nlNL_json" },
            { Language::polish, "plPL_json" },
            { Language::brazilianPortuguese, "ptBR_json" },
            { Language::swedish, "svSE_json" },
            { Language::simplifiedChinese, "zhCN_json" },
        } };

        std::unordered_map<Language, juce::var> parsed;
        for (const auto& resource : resources)
        {
            // A table missing from the build counts as one that does not parse: its language
            // shows English.
            int size = 0;
            const auto* text = localisation_jsons::getNamedResource(resource.name, size);
            parsed.emplace(resource.language,
                text != nullptr ? juce::JSON::parse(juce::String::fromUTF8(text, size)) : juce::var());
        }
        return parsed;
    }();
    return tables;
}

} // namespace tamberly::strings
