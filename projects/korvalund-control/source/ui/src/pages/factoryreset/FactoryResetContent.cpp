/*
 * Provides the contents of the factory reset page, one component for each stage or outcome, on a
 * base that holds the title, the description and the choice of first focus. Contents with a button
 * hand it and their picture to layOutResult(); the in-progress one lays out its own column around
 * a progress bar. The buttons only dispatch actions, and replacing one content by the next is left
 * to the page. The required and in-progress contents also listen to the model while they exist.
 */
#include "ui/pages/factoryreset/FactoryResetContent.h"

#include "ui/look/Icons.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/FactoryResetActions.h"

#include "korvalund/platform/FormatString.h"
#include "korvalund/platform/ThreadCheck.h"
#include "korvalund/widgets/LookAndFeel.h"

#include <cmath>

namespace tamberly
{

namespace
{

// Both sides together: a centred text keeps 16 on each side.
constexpr float factoryResetSideRoom = 32.0f;
constexpr float factoryResetDescriptionMaximumWidth = 448.0f;
constexpr float factoryResetButtonWidth = 256.0f;
// A label's one-line height is asked for at this width.
constexpr float factoryResetOneLineWidth = 10000000.0f;

// Measured sizes are rounded up, so that a text 20.3 high gets 21 pixels and is not cut.
float factoryResetCeiling(float value)
{
    return std::ceil(value);
}

// Replaces every occurrence, and returns a text without the placeholder unchanged. "Restart
// {DeviceName}" with the name "Unit" gives "Restart Unit".
juce::String withFactoryResetDeviceName(const juce::String& text, const juce::String& deviceName)
{
    return text.replace("{DeviceName}", deviceName);
}

// The natural size is set as a minimum, so the flex layout cannot shrink the picture when room is
// short.
juce::FlexItem factoryResetIconItem(korvalund::Icon& icon)
{
    return juce::FlexItem(icon)
        .withMinWidth(static_cast<float>(icon.getNaturalWidth()))
        .withMinHeight(static_cast<float>(icon.getNaturalHeight()));
}

void setUpFactoryResetButton(
    PrimaryButton& button, const juce::String& componentId, const juce::String& text, std::function<void()> onClick)
{
    button.setComponentID(componentId);
    button.setText(text);
    button.onClick = std::move(onClick);
}

} // namespace

FactoryResetContentComponent::FactoryResetContentComponent()
    : titleLabel(korvalund::h4FontId)
    , descriptionLabel(korvalund::bodyFontId)
{
    titleLabel.setJustificationType(juce::Justification::centred);
    descriptionLabel.setJustificationType(juce::Justification::centred);
    descriptionLabel.setWrappingEnabled(true);
    addAndMakeVisible(titleLabel);
    addAndMakeVisible(descriptionLabel);
}

FactoryResetContentComponent::~FactoryResetContentComponent() = default;

// Runs when the content joins a page on screen and gives the keyboard a place in it: the button in
// choice if there is one, otherwise the title, so that focus does not stay with content that has
// gone.
void FactoryResetContentComponent::parentHierarchyChanged()
{
    // Nothing can take the keyboard before the content is on screen.
    if (! isShowing())
        return;
    if (choice != nullptr && choice->isShowing())
    {
        choice->grabKeyboardFocus();
        return;
    }
    const auto wanted = titleLabel.getWantsKeyboardFocus();
    // A grab works only on a component that wants focus. The wish is switched on just for the grab
    // and then put back, so the title does not become a lasting keyboard stop.
    titleLabel.setWantsKeyboardFocus(true);
    if (titleLabel.isShowing() || titleLabel.isOnDesktop())
        titleLabel.grabKeyboardFocus();
    titleLabel.setWantsKeyboardFocus(wanted);
}

// A content 400 wide gives 368, and one 600 wide gives 448: from 480 upwards the maximum applies.
float FactoryResetContentComponent::getDescriptionWidth() const
{
    return std::min(static_cast<float>(getWidth()) - factoryResetSideRoom, factoryResetDescriptionMaximumWidth);
}

// Stacks picture, title, description and button, centred as one group. With heights of 64, 24, 40
// and 40 and the margins of 16, 16 and 32 the group is 232 high, so a content 600 high leaves 184
// above and below it.
void FactoryResetContentComponent::layOutResult(juce::FlexItem picture, juce::Component& button, bool fixedTitleWidth)
{
    const auto descriptionWidth = getDescriptionWidth();
    const auto titleWidth = factoryResetCeiling(titleLabel.getMinimumWidth());
    auto title = juce::FlexItem(titleLabel)
                     .withMinHeight(factoryResetCeiling(titleLabel.getMinimumHeight(factoryResetOneLineWidth)))
                     .withMargin(juce::FlexItem::Margin(0.0f, 0.0f, 16.0f, 0.0f));
    // A fixed width holds the title to its measured width; otherwise that width is only the least
    // it may have.
    title = fixedTitleWidth ? title.withWidth(titleWidth) : title.withMinWidth(titleWidth);

    // The button comes in as a plain component, and only a TextButton can tell its minimum size.
    // Any other kind gets minimums of 0.
    const auto* textButton = dynamic_cast<const TextButton*>(&button);
    const auto buttonMinimumWidth = textButton != nullptr ? factoryResetCeiling(textButton->getMinimumWidth()) : 0.0f;
    const auto buttonMinimumHeight = textButton != nullptr ? factoryResetCeiling(textButton->getMinimumHeight()) : 0.0f;

    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::column;
    box.flexWrap = juce::FlexBox::Wrap::noWrap;
    box.alignContent = juce::FlexBox::AlignContent::stretch;
    box.alignItems = juce::FlexBox::AlignItems::center;
    box.justifyContent = juce::FlexBox::JustifyContent::center;
    box.items.add(picture.withMargin(juce::FlexItem::Margin(0.0f, 0.0f, 16.0f, 0.0f)));
    box.items.add(title);
    box.items.add(juce::FlexItem(descriptionLabel)
                      .withWidth(descriptionWidth)
                      .withMinHeight(factoryResetCeiling(descriptionLabel.getMinimumHeight(descriptionWidth)))
                      .withMargin(juce::FlexItem::Margin(0.0f, 0.0f, 32.0f, 0.0f)));
    // The minimum lets a long translated text widen the button: one that needs 300 gets 300
    // instead of 256.
    box.items.add(juce::FlexItem(button)
                      .withWidth(factoryResetButtonWidth)
                      .withMinWidth(buttonMinimumWidth)
                      .withMinHeight(buttonMinimumHeight));
    box.performLayout(getLocalBounds());
}

FactoryResetRequiredComponent::FactoryResetRequiredComponent(
    const juce::String& deviceName, const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
{
    setComponentID(ChildComponentIds::page);
    titleLabel.setComponentID(ChildComponentIds::title);
    descriptionLabel.setComponentID(ChildComponentIds::description);
    titleLabel.setText(localise(strings::factoryResetRequired));
    descriptionLabel.setText(
        korvalund::formatString(localise(strings::factoryResetRequiredDescription), { { "DeviceName", deviceName } }));
    setUpFactoryResetButton(resetButton, ChildComponentIds::button, localise(strings::factoryResetButtonText),
        [this]
        {
            // A second click before the content is replaced must not confirm again. Nothing in
            // this component clears the flag, so another confirmation needs a newly built content.
            if (confirmed)
                return;
            confirmed = true;
            dispatcher.dispatch<actions::factoryReset::Confirm>();
        });
    // resized() dereferences the icon, so it has to exist before the first layout.
    buildIcon();
    addAndMakeVisible(resetButton);
    // The base gives the keyboard to this button once the content is showing. It points at a
    // member, so both go together.
    choice = &resetButton;
    model.addListener(*this, true);
}

FactoryResetRequiredComponent::~FactoryResetRequiredComponent()
{
    model.removeListener(*this);
    // The handler captures this component.
    resetButton.onClick = nullptr;
}

// Called again for each change of the uninstallation stage, as the picture depends on whether that
// has completed.
void FactoryResetRequiredComponent::buildIcon()
{
    // Taken off the component before the assignment below destroys it.
    if (icon != nullptr)
        removeChildComponent(icon.get());
    const auto legacyRemoved = model.getKd1UninstallationStage() == Kd1UninstallationStage::completed;
    icon = std::make_unique<korvalund::Icon>(legacyRemoved ? icons::two::large : icons::refresh);
    addAndMakeVisible(*icon);
}

void FactoryResetRequiredComponent::onKd1UninstallationStageChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    buildIcon();
    // The new icon has no bounds until it is laid out.
    resized();
}

void FactoryResetRequiredComponent::resized()
{
    layOutResult(factoryResetIconItem(*icon), resetButton);
}

// Sets no texts itself: onTamberlyDeviceConnected() fills them in, because they carry the
// product's name. There is no button either, so choice stays unset and the title takes the first
// focus.
FactoryResetInProgressComponent::FactoryResetInProgressComponent(const Model& modelToUse)
    : model(modelToUse)
{
    setComponentID(ChildComponentIds::page);
    titleLabel.setComponentID(ChildComponentIds::title);
    descriptionLabel.setComponentID(ChildComponentIds::description);
    progressBar.setComponentID(ChildComponentIds::progressBar);
    addAndMakeVisible(progressBar);
    // Runs with no link to real progress until onFactoryResetStageChanged() stops it.
    progressBar.animatePerpetuallyTo(perpetualTarget, perpetualDuration);
    model.addListener(*this, true);
}

FactoryResetInProgressComponent::~FactoryResetInProgressComponent()
{
    model.removeListener(*this);
}

void FactoryResetInProgressComponent::onTamberlyDeviceConnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    // The plain word, untranslated, as the texts of this stage have always read without a name.
    const auto name = ProductName::withoutGeneration(model.getProductName()).value_or("device");
    titleLabel.setText(withFactoryResetDeviceName(localise(strings::factoryResetInProgressTitle), name));
    descriptionLabel.setText(withFactoryResetDeviceName(localise(strings::factoryResetInProgressDescription), name));
    // With no size yet there is nothing to lay out; the first bounds bring a layout anyway.
    if (! getLocalBounds().isEmpty())
        resized();
}

