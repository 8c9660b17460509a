/*
 * Wraps one juce::var and reads or writes its named properties in typed form. Reads meet in
 * findProperty, and the scalar getters ask hasNonNullAttribute first, so an absent and a null
 * property both give the caller's default. Writes meet in setAttribute, apart from a string array
 * set under an empty name; the chainable builders go through the setters and return the element
 * itself. Child elements wrap the same underlying objects, so an edit made through a child object
 * shows in its parent.
 */
#include "korvalund/documents/JsonElement.h"

#include "utils/Log.h"
#include <cmath>
#include <limits>
#include <utility>

namespace korvalund
{

namespace
{
// JUCE 7 turns a double into an integer with a plain cast, undefined behaviour for a value the
// type cannot hold ({"a": 1e300} from a file or a download), and a 64-bit integer into an int by
// wrapping it. A number the type cannot hold is no such integer: the getter gives its default.
template <typename T>
T toInteger(const juce::var& value, T defaultValue)
{
    if (value.isDouble())
    {
        // The fraction goes before the range test. For an int, 2147483647.9 becomes 2147483647 and
        // fits, while 2147483648.0 equals the limit and gives the default.
        const auto whole = std::trunc(static_cast<double>(value));
        // A power of two, so exact as a double; a NaN fails both comparisons.
        constexpr auto limit = -static_cast<double>(std::numeric_limits<T>::min());
        // The upper bound is exclusive because it is one past the largest integer. The maximum of
        // juce::int64 could not serve as an inclusive bound: as a double it rounds up to 2 to the
        // power 63, which the cast cannot hold.
        return whole >= -limit && whole < limit ? static_cast<T>(whole) : defaultValue;
    }
    if (value.isInt64())
    {
        const auto number = static_cast<juce::int64>(value);
        // For an int, 4294967297 fails this test and gives the default, where wrapping would turn
        // it into 1.
        return std::in_range<T>(number) ? static_cast<T>(number) : defaultValue;
    }
    // An int, a bool or a text is converted by juce::var itself, so a text that does not start
    // with a number reads as 0, not as the default.
    return static_cast<T>(value);
}
} // namespace

JsonElement::JsonElement(const juce::var& value)
    : element(value)
{
}

bool JsonElement::isValid() const
{
    return ! element.isVoid();
}

bool JsonElement::operator==(const JsonElement& other) const
{
    return element == other.element;
}

bool JsonElement::operator!=(const JsonElement& other) const
{
    return ! operator==(other);
}

// The pointer leads into the object's own storage and holds only until its properties change, so
// callers use it at once. An array, a number or another value that is not an object has no
// properties and gives null.
const juce::var* JsonElement::findProperty(const juce::String& name) const
{
    if (auto* object = element.getDynamicObject())
        return object->getProperties().getVarPointer(juce::Identifier(name));
    return nullptr;
}

bool JsonElement::hasAttribute(const juce::String& name) const
{
    return findProperty(name) != nullptr;
}

bool JsonElement::hasNonNullAttribute(const juce::String& name) const
{
    const auto* property = findProperty(name);
    return property != nullptr && ! property->isVoid();
}

bool JsonElement::getBoolAttribute(const juce::String& name, bool defaultValue) const
{
    // The presence test has to come first: findProperty gives null for a missing property, which
    // must not be dereferenced.
    return hasNonNullAttribute(name) ? static_cast<bool>(*findProperty(name)) : defaultValue;
}

int JsonElement::getIntAttribute(const juce::String& name, int defaultValue) const
{
    return hasNonNullAttribute(name) ? toInteger(*findProperty(name), defaultValue) : defaultValue;
}

juce::int64 JsonElement::getInt64Attribute(const juce::String& name, juce::int64 defaultValue) const
{
    return hasNonNullAttribute(name) ? toInteger(*findProperty(name), defaultValue) : defaultValue;
}

double JsonElement::getDoubleAttribute(const juce::String& name, double defaultValue) const
{
    return hasNonNullAttribute(name) ? static_cast<double>(*findProperty(name)) : defaultValue;
}

float JsonElement::getFloatAttribute(const juce::String& name, float defaultValue) const
{
    return hasNonNullAttribute(name) ? static_cast<float>(*findProperty(name)) : defaultValue;
}

juce::String JsonElement::getStringAttribute(const juce::String& name, const juce::String& defaultValue) const
{
    return hasNonNullAttribute(name) ? findProperty(name)->toString() : defaultValue;
}

// The flag only decides whether absence is silent. A missing or null attribute that is not
// optional becomes an empty text, which stringToUid logs; an optional one that is present but
// malformed is logged too. The result is the null UUID in all these cases.
juce::Uuid JsonElement::getUuidAttribute(const juce::String& name, bool optional) const
{
    if (optional && ! hasNonNullAttribute(name))
        return juce::Uuid::null();
    return stringToUid(getStringAttribute(name, {}));
}

juce::Uuid JsonElement::stringToUid(const juce::String& text)
{
    if (text.isEmpty())
    {
        utils::log::error("json", "String version of uuid is empty");
        return juce::Uuid::null();
    }
    // 32 hexadecimal digits and four dashes make 36 characters.
    if (text.length() != 36)
    {
        utils::log::error("json", "String version of uuid length doesn't match RFC 4122");
        return juce::Uuid::null();
    }
    const juce::Uuid uuid(text.removeCharacters("-"));
    // A text of zeros gets this far and gives the null UUID, so a caller cannot tell it from a
    // failure by the result.
    if (uuid.isNull())
        utils::log::error("json", "Uuid result is null");
    return uuid;
}

// An empty text gives an empty URL, logged unless the attribute is optional. A malformed one is
// only warned about and still returned, so the caller has to check it where that matters.
juce::URL JsonElement::getURLAttribute(const juce::String& name, bool optional) const
{
    const auto text = getStringAttribute(name, {});
    if (text.isEmpty())
    {
        if (! optional)
            utils::log::error("json", "The Url appears to be empty of poorly formed");
        return {};
    }
    juce::URL url(text);
    if (! url.isWellFormed())
        utils::log::warning("json", "URL Appears malformed");
    return url;
}

juce::Array<juce::var> JsonElement::getArrayAttribute(const juce::String& name) const
{
    // A missing array is an ordinary empty one and is not logged. A property that is present but
    // holds something else, null included, is logged below.
    if (! hasAttribute(name))
        return {};
    if (const auto* array = findProperty(name)->getArray())
        return *array;
    utils::log::error("json", ("Json doesn't have array property (or couldnt convert from) named " + name).toRawUTF8());
    return {};
}

juce::StringArray JsonElement::getStringArrayAttribute(const juce::String& name) const
{
    juce::StringArray texts;
    // The comparison is case-sensitive: ["a", "A", "a"] gives "a" and "A".
    for (const auto& value : getArrayAttribute(name))
        texts.addIfNotAlreadyThere(value.toString());
    return texts;
}

// Each child shares its entry's object, so setting an attribute on it changes this document. A
// child whose entry is not an object gets a new object of its own on the first set, and the entry
// here stays as it was.
juce::Array<JsonElement> JsonElement::getChildArray(const juce::String& name) const
{
    juce::Array<JsonElement> children;
    for (const auto& value : getArrayAttribute(name))
        children.add(JsonElement(value));
    return children;
}

JsonElement JsonElement::getChildElement(const juce::String& name) const
{
    // A null child counts as present: it comes back as an element whose isValid is false, without
    // a message.
    if (hasAttribute(name))
        return JsonElement(*findProperty(name));
    utils::log::error("json", ("Json doesn't have child named " + name).toRawUTF8());
    return {};
}

void JsonElement::setAttribute(const juce::String& name, const juce::var& value)
{
    // The new object replaces the value of this element only; copies made earlier keep the old
    // value. From then on copies of this element share the new object, which the juce::var keeps
    // alive by reference counting.
    if (element.getDynamicObject() == nullptr)
        element = juce::var(new juce::DynamicObject());
    element.getDynamicObject()->setProperty(juce::Identifier(name), value);
}

void JsonElement::setStringAttribute(const juce::String& name, const juce::String& value)
{
    setAttribute(name, value);
}

void JsonElement::setIntAttribute(const juce::String& name, int value)
{
    setAttribute(name, value);
}

void JsonElement::setInt64Attribute(const juce::String& name, juce::int64 value)
{
    setAttribute(name, value);
}

void JsonElement::setDoubleAttribute(const juce::String& name, double value)
{
    setAttribute(name, value);
}

void JsonElement::setFloatAttribute(const juce::String& name, float value)
{
    // Widening to double is exact, so getFloatAttribute returns the same float, though the stored
    // number shows the float's rounding: 0.1f is kept as about 0.10000000149.
    setAttribute(name, static_cast<double>(value));
}

void JsonElement::setBoolAttribute(const juce::String& name, bool value)
{
    setAttribute(name, value);
}

void JsonElement::setUuidAttribute(const juce::String& name, const juce::Uuid& value)
{
    // The dashed form is needed for reading back, as stringToUid refuses the 32-character form
    // without dashes.
    setAttribute(name, value.toDashedString());
}

void JsonElement::setURLAttribute(const juce::String& name, const juce::URL& value)
{
    // The false leaves the URL's GET parameters out of the stored text.
    setAttribute(name, value.toString(false));
}

void JsonElement::setArrayAttribute(const juce::String& name, const juce::Array<juce::var>& value)
{
    setAttribute(name, value);
}

void JsonElement::setStringArrayAttribute(const juce::String& name, const juce::StringArray& value)
{
    juce::Array<juce::var> texts;
    for (const auto& text : value)
        texts.add(text);

    // An empty name cannot be a property identifier, so it selects the append. The list goes in as
    // one nested entry: [1] with the texts a and b becomes [1, ["a", "b"]], and a void element
    // becomes [["a", "b"]].
    if (name.isEmpty())
        element.append(texts);
    else
        setAttribute(name, texts);
}

void JsonElement::setChildArray(const juce::String& name, const juce::Array<JsonElement>& value)
{
    juce::Array<juce::var> values;
    for (const auto& child : value)
        values.add(child.element);
    setAttribute(name, values);
}

// The child's object is stored by reference, so attributes set on it later also appear here.
void JsonElement::setChildElement(const juce::String& name, const JsonElement& value)
{
    setAttribute(name, value.element);
}

// Each builder changes this element in place and returns a reference to it. A chain begun on a
// temporary must be copied within the same expression, because the reference ends with the
// temporary.
JsonElement& JsonElement::withAttribute(const juce::String& name, bool value)
{
    setBoolAttribute(name, value);
    return *this;
}

// Without this overload a string literal would go to the bool one and be stored as true, since a
// pointer converts to bool in preference to a juce::String. The bytes are read as UTF-8.
JsonElement& JsonElement::withAttribute(const juce::String& name, const char* value)
{
    setStringAttribute(name, juce::String::fromUTF8(value));
    return *this;
}

JsonElement& JsonElement::withAttribute(const juce::String& name, const juce::String& value)
{
    setStringAttribute(name, value);
    return *this;
}

JsonElement& JsonElement::withAttribute(const juce::String& name, const juce::Uuid& value)
{
    setUuidAttribute(name, value);
    return *this;
}

JsonElement& JsonElement::withAttribute(const juce::String& name, const juce::URL& value)
{
    setURLAttribute(name, value);
    return *this;
}

JsonElement& JsonElement::withAttribute(const juce::String& name, double value)
{
    setDoubleAttribute(name, value);
    return *this;
}

JsonElement& JsonElement::withAttribute(const juce::String& name, float value)
{
    setFloatAttribute(name, value);
    return *this;
}

JsonElement& JsonElement::withAttribute(const juce::String& name, int value)
{
    setIntAttribute(name, value);
    return *this;
}

// An unsigned int converts equally well to several of these overloads and does not compile, so
// callers cast it to int or juce::int64 first.
JsonElement& JsonElement::withAttribute(const juce::String& name, juce::int64 value)
{
    setInt64Attribute(name, value);
    return *this;
}

JsonElement& JsonElement::withAttribute(const juce::String& name, const juce::Array<juce::var>& value)
{
    setArrayAttribute(name, value);
    return *this;
}

JsonElement& JsonElement::withAttribute(const juce::String& name, const juce::StringArray& value)
{
    setStringArrayAttribute(name, value);
    return *this;
}

JsonElement& JsonElement::withAttribute(const juce::String& name, const juce::Array<JsonElement>& value)
{
    setChildArray(name, value);
    return *this;
}

JsonElement& JsonElement::withChild(const juce::String& name, const JsonElement& value)
{
    setChildElement(name, value);
    return *this;
}

} // namespace korvalund
