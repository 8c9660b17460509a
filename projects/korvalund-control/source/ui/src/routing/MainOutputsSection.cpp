/*
 * Shows the main outputs: a title, a speaker switching toggle and a list that holds one MainAltRow
 * when the model can supply it. A user's edit is dispatched as an action, and the widgets are
 * refreshed from the model when it sends a notification. The update methods share one pattern:
 * look up the current state, return early if it is absent, and push the result into the row if
 * there is one. The main output is looked up again for each edit and refresh, so no channel is
 * stored here.
 */
#include "ui/routing/MainOutputsSection.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "ui/look/FontId.h"
#include "ui/look/LookAndFeel.h"

#include "model/actions/OutputActions.h"

#include "korvalund/platform/ThreadCheck.h"
#include "korvalund/widgets/BackdropImage.h"
#include "korvalund/widgets/TextLayoutCache.h"

#include <cmath>

namespace tamberly
{

namespace
{

constexpr float mainOutputsGap = 8.0f;

} // namespace

// The first destination in a group stands for the whole group. The result is empty when there is
// no static switching, when the group is absent or has no destinations, or when the model finds no
// stereo channel for that destination.
std::optional<StereoOutputChannel> getStaticMonitorGroupOutput(vov::MonitorGroup group, const Model& model)
{
    const auto switching = model.getStaticMonitorSwitching();
    if (! switching.has_value())
        return std::nullopt;
    const auto found = switching->groups.find(group);
    if (found == switching->groups.end() || found->second.empty())
        return std::nullopt;
    return model.getStereoOutputChannel(found->second.front());
}

// Returns null unless both groups yield an output, because the row needs two names. The names are
// fixed at this point, and the caller still has to assign the row's callbacks.
std::unique_ptr<MainAltRow> buildMainAltRow(const Model& model, const korvalund::ActionDispatcher& dispatcher)
{
    const auto main = getStaticMonitorGroupOutput(vov::MonitorGroup::main, model);
    const auto alt = getStaticMonitorGroupOutput(vov::MonitorGroup::alternate, model);
    if (! main.has_value() || ! alt.has_value())
        return nullptr;
    return std::make_unique<MainAltRow>(getChannelName(*main), getChannelName(*alt), model, dispatcher);
}

MainOutputsSection::MainOutputsSection(const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
    , titleLabel(localise(strings::mainOutputsGroupName), h6FontId)
    , speakerSwitchingLabel(localise(strings::speakerSwitching), bodyMediumFontId)
{
    setTitle(localise(strings::mainOutputsGroupName));
    setFocusContainerType(FocusContainerType::focusContainer);
    korvalund::keepAsImage(titleLabel);
    korvalund::keepAsImage(speakerSwitchingLabel);
    // The toggle carries the same text as its title, so the label is hidden from screen readers to
    // avoid a second announcement.
    speakerSwitchingLabel.setAccessible(false);
    speakerSwitchingToggle.setTitle(localise(strings::speakerSwitching));

    // The row is created only here; the handlers further down refresh it but do not create or
    // replace it.
    if (model.getStaticMonitorSwitching().has_value())
    {
        if (auto row = buildMainAltRow(model, dispatcher))
        {
            // The output is looked up at the time of the edit, so the action goes to whichever
            // channel leads the main group then.
            row->onLevelChanged = [this](const utils::Level& level)
            {
                KC_ASSERT_MESSAGE_THREAD();
                if (const auto main = getStaticMonitorGroupOutput(vov::MonitorGroup::main, model))
                    dispatcher.dispatch<actions::SetOutputLevel>(*main, level);
            };
            row->onSourceSelected = [this](const std::optional<RoutingSource>& source)
            {
                KC_ASSERT_MESSAGE_THREAD();
                const auto main = getStaticMonitorGroupOutput(vov::MonitorGroup::main, model);
                if (main.has_value() && source.has_value())
                    dispatcher.dispatch<actions::SetOutputRouting>(*main, *source);
                else
                    // Nothing was asked of the device: show what it goes on playing.
                    updateSourceDropDown();
            };
            routingList.addRow(std::move(row));
        }
        if (const auto switching = model.getStaticMonitorSwitching())
            speakerSwitchingToggle.setToggleState(switching->enabled, juce::dontSendNotification);
        // The first values are pushed in by hand, before the section subscribes to the model at
        // the end of the constructor.
        updateLevel();
        updateSourceDropDown();
        updateAltRowEnablement();
    }
    speakerSwitchingToggle.onClick = [this]
    {
        KC_ASSERT_MESSAGE_THREAD();
        dispatcher.dispatch<actions::SetMonitorSwitchingEnabled>(speakerSwitchingToggle.getToggleState());
    };

    addAndMakeVisible(titleLabel);
    addAndMakeVisible(speakerSwitchingLabel);
    addAndMakeVisible(speakerSwitchingToggle);
    addAndMakeVisible(routingList);
    model.addListener(*this, true);
}

MainOutputsSection::~MainOutputsSection()
{
    // Unsubscribing comes first so that no model change reaches a section being taken down. The
    // callbacks below capture this and are dropped while the widgets still exist.
    model.removeListener(*this);
    speakerSwitchingToggle.onClick = nullptr;
    if (auto* row = getMainAltRow())
    {
        row->onLevelChanged = nullptr;
        row->onSourceSelected = nullptr;
    }
}

// The list keeps ownership of the returned row. Null means that no MainAltRow was added, so
// callers have to check.
MainAltRow* MainOutputsSection::getMainAltRow()
{
    MainAltRow* found = nullptr;
    routingList.forEachRow(
        [&found](RoutingList::Row& row)
        {
            if (auto* mainAlt = std::get_if<std::unique_ptr<MainAltRow>>(&row))
                found = mainAlt->get();
        });
    return found;
}

float MainOutputsSection::getHeaderRowHeight() const
{
    return std::max(speakerSwitchingToggle.getMinimumHeight(),
        speakerSwitchingLabel.getMinimumHeight(korvalund::unlimitedTextExtent));
}

float MainOutputsSection::getMinimumWidth() const
{
    return padding.getLeftAndRight() + routingList.getMinimumWidth();
}

// Adds up the same parts that resized stacks, including three gaps of 8, or 24 units. A part added
// there has to be added here too.
float MainOutputsSection::getMinimumHeight() const
{
    return padding.getTopAndBottom() + titleLabel.getMinimumHeight(korvalund::unlimitedTextExtent) + mainOutputsGap
        + getHeaderRowHeight() + mainOutputsGap + routingList.getMinimumHeight() + mainOutputsGap;
}

// Refreshes the level and its enablement together. If the output or its level is unknown, the row
// keeps what it last showed. An unknown hardware state counts as not hardware controlled, which
// leaves the level control enabled.
void MainOutputsSection::updateLevel()
{
    const auto main = getStaticMonitorGroupOutput(vov::MonitorGroup::main, model);
    if (! main.has_value())
        return;
    const auto id = getMainId(*main);
    const auto level = model.getOutputLevel(id);
    if (! level.has_value())
        return;
    const auto hardware = model.getOutputHardwareControlled(id).value_or(false);
    if (auto* row = getMainAltRow())
    {
        row->setLevel(*level);
        row->setLevelEnabled(! hardware);
    }
}

// Also serves to put the drop-down back after a choice that was not dispatched.
void MainOutputsSection::updateSourceDropDown()
{
    const auto main = getStaticMonitorGroupOutput(vov::MonitorGroup::main, model);
    if (! main.has_value())
        return;
    if (auto* row = getMainAltRow())
        row->setSelectedSource(model.getSourceRoutedToOutputChannel(*main));
}

void MainOutputsSection::updateAltRowEnablement()
{
    const auto switching = model.getStaticMonitorSwitching();
    if (! switching.has_value())
        return;
    if (auto* row = getMainAltRow())
        row->setAltEnabled(switching->enabled);
}

// A JUCE component without a look and feel of its own takes one from its parents, so a new parent
// can mean another colour scheme.
void MainOutputsSection::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

void MainOutputsSection::lookAndFeelChanged()
{
    const auto scheme = LookAndFeel::getColourScheme(*this);
    titleLabel.setColour(korvalund::Label::textColourId, scheme.grey2);
    speakerSwitchingLabel.setColour(korvalund::Label::textColourId, scheme.grey5);
}

void MainOutputsSection::resized()
{
    const auto inner = padding.subtractedFrom(getLocalBounds().toFloat());
    // Position and size are rounded separately to whole units: an x of 10.4 becomes 10 and a width
    // of 99.6 becomes 100.
    const auto area = juce::Rectangle<float>(std::round(inner.getX()), std::round(inner.getY()),
        std::round(inner.getWidth()), std::round(inner.getHeight()));

    juce::FlexBox headerRow;
    headerRow.items.add(juce::FlexItem(speakerSwitchingLabel)
                            .withWidth(speakerSwitchingLabel.getMinimumWidth())
                            .withHeight(speakerSwitchingLabel.getMinimumHeight(korvalund::unlimitedTextExtent)));
    headerRow.items.add(juce::FlexItem().withWidth(mainOutputsGap));
    headerRow.items.add(juce::FlexItem(speakerSwitchingToggle)
                            .withWidth(speakerSwitchingToggle.getMinimumWidth())
                            .withHeight(speakerSwitchingToggle.getMinimumHeight()));

    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    // The title, header and list each have a flex of 1, so spare height is shared equally between
    // them: 30 extra units give 10 to each. The empty items do not grow and keep the gaps at 8.
    column.items.add(juce::FlexItem(titleLabel)
                         .withWidth(titleLabel.getMinimumWidth())
                         .withHeight(titleLabel.getMinimumHeight(korvalund::unlimitedTextExtent))
                         .withFlex(1.0f));
    column.items.add(juce::FlexItem().withHeight(mainOutputsGap));
    column.items.add(juce::FlexItem(headerRow).withHeight(getHeaderRowHeight()).withFlex(1.0f));
    column.items.add(juce::FlexItem().withHeight(mainOutputsGap));
    column.items.add(juce::FlexItem(routingList).withHeight(routingList.getMinimumHeight()).withFlex(1.0f));
    column.items.add(juce::FlexItem().withHeight(mainOutputsGap));
    column.performLayout(area);
}

void MainOutputsSection::onModelRoutingsChanged(const juce::Array<Routing>&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateSourceDropDown();
}

void MainOutputsSection::onMonitorSwitchingEnabledChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    // If static switching is no longer available, the toggle and row keep their last state.
    if (const auto switching = model.getStaticMonitorSwitching())
    {
        // Sent without notification, so that showing the model's state is not taken for a click
        // and dispatched back.
        speakerSwitchingToggle.setToggleState(switching->enabled, juce::dontSendNotification);
        updateAltRowEnablement();
    }
}

// The channel argument is not examined: a change on another output just sets the main output's
// values again.
void MainOutputsSection::onModelOutputLevelChanged(const MonoOutputChannel&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateLevel();
}

void MainOutputsSection::onModelOutputHardwareControlledChanged(const MonoOutputChannel&)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateLevel();
}

} // namespace tamberly
