/*
 * Shows one of four panels for a device's firmware update, chosen from the update status in the
 * model. All four panels are members that live as long as the page; a status change only moves
 * visibility from one to another. The constructor and the model's status notification both go
 * through showPanelForStatus. The available panel only reports its click, which the page turns
 * into an action, while the succeeded and failed panels are given the dispatcher themselves.
 */
#include "ui/pages/firmware/DeviceFirmwareUpdatePage.h"

#include "model/Page.h"
#include "model/actions/FirmwareUpdateActions.h"

#include "korvalund/platform/ThreadCheck.h"

namespace tamberly
{

DeviceFirmwareUpdatePage::DeviceFirmwareUpdatePage(const Model& modelToUse,
    const korvalund::ActionDispatcher& dispatcherToUse, std::chrono::duration<double> quickwellNotificationDelay)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
    , availablePanel(modelToUse)
    , inProgressPanel(modelToUse)
    , succeededPanel(modelToUse, dispatcherToUse, quickwellNotificationDelay)
    , failedPanel(modelToUse, dispatcherToUse)
{
    setComponentID(page::serialise(Page::deviceFirmwareUpdatePage));
    availablePanel.setComponentID(ChildComponentIds::firmwareUpdateAvailablePanelId);
    inProgressPanel.setComponentID(ChildComponentIds::firmwareUpdateProgressPanelId);
    succeededPanel.setComponentID(ChildComponentIds::firmwareUpdateSucceededPanelId);
    availablePanel.onStartUpdateClicked = [this]
    {
        KC_ASSERT_MESSAGE_THREAD();
        // Without a serial number there is no device to address, so the click does nothing.
        if (const auto serialNumber = model.getDeviceSerialNumber())
            dispatcher.dispatch<actions::TriggerFirmwareUpdate>(*serialNumber);
    };
    for (auto* panel :
        std::initializer_list<juce::Component*> { &availablePanel, &inProgressPanel, &succeededPanel, &failedPanel })
        addChildComponent(panel);
    // addChildComponent leaves the panels hidden, so without this call the page would stay blank
    // until the next status change.
    showPanelForStatus();
    model.addListener(*this);
}

DeviceFirmwareUpdatePage::~DeviceFirmwareUpdatePage()
{
    model.removeListener(*this);
    // The callback captures this page, so it is dropped before the members are destroyed.
    availablePanel.onStartUpdateClicked = nullptr;
}

void DeviceFirmwareUpdatePage::onDeviceFirmwareUpdateStatusChanged()
{
    KC_ASSERT_MESSAGE_THREAD();
    showPanelForStatus();
}

void DeviceFirmwareUpdatePage::showPanelForStatus()
{
    // No update under way reads as one on offer: the page is only shown while there is one.
    const auto status = model.getFirmwareUpdateStatus().value_or(firmwareUpdate::Available {});
    juce::Component* shownPanel = &availablePanel;
    if (std::holds_alternative<firmwareUpdate::InProgress>(status))
        shownPanel = &inProgressPanel;
    else if (std::holds_alternative<firmwareUpdate::Succeeded>(status))
    {
        // Without this flag the panel's continue button only dismisses the page and schedules no
        // notification.
        succeededPanel.setShouldTriggerQuickwellNotification(true);
        shownPanel = &succeededPanel;
    }
    else if (const auto* failed = std::get_if<firmwareUpdate::Failed>(&status))
    {
        // The reason fills in the texts, link and button action before the loop below shows the
        // panel.
        failedPanel.setFailureReason(failed->reason);
        shownPanel = &failedPanel;
    }
    for (auto* panel :
        std::initializer_list<juce::Component*> { &availablePanel, &inProgressPanel, &succeededPanel, &failedPanel })
        panel->setVisible(panel == shownPanel);
}

void DeviceFirmwareUpdatePage::resized()
{
    PageComponent::resized();
    // The running update's panel keeps clear of the header itself; the others sit below it.
    inProgressPanel.setBounds(getLocalBounds());
    for (auto* panel : std::initializer_list<juce::Component*> { &availablePanel, &succeededPanel, &failedPanel })
        panel->setBounds(getSafeArea());
}

} // namespace tamberly