void FactoryResetInProgressComponent::onFactoryResetStageChanged(const Model& changed)
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto process = changed.getFactoryResetState();
    // A state that is gone or still in progress leaves the bar running.
    if (! process.has_value() || process->stage == FactoryResetProcess::Stage::inProgress)
        return;
    progressBar.stopPerpetualAnimation();
    // Only success fills the bar. After any other stage it is just stopped.
    if (process->stage == FactoryResetProcess::Stage::succeeded)
        progressBar.setNormalisedProgress(1.0f);
}

// The two flexible spacers share the free height, which centres the texts between the room at the
// top and the bar. With a title of 24 and a description of 40 in a height of 600, the fixed parts
// take 220 and each spacer gets 190. The bar stays 88 above the bottom.
void FactoryResetInProgressComponent::resized()
{
    const auto descriptionWidth = getDescriptionWidth();
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::column;
    box.flexWrap = juce::FlexBox::Wrap::noWrap;
    box.alignContent = juce::FlexBox::AlignContent::stretch;
    box.alignItems = juce::FlexBox::AlignItems::center;
    box.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    box.items.add(juce::FlexItem().withHeight(44.0f));
    box.items.add(juce::FlexItem().withFlex(1.0f));
    box.items.add(juce::FlexItem(titleLabel)
                      .withMinWidth(factoryResetCeiling(titleLabel.getMinimumWidth()))
                      .withMinHeight(factoryResetCeiling(titleLabel.getMinimumHeight(factoryResetOneLineWidth)))
                      .withMargin(juce::FlexItem::Margin(0.0f, 0.0f, 16.0f, 0.0f)));
    box.items.add(juce::FlexItem(descriptionLabel)
                      .withWidth(descriptionWidth)
                      .withMinHeight(factoryResetCeiling(descriptionLabel.getMinimumHeight(descriptionWidth))));
    box.items.add(juce::FlexItem().withFlex(1.0f));
    box.items.add(juce::FlexItem(progressBar).withWidth(descriptionWidth).withMinHeight(8.0f));
    box.items.add(juce::FlexItem().withHeight(88.0f));
    box.performLayout(getLocalBounds());
}

