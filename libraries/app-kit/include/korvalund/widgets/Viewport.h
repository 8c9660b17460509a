/*
 * A component of its own wraps a juce::Viewport and a Container. The Container owns the content,
 * so replacing or destroying it there ends the content's life, and both classes keep a viewed size
 * of their own.
 */
#pragma once

// A scrolling area whose content sits centred while it is smaller than the visible area.
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvalund
{

int getInnerWidth(const juce::Viewport& viewport);
int getInnerHeight(const juce::Viewport& viewport);
int getContainerWidth(int width, const juce::Viewport& viewport);
int getContainerHeight(int height, const juce::Viewport& viewport);

class Viewport : public juce::Component
{
public:
    // Holds the content by unique_ptr: the raw pointer handed out is null until a component is set
    // and must not be kept beyond it.
    class Container : public juce::Component
    {
    public:
        void setViewedComponent(std::unique_ptr<juce::Component> component);
        juce::Component* getViewedComponent() const noexcept { return viewed.get(); }
        void setViewedComponentSize(int width, int height);
        // Only stores the placement; this call lays nothing out again.
        void setPlacement(juce::RectanglePlacement newPlacement) { placement = newPlacement; }
        void resized() override;

    private:
        std::unique_ptr<juce::Component> viewed;
        int viewedWidth = 0;
        int viewedHeight = 0;
        // doNotResize keeps the content at its own size, so centring moves it but never scales it.
        juce::RectanglePlacement placement { juce::RectanglePlacement::centred
            | juce::RectanglePlacement::doNotResize };
    };

    Viewport();
    ~Viewport() override;

    void setViewedComponent(std::unique_ptr<juce::Component> component);
    void setViewedComponentSize(int width, int height);
    // Replaces the default flags as a whole: pass doNotResize again to keep rescaling ruled out.
    void setPlacementFlags(int flags) { container.setPlacement(juce::RectanglePlacement(flags)); }
    void setScrollBarThickness(int thickness) { viewport.setScrollBarThickness(thickness); }

    Container& getContainer() noexcept { return container; }
    juce::Viewport& getViewport() noexcept { return viewport; }

    void resized() override;

private:
    // Declared before the viewport and so destroyed after it.
    Container container;
    juce::Viewport viewport;
    int viewedWidth = 0;
    int viewedHeight = 0;
};

} // namespace korvalund
