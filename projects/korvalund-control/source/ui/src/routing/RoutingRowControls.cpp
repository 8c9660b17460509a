/*
 * Joins a routing row's level control, source dropdown and meters, and reports the user's choices
 * through onSourceChosen and onLevelChanged. A pick in the dropdown runs sourceChosen, which
 * passes the source on and then points the meters at it. setSelectedSource and setLevel carry
 * state the other way, from the owner into the controls.
 */
#include "ui/routing/RoutingRowControls.h"

#include "ui/routing/RoutingLevels.h"

#include "korvalund/platform/ThreadCheck.h"

namespace tamberly
{

RoutingRowControls::RoutingRowControls(const Model& model, const korvalund::ActionDispatcher& dispatcher, bool isStereo,
    const juce::NormalisableRange<double>& levelRange, const juce::String& levelControlId)
    : dropdown(model, isStereo)
    , meters(dispatcher)
{
    levelControl.setSuffix("dB");
    levelControl.setNormalisableRange(levelRange);
    levelControl.setComponentID(levelControlId);
    levelControl.onValueChange = [this](double value)
    {
        KC_ASSERT_MESSAGE_THREAD();
        // The handler is copied before the call, so it stays alive even if the callee replaces
        // onLevelChanged while it runs.
        if (const auto callback = onLevelChanged)
            callback(levelFromControlValue(value));
    };
    dropdown.onItemSelected = [this](int) { sourceChosen(); };
    if (const auto source = dropdown.getSelectedSource())
        meters.setSource(*source);
}

RoutingRowControls::~RoutingRowControls()
{
    // These handlers may still be held while members are being destroyed, and two of them capture
    // this.
    onSourceChosen = nullptr;
    onLevelChanged = nullptr;
    levelControl.onValueChange = nullptr;
    dropdown.onItemSelected = nullptr;
}

void RoutingRowControls::addTo(juce::Component& row)
{
    row.addAndMakeVisible(levelControl);
    row.addAndMakeVisible(dropdown);
    row.addAndMakeVisible(meters);
}

void RoutingRowControls::sourceChosen()
{
    KC_ASSERT_MESSAGE_THREAD();
    // JUCE asserts when focus is grabbed by a component that is neither showing nor on the
    // desktop, hence the test.
    if (dropdown.isShowing() || dropdown.isOnDesktop())
        dropdown.getOpener().grabKeyboardFocus();
    const auto source = dropdown.getSelectedSource();
    if (const auto callback = onSourceChosen)
        callback(source);
    if (source.has_value())
        meters.setSource(*source);
}

void RoutingRowControls::setSelectedSource(const std::optional<RoutingSource>& source)
{
    KC_ASSERT_MESSAGE_THREAD();
    dropdown.setSelectedSource(source);
    if (source.has_value())
        meters.setSource(*source);
    else
        meters.clearSource();
}

void RoutingRowControls::setLevel(const utils::Level& level)
{
    KC_ASSERT_MESSAGE_THREAD();
    levelControl.setValue(controlValueFromLevel(level));
}

} // namespace tamberly
