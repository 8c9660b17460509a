/*
 * Shows a running firmware update with a title, a description, a progress bar and an estimate of
 * the time left. Progress, time and status reach it as separate model notifications, each changing
 * only its own part. The estimate appears with the first time the model reports and is hidden
 * again when the status returns to available, so that a later update does not open with an old
 * figure. The panel lays itself out with a FlexBox of its own.
 */
#include "ui/pages/firmware/FirmwareUpdateInProgressPanel.h"

#include "../CentredColumn.h"
#include "../DeviceNameText.h"
#include "FirmwarePanelText.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"

#include "korvalund/platform/ThreadCheck.h"
#include "korvalund/widgets/FocusFromElsewhere.h"
#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"
#include "ui/look/LookAndFeel.h"

#include <cmath>

namespace tamberly
{

// Rounds up to whole minutes and picks a text for 0 to 4. 150 seconds is 2.5 minutes and reads as
// about 3; 241 seconds rounds up to 5 and gives empty text. Slightly negative times still round to
// zero, so -30 seconds reads as less than a minute, while -60 seconds gives empty text.
korvalund::Markdown getTimeRemainingText(const juce::RelativeTime& timeRemaining)
{
    // Rounded up before it becomes a whole number: a time that is not a number, or too large for
    // one, has no whole minutes to show.
    const auto minutes = std::ceil(timeRemaining.inMinutes());
    if (! std::isfinite(minutes) || minutes < 0.0 || minutes > 4.0)
        return {};
    switch (static_cast<int>(minutes))
    {
        case 0:
            return korvalund::Markdown(localise(strings::lessThanAMinuteRemaining));
        case 1:
            return korvalund::Markdown(localise(strings::about1MinuteRemaining));
        case 2:
            return korvalund::Markdown(localise(strings::about2MinutesRemaining));
        case 3:
            return korvalund::Markdown(localise(strings::about3MinutesRemaining));
        case 4:
            return korvalund::Markdown(localise(strings::about4MinutesRemaining));
        // Not reached, because the range test above lets only 0 to 4 through.
        default:
            return {};
    }
}

FirmwareUpdateInProgressPanel::FirmwareUpdateInProgressPanel(const Model& modelToUse)
    : title(localise(strings::firmwareUpdateInProgressPanelTitle), korvalund::h4FontId)
    , description(juce::String(), korvalund::bodyFontId)
    , timeRemaining(korvalund::Markdown(localise(strings::about4MinutesRemaining)), bodyMediumFontId)
    , model(modelToUse)
    , focusMediator(*this)
{
    firmwarePanelText::setUpTitle(title);
    description.setText(deviceNameText::fill(localise(strings::firmwareUpdateInProgressPanelDescription), model));
    firmwarePanelText::setUpDescription(description);
    progressBar.setComponentID("firmwareUpdateProgressBar");
    for (auto* child : std::initializer_list<juce::Component*> { &title, &description, &progressBar })
        addAndMakeVisible(child);

    timeRemaining.setComponentID("firmwareUpdateTimeRemainingLabel");
    timeRemaining.setMarkdownBoldFontId(bodyMediumBoldFontId);
    timeRemaining.setJustificationType(juce::Justification::centred);
    timeRemaining.setWrappingEnabled(true);
    timeRemaining.setWantsKeyboardFocus(true);
    // Hidden until the updater gives a first estimate.
    addChildComponent(timeRemaining);
    // Registered once the children are set up, so a notification can change them straight away.
    model.addListener(*this, true);
}

FirmwareUpdateInProgressPanel::~FirmwareUpdateInProgressPanel()
{
    model.removeListener(*this);
}

void FirmwareUpdateInProgressPanel::onTamberlyDeviceConnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    description.setText(deviceNameText::fill(localise(strings::firmwareUpdateInProgressPanelDescription), model));
    // Another device name can change how many lines the description takes.
    resized();
}

