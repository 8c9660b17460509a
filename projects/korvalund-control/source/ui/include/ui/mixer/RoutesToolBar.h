#pragma once

// The bar under the mix picker that tells where the active mix is heard: "Routed to", then one
// button per monitor group the mix feeds and one per other output it feeds, the trailing ones
// folded into "+ n more" when the bar is too narrow. Every button opens the mix destinations
// dialog. A mix whose route the device fixes shows that route as text instead. Message thread
// only.

#include "ui/ComponentIds.h"
#include "ui/buttons/IconButton.h"
#include "ui/buttons/TextButtonStyles.h"

#include "model/Model.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/Canvas.h"
#include "korvalund/widgets/Icon.h"
#include "korvalund/widgets/Label.h"

#include <functional>

namespace tamberly
{

// The bar's leading label with its routing icon.
class RoutedToComponent : public juce::Component
{
public:
    RoutedToComponent();

    float getMinimumWidth() const;
    float getMinimumHeight() const;

    korvalund::Label& getLabel() noexcept { return label; }
    korvalund::Icon& getIcon() noexcept { return icon; }

    void resized() override;

private:
    korvalund::Label label;
    korvalund::Icon icon;
};

class RoutesToolBar : public juce::Component, private Model::Listener
{
public:
    using ChildComponentIds = componentIds::RoutesToolBarIds;

    enum class Mode
    {
        routes = 0,
        fixed = 1,
    };

    static constexpr float barHeight = 32.0f;

    RoutesToolBar(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~RoutesToolBar() override;

    // Runs after every rebuild of the route buttons.
    std::function<void()> onBarUpdated;

    void setMode(Mode newMode);
    Mode getMode() const noexcept { return mode; }
    void setFixedText(const juce::String& text);

    // In the routes mode with no route button: the mix is heard nowhere.
    bool isEmpty() const;
    float getMinimumHeight() const { return barHeight; }
    float getMinimumWidth() const;
    juce::Rectangle<float> getSafeArea() const;

    int getNumRouteButtons() const noexcept { return routeButtons.size(); }
    SecondaryRoutingButton& getRouteButton(int index) noexcept { return *routeButtons[index]; }
    RoutedToComponent& getRoutedTo() noexcept { return routedTo; }
    korvalund::Label& getNoRoutesText() noexcept { return noRoutesText; }
    IconButton& getEditButton() noexcept { return editButton; }
    TertiaryButton& getMoreButton() noexcept { return moreButton; }
    korvalund::Label& getFixedText() noexcept { return fixedText; }

    // The width a row of items needs: every item's margins and minimum width, laid out by the
    // box's own rules without moving any component.
    static float calculateMinWidthOfItems(const juce::FlexBox& box);
    // How many trailing items of the box to hide so that the rest and the more item fit into the
    // width: none when all fit, all of them when not even the first fits beside the more item.
    static int calculateNumButtonsToHide(float availableWidth, const juce::FlexBox& box, const juce::FlexItem& moreItem);
    // The same with the more item measured for each number of hidden items.
    static int calculateNumButtonsToHide(float availableWidth, const juce::FlexBox& box,
        const std::function<juce::FlexItem(int numHidden)>& moreItemFor);
    // "+ {number} more".
    static juce::String getMoreButtonText(int numHidden);

    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void resized() override;

private:
    void updateBar();
    void updateContent();
    void updateDynamicButtonVisibility(int numHidden);
    void showDestinationsDialog();
    std::function<void()> createOnClickHandler();

    juce::FlexItem withItemMargin(juce::FlexItem item) const;
    juce::FlexBox buildStaticItemsFlexBox();
    juce::FlexBox buildRouteButtonsFlexBox();
    juce::FlexItem buildMoreButtonFlexItem();
    juce::FlexItem buildNoRoutesTextFlexItem();

    void onTamberlyDeviceConnected() override;
    void onModelSplitToMonoChanged(const StereoOutputChannel& output) override;
    void onModelRoutingsChanged(const juce::Array<Routing>& routings) override;
    void onActiveMixChanged(const Mix& mix) override;
    void onOutputAvailabilityChanged(const Model& changed, const vov::DestinationId& destination) override;
    void onMonitorGroupChannelsChanged(const Model& changed) override;
    void onModalDialogChanged(const std::optional<Modal::Dialog>& previous) override;

    Model model;
    korvalund::ActionDispatcher dispatcher;
    RoutedToComponent routedTo;
    korvalund::Label noRoutesText;
    IconButton editButton;
    TertiaryButton moreButton;
    korvalund::Label fixedText;
    juce::OwnedArray<SecondaryRoutingButton> routeButtons;
    korvalund::Canvas frame;
    Mode mode = Mode::routes;
};

} // namespace tamberly