// The name is written into the texts once, here; a later change in the model does not reach them.
FactoryResetTimedOutComponent::FactoryResetTimedOutComponent(
    const juce::String& deviceName, const korvalund::ActionDispatcher& dispatcherToUse)
    : dispatcher(dispatcherToUse)
    , icon(icons::error::large)
{
    setComponentID(ChildComponentIds::page);
    titleLabel.setComponentID(ChildComponentIds::title);
    descriptionLabel.setComponentID(ChildComponentIds::description);
    titleLabel.setText(withFactoryResetDeviceName(localise(strings::deviceResetTimeOutTitle), deviceName));
    descriptionLabel.setText(withFactoryResetDeviceName(localise(strings::deviceResetTimeOutDescription), deviceName));
    // Going back clears the reset state through the dispatcher; this content does not remove
    // itself.
    setUpFactoryResetButton(backButton, ChildComponentIds::button, localise(strings::goBack),
        [this] { dispatcher.dispatch<actions::factoryReset::Clear>(); });
    addAndMakeVisible(icon);
    addAndMakeVisible(backButton);
    choice = &backButton;
}

void FactoryResetTimedOutComponent::resized()
{
    // The one content that asks for the fixed title width.
    layOutResult(factoryResetIconItem(icon), backButton, true);
}

