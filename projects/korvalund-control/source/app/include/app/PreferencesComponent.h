#pragma once

// The content of the preferences window: the list of categories on the left and the page of the
// chosen category beside it, scrolling when the window is shorter than the page, under the
// window's dialog host, which covers both whenever one of the window's dialogs shows. The device
// category is offered only while a device is shown. Message thread only.

#include "app/preferences/ApplicationCategoryPage.h"
#include "app/preferences/DeviceCategoryPage.h"
#include "app/preferences/RemoteDevicesCategoryPage.h"
#include "ui/buttons/TextButtonStyles.h"
#include "ui/dialogs/PreferencesModalHost.h"
#include "ui/look/FocusOutline.h"
#include "ui/navigation/ScrollContainer.h"

#include "model/Model.h"

#include "korvalund/actions/ActionDispatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace tamberly
{

class PreferencesComponent : public juce::Component, private Model::Listener
{
public:
    using ChildComponentIds = componentIds::PreferencesComponentIds;

    enum class Category
    {
        device,
        application,
        remoteDevices,
    };

    PreferencesComponent(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~PreferencesComponent() override;

    int getMinimumWidth() const;
    PreferencesModalHost& getModalHost() noexcept { return modalHost; }
    const korvalund::FocusOutline& getFocusOutline() const noexcept { return focusOutline; }

    // The categories the list offers, top to bottom.
    std::vector<Category> getCategories() const;
    Category getSelectedCategory() const noexcept { return selected; }
    // A category the list does not offer is not selected.
    void selectCategory(Category category);

    // Null for a category the list does not offer.
    TertiaryButton* getCategoryButton(Category category) const;
    // Null while no device is shown.
    DeviceCategoryPage* getDeviceCategoryPage() const noexcept { return devicePage.get(); }
    ApplicationCategoryPage& getApplicationCategoryPage() noexcept { return applicationPage; }
    RemoteDevicesCategoryPage& getRemoteDevicesCategoryPage() noexcept { return remoteDevicesPage; }
    juce::Component* getShownPage() const;
    ScrollContainer& getScrollContainer() noexcept { return scrollContainer; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    // Escape closes a dialog shown in the window, and only that; the window's own Escape closes the
    // window once none shows.
    bool keyPressed(const juce::KeyPress& key) override;

    // Called after the content switched its category page, so the window can take the new limits.
    std::function<void()> onLayoutChanged;

private:
    struct Entry
    {
        Category category;
        std::unique_ptr<TertiaryButton> button;
    };

    void onTamberlyDeviceConnected() override;
    void onTamberlyDeviceDisconnected() override;

    int getCategoryListWidth() const;
    void addCategory(Category category, std::size_t position);
    void removeCategory(Category category);
    juce::Component* getPage(Category category) const;
    int getContentHeight(Category category) const;
    void showSelectedPage();
    void layOutPage();
    void ignoreClicksUntilTheNextMessage();

    Model model;
    korvalund::ActionDispatcher dispatcher;
    std::vector<Entry> entries;
    ApplicationCategoryPage applicationPage;
    RemoteDevicesCategoryPage remoteDevicesPage;
    std::unique_ptr<DeviceCategoryPage> devicePage;
    ScrollContainer scrollContainer;
    Category selected = Category::application;
    PreferencesModalHost modalHost;
    // Over the dialog host too: a dialog's controls are outlined as well.
    FocusOutline focusOutline;
};

} // namespace tamberly
