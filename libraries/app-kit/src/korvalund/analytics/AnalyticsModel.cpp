/*
 * Keeps the user's consent and a session flag in a value tree, tells listeners about changes and
 * moves the tree to and from an XML file. Reading merges the file into the existing tree instead
 * of replacing it, so the property wrappers stay bound to the nodes they were created on. The
 * converters at the end map the consent to three stored states: true, false and undefined.
 */
#include "korvalund/analytics/AnalyticsModel.h"

#include "korvalund/platform/CommandLine.h"
#include "korvalund/documents/UntrustedXml.h"

#include "utils/Log.h"
#include "utils/Strings.h"

#include <algorithm>
#include <cstring>

namespace korvalund::analytics
{

namespace
{
const juce::Identifier userPreferencesType { "UserPreferences" };
const juce::Identifier consentProperty { "userConsentsToAnalytics" };
const juce::Identifier sessionActiveProperty { "isSessionActive" };
} // namespace

Model::Model(const juce::ValueTree& analyticsTree)
    : tree(analyticsTree)
{
    // The wrappers below bind to this node, so a tree without it gets one first.
    userPreferences = tree.getChildWithName(userPreferencesType);
    if (! userPreferences.isValid())
    {
        userPreferences = juce::ValueTree(userPreferencesType);
        tree.appendChild(userPreferences, nullptr);
    }
    consent = std::make_unique<ValueTreeProperty<Consent>>(userPreferences, consentProperty);
    sessionActive = std::make_unique<ValueTreeProperty<bool>>(tree, sessionActiveProperty);
    consent->onChange = [this] { callListeners(&AnalyticsListener::consentChanged); };
    sessionActive->onChange = [this] { callListeners(&AnalyticsListener::sessionActiveChanged); };
}

// Copies of a ValueTree refer to the same data, so both models see one consent. The listeners are
// not taken over: the new model starts with none.
Model::Model(const Model& other)
    : Model(other.tree)
{
}

Model::~Model() = default;

Model::Consent Model::getConsent() const
{
    // The switch outranks the stored value: a grant set while it is present goes into the tree but
    // still reads as denied.
    if (getCommandLineParameters().contains("--bypass-analytics"))
        return Consent::denied;
    return juce::VariantConverter<Consent>::fromVar(userPreferences[consentProperty]);
}

void Model::setConsent(Consent value)
{
    consent->set(value);
}

bool Model::isSessionActive() const
{
    // Goes through text because a tree loaded from XML holds strings where setSessionActive()
    // stores a bool.
    return utils::string::toBool(tree.getProperty(sessionActiveProperty, false).toString().toStdString());
}

void Model::setSessionActive(bool active)
{
    sessionActive->set(active);
}

// The list holds plain pointers, so a listener must remove itself before it is destroyed. Adding
// it twice has no effect.
void Model::addListener(AnalyticsListener& listener) const
{
    if (std::find(listeners.begin(), listeners.end(), &listener) == listeners.end())
        listeners.push_back(&listener);
}

void Model::removeListener(AnalyticsListener& listener) const
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), &listener), listeners.end());
}

void Model::writeTo(const juce::File& file) const
{
    const auto text = tree.toXmlString();
    // replaceWithText() writes a temporary file and then swaps it in, so a reader does not meet a
    // half-written one. A failure is only logged; the consent in memory stays as it is.
    if (! file.getParentDirectory().createDirectory().wasOk() || ! file.replaceWithText(text, false, false, nullptr))
        utils::log::warning(
            "analytics", ("Could not write the analytics consent to " + file.getFullPathName()).toStdString());
}

void Model::readFrom(const juce::File& file)
{
    // A missing file is no error, as on a first start: the model keeps what it has.
    if (! file.existsAsFile())
        return;
    if (! readFromText(file.loadFileAsString()))
        utils::log::error("analytics", ("Ignored " + file.getFullPathName() + ": it is not valid XML").toStdString());
}

bool Model::readFromText(const juce::String& text)
{
    // Parsed from text, so that the file cannot make the parser open other files.
    const auto* utf8 = text.toRawUTF8();
    const auto xml = parseUntrustedXml(utf8, std::strlen(utf8));
    // A damaged file must not cost the user the consent they gave, nor anything else.
    if (xml == nullptr)
        return false;

    // Compared as getConsent() reports it, not as stored: the bool true and its text "1" count as
    // the same consent, and with the bypass switch both sides are denied.
    const auto before = getConsent();
    shallowCopy(juce::ValueTree::fromXml(*xml), tree);
    if (getConsent() != before)
        callListeners(&AnalyticsListener::consentChanged);
    return true;
}

template <typename Callback>
void Model::callListeners(Callback callback)
{
    // A copy: a listener may remove itself or another while it is called.
    const auto current = listeners;
    // Each listener is looked up again in the live list, as one called earlier may have removed
    // and destroyed it. A listener added meanwhile is first called in the next round.
    for (auto* listener : current)
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
            (listener->*callback)(*this);
}

// Makes the properties of the destination equal to those of the source, here and in each child
// that the source has: { a=1 } copied onto { a=2, b=3 } leaves { a=1 }. Children found only in the
// destination stay untouched. Children are matched by type alone, so two source children of one
// type go into the same destination child and the later one's properties win.
void shallowCopy(const juce::ValueTree& source, juce::ValueTree& destination)
{
    for (const auto& sourceChild : source)
    {
        auto child = destination.getChildWithName(sourceChild.getType());
        if (! child.isValid())
        {
            child = juce::ValueTree(sourceChild.getType());
            destination.appendChild(child, nullptr);
        }
        shallowCopy(sourceChild, child);
    }

    // Runs backwards, because each removal moves the later properties down by one index.
    for (int i = destination.getNumProperties(); --i >= 0;)
    {
        const auto name = destination.getPropertyName(i);
        if (! source.hasProperty(name))
            destination.removeProperty(name, nullptr);
    }
    for (int i = 0; i < source.getNumProperties(); ++i)
    {
        const auto name = source.getPropertyName(i);
        destination.setProperty(name, source[name], nullptr);
    }
}

} // namespace korvalund::analytics

namespace juce
{

var VariantConverter<korvalund::analytics::Model::Consent>::toVar(korvalund::analytics::Model::Consent consent)
{
    using Consent = korvalund::analytics::Model::Consent;
    switch (consent)
    {
        case Consent::granted:
            return true;
        case Consent::denied:
            return false;
        case Consent::notAsked:
            // Its text form is "undefined", which fromVar() recognises when the value comes back
            // from XML as a string.
            return var::undefined();
    }
    return {};
}

korvalund::analytics::Model::Consent VariantConverter<korvalund::analytics::Model::Consent>::fromVar(const var& v)
{
    using Consent = korvalund::analytics::Model::Consent;
    // A missing property reads as void, so a new tree means that no answer was given and not that
    // the user refused.
    if (v.isVoid() || v.isUndefined() || (v.isString() && v.toString() == "undefined"))
        return Consent::notAsked;
    // Read as text: the framework's own conversion of stored text overflows on some numbers.
    return utils::string::toBool(v.toString().toStdString()) ? Consent::granted : Consent::denied;
}

} // namespace juce
