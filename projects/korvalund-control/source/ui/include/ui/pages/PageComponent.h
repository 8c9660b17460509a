#pragma once

// The base of every full-window page and of the dialog hosts: a band at the top that the
// application header covers, an optional sub-heading banner under it that slides in and out, and
// the safe area below in which the page lays out its content. Message thread only.

#include "korvalund/widgets/Animation.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace tamberly
{

class PageComponent : public juce::Component
{
public:
    // The application header's height: the band it covers at the top of every page.
    static constexpr int headerBandHeight = 44;
    // The fixed size of the full-window pages that stand in for a device's pages.
    static constexpr float standardPageWidth = 748.0f;
    static constexpr float standardPageHeight = 364.0f;

    class SubHeading : public juce::Component
    {
    public:
        virtual float getMinimumHeight() const = 0;
    };

    PageComponent();
    ~PageComponent() override;

    // With a sub-heading, replaces (destroys) the one shown and slides the new one in from above
    // over the given time; with null, slides the shown one out and destroys it at the end.
    void setSubHeading(std::unique_ptr<SubHeading> subHeading, juce::RelativeTime duration);
    SubHeading* getSubHeading() const noexcept { return subHeading.get(); }

    // The content rectangle below the header band and the sub-heading, as the last layout left it.
    juce::Rectangle<int> getSafeArea() const noexcept { return safeArea; }
    juce::Rectangle<int> getAreaBelowHeader() const noexcept { return areaBelowHeader; }

    void resized() override;
    void paint(juce::Graphics& g) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;

    // Whether the page is in view: visible inside a parent.
    bool isPageShown() const noexcept { return shown; }

    // The page paints the application's background behind its content and is opaque while that
    // colour is. The framework then neither paints what lies behind the page nor, at each repaint
    // of a meter on it, searches the whole page for opaque parts from every level above it.
    void fillWithContentBackground();

protected:
    // Called each time the page comes into view, and each time it leaves it.
    virtual void pageShown() { }
    virtual void pageHidden() { }

    // A page that asks the user to choose gives the keyboard to its first choice as it comes into
    // view: with the focus nowhere, Tab, Return and Space would do nothing, and a keyboard-only user
    // could not leave the page. A page not on the screen yet gives it on the next turn of the loop.
    static void takeFirstFocus(juce::Component& choice);

private:
    void updateShownState();
    void updateBackground();

    void showSubHeading(juce::RelativeTime duration);
    void hideSubHeading(juce::RelativeTime duration);

    std::unique_ptr<SubHeading> subHeading;
    // The one being slid out, kept until its animation ends.
    std::unique_ptr<SubHeading> leavingSubHeading;
    std::unique_ptr<korvalund::ComponentPositionAnimation> subHeadingAnimation;
    std::unique_ptr<korvalund::ComponentPositionAnimation> leavingAnimation;
    bool subHeadingSliding = false;
    juce::Rectangle<int> areaBelowHeader;
    juce::Rectangle<int> safeArea;
    bool shown = false;
    bool fillsBackground = false;
    std::optional<juce::Colour> background;
};

} // namespace tamberly
