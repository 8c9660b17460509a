/*
 * Asks for a device to be connected and offers a help link below. The instruction between them
 * starts out empty, and resized() closes up its space while it has no text. Following the link
 * dispatches a notification that says which page it was on.
 */
#include "ui/pages/DeviceDisconnectedPage.h"

#include "CentredColumn.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/Page.h"
#include "model/actions/PageActions.h"

#include "korvalund/platform/ThreadCheck.h"
#include "ui/SupportSite.h"
#include "ui/look/FontId.h"

namespace tamberly
{

juce::String DeviceDisconnectedPage::getHelpUrl()
{
    return supportSite::getAddress("/hc");
}

DeviceDisconnectedPage::DeviceDisconnectedPage(const korvalund::ActionDispatcher& dispatcherToUse)
    : dispatcher(dispatcherToUse)
    , indication(localise(strings::connectDevice), korvalund::h4FontId)
    , instruction(juce::String(), korvalund::bodyFontId)
    , helpLink(localise(strings::connectionHelp), getHelpUrl(), linkLargeFontId)
{
    setComponentID(page::serialise(Page::deviceDisconnectedPage));
    indication.setComponentID(ChildComponentIds::indicationTextId);
    instruction.setComponentID(ChildComponentIds::instructionTextId);
    helpLink.setComponentID(ChildComponentIds::helpMeConnectLinkId);
    for (auto* label : { &indication, &instruction })
    {
        label->setWrappingEnabled(true);
        label->setJustificationType(juce::Justification::centred);
    }
    helpLink.onLinkClicked = [this]
    {
        KC_ASSERT_MESSAGE_THREAD();
        dispatcher.dispatch<actions::NotifyWebLinkFollowed>(
            actions::NotifyWebLinkFollowed::Link::deviceDisconnectedPage);
    };
    for (auto* child : std::initializer_list<juce::Component*> { &indication, &instruction, &helpLink })
        addAndMakeVisible(child);
}

DeviceDisconnectedPage::~DeviceDisconnectedPage()
{
    // The handler captures this page, so it is dropped before the members are destroyed.
    helpLink.onLinkClicked = nullptr;
}

void DeviceDisconnectedPage::resized()
{
    PageComponent::resized();
    using namespace centredColumn;
    const auto area = getSafeArea();
    const auto width = textWidth(static_cast<float>(area.getWidth()));
    // An empty instruction counts as 0 high without being measured, which also removes the gap
    // above it. The indication and the link are then 16 apart; an instruction 40 high puts them 16
    // + 40 + 16 = 72 apart.
    const auto instructionHeight
        = instruction.getText().isEmpty() ? 0.0f : wholePixels(instruction.getMinimumHeight(width));
    // The link is measured at singleLineWidth and takes its own minimum width, so it stays on one
    // line and is not held to the width of the texts.
    perform({ item(indication, width, wholePixels(indication.getMinimumHeight(width))),
                gap(instructionHeight > 0.0f ? 16.0f : 0.0f), item(instruction, width, instructionHeight), gap(16.0f),
                item(helpLink, wholePixels(helpLink.getMinimumWidth()),
                    wholePixels(helpLink.getMinimumHeight(singleLineWidth))) },
        area);
}

} // namespace tamberly
