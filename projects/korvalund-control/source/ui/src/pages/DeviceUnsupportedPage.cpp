/*
 * Explains that a device is not supported and offers a download link that depends on that device.
 * updateDownloadAddress() reads the address from the model; the constructor calls it once and both
 * model callbacks call it again, so the button follows devices as they come and go. Following the
 * link dispatches a notification naming this page.
 */
#include "ui/pages/DeviceUnsupportedPage.h"

#include "CentredColumn.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/Page.h"
#include "model/actions/PageActions.h"

#include "korvalund/platform/ThreadCheck.h"

namespace tamberly
{

DeviceUnsupportedPage::DeviceUnsupportedPage(
    const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
    , title(localise(strings::interfaceNotSupported), korvalund::h4FontId)
    , description(localise(strings::installOriginalKorvalundControl), korvalund::bodyFontId)
    , downloadButton(localise(strings::downloadKorvalundControl))
{
    setComponentID(page::serialise(Page::deviceUnsupportedPage));
    downloadButton.setComponentID(ChildComponentIds::downloadKorvalundControlButtonId);
    for (auto* label : { &title, &description })
    {
        label->setWrappingEnabled(true);
        label->setJustificationType(juce::Justification::centred);
    }
    downloadButton.onLinkClicked = [this]
    {
        KC_ASSERT_MESSAGE_THREAD();
        dispatcher.dispatch<actions::NotifyWebLinkFollowed>(
            actions::NotifyWebLinkFollowed::Link::unsupportedDevicePage);
    };
    // Gives the button its first address and enabled state without waiting for a callback.
    updateDownloadAddress();
    for (auto* child : std::initializer_list<juce::Component*> { &title, &description, &downloadButton })
        addAndMakeVisible(child);
    model.addListener(*this);
}

DeviceUnsupportedPage::~DeviceUnsupportedPage()
{
    // Listening ends first, so that no callback can reach the button while the page is being taken
    // down.
    model.removeListener(*this);
    downloadButton.onLinkClicked = nullptr;
}

void DeviceUnsupportedPage::updateDownloadAddress()
{
    const auto device = model.getUnsupportedDevice();
    // The address can be missing in two ways: no unsupported device, or a device that has no
    // download address. Both leave the button with an empty address and disabled.
    const auto url = device ? device->getDownloadUrl() : std::nullopt;
    // The address comes from the application's own table of products, never from the device.
    downloadButton.setUrl(url ? url->toString(true) : juce::String());
    downloadButton.setEnabled(url.has_value());
}

void DeviceUnsupportedPage::onUnsupportedDeviceAdded(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateDownloadAddress();
}

void DeviceUnsupportedPage::onUnsupportedDeviceRemoved(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    // The model is asked again instead of the address being cleared, so the button stays usable if
    // the model still reports a device with an address.
    updateDownloadAddress();
}

void DeviceUnsupportedPage::resized()
{
    PageComponent::resized();
    using namespace centredColumn;
    const auto area = getSafeArea();
    const auto width = textWidth(static_cast<float>(area.getWidth()));
    // A safe area 400 wide gives texts of 368, and one 600 wide gives 448. The button is sized
    // apart from them and is at least 264 wide, even where the texts are narrower.
    perform({ item(title, width, wholePixels(title.getMinimumHeight(width))), gap(16.0f),
                item(description, width, wholePixels(description.getMinimumHeight(width))), gap(32.0f),
                item(downloadButton, juce::jmax(264.0f, wholePixels(downloadButton.getMinimumWidth())),
                    wholePixels(downloadButton.getMinimumHeight())) },
        area);
}

} // namespace tamberly
