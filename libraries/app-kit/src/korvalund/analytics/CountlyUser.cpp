#include "korvalund/analytics/CountlyUser.h"

#include <array>

namespace korvalund::analytics
{

CountlyUser::CountlyUser(const juce::File& dataDirectory)
    : idFile(dataDirectory.getChildFile("user.id"))
    , userId(getOrCreateUuid(idFile))
{
}

void CountlyUser::setProperty(const juce::String& name, const juce::String& value)
{
    const std::lock_guard guard(lock);
    properties.set(name, value);
}

juce::String CountlyUser::getProperty(const juce::String& name) const
{
    const std::lock_guard guard(lock);
    return properties.getValue(name, {});
}

bool CountlyUser::hasProperties() const
{
    const std::lock_guard guard(lock);
    return properties.size() > 0;
}

juce::var CountlyUser::getPropertiesAsJsonElement() const
{
    auto* object = new juce::DynamicObject();
    juce::var json(object);
    const std::lock_guard guard(lock);
    for (int i = 0; i < properties.size(); ++i)
        object->setProperty(properties.getAllKeys()[i], properties.getAllValues()[i]);
    return json;
}

juce::Uuid uuidFromText(const juce::String& text)
{
    // Read byte by byte: the framework's own parser runs past its buffer on some texts that are
    // not hex (its length and its reading of malformed UTF-8 disagree).
    std::array<juce::uint8, 16> bytes {};
    std::size_t digits = 0;
    for (const char* c = text.toRawUTF8(); *c != 0; ++c)
    {
        if (*c == '-')
            continue;
        const auto value = juce::CharacterFunctions::getHexDigitValue(static_cast<juce::juce_wchar>(*c));
        if (value < 0 || (*c & 0x80) != 0 || digits == 32)
            return juce::Uuid::null();
        bytes[digits / 2] = static_cast<juce::uint8>((bytes[digits / 2] << 4) | value);
        ++digits;
    }
    return digits == 32 ? juce::Uuid(bytes.data()) : juce::Uuid::null();
}

juce::String getOrCreateUuid(const juce::File& file)
{
    auto uuid = uuidFromText(file.loadFileAsString().trim());
    if (uuid.isNull())
    {
        uuid = juce::Uuid();
        // A file that cannot be written still leaves an id for this run.
        file.getParentDirectory().createDirectory();
        file.replaceWithText(uuid.toDashedString(), false, false, nullptr);
    }
    return uuid.toDashedString();
}

} // namespace korvalund::analytics
