/*
 * Shows one line of the routing table: an output's name, trim, source drop-down and meters over a
 * rounded background. User input arrives through the callbacks of the controls, is tagged with
 * this line's output and goes on to onTrimChanged or onSourceSelected, which the owner sets. The
 * setters run the other way and change only what the controls show.
 */
#include "ui/routing/OutputRow.h"

#include "ui/look/FontId.h"
#include "ui/look/LookAndFeel.h"
#include "ui/routing/RoutingLevels.h"

#include "korvalund/widgets/TextLayoutCache.h"

#include <cmath>

namespace tamberly
{

namespace routingRow
{

// Rounded up to a whole number and shared with the list's header, so that the meter column is
// equally wide in both.
float getMetersWidth()
{
    return std::ceil(MiniMeters::getMinimumWidthForNumMeters(2));
}

juce::String makeRowComponentId(const juce::String& prefix, const juce::String& name)
{
    return prefix + name.removeCharacters("/");
}

} // namespace routingRow

OutputRow::OutputRow(
    const OutputChannel& outputToShow, const Model& modelToUse, const korvalund::ActionDispatcher& dispatcher)
    : nameLabel(getChannelName(outputToShow), bodyMediumFontId)
    , controls(modelToUse, dispatcher, isStereo(outputToShow), getTrimRange(), ChildComponentIds::trimControl)
    , output(outputToShow)
    , model(modelToUse)
{
    const auto name = getChannelName(output);
    setComponentID(routingRow::makeRowComponentId(ChildComponentIds::rowPrefix, name));
    background.setCornerRadius(4.0f);
    background.setBorderThickness(0.0f);
    addAndMakeVisible(background);

    nameLabel.setJustificationType(juce::Justification::centredLeft);
    nameLabel.setComponentID(routingRow::makeRowComponentId(ChildComponentIds::nameLabelPrefix, name));
    addAndMakeVisible(nameLabel);

    controls.onLevelChanged = [this](const utils::Level& trim)
    {
        // The owner may reset onTrimChanged during the call; the copy keeps the running function
        // alive.
        if (const auto callback = onTrimChanged)
            callback(output, trim);
    };
    controls.onSourceChosen = [this](const std::optional<RoutingSource>& source)
    {
        if (const auto callback = onSourceSelected)
            callback(output, source);
        if (! source.has_value())
            // Nothing was asked of the device, which goes on playing the model's source: show that one.
            setSelectedSource(model.getSourceRoutedToOutputChannel(output));
    };
    controls.addTo(*this);
}

OutputRow::~OutputRow()
{
    onSourceSelected = nullptr;
    onTrimChanged = nullptr;
}

float OutputRow::getMinimumWidth() const
{
    using namespace routingRow;
    // Adds up the columns of resized, with the name at no less than minimumNameWidth. The name is
    // the one column that grows when there is more room.
    return std::max(nameLabel.getMinimumWidth(), minimumNameWidth) + gap + trimColumnWidth + gap + dropdownWidth
        + 2.0f * meterMargin + MiniMeters::getMinimumWidthForNumMeters(2);
}

void OutputRow::setSelectedSource(const std::optional<RoutingSource>& source)
{
    controls.setSelectedSource(source);
}

void OutputRow::setTrim(const utils::Level& level)
{
    controls.setLevel(level);
}

void OutputRow::setTrimControlVisible(bool shouldBeVisible)
{
    // The name has the last word: an output with "Headphones" in its name, spelt with that
    // capital, shows no trim whatever the caller asks for.
    controls.levelControl.setVisible(shouldBeVisible && ! getChannelName(output).contains("Headphones"));
}

void OutputRow::setTrimEnabled(bool shouldBeEnabled)
{
    controls.levelControl.setEnabled(shouldBeEnabled);
}

void OutputRow::setDropdownVisible(bool shouldBeVisible)
{
    controls.dropdown.setVisible(shouldBeVisible);
}

void OutputRow::setMetersVisible(bool shouldBeVisible)
{
    controls.meters.setVisible(shouldBeVisible);
}

void OutputRow::resized()
{
    using namespace routingRow;
    background.setBounds(getLocalBounds());
    const auto controlHeight = controls.dropdown.getMinimumHeight();
    // The items are added in column order, the same as in the list's header. FlexBox gives hidden
    // controls their space too, so a line without a trim still has its drop-down under the right
    // heading.
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::row;
    box.alignItems = juce::FlexBox::AlignItems::center;
    box.items.add(juce::FlexItem(nameLabel)
                      .withFlex(1.0f)
                      .withMinHeight(std::max(rowHeight, nameLabel.getMinimumHeight(korvalund::unlimitedTextExtent)))
                      .withMargin({ 0.0f, gap, 0.0f, 0.0f }));
    box.items.add(juce::FlexItem(controls.levelControl)
                      .withMinWidth(controls.levelControl.getMinimumWidth())
                      .withMinHeight(controlHeight)
                      .withMargin({ 0.0f, gap, 0.0f, 0.0f }));
    box.items.add(juce::FlexItem(controls.dropdown).withMinWidth(dropdownWidth).withMinHeight(controlHeight));
    box.items.add(juce::FlexItem(controls.meters)
                      .withMinWidth(getMetersWidth())
                      .withMinHeight(controlHeight)
                      .withMargin(meterMargin));
    box.performLayout(getLocalBounds().toFloat());
}

void OutputRow::lookAndFeelChanged()
{
    setColour(korvalund::BorderedPanel::backgroundColourId, LookAndFeel::getColourScheme(*this).grey15);
}

void OutputRow::parentHierarchyChanged()
{
    // A component can inherit its look-and-feel from a parent, so a move in the component tree may
    // bring another colour scheme.
    lookAndFeelChanged();
}

} // namespace tamberly
