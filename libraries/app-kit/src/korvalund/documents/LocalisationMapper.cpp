/*
 * Looks up translated texts by UUID in per-language tables and offers them to the whole program
 * through one active mapper. Documents are read into tables once, when they are added; a lookup
 * tries the current language and then English. The free function localise takes the active mapper
 * if there is one and otherwise leaves the text to the framework.
 */
#include "korvalund/documents/LocalisationMapper.h"

#include <regex>
#include <stdexcept>

namespace korvalund
{

namespace
{
// Not an owner: the mapper must stay alive while it is held here, which is why the destructor
// empties the slot.
LocalisationMapper* activeMapper = nullptr;

std::vector<LocalisationMapper::TranslatedString> readStrings(const JsonDocument& document)
{
    std::vector<LocalisationMapper::TranslatedString> table;
    // The empty table is still stored by addTranslation, so the language counts as supported and
    // its lookups fall back to English.
    if (! document.parsedCorrectly())
        return table;

    for (const auto& entry : document.getDocumentElement().getChildArray("strings"))
    {
        auto id = entry.hasAttribute("id") ? entry.getUuidAttribute("id", false) : juce::Uuid::null();
        // The test keeps an entry without an id from being logged; it gets the null UUID.
        auto text = entry.getStringAttribute("text", {});
        // An entry without a translation uses its own text. This read has to precede the move of
        // the text below.
        auto translation = entry.getStringAttribute("translation", text);
        table.push_back({ std::move(id), std::move(text), std::move(translation) });
    }
    return table;
}
} // namespace

LocalisationMapper::LocalisationMapper(
    const JsonDocument& base, const std::map<Language, juce::String>& translations, Language language)
    : currentLanguage(language)
{
    // The base goes in first, so an English document among the translations is ignored.
    addTranslation(Language::english, base);
    for (const auto& [translationLanguage, text] : translations)
        addTranslation(translationLanguage, JsonDocument(text));
}

LocalisationMapper::~LocalisationMapper()
{
    activeMapper = nullptr;
}

void LocalisationMapper::addTranslation(Language language, const JsonDocument& document)
{
    if (! supports(language))
        tables.emplace(language, readStrings(document));
}

void LocalisationMapper::setLanguage(Language language)
{
    currentLanguage = language;
}

bool LocalisationMapper::supports(Language language) const
{
    return tables.count(language) != 0;
}

std::optional<juce::String> LocalisationMapper::translate(const juce::Uuid& id, Language language) const
{
    const auto table = tables.find(language);
    if (table == tables.end())
        return std::nullopt;
    // Of entries with the same id, the first wins.
    for (const auto& entry : table->second)
        if (entry.id == id)
            return entry.translation;
    return std::nullopt;
}

std::optional<juce::String> LocalisationMapper::translate(const juce::Uuid& id) const
{
    if (auto translation = translate(id, currentLanguage))
        return translation;
    return translate(id, Language::english);
}

void LocalisationMapper::setActiveMapper(LocalisationMapper* mapper)
{
    if (mapper != nullptr && activeMapper != nullptr)
        throw std::invalid_argument("Active mapper is already set");
    activeMapper = mapper;
}

LocalisationMapper* LocalisationMapper::getActiveMapper()
{
    return activeMapper;
}

LocalisationMapper::ActiveLocalisationScope::ActiveLocalisationScope(LocalisationMapper& mapper)
{
    // Throws if another mapper is active. The destructor of this scope then does not run, so the
    // earlier mapper stays in place.
    setActiveMapper(&mapper);
}

LocalisationMapper::ActiveLocalisationScope::~ActiveLocalisationScope()
{
    setActiveMapper(nullptr);
}

bool isValidUuid(const juce::String& text)
{
    static const std::regex pattern("^[0-9a-f]{8}-[0-9a-f]{4}-[0-5][0-9a-f]{3}-[089ab][0-9a-f]{3}-[0-9a-f]{12}$",
        std::regex::icase | std::regex::optimize);
    return text.length() == 36 && std::regex_match(text.toStdString(), pattern);
}

std::optional<juce::Uuid> identifierToUuid(const juce::String& text)
{
    if (! isValidUuid(text))
        return std::nullopt;
    return juce::Uuid(text.removeCharacters("-"));
}

juce::String localise(const juce::String& text)
{
    if (const auto* mapper = LocalisationMapper::getActiveMapper())
        if (const auto id = identifierToUuid(text))
            if (auto translation = mapper->translate(*id))
                return *translation;
    // Reached without an active mapper, for a text that is not a UUID, and for an id found in
    // neither language.
    return juce::translate(text);
}

} // namespace korvalund
