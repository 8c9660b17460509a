/*
 * Shows the channels of one named group as a row of meter columns under a header, on a rounded
 * panel. The constructor turns the channels into LabelledMeter children once, choosing for each
 * its scale style and the space its legending takes. Minimum sizes are added up from the columns
 * and the header, and resized uses the same measures to place them. Theme colours are fetched in
 * lookAndFeelChanged and handed down to the panel, header and columns.
 */
#include "ui/metering/MeterGroup.h"

#include "ui/look/FontId.h"
#include "ui/look/LookAndFeel.h"

#include "korvalund/widgets/BackdropImage.h"

#include <algorithm>
#include <cmath>

namespace tamberly
{

namespace
{

// Wide enough that the title is measured on a single line.
constexpr float meterGroupUnwrappedWidth = 10'000'000.0f;
constexpr float meterGroupPadding = 8.0f;
// Above and below the title inside the header.
constexpr float meterGroupHeaderTitleSpace = 5.0f + 2.0f;
// Matches the inset of 9 on either side of the title in Header::resized; change both together.
constexpr float meterGroupHeaderSideSpace = 18.0f;

// Compared with the header's title to choose the accent colour, so it must equal the group's name
// exactly.
const juce::String meterGroupAnalogueName { "Analogue" };

} // namespace

// Decides whether a pair becomes one column with two bars. Only headphone pairs do, judged by the
// left side's type; other pairs are split into two mono columns by buildChannels.
bool showInStereo(const OutputChannel& output)
{
    const auto* pair = std::get_if<StereoOutputChannel>(&output);
    return pair != nullptr && pair->left.type == OutputType::headphones;
}

MeterGroup::Header::Header(const juce::String& titleText)
    : title(korvalund::LabelText(titleText), bodyMediumFontId)
{
    panel.setBorderThickness(0.0f);
    panel.setCornerRadius(3.0f);
    panel.setCornersToRound({ korvalund::Corners::topLeft, korvalund::Corners::topRight });
    accent.setAccessible(false);
    accent.setInterceptsMouseClicks(false, false);
    // Read at every paint, so a theme change shows at once.
    accent.setPaintFunction(
        [this, analogue = titleText == meterGroupAnalogueName](juce::Graphics& g)
        {
            const auto scheme = LookAndFeel::getColourScheme(accent);
            g.fillAll(analogue ? scheme.analogueGroupAccent : scheme.digitalGroupAccent);
        });
    // The group carries the same name as its own accessible title, so a screen reader would
    // otherwise meet it twice.
    title.setAccessible(false);
    addAndMakeVisible(panel);
    addAndMakeVisible(accent);
    addAndMakeVisible(title);
}

MeterGroup::Header::~Header()
{
    // The paint function captures this header, so it is released before the members it reads are
    // destroyed.
    accent.setPaintFunction(nullptr);
}

// At 100 by 24 the panel covers 98 by 23 from (1, 1), the accent takes the bottom two rows from y
// = 22, and the title gets 82 by 17 at (9, 3). The title thus ends two pixels above the accent.
// The clamps keep sizes from turning negative in a header not yet laid out.
void MeterGroup::Header::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    panel.setBounds(1, 1, std::max(0, w - 2), std::max(0, h - 1));
    accent.setBounds(1, h - 2, std::max(0, w - 2), 2);
    title.setBounds(9, 3, std::max(0, w - 18), std::max(0, h - 7));
}

MeterGroup::MeterGroup(const MeterGroupChannels& groupToShow, bool showPeaks, const Model& modelToUse,
    const korvalund::ActionDispatcher& dispatcherToUse)
    : group(groupToShow)
    , model(modelToUse)
    , dispatcher(dispatcherToUse)
    , header(std::visit([](const auto& g) { return g.name; }, groupToShow))
{
    const auto name = getGroupName();
    // Slashes are left out of the id: a group named "A/B" contributes "AB".
    setComponentID(ChildComponentIds::idPrefix + name.removeCharacters("/"));
    setTitle(name);
    setFocusContainerType(juce::Component::FocusContainerType::focusContainer);
    background.setBorderThickness(1.0f);
    background.setCornerRadius(4.0f);
    // Drawn once, then only where the meters' bars do not cover it.
    background.setCachedComponentImage(new korvalund::BackdropImage(background));
    // It fills its parent: unclipped, it leaves the parent no clip to cut for it at every frame.
    background.setPaintingIsUnclipped(true);
    // The columns must exist before the loop below adds them as children.
    buildChannels(showPeaks);
    // Added first, so that it lies behind the header and the meters.
    addAndMakeVisible(background);
    addAndMakeVisible(header);
    for (auto& meter : meters)
        addAndMakeVisible(*meter);
}

MeterGroup::~MeterGroup()
{
    // The meters first: they leave the page's refresh while the group still stands.
    for (auto& meter : meters)
        removeChildComponent(meter.get());
    meters.clear();
}

juce::String MeterGroup::getGroupName() const
{
    return std::visit([](const auto& g) { return g.name; }, group);
}

