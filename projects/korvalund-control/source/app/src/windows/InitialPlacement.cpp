#include "app/InitialPlacement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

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

// The primary display's first.
std::vector<juce::Rectangle<int>> getUserAreas()
{
    std::vector<juce::Rectangle<int>> areas;
    if (const auto primary = getPrimaryUserArea())
        areas.push_back(*primary);
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        if (! display.isMain)
            areas.push_back(display.userArea);
    return areas;
}

// One side of the window, in 64 bits: a stored centre and half a stored size may sum past an int.
struct WindowSpan
{
    std::int64_t start;
    std::int64_t length;
};

// A span no longer than the area and moved inside it as far as needed.
WindowSpan fitSpan(std::int64_t start, std::int64_t length, const WindowSpan& area)
{
    length = std::min(length, area.length);
    return { std::clamp(start, area.start, area.start + area.length - length), length };
}

// A span of the length centred on the centre (the half rounded toward zero), then, on an area,
// no longer than the area and moved inside it.
WindowSpan placeSpan(std::int64_t centre, std::int64_t length, const std::optional<WindowSpan>& area)
{
    if (! area)
        return { centre - length / 2, length };
    const auto fitted = std::min(length, area->length);
    return fitSpan(centre - fitted / 2, fitted, *area);
}

int clampedToInt(std::int64_t value)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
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
    return getInitialBounds(model, defaultBounds, getUserAreas());
}

juce::Rectangle<int> getInitialBounds(
    const Model& model, const juce::Rectangle<int>& defaultBounds, const std::vector<juce::Rectangle<int>>& userAreas)
{
    // A stored size that is no size counts as none.
    auto storedSize = model.getApplicationWindowSize();
    if (storedSize && (storedSize->width <= 0 || storedSize->height <= 0))
        storedSize.reset();
    const auto width = storedSize ? storedSize->width : defaultBounds.getWidth();
    const auto height = storedSize ? storedSize->height : defaultBounds.getHeight();
    const auto primary = userAreas.empty() ? std::nullopt : std::optional(userAreas.front());
    const auto centre = model.getApplicationWindowPosition().value_or(getScreenCentre(primary));

    // A display unplugged since the window was there leaves it to the primary one.
    const auto holding = std::find_if(
        userAreas.begin(), userAreas.end(), [&centre](const auto& area) { return area.contains(centre); });
    const auto area = holding != userAreas.end() ? std::optional(*holding) : primary;
    const auto horizontal = area ? std::optional(WindowSpan { area->getX(), area->getWidth() }) : std::nullopt;
    const auto vertical = area ? std::optional(WindowSpan { area->getY(), area->getHeight() }) : std::nullopt;
    const auto x = placeSpan(centre.x, width, horizontal);
    const auto y = placeSpan(centre.y, height, vertical);
    return { clampedToInt(x.start), clampedToInt(y.start), clampedToInt(x.length), clampedToInt(y.length) };
}

juce::Rectangle<int> keepInsideUserArea(const juce::Rectangle<int>& bounds, const juce::Rectangle<int>& userArea)
{
    const auto x = fitSpan(bounds.getX(), bounds.getWidth(), { userArea.getX(), userArea.getWidth() });
    const auto y = fitSpan(bounds.getY(), bounds.getHeight(), { userArea.getY(), userArea.getHeight() });
    return { clampedToInt(x.start), clampedToInt(y.start), clampedToInt(x.length), clampedToInt(y.length) };
}

void OnScreenConstrainer::checkBounds(juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
    const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft, bool isStretchingBottom,
    bool isStretchingRight)
{
    juce::ComponentBoundsConstrainer::checkBounds(
        bounds, previousBounds, limits, isStretchingTop, isStretchingLeft, isStretchingBottom, isStretchingRight);
    // Without a display the framework gives limits that reach to the integer limit: nothing to keep.
    constexpr auto unbounded = std::numeric_limits<int>::max();
    if (limits.getWidth() == unbounded || limits.getHeight() == unbounded)
        return;
    bounds = keepInsideUserArea(bounds, limits);
}

} // namespace tamberly
