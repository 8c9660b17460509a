#pragma once

#include <juce_core/juce_core.h>

namespace korvalund
{

// One value inside a JSON document, as a rule an object, with typed attribute getters that fall
// back to a default, setters and chainable builders. Objects and arrays inside the value are
// shared, not copied: a setter called through one copy is seen through every other. Getters never
// fail; the failures they meet go to the framework logger. Not thread-safe.
class JsonElement
{
public:
    JsonElement() = default;
    explicit JsonElement(const juce::var& value);

    const juce::var& getElement() const noexcept { return element; }
    // True unless the value is void.
    bool isValid() const;

    // Objects and arrays are equal only when they are the same object.
    bool operator==(const JsonElement& other) const;
    bool operator!=(const JsonElement& other) const;

    bool hasAttribute(const juce::String& name) const;
    // A JSON null reads as void, so a null attribute counts as absent.
    bool hasNonNullAttribute(const juce::String& name) const;

    bool getBoolAttribute(const juce::String& name, bool defaultValue = false) const;
    // A number the integer type cannot hold reads as the default, as a missing attribute does.
    int getIntAttribute(const juce::String& name, int defaultValue = 0) const;
    juce::int64 getInt64Attribute(const juce::String& name, juce::int64 defaultValue = 0) const;
    double getDoubleAttribute(const juce::String& name, double defaultValue = 0.0) const;
    float getFloatAttribute(const juce::String& name, float defaultValue = 0.0f) const;
    juce::String getStringAttribute(const juce::String& name, const juce::String& defaultValue = {}) const;
    juce::Uuid getUuidAttribute(const juce::String& name, bool optional) const;
    juce::URL getURLAttribute(const juce::String& name, bool optional) const;
    juce::Array<juce::var> getArrayAttribute(const juce::String& name) const;
    // The texts of an array attribute, each kept at its first occurrence only.
    juce::StringArray getStringArrayAttribute(const juce::String& name) const;
    juce::Array<JsonElement> getChildArray(const juce::String& name) const;
    JsonElement getChildElement(const juce::String& name) const;

    // A UUID from its 36-character dashed text; the null UUID, with a logged message, otherwise.
    static juce::Uuid stringToUid(const juce::String& text);

    // Turns a value that is not an object into a new empty object first, then sets the property:
    // a new one goes after the existing ones, an existing one keeps its place.
    void setAttribute(const juce::String& name, const juce::var& value);
    void setStringAttribute(const juce::String& name, const juce::String& value);
    void setIntAttribute(const juce::String& name, int value);
    void setInt64Attribute(const juce::String& name, juce::int64 value);
    void setDoubleAttribute(const juce::String& name, double value);
    void setFloatAttribute(const juce::String& name, float value);
    void setBoolAttribute(const juce::String& name, bool value);
    void setUuidAttribute(const juce::String& name, const juce::Uuid& value);
    void setURLAttribute(const juce::String& name, const juce::URL& value);
    void setArrayAttribute(const juce::String& name, const juce::Array<juce::var>& value);
    // With an empty name the array is appended as one more element to this element's own value.
    void setStringArrayAttribute(const juce::String& name, const juce::StringArray& value);
    void setChildArray(const juce::String& name, const juce::Array<JsonElement>& value);
    void setChildElement(const juce::String& name, const JsonElement& value);

    JsonElement& withAttribute(const juce::String& name, bool value);
    JsonElement& withAttribute(const juce::String& name, const char* value);
    JsonElement& withAttribute(const juce::String& name, const juce::String& value);
    JsonElement& withAttribute(const juce::String& name, const juce::Uuid& value);
    JsonElement& withAttribute(const juce::String& name, const juce::URL& value);
    JsonElement& withAttribute(const juce::String& name, double value);
    JsonElement& withAttribute(const juce::String& name, float value);
    JsonElement& withAttribute(const juce::String& name, int value);
    JsonElement& withAttribute(const juce::String& name, juce::int64 value);
    JsonElement& withAttribute(const juce::String& name, const juce::Array<juce::var>& value);
    JsonElement& withAttribute(const juce::String& name, const juce::StringArray& value);
    JsonElement& withAttribute(const juce::String& name, const juce::Array<JsonElement>& value);
    JsonElement& withChild(const juce::String& name, const JsonElement& value);

private:
    const juce::var* findProperty(const juce::String& name) const;

    juce::var element;
};

} // namespace korvalund
