#include "ui/meters/MiniMeters.h"

#include "ui/look/ColourId.h"
#include "ui/meters/MeterScale.h"

#include "korvalund/widgets/SubtreePainter.h"

namespace tamberly
{

namespace
{

constexpr int barWidth = 2;
constexpr int barGap = 1;

std::vector<vov::SourceId> idsOf(const RoutingSource& source)
{
    if (const auto* mono = std::get_if<MonoRoutingSource>(&source))
        return { mono->id };
    const auto& stereo = std::get<StereoRoutingSource>(source);
    return { stereo.left.id, stereo.right.id };
}

} // namespace

MiniMetersBar::MiniMetersBar()
    : MeterBar(getStandardMeterPoints(), getStandardMeterRange(), {})
{
    setWantsKeyboardFocus(false);
    setAccessible(false);
    setCornersToRound(getBarCornerRounding(false));
}

void MiniMetersBar::paint(juce::Graphics& g)
{
    // The rounded track from a drawing kept as the filled bar is: looking up its colour and
    // filling its path at every frame cost more than the rest of the bar.
    drawPart(g,
        track.get(*this, getLocalBounds(), g.getInternalContext().getPhysicalPixelScaleFactor(),
            [this](juce::Graphics& drawing)
            {
                drawing.setColour(findColour(levelMeterBackgroundColourId, true));
                drawing.fillRoundedRectangle(getLocalBounds().toFloat(), backgroundCornerRadius);
            }),
        getLocalBounds());
}

void MiniMetersBar::lookAndFeelChanged()
{
    MeterBar::lookAndFeelChanged();
    track = {};
}

void MiniMetersBar::parentHierarchyChanged()
{
    MeterBar::parentHierarchyChanged();
    track = {};
}

void MiniMetersBar::resized()
{
    MeterBar::resized();
    // The track's drawing is keyed on the bounds, so a new size draws it again by itself.
    backgroundCornerRadius = static_cast<float>(getWidth()) / 2.0f;
    setCornerRadius(backgroundCornerRadius);
}

std::unique_ptr<juce::AccessibilityHandler> MiniMetersBar::createAccessibilityHandler()
{
    return createIgnoredAccessibilityHandler(*this);
}

MiniMeters::MiniMeters(const korvalund::ActionDispatcher& dispatcherIn)
    : dispatcher(dispatcherIn)
{
}

MiniMeters::~MiniMeters()
{
    // The bars go before the monitor that feeds them.
    clearSource();
    monitor.reset();
}

void MiniMeters::setSource(const RoutingSource& newSource)
{
    if (source && *source == newSource)
        return;
    source = newSource;
    while (! bars.empty())
        bars.pop_back();

    const auto ids = idsOf(newSource);
    monitor = std::make_unique<InputMeterLevelMonitor>(ids, getStandardMeterRange(), dispatcher);
    monitor->setClock(clock);
    monitor->setShownBy(*this);
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        bars.push_back(std::make_unique<MiniMetersBar>());
        addAndMakeVisible(*bars.back());
    }
    monitor->onLevelsUpdated = [this] { updateBars(); };

    if (getWidth() > 0 && getHeight() > 0)
        resized();
}

void MiniMeters::setClock(korvalund::Clock newClock)
{
    clock = std::move(newClock);
    if (monitor != nullptr)
        monitor->setClock(clock);
}

void MiniMeters::clearSource()
{
    source.reset();
    while (! bars.empty())
        bars.pop_back();
}

void MiniMeters::updateBars()
{
    // The monitor takes no update while these meters are not shown.
    if (monitor == nullptr)
        return;
    // A pair's bars stand a pixel apart: one area over the rows either changed is one rectangle
    // of the window's frame where two cost two, each with its own clear, blit and walk, for a
    // column and a few rows painted again as they were.
    juce::Rectangle<int> changed;
    for (std::size_t i = 0; i < bars.size(); ++i)
    {
        // A channel the last update did not carry reads as silence.
        changed
            = changed.getUnion(bars[i]->takeLevel(monitor->getLevelWithEnvelopeApplied(i)) + bars[i]->getPosition());
    }
    if (! changed.isEmpty())
        korvalund::repaintArea(*this, changed);
}

float MiniMeters::getMinimumWidthForNumMeters(int numMeters)
{
    if (numMeters <= 0)
        return 0.0f;
    return static_cast<float>(numMeters * barWidth + (numMeters - 1) * barGap);
}

void MiniMeters::resized()
{
    juce::Grid grid;
    grid.templateRows = { juce::Grid::TrackInfo(juce::Grid::Fr(1)) };
    for (std::size_t i = 0; i < bars.size(); ++i)
    {
        grid.templateColumns.add(juce::Grid::TrackInfo(juce::Grid::Px(barWidth)));
        grid.items.add(juce::GridItem(*bars[i]));
    }
    grid.columnGap = juce::Grid::Px(barGap);
    grid.justifyContent = juce::Grid::JustifyContent::end;
    grid.justifyItems = juce::Grid::JustifyItems::stretch;
    grid.alignItems = juce::Grid::AlignItems::stretch;
    grid.performLayout(getLocalBounds());
}

} // namespace tamberly