void FirmwareUpdateInProgressPanel::onDeviceFirmwareUpdateProgressChanged(float progress)
{
    KC_ASSERT_MESSAGE_THREAD();
    // NaN needs its own test: comparisons with it are false, so jlimit would pass it on. Other
    // values are clamped, so 1.3 becomes 1 and -0.2 becomes 0.
    progressBar.setNormalisedProgress(std::isnan(progress) ? 0.0f : juce::jlimit(0.0f, 1.0f, progress));
}

void FirmwareUpdateInProgressPanel::onDeviceFirmwareUpdateTimeRemainingChanged(const Model& changed)
{
    KC_ASSERT_MESSAGE_THREAD();
    // Every panel of every window hears every model's changes; only this panel's model counts.
    if (! (changed == model))
        return;
    const auto time = model.getFirmwareUpdateTimeRemaining();
    // With no estimate the label stays as it is, either hidden or showing the last figure.
    if (! time)
        return;
    timeRemaining.setText(getTimeRemainingText(*time));
    // Made visible before the focus test below, because a hidden label is not showing and could
    // not take the focus.
    timeRemaining.setVisible(true);
    // A step of the update is no move of the user's: whatever control has the keyboard, in this
    // window or another, keeps it.
    if (korvalund::isShowingOrOnDesktop(timeRemaining) && ! korvalund::isAnotherControlFocused(timeRemaining))
        timeRemaining.grabKeyboardFocus();
    resized();
}

void FirmwareUpdateInProgressPanel::onDeviceFirmwareUpdateStatusChanged()
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto status = model.getFirmwareUpdateStatus();
    // Only the available status hides the estimate. Any other status, or none, leaves it alone.
    if (status && std::holds_alternative<firmwareUpdate::Available>(*status))
    {
        timeRemaining.setVisible(false);
        resized();
    }
}

void FirmwareUpdateInProgressPanel::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

void FirmwareUpdateInProgressPanel::lookAndFeelChanged()
{
    // The colours below belong to the application's look and feel, so until it applies the labels
    // keep the ones they have.
    if (! LookAndFeel::isValid(*this))
        return;
    firmwarePanelText::applyTitleColour(*this, title);
    timeRemaining.setColour(korvalund::Label::textColourId, findColour(secondaryTextColourId));
    timeRemaining.repaint();
}

void FirmwareUpdateInProgressPanel::resized()
{
    const auto width = centredColumn::textWidth(static_cast<float>(getWidth()));
    // A full-height column, centred across the panel: a text width of 500 in a 900-wide panel
    // starts at x = 200. withCentre also moves the column vertically, and withY(0) puts it back at
    // the top.
    const auto column
        = juce::Rectangle<int>(juce::roundToInt(width), getHeight()).withCentre(getLocalBounds().getCentre()).withY(0);
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::column;
    box.alignItems = juce::FlexBox::AlignItems::stretch;
    box.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    // The two flexible spacers share the spare height equally, which centres the content below the
    // 44-pixel strip at the top. The time label has an item even while hidden, so its row stays
    // reserved and the rest does not jump when it appears.
    box.items = {
        juce::FlexItem().withHeight(44.0f),
        juce::FlexItem().withFlex(1.0f),
        juce::FlexItem(title)
            .withMinHeight(title.getMinimumHeight(centredColumn::singleLineWidth))
            .withMargin({ 0, 0, 16, 0 }),
        juce::FlexItem(description).withMinHeight(centredColumn::wholePixels(description.getMinimumHeight(width))),
        juce::FlexItem().withHeight(96.0f),
        juce::FlexItem(progressBar).withMinHeight(8.0f),
        juce::FlexItem(timeRemaining).withMinHeight(timeRemaining.getMinimumHeight(width)).withMargin({ 8, 0, 0, 0 }),
        juce::FlexItem().withFlex(1.0f),
    };
    box.performLayout(column.toFloat());
}

} // namespace tamberly
