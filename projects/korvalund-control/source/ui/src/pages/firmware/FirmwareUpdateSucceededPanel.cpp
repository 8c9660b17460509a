/*
 * Confirms a finished firmware update and waits for the continue button. Continuing dismisses the
 * page and, if the owner has asked for it through setShouldTriggerQuickwellNotification, starts a
 * delayed task that dispatches the quickwell notification. The task has a dispatcher copy of its
 * own and uses nothing of the panel. A pending notification is cancelled when the device
 * disconnects or the panel is destroyed.
 */
#include "ui/pages/firmware/FirmwareUpdateSucceededPanel.h"

#include "../CentredColumn.h"
#include "../DeviceNameText.h"
#include "FirmwarePanelText.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/FirmwareUpdateActions.h"
#include "model/actions/PageActions.h"

#include "korvalund/platform/ThreadCheck.h"
#include "ui/look/FontId.h"
#include "ui/look/Icons.h"

namespace tamberly
{

FirmwareUpdateSucceededPanel::FirmwareUpdateSucceededPanel(const Model& modelToUse,
    const korvalund::ActionDispatcher& dispatcherToUse, std::chrono::duration<double> notificationDelay)
    : icon(icons::ok::large)
    , title(localise(strings::firmwareUpdateSuccessPanelTitle), korvalund::h4FontId)
    , description(juce::String(), korvalund::bodyFontId)
    , model(modelToUse)
    , dispatcher(dispatcherToUse)
    // A posted action goes with the dispatcher copy that posted it: the task's copy is shared, so
    // that the copy a run of the task works on cannot take the notification with it.
    , quickwellNotificationTask([taskDispatcher = std::make_shared<korvalund::ActionDispatcher>(dispatcherToUse)]
          { taskDispatcher->dispatch<actions::ShowQuickwellNotification>(); })
    , quickwellNotificationDelay(notificationDelay)
    , focusMediator(*this)
{
    firmwarePanelText::setUpTitle(title);
    description.setText(deviceNameText::fill(localise(strings::firmwareUpdateSuccessPanelDescription), model));
    firmwarePanelText::setUpDescription(description);
    continueButton.setComponentID("dismissSuccessfulFirmwareUpdateButtonId");
    continueButton.setText(localise(strings::firmwareUpdateSuccessPanelContinueButtonText));
    continueButton.onClick = [this] { continueClicked(); };
    icon.setAccessible(false);
    for (auto* child : std::initializer_list<juce::Component*> { &icon, &title, &description, &continueButton })
        addAndMakeVisible(child);
    // Comes after the children and the task exist, since the notifications use both.
    model.addListener(*this, true);
}

FirmwareUpdateSucceededPanel::~FirmwareUpdateSucceededPanel()
{
    // A notification still waiting is dropped with the panel, so the panel has to outlive the
    // delay for it to appear.
    quickwellNotificationTask.cancel();
    model.removeListener(*this);
    continueButton.onClick = nullptr;
}

void FirmwareUpdateSucceededPanel::continueClicked()
{
    KC_ASSERT_MESSAGE_THREAD();
    // Dispatched before the flag is tested, so the page is dismissed whether or not a notification
    // follows. The code after it still uses members, so the panel must still exist when dispatch
    // returns.
    dispatcher.dispatch<actions::DismissDeviceFirmwareUpdatePage>();
    if (! shouldTriggerQuickwellNotification)
        return;
    // A simulated device has nothing to settle, so the notification comes at once.
    quickwellNotificationTask.invokeAfter(
        model.hasVirtualDeviceConnected() ? std::chrono::duration<double>::zero() : quickwellNotificationDelay);
}

void FirmwareUpdateSucceededPanel::onTamberlyDeviceConnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    description.setText(deviceNameText::fill(localise(strings::firmwareUpdateSuccessPanelDescription), model));
    // The description may wrap differently with the new name. Without a size there is nothing to
    // arrange yet.
    if (getWidth() > 0 && getHeight() > 0)
        resized();
}

void FirmwareUpdateSucceededPanel::onTamberlyDeviceDisconnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    // Reconnecting does not start the task again; only another click on the continue button does.
    quickwellNotificationTask.cancel();
}

void FirmwareUpdateSucceededPanel::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

// Only the title is coloured here; the description keeps its own colour.
void FirmwareUpdateSucceededPanel::lookAndFeelChanged()
{
    firmwarePanelText::applyTitleColour(*this, title);
}

void FirmwareUpdateSucceededPanel::resized()
{
    using namespace centredColumn;
    // One width serves both to measure the wrapped description and to place it, so that the height
    // matches the lines it takes.
    const auto width = textWidth(static_cast<float>(getWidth()));
    perform({ item(icon, static_cast<float>(icon.getNaturalWidth()), static_cast<float>(icon.getNaturalHeight())),
                gap(16.0f), item(title, title.getMinimumWidth(), title.getMinimumHeight(singleLineWidth)), gap(16.0f),
                item(description, width, wholePixels(description.getMinimumHeight(width))), gap(32.0f),
                item(continueButton,
                    juce::jmax(continueButton.getMinimumWidth(), firmwarePanelText::wideButtonMinimumWidth),
                    juce::jmax(continueButton.getMinimumHeight(), firmwarePanelText::wideButtonMinimumHeight)) },
        getLocalBounds());
}

} // namespace tamberly
