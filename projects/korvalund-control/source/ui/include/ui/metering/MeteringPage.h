#pragma once

// The metering page: every meter of the connected interface at once, an "Inputs" panel above an
// "Outputs" panel in a scroll container, with a soft shadow along the left and right window
// edges where the content scrolls out of view. The groups are built once with the page; the
// meters follow the model themselves and share the page's one level refresh. Message thread
// only.

#include "ui/ComponentIds.h"
#include "ui/metering/MeterGroupPanel.h"
#include "ui/meters/MeterRefreshDriver.h"
#include "ui/navigation/ScrollContainer.h"
#include "ui/pages/PageComponent.h"

#include "model/Model.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/Canvas.h"
#include "korvalund/widgets/Shadow.h"
#include "korvalund/widgets/ShadowComponent.h"

namespace tamberly
{

// Which window edge a shadow is for.
enum class Edge
{
    left = 0,
    right = 1,
};

// The shadow a strip just outside the window's content casts 2 pixels inward and 20 pixels deep
// into it, in the standard theme's shadow grey whatever theme is shown. The int is not used:
// every edge shadow looks the same.
korvalund::DropShadow createWindowEdgeShadow(const juce::Path& path, int, Edge edge);

// Gives the shadow component the edge shadow of its holder's whole area, for the pages that hold
// one strip just outside each side of their content.
void installWindowEdgeShadow(korvalund::OuterShadowComponent& shadow, const juce::Component& holder, Edge edge);

class MeteringPage : public PageComponent, public MeterRefreshHost, private Model::Listener
{
public:
    using ChildComponentIds = componentIds::MeteringPageIds;

    static constexpr float minimumWidth = 675.0f;
    static constexpr int edgeShadowWidth = 20;

    MeteringPage(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~MeteringPage() override;

    float getMinimumWidth() const;
    float getMinimumHeight() const;
    float calculateContentWidth() const;
    int calculateHeightNeededForScrollBar(int availableWidth) const;
    void updateSideShadows();

    MeterRefreshDriver& getMeterRefreshDriver() override { return meterRefresh; }

    MeterGroupPanel& getInputsPanel() noexcept { return inputsPanel; }
    MeterGroupPanel& getOutputsPanel() noexcept { return outputsPanel; }
    ScrollContainer& getScrollContainer() noexcept { return scrollContainer; }
    const juce::Component& getLeftShadowHolder() const noexcept { return leftHolder; }
    const juce::Component& getRightShadowHolder() const noexcept { return rightHolder; }
    const korvalund::OuterShadowComponent& getLeftShadow() const noexcept { return leftShadow; }

    void resized() override;

private:
    // First, so that it outlives every meter that registers with it.
    MeterRefreshDriver meterRefresh { *this };
    Model model;
    korvalund::ActionDispatcher dispatcher;
    MeterGroupPanel inputsPanel;
    MeterGroupPanel outputsPanel;
    ScrollContainer scrollContainer;
    korvalund::IgnoredComponent scrollContent;
    korvalund::IgnoredComponent overlay;
    korvalund::IgnoredComponent leftHolder;
    korvalund::IgnoredComponent rightHolder;
    korvalund::OuterShadowComponent leftShadow { leftHolder };
    korvalund::OuterShadowComponent rightShadow { rightHolder };
};

} // namespace tamberly
