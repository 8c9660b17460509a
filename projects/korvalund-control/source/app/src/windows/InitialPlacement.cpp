#include "app/InitialPlacement.h"

namespace tamberly
{

namespace
{

std::optional<juce::Rectangle<int>> getPrimaryUserArea()
{
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->userArea;
    return std::nullopt;
}

} // namespace

juce::Point<int> getScreenCentre(const std::optional<juce::Rectangle<int>>& userArea)
{
    if (! userArea.has_value())
        return {};
    const auto area = userArea->toDouble();
    return { static_cast<int>(area.getX() + 0.5 * area.getWidth()),
        static_cast<int>(area.getY() + 0.5 * area.getHeight()) };
}

juce::Point<int> getPrimaryScreenCentre()
{
    return getScreenCentre(getPrimaryUserArea());
}

int getTitleBarButtons()
{
    return juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton;
}

juce::Rectangle<int> getInitialBounds(const Model& model, const juce::Rectangle<int>& defaultBounds)
{
    return getInitialBounds(model, defaultBounds, getPrimaryUserArea());
}

juce::Rectangle<int> getInitialBounds(const Model& model, const juce::Rectangle<int>& defaultBounds,
    const std::optional<juce::Rectangle<int>>& primaryUserArea)
{
    const auto storedSize = model.getApplicationWindowSize();
    const auto width = storedSize.has_value() ? storedSize->width : defaultBounds.getWidth();
    const auto height = storedSize.has_value() ? storedSize->height : defaultBounds.getHeight();
    const auto centre = model.getApplicationWindowPosition().value_or(getScreenCentre(primaryUserArea));
    return { centre.x - width / 2, centre.y - height / 2, width, height };
}

} // namespace tamberly