// Creates the columns from left to right, the order in which resized lays them out. The width
// passed to each is the space for its legending, which depends on what follows it.
void MeterGroup::buildChannels(bool showPeaks)
{
    using Style = LabelledMeter::LegendingStyle;
    // Numbers appear on the first column alone; the others repeat just the ticks.
    const auto styleAt = [](std::size_t i) { return i == 0 ? Style::numbered : Style::ticksOnly; };
    const auto add = [&](GenericChannel channel, Style style, float width)
    { meters.push_back(std::make_unique<LabelledMeter>(channel, style, showPeaks, width, model, dispatcher)); };

    if (const auto* inputs = std::get_if<InputGroup>(&group))
    {
        const auto n = static_cast<std::size_t>(inputs->channels.size());
        for (std::size_t i = 0; i < n; ++i)
            add(GenericChannel { inputs->channels[static_cast<int>(i)] }, styleAt(i), i + 1 == n ? 8.0f : 4.0f);
        return;
    }

    const auto& outputs = std::get<OutputGroup>(group).channels;
    const auto n = static_cast<std::size_t>(outputs.size());
    for (std::size_t i = 0; i < n; ++i)
    {
        const auto& output = outputs.getReference(static_cast<int>(i));
        const auto last = i + 1 == n;
        // The last column gets 8, one before a headphone pair 12, and any other 4. Testing for the
        // last one first keeps the lookup of the next output inside the array.
        const auto width = last ? 8.0f : (showInStereo(outputs.getReference(static_cast<int>(i + 1))) ? 12.0f : 4.0f);
        if (showInStereo(output))
        {
            add(GenericChannel { output }, styleAt(i), width);
        }
        else if (const auto* pair = std::get_if<StereoOutputChannel>(&output))
        {
            // The left half gets 4 because its own right half follows, and the right half takes
            // the width worked out for the whole pair. An ordinary pair followed by headphones
            // gives three columns with widths 4, 12 and 8, of which the first is numbered.
            add(GenericChannel { OutputChannel { pair->left } }, styleAt(i), 4.0f);
            add(GenericChannel { OutputChannel { pair->right } }, Style::ticksOnly, width);
        }
        else
        {
            add(GenericChannel { output }, styleAt(i), width);
        }
    }
}

float MeterGroup::getTitleHeight() const
{
    return header.title.getMinimumHeight(meterGroupUnwrappedWidth);
}

float MeterGroup::getHeaderHeight() const
{
    return getTitleHeight() + meterGroupHeaderTitleSpace;
}

float MeterGroup::getHeaderWidth() const
{
    return header.title.getMinimumWidth() + meterGroupHeaderSideSpace;
}

// Two columns of 20 and 16 need 52 with the padding of 8 on both sides; a header needing 70 would
// win and make the group 70 wide.
float MeterGroup::getMinimumWidth() const
{
    auto metersWidth = 2.0f * meterGroupPadding;
    for (const auto& meter : meters)
        metersWidth += meter->getMinimumWidth();
    return std::max(metersWidth, getHeaderWidth());
}

float MeterGroup::getMinimumHeight() const
{
    // A group without channels shrinks to its header, with no padding below.
    if (meters.empty())
        return getTitleHeight() + meterGroupHeaderTitleSpace;
    auto tallest = 0.0f;
    for (const auto& meter : meters)
        tallest = std::max(tallest, meter->getMinimumHeight());
    return tallest + (getHeaderHeight() + meterGroupPadding) + meterGroupPadding;
}

void MeterGroup::parentHierarchyChanged()
{
    // Colours come from a theme found through the parents, so they are fetched again under a new
    // one.
    lookAndFeelChanged();
}

void MeterGroup::lookAndFeelChanged()
{
    const auto scheme = LookAndFeel::getColourScheme(*this);
    const auto fill = scheme.grey14;
    // Opaque, its corners filled with the panel's colour: each frame the framework searches every
    // parent above a repainted bar for the opaque parts under it, and an opaque group ends that
    // search at the group instead of at each of its meters.
    behind = scheme.grey15;
    // The claim to be opaque rests on paint filling the whole area with this same colour, so the
    // two must change together.
    setOpaque(behind.isOpaque());
    background.setColour(korvalund::BorderedPanel::backgroundColourId, fill);
    background.setColour(korvalund::BorderedPanel::borderColourId, scheme.grey12);
    // The meters stand inside the padding, on the plain fill only.
    for (auto& meter : meters)
        meter->setBackdropColour(fill);
    header.panel.setColour(korvalund::BorderedPanel::backgroundColourId, scheme.grey15);
    header.title.setColour(korvalund::Label::textColourId, scheme.grey4);
    repaint();
}

void MeterGroup::paint(juce::Graphics& g)
{
    g.fillAll(behind);
}

void MeterGroup::resized()
{
    const auto bounds = getLocalBounds();
    background.setBounds(bounds);
    // Rounded up so that the title is not cut: 24.3 becomes 25. In a group lower than that, the
    // header takes the whole height and the columns get none.
    const auto headerHeight = std::min(static_cast<int>(std::ceil(getHeaderHeight())), bounds.getHeight());
    header.setBounds(bounds.withHeight(headerHeight));

    const auto padding = static_cast<int>(meterGroupPadding);
    const auto below = bounds.withTrimmedTop(headerHeight);
    const juce::Rectangle<int> area(below.getX() + padding, below.getY() + padding,
        std::max(0, below.getWidth() - 2 * padding), std::max(0, below.getHeight() - 2 * padding));

    juce::FlexBox row;
    // Taken from the first column, the numbered one. Half of it becomes the top margin of the
    // others: a compensation of 12 sets them 6 lower than the first.
    const auto firstCompensation = meters.empty() ? 0.0f : meters.front()->getLegendingCompensation();
    for (std::size_t i = 0; i < meters.size(); ++i)
    {
        auto& meter = *meters[i];
        // Each column starts from its minimum width, and the equal flex shares out any spare width
        // evenly.
        row.items.add(juce::FlexItem(meter)
                          .withWidth(meter.getMinimumWidth())
                          .withMinHeight(meter.getMinimumHeight())
                          .withFlex(1.0f)
                          .withMargin({ i == 0 ? 0.0f : 0.5f * firstCompensation, 0.0f, 0.0f, 0.0f }));
    }
    row.performLayout(area);
}

} // namespace tamberly
