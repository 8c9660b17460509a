#pragma once

// The root component of the main window: it shows the page the model names as active, with the
// header, the side bar with the device menu, the navigation bar and the presets button, and the
// main dialog host on top; it keeps them in step with the model and answers the window's size
// questions. The pages themselves register here as their classes are built. Message thread only.

#include "app/ApplicationHeader.h"
#include "app/ApplicationWindow.h"
#include "app/Commands.h"
#include "app/DeviceMenuButton.h"
#include "app/PresetFilePicker.h"
#include "app/SideBar.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/Canvas.h"
#include "model/Model.h"
#include "ui/ComponentIds.h"
#include "ui/buttons/IconButton.h"
#include "ui/inputs/InputsPage.h"
#include "ui/inputs/InputsPageHeaderControls.h"
#include "ui/look/FocusOutline.h"
#include "ui/metering/MeteringPage.h"
#include "ui/menus/RadioPopupMenu.h"
#include "ui/mixer/MixerPage.h"
#include "ui/mixer/MixerPageHeaderControls.h"
#include "ui/modal/MainModalHost.h"
#include "ui/navigation/NavigationBar.h"
#include "ui/notifications/QuickwellNotification.h"
#include "ui/notifications/RatingNotification.h"
#include "ui/outputs/OutputsPanel.h"
#include "ui/pages/AppNeedsUpdatePage.h"
#include "ui/pages/DeviceDisconnectedPage.h"
#include "ui/pages/DeviceUnsupportedPage.h"
#include "ui/pages/Kd1UninstallPromptPage.h"
#include "ui/pages/LegacyDeviceOnboardingPage.h"
#include "ui/pages/LoadingPage.h"
#include "ui/pages/LowPowerPage.h"
#include "ui/pages/AnalyticsConsentPage.h"
#include "ui/pages/PageSwitcher.h"
#include "ui/pages/WelcomePage.h"
#include "ui/pages/factoryreset/FactoryResetPage.h"
#include "ui/pages/firmware/DeviceFirmwareUpdatePage.h"
#include "ui/routing/RoutingPage.h"

#include <functional>
#include <map>
#include <optional>
#include <unordered_set>

namespace tamberly
{

namespace page
{
// The localised titles of the four device pages, built once on first use.
const std::map<Page, juce::String>& getPageTitleMap();
juce::String getTitle(Page page);
} // namespace page

// Whether the product has an outputs panel beside its device pages.
bool hasOutputsPanel(std::uint32_t productId);

juce::Array<juce::Component*> getChildrenExcluding(const juce::Component& parent, juce::Component& excluded);
void makeAccessible(const juce::Array<juce::Component*>& components);
void makeInaccessible(const juce::Array<juce::Component*>& components);

class ApplicationContent : public ApplicationWindow::Content,
                           private Model::Listener,
                           private korvalund::ActionDispatcher::Listener
{
public:
    using ChildComponentIds = componentIds::ApplicationContentIds;

    static constexpr int sideBarMargin = 8;
    static constexpr float standardPageWidth = PageComponent::standardPageWidth;
    static constexpr float standardPageHeight = PageComponent::standardPageHeight;

    // Where resized() puts the chrome, from the content's bounds and its children's sizes.
    struct Layout
    {
        juce::Rectangle<int> outputsPanel;
        juce::Rectangle<int> sideBar;
        juce::Rectangle<int> deviceMenu;
        juce::Rectangle<int> navBar;
        juce::Rectangle<int> presetsButton;
        juce::Rectangle<int> pageArea;
        juce::Rectangle<int> header;
    };
    struct LayoutInput
    {
        juce::Rectangle<int> bounds;
        bool navBarVisible = false;
        float navBarMinimumWidth = 0.0f;
        float deviceMenuMinimumHeight = 0.0f;
        float presetsButtonMinimumHeight = 0.0f;
        std::optional<float> outputsPanelMinimumWidth;
    };
    static Layout computeLayout(const LayoutInput& input);

    ApplicationContent(const Model& model, const korvalund::ActionDispatcher& dispatcher, CommandTarget& commandTarget);
    ~ApplicationContent() override;

    // onSizeLimitsChanged is called while the content has a parent, after every page change and
    // parent-hierarchy change.

    // A layout container: screen readers read its children as the window's own.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        return createIgnoredAccessibilityHandler(*this);
    }

    void updatePage(Page page);
    void updateAvailableDevicePages();
    std::unordered_set<Page> getAvailableDevicePages() const;
    void updateHeaderVisibility(Page page);
    // The page's own controls in the header's centre, while the page has any to show.
    void updateHeaderCentreComponent(Page page);
    void updateNavBarSelection(Page page);
    void clearDevicePages();
    void focusPageContent();
    // Whether the product's outputs panel belongs on this page.
    bool isOutputsPanelDue(Page page) const;
    // Builds the panel when it is due on the page and it is missing; removes it otherwise.
    void updateOutputPanel(Page page);

    float calculateNavBarWidth() const;
    float calculateOutputsPanelWidth() const;

    float getIdealPageWidth(Page page) const;
    float getMinimumPageWidth(Page page) const;
    float getIdealPageHeight(Page page) const;
    float getMinimumPageHeight(Page page) const;
    std::optional<float> getMaximumPageWidth(Page page) const;
    std::optional<float> getMaximumPageHeight(Page page) const;
    juce::Rectangle<int> getDefaultSize() const override;
    juce::Rectangle<int> getMinimumSize() const override;

