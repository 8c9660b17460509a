/*
 * Ties a user id kept in a file to properties kept in memory. The id is settled at construction,
 * while the properties can change later and are accessed under the lock.
 */
#include "korvalund/CountlyUser.h"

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
    // An unknown name gives an empty string.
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
    // The var takes shared ownership of the object, which is freed with its last reference.
    juce::var json(object);
    // Held over the whole loop, so keys and values come from one state.
    const std::lock_guard guard(lock);
    for (int i = 0; i < properties.size(); ++i)
        object->setProperty(properties.getAllKeys()[i], properties.getAllValues()[i]);
    return json;
}

juce::String getOrCreateUuid(const juce::File& file)
{
    auto uuid = juce::Uuid(file.loadFileAsString().trim());
    // A missing or empty file parses to the null id.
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
