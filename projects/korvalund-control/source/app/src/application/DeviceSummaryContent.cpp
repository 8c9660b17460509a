/*
 * Paints a header strip from the model's device name and sample rate, and spreads the dialog host
 * over the whole area. The model's callbacks only ask for a repaint; paint then reads both texts
 * afresh through the getters, so no text is cached and nothing can go stale between a change and
 * the next paint.
 */
#include "DeviceSummaryContent.h"

#include "model/ProductName.h"

namespace tamberly
{

DeviceSummaryContent::DeviceSummaryContent(const Model& model, const korvalund::ActionDispatcher& dispatcher)
    : model(model)
    , modalHost(model, dispatcher)
{
    setOpaque(true);
    addChildComponent(modalHost);
    // Registers on the member copy, not on the constructor's parameter of the same name, so that
    // the destructor's removeListener acts on the object that was registered.
    this->model.addListener(*this, true);
}

DeviceSummaryContent::~DeviceSummaryContent()
{
    model.removeListener(*this);
    removeAllChildren();
}

juce::String DeviceSummaryContent::getDeviceText() const
{
    if (! model.hasDevice())
        return "No device connected";
    const auto name = model.getProductName();
    return name ? name->model : juce::String("Unknown device");
}

juce::String DeviceSummaryContent::getSampleRateText() const
{
    const auto rate = model.hasDevice() ? model.getSampleRate() : std::nullopt;
    if (! rate || rate->value <= 0)
        return {};
    // A whole number of kilohertz shows no decimals and other rates show one: 48000 gives "48 kHz"
    // and 44100 gives "44.1 kHz".
    return juce::String(rate->value / 1000.0, rate->value % 1000 == 0 ? 0 : 1) + " kHz";
}

void DeviceSummaryContent::paint(juce::Graphics& g)
{
    const auto background = findColour(juce::ResizableWindow::backgroundColourId);
    g.fillAll(background);
    auto header = getLocalBounds().removeFromTop(headerHeight);
    g.setColour(background.contrasting(0.06f));
    g.fillRect(header);

    const auto text = background.contrasting(0.9f);
    header.reduce(16, 0);
    g.setColour(text);
    g.setFont(juce::Font(18.0f, juce::Font::bold));
    g.drawText("Tamberly", header.removeFromLeft(110), juce::Justification::centredLeft);
    g.setFont(juce::Font(16.0f));
    g.drawText(getDeviceText(), header.removeFromLeft(260), juce::Justification::centredLeft);

    if (const auto rate = getSampleRateText(); rate.isNotEmpty())
    {
        auto area = header.removeFromRight(110);
        g.setColour(juce::Colour(0xff3ccf5a));
        g.fillEllipse(area.removeFromLeft(12).withSizeKeepingCentre(8, 8).toFloat());
        g.setColour(text);
        g.drawText(rate, area.withTrimmedLeft(6), juce::Justification::centredLeft);
    }
}

void DeviceSummaryContent::resized()
{
    modalHost.setBounds(getLocalBounds());
}

} // namespace tamberly
