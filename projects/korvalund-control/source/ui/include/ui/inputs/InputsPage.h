#pragma once

// The inputs page: one strip per input of the connected interface (and, on the larger models,
// per loopback output) in a rounded panel that scrolls sideways, centred on the page. The strips
// are rebuilt from the model on every connection. Message thread only.

#include "model/Model.h"
#include "ui/ComponentIds.h"
#include "ui/inputs/InputChannelStripGroup.h"
#include "ui/meters/MeterRefreshDriver.h"
#include "ui/navigation/ScrollContainer.h"
#include "ui/pages/PageComponent.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/BorderedPanel.h"
#include "korvalund/widgets/Canvas.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace tamberly
{

bool deviceHasGlobalPhantomPower(std::uint32_t productId);
bool showDirectMonitoringButtonsOnInputsPage(std::uint32_t productId);
// The products whose loopback outputs get strips after their preamp inputs.
bool showLoopbackOutputsOnInputsPage(std::uint32_t productId);

// The number of channels in the input group of "Analogue 1"; 0 without one.
int getNumChannelsInAnalogueGroup(const Model& model);

// The channels that get strips, in order: the inputs with linked pairs split into their halves,
// then, on products that show them, the loopback outputs right after the last preamp input.
std::vector<GenericChannel> getInputsPageChannels(const Model& model);

class InputsPanel : public juce::Component
{
public:
    static constexpr float borderThickness = 2.0f;
    static constexpr float padding = 8.0f;

    InputsPanel(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~InputsPanel() override;

    // Called after the panel's first layout whenever the group is replaced or removed.
    std::function<void()> onStripGroupChanged;

    void setChannelStripGroup(std::unique_ptr<InputChannelStripGroup> group);
    void clearChannelStripGroup();
    InputChannelStripGroup* getChannelStripGroup() const noexcept { return group.get(); }
    juce::Array<InputChannelStrip*> getAllChannelStrips() const;
    ScrollContainer& getScrollContainer() noexcept { return scrollContainer; }

    // The strips at their ideal widths where the panel has room, never below their least.
    float calculateScrollContentWidth(float availableWidth) const;
    bool needsToScrollHorizontally(float width) const;
    float getIdealWidth() const;
    float getMinimumWidth() const;
    float getMaximumWidth() const;
    float getIdealHeight() const;
    float getMinimumHeight() const;
    float getMaximumHeight() const;
    float getRequiredHeightForContainerHeight(float height) const;
    void layOutChannelStripGroupsInBounds(juce::Rectangle<int> bounds);

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

private:
    void notifyIfLaidOut();
    float getScrollBarThickness() const;

    Model model;
    korvalund::ActionDispatcher dispatcher;
    korvalund::BorderedPanel panel;
    korvalund::Canvas highlights;
    // The colours the panel and its highlights were last painted in: the panel is told of the look
    // again each time its page is shown, and its images are as large as the page.
    std::optional<std::array<juce::Colour, 4>> paintedColours;
    ScrollContainer scrollContainer;
    juce::Component scrollContent;
    std::unique_ptr<InputChannelStripGroup> group;
    bool laidOut = false;
};

class InputsPage : public PageComponent, public MeterRefreshHost, public Model::Listener
{
public:
    using ChildComponentIds = componentIds::InputsPageIds;
    static inline const juce::String inputsGroupId { "inputsGroupId" };
    static constexpr float margin = 16.0f;

    InputsPage(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~InputsPage() override;

    void updateInputs();
    std::unique_ptr<InputChannelStripGroup> createInputChannelStripGroup(
        const std::vector<GenericChannel>& channels, const InputChannelStripOptions& options) const;
    InputsPanel& getPanel() noexcept { return panel; }

    float getIdealWidth() const;
    float getMinimumWidth() const;
    float getIdealHeight() const;
    float getMinimumHeight() const;

    void onTamberlyDeviceConnected() override;
    void onTamberlyDeviceDisconnected() override;
    void resized() override;

    MeterRefreshDriver& getMeterRefreshDriver() override { return meterRefresh; }

private:
    void layOutIfSized();

    // First, so that it outlives every strip that registers with it.
    MeterRefreshDriver meterRefresh { *this };
    Model model;
    korvalund::ActionDispatcher dispatcher;
    InputsPanel panel;
};

} // namespace tamberly
