/*
 * Holds the strip of the active mix and replaces it as a whole when that mix changes. The
 * warning's text and visibility and the name override are stored here as well as passed on, so
 * they can be set before a strip exists and each new strip receives them. Without a strip the bar
 * draws only its divider and asks for no width.
 */
#include "ui/mixer/MixBusSideBar.h"

#include "ui/look/ColourId.h"

#include "korvalund/platform/ThreadCheck.h"

#include <algorithm>

namespace tamberly
{

namespace
{

// One channel with a pan value in any group is enough.
bool mixBusHasAnyPannedChannel(const Mix& mix)
{
    for (const auto& group : mix.groups)
        for (const auto& channel : group.channels)
            if (mixerChannel::getPan(channel).has_value())
                return true;
    return false;
}

} // namespace

MixBusSideBar::MixBusSideBar(const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
{
    divider.setAccessible(false);
    divider.setInterceptsMouseClicks(false, false);
    divider.setPaintFunction([this](juce::Graphics& g) { g.fillAll(findColour(toolBarBackgroundColourId, true)); });
    addAndMakeVisible(divider);
    // The immediate call of the registration would build the strip a second time.
    model.addListener(*this);
    // Catches up with a device that was connected before this bar existed.
    if (model.hasDevice())
        onTamberlyDeviceConnected();
}

MixBusSideBar::~MixBusSideBar()
{
    model.removeListener(*this);
}

void MixBusSideBar::setContentMargin(const juce::BorderSize<int>& margin)
{
    contentMargin = margin;
    resized();
}

// A strip of 100 with margins of 8 on both sides gives 116.
float MixBusSideBar::getMinimumWidth() const
{
    if (strip == nullptr)
        return 0.0f;
    return strip->getMinimumWidth() + static_cast<float>(contentMargin.getLeft() + contentMargin.getRight());
}

void MixBusSideBar::setChannelStripWarningText(const juce::String& text)
{
    warningText = text;
    if (strip != nullptr)
        strip->setWarningText(text);
}

void MixBusSideBar::setChannelStripWarningVisible(bool shouldBeVisible)
{
    warningVisible = shouldBeVisible;
    if (strip != nullptr)
        strip->setWarningVisible(shouldBeVisible);
}

void MixBusSideBar::setChannelStripMixNameOverride(const juce::String& name)
{
    mixNameOverride = name;
    if (strip != nullptr)
        strip->setMixNameOverride(name);
}

void MixBusSideBar::resized()
{
    const auto bounds = getLocalBounds();
    divider.setBounds(bounds.getX(), bounds.getY(), std::min(bounds.getWidth(), 1), bounds.getHeight());
    if (strip != nullptr)
        strip->setBounds(contentMargin.subtractedFrom(bounds));
}

// The stored state goes in before the strip is shown. The layout is called by hand, because a new
// child does not change the bar's own bounds.
void MixBusSideBar::setUpChannelStrip(const Mix& mix)
{
    strip = std::make_unique<MixBusChannelStrip>(mix, model, dispatcher);
    strip->setPanSliderDisplayed(mixBusHasAnyPannedChannel(mix));
    strip->setWarningText(warningText);
    strip->setWarningVisible(warningVisible);
    if (mixNameOverride.has_value())
        strip->setMixNameOverride(*mixNameOverride);
    addAndMakeVisible(*strip);
    resized();
}

// Takes the strip out of the bar before destroying it; without one it does nothing.
void MixBusSideBar::removeChannelStrip()
{
    if (strip != nullptr)
        removeChildComponent(strip.get());
    strip.reset();
}

void MixBusSideBar::onTamberlyDeviceConnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    // Without an active mix the bar stays as it is.
    if (const auto mix = model.getActiveMix())
        setUpChannelStrip(*mix);
}

void MixBusSideBar::onTamberlyDeviceDisconnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    removeChannelStrip();
    resized();
}

void MixBusSideBar::onActiveMixChanged(const Mix& mix)
{
    KC_ASSERT_MESSAGE_THREAD();
    removeChannelStrip();
    setUpChannelStrip(mix);
}

} // namespace tamberly