    void rebuildDeviceMenu();
    void updateSelectedAvailableDevice();
    void updateSelectedSampleRate();

    // Registers a page's component, for the page classes as they are built.
    void addPage(Page page, juce::Component& component);

    Page getCurrentPage() const noexcept { return currentPage; }
    ApplicationHeader& getHeader() noexcept { return header; }
    NavigationBar& getNavBar() noexcept { return navBar; }
    RadioPopupMenu& getDeviceMenu() noexcept { return deviceMenu; }
    DeviceMenuButton& getDeviceMenuButton() noexcept { return *deviceMenuButton; }
    PresetsButton& getPresetsButton() noexcept { return presetsButton; }
    MainModalHost& getModalHost() noexcept { return modalHost; }
    AnalyticsConsentPage& getAnalyticsConsentPage() noexcept { return analyticsConsentPage; }
    QuickwellNotification& getQuickwellNotification() noexcept { return quickwellNotification; }
    RatingNotification& getRatingNotification() noexcept { return ratingNotification; }
    InputsPageHeaderControls& getInputsHeaderControls() noexcept { return inputsHeaderControls; }
    MixerPageHeaderControls& getMixerHeaderControls() noexcept { return mixerHeaderControls; }
    PageSwitcher& getPageSwitcher() noexcept { return pageSwitcher; }
    SideBar& getSideBar() noexcept { return sideBar; }
    FactoryResetPage& getFactoryResetPage() noexcept { return factoryResetPage; }
    const korvalund::FocusOutline& getFocusOutline() const noexcept { return focusOutline; }
    // Null until a device offers the page, and again after it disconnects.
    InputsPage* getInputsPage() noexcept { return inputsPage.has_value() ? &*inputsPage : nullptr; }
    MeteringPage* getMeteringPage() noexcept { return meteringPage.has_value() ? &*meteringPage : nullptr; }
    RoutingPage* getRoutingPage() noexcept { return routingPage.has_value() ? &*routingPage : nullptr; }
    MixerPage* getMixerPage() noexcept { return mixerPage.has_value() ? &*mixerPage : nullptr; }
    OutputsPanel* getOutputsPanel() noexcept { return outputsPanel.has_value() ? &*outputsPanel : nullptr; }

    void resized() override;
    void parentHierarchyChanged() override;

private:
    void addStandardPages();
    void buildAndAddNavButton(Page page, const juce::String& navItemId);
    // Whether a dialog of the presets shows that a press outside it may close.
    bool showsDismissiblePresetsDialog() const;
    void updateChromeVisibility(Page page);
    void updatePresetsButtonEnablement();
    void notifySizeLimitsChanged();
    void onDeviceMenuItemChosen(int itemId);
    void showNotification(NotificationBase& notification);
    void layOutNotifications();

    void onTamberlyDeviceConnected() override;
    void onTamberlyDeviceDisconnected() override;
    void onModalDialogChanged(const std::optional<Modal::Dialog>& dialog) override;
    void onActivePageChanged(const Page& page) override;
    void onActivePresetChanged(const Model&) override;
    void onDeviceMatchesActivePresetChanged(const Model&) override;
    void onAvailableDeviceAdded(const Model&, const AvailableDevice&) override;
    void onAvailableDeviceRemoved(const Model&, const juce::String&) override;
    void onModelSampleRateChanged() override;
    void onMixerAvailabilityChanged(const Model&) override;
    void onInterfaceModeChanged(const Model&) override;
    void handleAction(const korvalund::Action& action) override;

    Model model;
    korvalund::ActionDispatcher dispatcher;
    CommandTarget& commandTarget;
    korvalund::Canvas background;
    ApplicationHeader header;
    SideBar sideBar;
    NavigationBar navBar;
    DeviceMenuButton* deviceMenuButton = nullptr;
    RadioPopupMenu deviceMenu;
    PresetsButton presetsButton;
    PageSwitcher pageSwitcher;
    FactoryResetPage factoryResetPage;
    AnalyticsConsentPage analyticsConsentPage;
    // Before the dialog host: the host's preset dialogs ask it for files.
    PresetFilePicker presetFilePicker;
    MainModalHost modalHost;
    InputsPageHeaderControls inputsHeaderControls;
    MixerPageHeaderControls mixerHeaderControls;
    AppNeedsUpdatePage appNeedsUpdatePage;
    DeviceDisconnectedPage deviceDisconnectedPage;
    DeviceUnsupportedPage deviceUnsupportedPage;
    LegacyDeviceOnboardingPage legacyDeviceOnboardingPage;
    Kd1UninstallPromptPage kd1UninstallPromptPage;
    LoadingPage loadingPage;
    LowPowerPage lowPowerPage;
    WelcomePage welcomePage;
    DeviceFirmwareUpdatePage deviceFirmwareUpdatePage;
    Page currentPage;
    std::optional<InputsPage> inputsPage;
    std::optional<MeteringPage> meteringPage;
    QuickwellNotification quickwellNotification;
    RatingNotification ratingNotification;
    std::optional<RoutingPage> routingPage;
    std::optional<MixerPage> mixerPage;
    std::optional<OutputsPanel> outputsPanel;
    FocusOutline focusOutline;
};

} // namespace tamberly
