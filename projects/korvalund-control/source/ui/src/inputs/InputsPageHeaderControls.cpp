/*
 * Provides the two header buttons of the inputs page, one opening the preamp link dialog and the
 * other the auto gain count-in settings. Neither changes a setting itself: a click dispatches an
 * action that shows a dialog anchored below the button. Model callbacks, look and feel changes and
 * the constructor all lead to updateControlVisibilityAndEnablement(), which reads the state afresh
 * from the model and then redoes the layout. Calling it again at any moment is therefore enough to
 * bring the controls up to date.
 */
#include "ui/inputs/InputsPageHeaderControls.h"

#include "korvalund/platform/ThreadCheck.h"

#include "ui/look/ColourId.h"
#include "ui/look/Icons.h"
#include "ui/look/LookAndFeel.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/PageActions.h"

#include <algorithm>

namespace tamberly
{

// A missing setting is treated as off. The result is a reference to the icon data itself, not a
// copy, and updateAutoGainCountInButton() relies on that to compare icons by address.
const juce::MemoryBlock& getAutoGainCountInIcon(std::optional<AutoGainCountIn> setting)
{
    switch (setting.value_or(AutoGainCountIn::off))
    {
        case AutoGainCountIn::fiveSeconds:
            return icons::timer::fiveSeconds;
        case AutoGainCountIn::tenSeconds:
            return icons::timer::tenSeconds;
        case AutoGainCountIn::twentySeconds:
            return icons::timer::twentySeconds;
        case AutoGainCountIn::thirtySeconds:
            return icons::timer::thirtySeconds;
        // Leaves the switch for the final return, which also covers a value outside the
        // enumerators.
        case AutoGainCountIn::off:
            break;
    }
    return icons::timer::off;
}

InputsPageHeaderControls::InputsPageHeaderControls(
    const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : preampLinkButton(localise(strings::linking))
    , autoGainCountInButton(localise(strings::autoGain))
    , dispatcher(dispatcherToUse)
    , model(modelToUse)
{
    const juce::BorderSize<float> padding { 4.0f };
    preampLinkButton.setComponentID(ChildComponentIds::preampLinkButton);
    preampLinkButton.setTitle(localise(strings::linking));
    preampLinkButton.setPrimaryIcon(std::make_unique<korvalund::Icon>(icons::linked));
    autoGainCountInButton.setComponentID(ChildComponentIds::autoGainCountInButton);
    autoGainCountInButton.setTitle(localise(strings::autoGainCountIn));
    for (auto* button : { &preampLinkButton, &autoGainCountInButton })
    {
        button->setFontId(fontId);
        button->setPadding(padding);
        // Added hidden; the update at the end of the constructor decides which of them to show.
        addChildComponent(*button);
    }
    // Empty parts of this component let clicks through to whatever lies behind, while the buttons
    // still receive theirs.
    setInterceptsMouseClicks(false, true);

    preampLinkButton.onClick = [this] { showDialogUnder(Modal::Dialog::preampLinks, preampLinkButton); };
    autoGainCountInButton.onClick
        = [this] { showDialogUnder(Modal::Dialog::autoGainCountInSettings, autoGainCountInButton); };
    // A change in the button's own layout can alter its minimum width, which moves its edges here.
    autoGainCountInButton.onLayoutChanged = [this] { relayoutIfSized(); };

    model.addListener(*this, true);
    updateControlVisibilityAndEnablement();
}

InputsPageHeaderControls::~InputsPageHeaderControls()
{
    model.removeListener(*this);
}

// The anchor is passed on as a pointer, so it has to be a component that outlives this call, as
// the two member buttons do.
void InputsPageHeaderControls::showDialogUnder(Modal::Dialog kind, juce::Component& anchor)
{
    Modal modal;
    modal.dialog = kind;
    modal.backdrop = Modal::Backdrop::transparent;
    modal.anchor = Modal::Anchor { &anchor, { 0.0f, dialogOffset } };
    dispatcher.dispatch<actions::ShowModalDialog>(modal);
}

bool InputsPageHeaderControls::hasVisibleControls() const
{
    return preampLinkButton.isVisible() || autoGainCountInButton.isVisible();
}

float InputsPageHeaderControls::getMinimumWidth() const
{
    const auto linkVisible = preampLinkButton.isVisible();
    const auto countInVisible = autoGainCountInButton.isVisible();
    auto width = 0.0f;
    // The gap counts only when both buttons are visible, as in resized(). Widths of 90 and 110
    // with a gap of 8 give 208, and the link button alone gives 90.
    if (linkVisible)
        width += preampLinkButton.getMinimumWidth() + (countInVisible ? buttonGap : 0.0f);
    if (countInVisible)
        width += autoGainCountInButton.getMinimumWidth();
    return width;
}

float InputsPageHeaderControls::getMinimumHeight() const
{
    auto height = 0.0f;
    for (const auto* button : { &preampLinkButton, &autoGainCountInButton })
        if (button->isVisible())
            height = std::max(height, button->getMinimumHeight());
    return height;
}

// Visibility depends on what the model offers: linkable inputs for one button, a count-in setting
// for the other. During auto gain or its count-in, both stay visible but are disabled. The layout
// comes last because the steps before it can change which buttons take up space.
void InputsPageHeaderControls::updateControlVisibilityAndEnablement()
{
    updateAutoGainCountInButton();
    preampLinkButton.setVisible(! model.getLinkableInputs().isEmpty());
    autoGainCountInButton.setVisible(model.getAutoGainCountIn().has_value());
    const auto idle = ! model.isAutoGainInProgressOnAnyChannel() && ! model.isAutoGainCountingInOnAnyChannel();
    preampLinkButton.setEnabled(idle);
    autoGainCountInButton.setEnabled(idle);
    relayoutIfSized();
}

void InputsPageHeaderControls::updateAutoGainCountInButton()
{
    const auto setting = model.getAutoGainCountIn();
    // Comparing addresses avoids building a new Icon on each model callback when the setting still
    // maps to the same one.
    if (const auto* icon = &getAutoGainCountInIcon(setting); icon != countInIcon)
    {
        countInIcon = icon;
        autoGainCountInButton.setPrimaryIcon(std::make_unique<korvalund::Icon>(*icon));
    }
    // The colours are set even if the icon is unchanged, because the scheme may have changed. The
    // coloured icon marks an active count-in; off and a missing setting both use the grey.
    const auto scheme = LookAndFeel::getColourScheme(*this);
    const auto countsIn = setting.has_value() && *setting != AutoGainCountIn::off;
    const auto colour = countsIn ? scheme.autoGainCountIn : scheme.grey5;
    autoGainCountInButton.setColour(tertiaryButtonIconColourId, colour);
    autoGainCountInButton.setColour(tertiaryButtonIconHoveredColourId, colour);
    autoGainCountInButton.updateColourStateWithoutTransition();
}

void InputsPageHeaderControls::relayoutIfSized()
{
    if (! getLocalBounds().isEmpty())
        resized();
}

// Items run from the right edge, so the link button is rightmost and spare width collects on the
// left. In a width of 300, a link button of 90 spans 210 to 300 and, after a gap of 8, a count-in
// button of 110 spans 92 to 202.
void InputsPageHeaderControls::resized()
{
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::rowReverse;
    box.flexWrap = juce::FlexBox::Wrap::noWrap;
    box.alignContent = juce::FlexBox::AlignContent::stretch;
    box.alignItems = juce::FlexBox::AlignItems::center;
    box.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    const auto itemFor = [](TertiaryButton& button)
    {
        // The minimum equals the preferred size, so flex layout cannot shrink a button when space
        // runs short.
        return juce::FlexItem(button)
            .withMinWidth(button.getMinimumWidth())
            .withMinHeight(button.getMinimumHeight())
            .withWidth(button.getMinimumWidth())
            .withHeight(button.getMinimumHeight());
    };
    if (preampLinkButton.isVisible())
        box.items.add(itemFor(preampLinkButton));
    if (preampLinkButton.isVisible() && autoGainCountInButton.isVisible())
        box.items.add(juce::FlexItem().withWidth(buttonGap));
    if (autoGainCountInButton.isVisible())
        box.items.add(itemFor(autoGainCountInButton));
    box.performLayout(getLocalBounds());
}

// Runs the full update instead of just recolouring, as the buttons' minimum sizes may change with
// the look and feel too.
void InputsPageHeaderControls::lookAndFeelChanged()
{
    updateControlVisibilityAndEnablement();
}

void InputsPageHeaderControls::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

void InputsPageHeaderControls::onTamberlyDeviceConnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    updateControlVisibilityAndEnablement();
}

void InputsPageHeaderControls::onTamberlyDeviceDisconnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    updateControlVisibilityAndEnablement();
}

// Handles both the start and the end of a run, since the buttons' enabled state is derived from
// the model each time.
void InputsPageHeaderControls::onModelAutoGainStateChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateControlVisibilityAndEnablement();
}

void InputsPageHeaderControls::onModelAutoGainCountInChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateControlVisibilityAndEnablement();
}

} // namespace tamberly
