/*
 * Shows two named outputs, one above the other, next to one set of controls that serves the whole
 * row. Data comes in through the setters, which pass level, source and enablement on to the child
 * widgets. User edits leave through onLevelChanged and onSourceSelected, which the owner of the
 * row assigns after building it. The row dispatches nothing and decides nothing about the values
 * itself.
 */
#include "ui/routing/MainAltRow.h"

#include "ui/look/FontId.h"
#include "ui/look/LookAndFeel.h"
#include "ui/routing/OutputRow.h"
#include "ui/routing/RoutingLevels.h"

#include "korvalund/widgets/BackdropImage.h"

namespace tamberly
{

namespace
{

constexpr float mainAltLineHeight = 32.0f;
constexpr float mainAltTagWidth = 28.0f;

} // namespace

MainAltRow::MainAltRow(const juce::String& mainText, const juce::String& altText, const Model& model,
    const korvalund::ActionDispatcher& dispatcher)
    : mainTag(juce::String("Main"), bodySmallBoldFontId)
    , mainName(mainText, bodyMediumFontId)
    , altTag(juce::String("Alt"), bodySmallBoldFontId)
    , altName(altText, bodyMediumFontId)
    , controls(model, dispatcher, true, getLevelRange(), ChildComponentIds::levelControl)
{
    for (auto* label : { &mainTag, &mainName, &altTag, &altName })
    {
        label->setJustificationType(juce::Justification::centredLeft);
        korvalund::keepAsImage(*label);
        addAndMakeVisible(*label);
    }
    // The tags leave the accessibility tree, so a screen reader meets the output names without
    // these captions.
    mainTag.setAccessible(false);
    altTag.setAccessible(false);

    divider.setAccessible(false);
    divider.setInterceptsMouseClicks(false, false);
    // The colour is looked up at each paint, so a new scheme needs a repaint and no other update.
    divider.setPaintFunction(
        [this](juce::Graphics& g) { g.fillAll(LookAndFeel::getColourScheme(*this).grey1.withAlpha(0.07f)); });
    addAndMakeVisible(divider);

    // Both handlers read the row's callback when an event arrives, so the owner can assign it
    // after construction. The local copy keeps the callable alive for the call even if the handler
    // replaces the member.
    controls.onLevelChanged = [this](const utils::Level& level)
    {
        if (const auto callback = onLevelChanged)
            callback(level);
    };
    controls.onSourceChosen = [this](const std::optional<RoutingSource>& source)
    {
        if (const auto callback = onSourceSelected)
            callback(source);
    };
    controls.addTo(*this);
}

MainAltRow::~MainAltRow()
{
    // This runs before the members are destroyed, so a late event from controls finds empty
    // callbacks and does nothing.
    onSourceSelected = nullptr;
    onLevelChanged = nullptr;
}

float MainAltRow::getMinimumWidth() const
{
    using namespace routingRow;
    // The names share one column, so the wider one counts, with minimumNameWidth as the floor. The
    // meter margin counts twice because resized puts one on each side.
    return std::max({ mainName.getMinimumWidth(), altName.getMinimumWidth(), minimumNameWidth }) + gap
        + controls.levelControl.getMinimumWidth() + gap + dropdownWidth + 2.0f * meterMargin
        + MiniMeters::getMinimumWidthForNumMeters(2);
}

void MainAltRow::setLevel(const utils::Level& level)
{
    controls.setLevel(level);
}

void MainAltRow::setSelectedSource(const std::optional<RoutingSource>& source)
{
    controls.setSelectedSource(source);
}

// Touches the alternate line only; the shared controls stay usable.
void MainAltRow::setAltEnabled(bool shouldBeEnabled)
{
    altTag.setEnabled(shouldBeEnabled);
    altName.setEnabled(shouldBeEnabled);
}

void MainAltRow::setLevelEnabled(bool shouldBeEnabled)
{
    controls.levelControl.setEnabled(shouldBeEnabled);
}

void MainAltRow::resized()
{
    using namespace routingRow;
    const auto line = [](korvalund::Label& tag, korvalund::Label& name)
    {
        juce::FlexBox box;
        box.flexDirection = juce::FlexBox::Direction::row;
        box.items.add(juce::FlexItem(tag)
                          .withWidth(mainAltTagWidth)
                          .withHeight(mainAltLineHeight)
                          .withMargin({ 0.0f, 0.0f, 0.0f, 4.0f }));
        box.items.add(juce::FlexItem().withWidth(gap));
        box.items.add(juce::FlexItem(name).withFlex(1.0f));
        return box;
    };
    // A FlexItem refers to a nested FlexBox without copying it, so both lines and names must be
    // locals that live until performLayout.
    auto mainLine = line(mainTag, mainName);
    auto altLine = line(altTag, altName);

    juce::FlexBox names;
    names.flexDirection = juce::FlexBox::Direction::column;
    // The lines and divider ask for 32 + 1 + 32 = 65 units, while the column gets rowHeight below;
    // change these figures together.
    names.items.add(juce::FlexItem(mainLine).withHeight(mainAltLineHeight));
    names.items.add(juce::FlexItem(divider).withHeight(1.0f));
    names.items.add(juce::FlexItem(altLine).withHeight(mainAltLineHeight));

    const auto controlHeight = controls.dropdown.getMinimumHeight();
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::row;
    box.alignItems = juce::FlexBox::AlignItems::center;
    box.items.add(juce::FlexItem(names).withHeight(rowHeight).withFlex(1.0f));
    box.items.add(juce::FlexItem().withWidth(gap));
    box.items.add(juce::FlexItem(controls.levelControl)
                      .withWidth(controls.levelControl.getMinimumWidth())
                      .withHeight(controlHeight)
                      .withAlignSelf(juce::FlexItem::AlignSelf::center));
    box.items.add(juce::FlexItem().withWidth(gap));
    box.items.add(juce::FlexItem(controls.dropdown).withWidth(dropdownWidth).withHeight(controlHeight));
    box.items.add(juce::FlexItem(controls.meters)
                      .withWidth(getMetersWidth())
                      .withHeight(controlHeight)
                      .withMargin({ 0.0f, meterMargin, 0.0f, meterMargin }));
    box.performLayout(getLocalBounds().toFloat());
}

} // namespace tamberly
