#include "ui/routing/OutputRow.h"

#include "ui/look/FontId.h"
#include "ui/look/LookAndFeel.h"
#include "ui/routing/RoutingLevels.h"

#include "korvalund/platform/ThreadCheck.h"

#include <cmath>

namespace tamberly
{

namespace routingRow
{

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
    , dropdown(modelToUse, isStereo(outputToShow))
    , meters(dispatcher)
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

    trimControl.setSuffix("dB");
    trimControl.setNormalisableRange(getTrimRange());
    trimControl.setComponentID(ChildComponentIds::trimControl);
    trimControl.onValueChange = [this](double value)
    {
        KC_ASSERT_MESSAGE_THREAD();
        if (const auto callback = onTrimChanged)
            callback(output, levelFromControlValue(value));
    };
    addAndMakeVisible(trimControl);

    dropdown.onItemSelected = [this](int) { sourceChosen(); };
    addAndMakeVisible(dropdown);

    if (const auto source = dropdown.getSelectedSource())
        meters.setSource(*source);
    addAndMakeVisible(meters);
}

OutputRow::~OutputRow()
{
    onSourceSelected = nullptr;
    onTrimChanged = nullptr;
    trimControl.onValueChange = nullptr;
    dropdown.onItemSelected = nullptr;
}

void OutputRow::sourceChosen()
{
    KC_ASSERT_MESSAGE_THREAD();
    if (dropdown.isShowing() || dropdown.isOnDesktop())
        dropdown.getOpener().grabKeyboardFocus();
    const auto source = dropdown.getSelectedSource();
    if (const auto callback = onSourceSelected)
        callback(output, source);
    if (source.has_value())
        meters.setSource(*source);
    else
        // Nothing was asked of the device, which goes on playing the model's source: show that one.
        setSelectedSource(model.getSourceRoutedToOutputChannel(output));
}

float OutputRow::getMinimumWidth() const
{
    using namespace routingRow;
    return std::max(nameLabel.getMinimumWidth(), minimumNameWidth) + gap + trimColumnWidth + gap + dropdownWidth
        + 2.0f * meterMargin + MiniMeters::getMinimumWidthForNumMeters(2);
}

void OutputRow::setSelectedSource(const std::optional<RoutingSource>& source)
{
    KC_ASSERT_MESSAGE_THREAD();
    dropdown.setSelectedSource(source);
    if (source.has_value())
        meters.setSource(*source);
    else
        meters.clearSource();
}

void OutputRow::setTrim(const utils::Level& level)
{
    KC_ASSERT_MESSAGE_THREAD();
    trimControl.setValue(controlValueFromLevel(level));
}

void OutputRow::setTrimControlVisible(bool shouldBeVisible)
{
    trimControl.setVisible(shouldBeVisible && ! getChannelName(output).contains("Headphones"));
}

void OutputRow::setTrimEnabled(bool shouldBeEnabled)
{
    trimControl.setEnabled(shouldBeEnabled);
}

void OutputRow::setDropdownVisible(bool shouldBeVisible)
{
    dropdown.setVisible(shouldBeVisible);
}

void OutputRow::setMetersVisible(bool shouldBeVisible)
{
    meters.setVisible(shouldBeVisible);
}

void OutputRow::resized()
{
    using namespace routingRow;
    background.setBounds(getLocalBounds());
    const auto controlHeight = dropdown.getMinimumHeight();
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::row;
    box.alignItems = juce::FlexBox::AlignItems::center;
    box.items.add(juce::FlexItem(nameLabel)
                      .withFlex(1.0f)
                      .withMinHeight(std::max(rowHeight, nameLabel.getMinimumHeight(korvalund::unlimitedTextExtent)))
                      .withMargin({ 0.0f, gap, 0.0f, 0.0f }));
    box.items.add(juce::FlexItem(trimControl)
                      .withMinWidth(trimControl.getMinimumWidth())
                      .withMinHeight(controlHeight)
                      .withMargin({ 0.0f, gap, 0.0f, 0.0f }));
    box.items.add(juce::FlexItem(dropdown).withMinWidth(dropdownWidth).withMinHeight(controlHeight));
    box.items.add(
        juce::FlexItem(meters).withMinWidth(getMetersWidth()).withMinHeight(controlHeight).withMargin(meterMargin));
    box.performLayout(getLocalBounds().toFloat());
}

void OutputRow::lookAndFeelChanged()
{
    setColour(korvalund::BorderedPanel::backgroundColourId, LookAndFeel::getColourScheme(*this).grey15);
}

void OutputRow::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

} // namespace tamberly
