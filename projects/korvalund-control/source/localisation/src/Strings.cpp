/*
 * Finds the message table of a language among twelve embedded JSON resources, parsing each at most
 * once. messageTable() parses only the table asked for, while sources() parses all of them on its
 * first call. tableResources() owns the parsed tables for the rest of the run, so the pointers
 * handed out stay valid.
 */
#include "localisation/Strings.h"

#include <LocalisationJsons.h>

#include <array>
#include <mutex>

namespace tamberly::strings
{

namespace
{

// One embedded table: its language, its resource, and the parse made on its first use.
struct StringsTableResource
{
    korvalund::Language language;
    const char* name;
    std::once_flag parsed {};
    juce::var table {};
};

std::array<StringsTableResource, 12>& tableResources()
{
    using korvalund::Language;
    // A once_flag can be neither copied nor moved, so the array is built in place and passed on by
    // reference.
    static std::array<StringsTableResource, 12> resources { {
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
    return resources;
}

const juce::var& parsedTable(StringsTableResource& resource)
{
    // Threads that arrive during the parse wait for it to finish; afterwards the table is only
    // read.
    std::call_once(resource.parsed,
        [&resource]
        {
            // A table missing from the build counts as one that does not parse: its language
            // shows English.
            int size = 0;
            if (const auto* text = localisation_jsons::getNamedResource(resource.name, size))
                resource.table = juce::JSON::parse(juce::String::fromUTF8(text, size));
        });
    return resource.table;
}

} // namespace

const juce::var* messageTable(korvalund::Language language)
{
    for (auto& resource : tableResources())
        if (resource.language == language)
            return &parsedTable(resource);
    return nullptr;
}

const std::unordered_map<korvalund::Language, juce::var>& sources()
{
    static const auto tables = []
    {
        // Copies of a juce::var share the parsed object, so this map does not duplicate the
        // messages.
        std::unordered_map<korvalund::Language, juce::var> parsed;
        for (auto& resource : tableResources())
            parsed.emplace(resource.language, parsedTable(resource));
        return parsed;
    }();
    return tables;
}

} // namespace tamberly::strings
