/*
 * Shows a message that names the device, above a button that dispatches a request to check for
 * updates. The name is filled into the description at construction and again when the model
 * reports a connection. The page listens to the model from the end of its constructor until its
 * destructor.
 */
#include "ui/pages/AppNeedsUpdatePage.h"

#include "CentredColumn.h"
#include "DeviceNameText.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/Page.h"
#include "model/actions/ApplicationActions.h"

#include "korvalund/platform/ThreadCheck.h"

namespace tamberly
{

// The description is built from the model member, so model has to be initialised before it.
AppNeedsUpdatePage::AppNeedsUpdatePage(const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
    , title(localise(strings::appNeedsUpdateTitle), korvalund::h4FontId)
    , description(deviceNameText::fill(localise(strings::appNeedsUpdateDescription), model), korvalund::bodyFontId)
    , updateButton(localise(strings::appNeedsUpdateButton))
{
    setComponentID(page::serialise(Page::appNeedsUpdatePage));
    updateButton.setComponentID(ChildComponentIds::updateButtonId);
    for (auto* label : { &title, &description })
    {
        label->setWrappingEnabled(true);
        label->setJustificationType(juce::Justification::centred);
    }
    updateButton.onClick = [this]
    {
        KC_ASSERT_MESSAGE_THREAD();
        dispatcher.dispatch<actions::CheckForUpdates>();
    };
    for (auto* child : std::initializer_list<juce::Component*> { &title, &description, &updateButton })
        addAndMakeVisible(child);
    // Listening starts last, so a callback finds the labels and the button already set up.
    model.addListener(*this, true);
}

AppNeedsUpdatePage::~AppNeedsUpdatePage()
{
    model.removeListener(*this);
    updateButton.onClick = nullptr;
}

void AppNeedsUpdatePage::onTamberlyDeviceConnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    // The text is localised afresh because the label's current text has its placeholder already
    // replaced.
    description.setText(deviceNameText::fill(localise(strings::appNeedsUpdateDescription), model));
    // A new name can wrap to another height while the page keeps its size, so the layout is run by
    // hand.
    resized();
}

void AppNeedsUpdatePage::resized()
{
    PageComponent::resized();
    using namespace centredColumn;
    const auto width = textWidth(static_cast<float>(getWidth()));
    perform({ item(title, width, wholePixels(title.getMinimumHeight(width))), gap(16.0f),
                item(description, width, wholePixels(description.getMinimumHeight(width))), gap(32.0f),
                item(updateButton, juce::jmax(264.0f, wholePixels(updateButton.getMinimumWidth())),
                    wholePixels(updateButton.getMinimumHeight())) },
        getLocalBounds());
}

} // namespace tamberly
