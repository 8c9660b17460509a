/*
 * Keeps the analytics consent and the session flag in a ValueTree and tells listeners when either
 * changes. Setters write through ValueTreeProperty objects, whose onChange callbacks lead to
 * callListeners; getters read the tree directly. The VariantConverter at the end maps the three
 * consent states to stored values and back.
 */
#include "korvalund/AnalyticsModel.h"

#include "korvalund/CommandLine.h"

#include "utils/Strings.h"

#include <algorithm>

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
    userPreferences = tree.getChildWithName(userPreferencesType);
    // The consent property needs a node to live on, so a tree without one gets it here, outside
    // any undo history.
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

// ValueTree copies share their data, so both models see the same state. Running the full
// constructor gives the copy callbacks bound to itself; the other model's listeners are not taken
// over.
Model::Model(const Model& other)
    : Model(other.tree)
{
}

Model::~Model() = default;

Model::Consent Model::getConsent() const
{
    // The flag outranks the stored consent without changing it: after setConsent(granted) this
    // still returns denied.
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
    // Goes through text because a tree loaded from XML holds its properties as strings, while
    // setSessionActive sets a bool.
    return utils::string::toBool(tree.getProperty(sessionActiveProperty, false).toString().toStdString());
}

void Model::setSessionActive(bool active)
{
    sessionActive->set(active);
}

void Model::addListener(AnalyticsListener& listener) const
{
    // Adding a listener twice has no effect, so it is called once per change. Only the pointer is
    // kept: a listener must be removed before it is destroyed.
    if (std::find(listeners.begin(), listeners.end(), &listener) == listeners.end())
        listeners.push_back(&listener);
}

void Model::removeListener(AnalyticsListener& listener) const
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), &listener), listeners.end());
}

template <typename Callback>
void Model::callListeners(Callback callback)
{
    // A copy: a listener may remove itself or another while it is called.
    const auto current = listeners;
    // Checked against the live list: if A removes B during its call, B is skipped although the
    // copy still holds it. A listener added meanwhile waits for the next change.
    for (auto* listener : current)
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
            (listener->*callback)(*this);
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
            return var::undefined();
    }
    // Reached only by a value outside the enumerators; the void result reads back as notAsked.
    return {};
}

korvalund::analytics::Model::Consent VariantConverter<korvalund::analytics::Model::Consent>::fromVar(const var& v)
{
    using Consent = korvalund::analytics::Model::Consent;
    // Must come first: the text conversion below yields only granted or denied and would turn a
    // missing answer into a given one.
    if (v.isVoid() || v.isUndefined())
        return Consent::notAsked;
    // Read as text: the framework's own conversion of stored text overflows on some numbers.
    return utils::string::toBool(v.toString().toStdString()) ? Consent::granted : Consent::denied;
}

} // namespace juce
