#pragma once

// The user's analytics consent and the session flag, kept in the "Analytics" subtree of the
// application's state tree. Message thread only, like the tree.

#include "korvalund/platform/ValueTreeProperty.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace korvalund::analytics
{

class Model
{
public:
    enum class Consent : std::int32_t
    {
        notAsked = 0,
        granted = 1,
        denied = 2,
    };

    class AnalyticsListener
    {
    public:
        virtual ~AnalyticsListener() = default;
        virtual void consentChanged(Model&) { }
        virtual void sessionActiveChanged(Model&) { }
    };

    // Creates the "UserPreferences" child when the tree has none.
    explicit Model(const juce::ValueTree& tree);
    // A new object over the same tree, with its own bindings and an empty listener list.
    Model(const Model& other);
    Model& operator=(const Model&) = delete;
    ~Model();

    // Denied whenever the command line holds "--bypass-analytics"; otherwise as stored, and not
    // asked while nothing is stored.
    Consent getConsent() const;
    void setConsent(Consent consent);
    bool isSessionActive() const;
    void setSessionActive(bool active);

    // A listener already in the list is not added again.
    void addListener(AnalyticsListener& listener) const;
    void removeListener(AnalyticsListener& listener) const;

    // Replaces the file with the tree's XML text (CRLF line ends, no byte-order mark). A failed
    // write is logged and leaves the consent in effect for the run.
    void writeTo(const juce::File& file) const;
    // Copies the file's tree into this one (shallowCopy). A missing file changes nothing; a file
    // that is not XML is logged and changes nothing either. Listeners hear a consent read from
    // the file once from the binding and once more from here: they treat repeats as no-ops.
    void readFrom(const juce::File& file);
    // The same for the file's text; false, with nothing changed, when it is not XML.
    bool readFromText(const juce::String& text);

private:
    template <typename Callback>
    void callListeners(Callback callback);

    juce::ValueTree tree;
    juce::ValueTree userPreferences;
    // Whoever changes a property, through whichever object over the tree, these report it.
    std::unique_ptr<ValueTreeProperty<Consent>> consent;
    std::unique_ptr<ValueTreeProperty<bool>> sessionActive;
    mutable std::vector<AnalyticsListener*> listeners;
};

// Copies the source's children into the destination's first children of the same types (appended
// when missing, kept when the source lacks them), then makes the destination's properties those
// of the source. An invalid source clears the destination's properties.
void shallowCopy(const juce::ValueTree& source, juce::ValueTree& destination);

} // namespace korvalund::analytics

namespace juce
{

// Granted is stored as true, denied as false, not asked as the undefined value; a void or
// undefined value, or its written text "undefined", reads as not asked.
template <>
struct VariantConverter<korvalund::analytics::Model::Consent>
{
    static var toVar(korvalund::analytics::Model::Consent consent);
    static korvalund::analytics::Model::Consent fromVar(const var& v);
};

} // namespace juce
