#pragma once

// A component's cached image, as setBufferedToImage(true) keeps one, that is not drawn where an
// opaque component in front of it covers it. Message thread only.
//
// The framework leaves out of a component's painting only its own opaque children and its opaque
// later siblings, never the opaque children of those siblings. A page's background panel lies
// behind a scroll view full of meter bars: each bar repaints many times a second and is opaque,
// yet every repaint drew the panel's image again under it, and every image-cached layer between
// them. A backdrop whose image is held here is drawn only where something in front of it shows
// through.
//
//     panel.setCachedComponentImage(new korvalund::BackdropImage(panel));

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvalund
{

class BackdropImage : public juce::CachedComponentImage
{
public:
    explicit BackdropImage(juce::Component& owner);

    void paint(juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate(const juce::Rectangle<int>& area) override;
    void releaseResources() override;

private:
    juce::Component& owner;
    juce::Image image;
    juce::RectangleList<int> validArea;
};

// Leaves out of the clip every visible opaque component among `part`'s children and their
// descendants that meets `area` (in `part`'s coordinates; `partOrigin` is where `part`'s origin
// lies in the clip's coordinates). A faded or transformed component is looked through, and each
// one covers only where its parents show it. Only what meets the clip region is visited.
void excludeOpaqueChildren(
    juce::Graphics& g, const juce::Component& part, juce::Rectangle<int> area, juce::Point<int> partOrigin);

} // namespace korvalund