FactoryResetSucceededComponent::FactoryResetSucceededComponent(
    const juce::String& deviceName, const korvalund::ActionDispatcher& dispatcherToUse)
    : dispatcher(dispatcherToUse)
    , icon(icons::ok::large)
{
    setComponentID(ChildComponentIds::page);
    titleLabel.setComponentID(ChildComponentIds::title);
    descriptionLabel.setComponentID(ChildComponentIds::description);
    // This title takes no device name; only the description does.
    titleLabel.setText(localise(strings::factoryResetCompleteTitle));
    descriptionLabel.setText(
        withFactoryResetDeviceName(localise(strings::factoryResetCompleteDescription), deviceName));
    setUpFactoryResetButton(continueButton, ChildComponentIds::button,
        localise(strings::firmwareUpdateSuccessPanelContinueButtonText),
        [this] { dispatcher.dispatch<actions::factoryReset::Clear>(); });
    addAndMakeVisible(icon);
    addAndMakeVisible(continueButton);
    choice = &continueButton;
}

void FactoryResetSucceededComponent::resized()
{
    layOutResult(factoryResetIconItem(icon), continueButton);
}

// Takes the place of the plain success content when the reset was part of the initial setup. Its
// button dispatches the same Clear action.
InitialSetupCompletedComponent::InitialSetupCompletedComponent(
    const juce::String& deviceName, const korvalund::ActionDispatcher& dispatcherToUse)
    : dispatcher(dispatcherToUse)
{
    setComponentID(ChildComponentIds::page);
    titleLabel.setComponentID(ChildComponentIds::title);
    descriptionLabel.setComponentID(ChildComponentIds::description);
    titleLabel.setText(localise(strings::initialSetupCompletedTitle));
    descriptionLabel.setText(
        withFactoryResetDeviceName(localise(strings::initialSetupCompletedDescription), deviceName));
    setUpFactoryResetButton(continueButton, ChildComponentIds::button,
        localise(strings::welcomePageGetStartedButtonText),
        [this] { dispatcher.dispatch<actions::factoryReset::Clear>(); });
    addAndMakeVisible(icon);
    addAndMakeVisible(continueButton);
    choice = &continueButton;
}

void InitialSetupCompletedComponent::resized()
{
    // This icon gives minimum sizes instead of natural ones, so its item is built here and not by
    // factoryResetIconItem().
    layOutResult(juce::FlexItem(icon)
                     .withMinWidth(factoryResetCeiling(icon.getMinimumWidth()))
                     .withMinHeight(factoryResetCeiling(icon.getMinimumHeight())),
        continueButton);
}

} // namespace tamberly
