#include "app/SideBar.h"

#include "ui/look/ColourId.h"

namespace tamberly
{

SideBar::SideBar()
{
    background.setPaintFunction(
        [this](juce::Graphics& g)
        {
            g.setColour(findColour(sideBarBackgroundColourId, true));
            g.fillRect(background.getLocalBounds());
        });
    border.setPaintFunction(
        [this](juce::Graphics& g)
        {
            g.setColour(findColour(sideBarDividerColourId, true));
            g.strokePath(getBorderPath(border.getLocalBounds().toFloat()), juce::PathStrokeType(1.0f));
        });
    for (auto* canvas : { &background, &border })
    {
        canvas->setAccessible(false);
        canvas->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*canvas);
    }
}

juce::Path SideBar::getBorderPath(juce::Rectangle<float> bounds)
{
    const auto x = bounds.getX() + 0.5f + juce::jmax(0.0f, bounds.getWidth() - 1.0f);
    const auto top = bounds.getY() + 0.5f;
    juce::Path line;
    line.startNewSubPath(x, top);
    line.lineTo(x, top + juce::jmax(0.0f, bounds.getHeight() - 1.0f));
    return line.createPathWithRoundedCorners(4.0f);
}

void SideBar::resized()
{
    background.setBounds(getLocalBounds());
    border.setBounds(getLocalBounds());
}

} // namespace tamberly
