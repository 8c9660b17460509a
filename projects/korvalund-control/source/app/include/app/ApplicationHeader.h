/*
 * Declares the header bar and the builder that fills its menu. A page change reaches the bar as a
 * new title and a centre component with its justification and minimum size, which stay in force
 * until replaced or cleared. The width and height getters let the surrounding layout ask how much
 * room the bar needs.
 */
#pragma once

// The 44-point bar at the top of the main window's page area: the page title, an optional centre
// component per page, and the application's ellipsis menu. While a dialog is shown, a plain
// click on the header dismisses it. Message thread only.

#include "app/Commands.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/Canvas.h"
#include "korvalund/widgets/Label.h"
#include "model/Model.h"
#include "model/actions/PageActions.h"
#include "ui/ComponentIds.h"
#include "ui/MakerAccountSite.h"
#include "ui/menus/ActionPopupMenu.h"

#include <functional>
#include <optional>

namespace tamberly
{

// Fills one entry of an action menu and, when asked, registers it as an application command.
struct MenuEntryBuilder
{
    // Held by reference, so the menu has to be named when the builder is created and must outlive
    // it.
    ActionPopupMenu& menu;
    int itemId = 0;
    juce::String text;
    juce::Identifier componentId;
    juce::MemoryBlock icon;
    std::optional<juce::MemoryBlock> secondaryIcon;
    std::function<void()> onChosen;
    std::optional<int> commandId;
    std::optional<int> commandCategory;
    CommandTarget* commandTarget = nullptr;

    void build() const;
};

class ApplicationHeader : public juce::Component
{
public:
    using ChildComponentIds = componentIds::ApplicationHeaderIds;

    enum class CentreComponentJustification
    {
        left,
        centre,
        right,
        stretch,
        stretchCentred,
    };

    static constexpr float height = 44.0f;

    ApplicationHeader(const Model& model, const korvalund::ActionDispatcher& dispatcher, CommandTarget& commandTarget);
    ~ApplicationHeader() override;

    void setTitleText(const juce::String& text);
    // Read back from the label, so there is no second copy of the title to keep in step.
    juce::String getTitleText() const { return titleLabel.getText(); }
    // The component is borrowed, not owned: whoever passes it keeps it alive until it is replaced
    // or clearCentreComponent is called.
    void setCentreComponent(std::optional<std::reference_wrapper<juce::Component>> component,
        CentreComponentJustification justification, float minimumWidth, float minimumHeight);
    void clearCentreComponent();
    bool hasCentreComponent() const noexcept { return centreComponent.has_value(); }
    void focusCentreComponent() const;
    void setBorderVisible(bool shouldBeVisible);
    bool isBorderVisible() const noexcept { return borderVisible; }

    float getMinimumWidth() const;
    // Title, centre width and justification are parameters, so a caller can ask about content the
    // header is not showing.
    float getMinimumWidthForContent(
        const juce::String& title, float centreWidth, CentreComponentJustification justification) const;
    // Stays 44 whatever centreMinimumHeight holds; a taller centre component does not raise it.
    float getMinimumHeight() const { return height; }

    void addItemsToEllipsisMenu();
    ActionPopupMenu& getEllipsisMenu() noexcept { return ellipsisMenu; }
    const korvalund::Label& getTitleLabel() const noexcept { return titleLabel; }
    const korvalund::Canvas& getBorderCanvas() const noexcept { return borderCanvas; }

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    void openLink(actions::NotifyWebLinkFollowed::Link link, const juce::String& address, const juce::String& campaign);

    Model model;
    korvalund::ActionDispatcher dispatcher;
    // A reference, unlike the model and dispatcher held by value above, so the command target must
    // outlive the header.
    CommandTarget& commandTarget;
    korvalund::Label titleLabel;
    ActionPopupMenu ellipsisMenu;
    korvalund::Canvas borderCanvas;
    // A wrapper in an optional can be pointed at another component or emptied, which a plain
    // reference member could not.
    std::optional<std::reference_wrapper<juce::Component>> centreComponent;
    CentreComponentJustification centreJustification = CentreComponentJustification::centre;
    float centreMinimumWidth = 0.0f;
    float centreMinimumHeight = 0.0f;
    bool borderVisible = true;
};

// FlexBox::JustifyContent has no stretch value, so stretch and stretchCentred have no direct
// counterpart in the result.
juce::FlexBox::JustifyContent toJustifyContent(ApplicationHeader::CentreComponentJustification justification);

} // namespace tamberly
