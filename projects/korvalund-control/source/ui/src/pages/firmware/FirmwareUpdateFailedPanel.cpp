/*
 * Explains a failed firmware update and offers one button and a help link. The constructor builds
 * a map from failure reason to texts, panel id and button action; setFailureReason looks a reason
 * up there and applies the entry to the children. The button either asks for the update again or
 * dismisses the page, depending on the reason. The panel does not listen to the model: it reads
 * the product name and serial number at the moment it needs them.
 */
#include "ui/pages/firmware/FirmwareUpdateFailedPanel.h"

#include "../CentredColumn.h"
#include "../DeviceNameText.h"
#include "FirmwarePanelText.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/FirmwareUpdateActions.h"

#include "korvalund/platform/FormatString.h"
#include "korvalund/platform/ThreadCheck.h"
#include "ui/SupportSite.h"
#include "ui/look/FontId.h"
#include "ui/look/Icons.h"

namespace tamberly
{

// Without a product name the result is an empty string. Otherwise the name goes into the link's
// tracking content without its family word.
juce::String generateFirmwareUpdateFailHelpUrl(const std::optional<juce::String>& productName)
{
    if (! productName)
        return {};
    const juce::String familyWord { "Tamberly " };
    // Takes what follows the last occurrence of the word. The word includes its trailing space, so
    // "Duon 4" after it comes out with no leading space; a name that lacks the word is used whole.
    const auto content = productName->contains(familyWord) ? productName->fromLastOccurrenceOf(familyWord, false, false)
                                                           : *productName;
    return getUtmUrl("/hc/articles/40000000000055", { "Help Centre FW Failure", content });
}

FirmwareUpdateFailedPanel::FirmwareUpdateFailedPanel(
    const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : icon(icons::error::large)
    , title(juce::String(), korvalund::h4FontId)
    , description(juce::String(), korvalund::bodyFontId)
    , helpLink(localise(strings::firmwareUpdateFailHelp), juce::String(), linkLargeFontId)
    , model(modelToUse)
    , dispatcher(dispatcherToUse)
{
    // The serial number is read when the button is clicked, not when the panel is built, so the
    // retry goes to the device the model has then. With none, nothing is dispatched.
    const auto retry = [this]
    {
        KC_ASSERT_MESSAGE_THREAD();
        if (const auto serialNumber = model.getDeviceSerialNumber())
            dispatcher.dispatch<actions::TriggerFirmwareUpdate>(*serialNumber);
    };
    const auto goBack = [this]
    {
        KC_ASSERT_MESSAGE_THREAD();
        dispatcher.dispatch<actions::DismissDeviceFirmwareUpdatePage>();
    };
    // Shared by two reasons: a device lost during the update and one that did not come back read
    // the same and offer only the way back.
    const FailurePanelContent notReconnected { "deviceDidNotReconnectPanelId",
        strings::deviceResetTimeOutTitle.toString(), strings::deviceResetTimeOutDescription.toString(),
        strings::goBack.toString(), goBack };
    using Reason = firmwareUpdate::Failed::Reason;
    // The entries hold text keys, not finished texts. They are localised when applied, so the
    // device name inserted is the current one.
    contentMap = {
        { Reason::DidNotUpdate,
            { "deviceDidNotUpdatePanelId", strings::firmwareUpdateFailNoUpdateTitle.toString(),
                strings::firmwareUpdateFailNoUpdateDescription.toString(),
                strings::firmwareUpdateFailRetryUpdate.toString(), retry } },
        { Reason::DisconnectedDuringUpdate, notReconnected },
        { Reason::DidNotReconnect, notReconnected },
    };

    // Until a reason is given the panel reads as a failed update, with nothing to click.
    const auto initial = getContentForFailureReason(Reason::DidNotUpdate);
    setComponentID(initial.panelId);
    firmwarePanelText::setUpTitle(title);
    title.setText(buildTextTemplate(initial.titleKey));
    firmwarePanelText::setUpDescription(description);
    description.setText(buildTextTemplate(initial.descriptionKey));
    actionButton.setComponentID("firmwareUpdateFailedActionButtonId");
    actionButton.setText(localise(juce::Identifier(initial.actionButtonTextKey)));

    icon.setAccessible(false);
    for (auto* child :
        std::initializer_list<juce::Component*> { &icon, &title, &description, &actionButton, &helpLink })
        addAndMakeVisible(child);
}

FirmwareUpdateFailedPanel::~FirmwareUpdateFailedPanel()
{
    // The action captures this panel, so the button lets go of it first.
    actionButton.onClick = nullptr;
}

// Localises the text for the key, then puts the device name in place of DeviceName. A missing or
// blank name is replaced by the default one; trim serves only that test, so a real name goes in as
// it stands.
juce::String FirmwareUpdateFailedPanel::buildTextTemplate(const juce::String& key) const
{
    const auto name = ProductName::withoutGeneration(model.getFirmwareUpdateDeviceProductName());
    const auto deviceName = name && name->trim().isNotEmpty() ? *name : localise(strings::defaultDeviceName);
    return korvalund::formatString(localise(juce::Identifier(key)), { { "DeviceName", deviceName } });
}

// Returns a copy. A reason without an entry gives default content, whose empty panelId tells
// setFailureReason that there is nothing to show.
FirmwareUpdateFailedPanel::FailurePanelContent FirmwareUpdateFailedPanel::getContentForFailureReason(
    firmwareUpdate::Failed::Reason reason) const
{
    const auto found = contentMap.find(reason);
    return found != contentMap.end() ? found->second : FailurePanelContent {};
}

void FirmwareUpdateFailedPanel::setFailureReason(const firmwareUpdate::Failed::Reason& reason)
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto content = getContentForFailureReason(reason);
    // An unknown reason leaves the panel exactly as it was, including the button's previous
    // action.
    if (content.panelId.isEmpty())
        return;
    title.setText(buildTextTemplate(content.titleKey));
    description.setText(buildTextTemplate(content.descriptionKey));
    actionButton.setText(localise(juce::Identifier(content.actionButtonTextKey)));
    // Assigning replaces the earlier action, so the button does only what the latest reason calls
    // for.
    actionButton.onClick = content.action;
    const auto productName = model.getFirmwareUpdateDeviceProductName();
    // The link is built from the full product name, unlike the texts, which use the name that
    // withoutGeneration returns.
    helpLink.setUrl(generateFirmwareUpdateFailHelpUrl(
        productName ? std::optional<juce::String>(productName->full()) : std::nullopt));
    // The component id follows the reason, so code that looks the panel up by id must expect it to
    // change.
    setComponentID(content.panelId);
    // The new texts can need other heights while the panel's bounds stay the same, so the layout
    // is run by hand.
    resized();
}

void FirmwareUpdateFailedPanel::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

void FirmwareUpdateFailedPanel::lookAndFeelChanged()
{
    firmwarePanelText::applyTitleColour(*this, title);
}

void FirmwareUpdateFailedPanel::resized()
{
    using namespace centredColumn;
    // The description wraps, so its height is measured at the same width it is then given. The
    // button takes its own minimum size or the shared 264 by 39, whichever is larger in each
    // direction.
    const auto width = textWidth(static_cast<float>(getWidth()));
    perform(
        { item(icon, static_cast<float>(icon.getNaturalWidth()), static_cast<float>(icon.getNaturalHeight())),
            gap(16.0f), item(title, title.getMinimumWidth(), title.getMinimumHeight(singleLineWidth)), gap(16.0f),
            item(description, width, wholePixels(description.getMinimumHeight(width))), gap(32.0f),
            item(actionButton, juce::jmax(actionButton.getMinimumWidth(), firmwarePanelText::wideButtonMinimumWidth),
                juce::jmax(actionButton.getMinimumHeight(), firmwarePanelText::wideButtonMinimumHeight)),
            gap(16.0f),
            item(helpLink, wholePixels(helpLink.getMinimumWidth()),
                wholePixels(helpLink.getMinimumHeight(singleLineWidth))) },
        getLocalBounds());
}

} // namespace tamberly
