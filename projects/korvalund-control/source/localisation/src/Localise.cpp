#include "localisation/Localise.h"

#include "localisation/Strings.h"

#include <atomic>
#include <mutex>

namespace tamberly
{

namespace
{

const juce::var& tableOf(korvalund::Language language)
{
    const auto* table = strings::messageTable(language);
    return table != nullptr ? *table : *strings::messageTable(korvalund::Language::english);
}

const juce::var& englishTable()
{
    static const juce::var& table = tableOf(korvalund::Language::english);
    return table;
}

// The table of the interface language, chosen once under the mutex; null until then. The tables
// themselves never change, so a chosen table is read without a lock.
std::atomic<const juce::var*> chosenTable { nullptr };
std::mutex choiceMutex;

const juce::var& translationTable()
{
    if (const auto* table = chosenTable.load(std::memory_order_acquire))
        return *table;

    const std::scoped_lock lock(choiceMutex);
    if (const auto* table = chosenTable.load(std::memory_order_relaxed))
        return *table;
    const auto* table = &tableOf(korvalund::getCurrentLanguage());
    chosenTable.store(table, std::memory_order_release);
    return *table;
}

// Only the presence of "message" counts: an empty message is a translation, not a gap.
std::optional<juce::String> messageIn(const juce::var& table, const juce::Identifier& key)
{
    static constexpr IdentifierConstant<"message"> message {};
    // JUCE 7.0.5 has no const access to an object's properties; nothing here writes.
    auto* entries = table.getDynamicObject();
    if (entries == nullptr)
        return std::nullopt;
    const auto* entry = entries->getProperties().getVarPointer(key);
    auto* fields = entry != nullptr ? entry->getDynamicObject() : nullptr;
    if (fields == nullptr)
        return std::nullopt;
    if (const auto* text = fields->getProperties().getVarPointer(message))
        return text->toString();
    return std::nullopt;
}

} // namespace

std::optional<juce::String> findMessage(const juce::Identifier& key)
{
    if (auto translation = messageIn(translationTable(), key))
        return translation;
    return messageIn(englishTable(), key);
}

juce::String localise(const juce::Identifier& key)
{
    return findMessage(key).value_or("MISSING TRANSLATION");
}

void forgetInterfaceLanguage()
{
    const std::scoped_lock lock(choiceMutex);
    chosenTable.store(nullptr, std::memory_order_release);
}

} // namespace tamberly
