#pragma once

// Blurred shadows of a path: the path is rasterised into one alpha channel at the display's pixel
// scale, blurred by a repeated box blur, and coloured in the shadow's colour. Each shadow keeps its
// last render and reuses it while the path, the parameters and the scale stay the same.
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

namespace korvalund
{

struct ShadowParameters
{
    juce::Colour colour { juce::Colours::black };
    int radius = 0;
    juce::Point<int> offset;
    int spread = 0;

    friend bool operator==(const ShadowParameters&, const ShadowParameters&) = default;
};

// Blurs a single-channel image in place: three box passes each way approximate a Gaussian whose
// reach is about the radius.
void blurAlphaChannel(juce::Image& image, int radius);

// The path's alpha mask, blurred, in an image whose top-left lies at `origin` in the path's
// coordinates (scaled by `scale`). A null image for an empty path.
juce::Image renderShadowMask(const juce::Path& path, const ShadowParameters& parameters, float scale,
    juce::Point<int>& origin, bool inner = false);

class DropShadow
{
public:
    DropShadow() = default;
    explicit DropShadow(std::vector<ShadowParameters> parameters)
        : parameters(std::move(parameters))
    {
    }

    void setParameters(std::vector<ShadowParameters> newParameters) { parameters = std::move(newParameters); }
    const std::vector<ShadowParameters>& getParameters() const noexcept { return parameters; }

    // Draws the shadow of the path, outside and under it.
    void render(juce::Graphics& g, const juce::Path& path);

    // How many times the blur has been computed; a repeated render reuses the last one.
    int getNumberOfRenders() const noexcept { return renders; }

protected:
    void renderWith(juce::Graphics& g, const juce::Path& path, bool inner);

private:
    struct Rendered
    {
        // The blurred mask in the shadow's colour.
        juce::Image image;
        juce::Point<int> origin;
    };

    std::vector<ShadowParameters> parameters;
    std::uint64_t cachedKey = 0;
    std::vector<Rendered> cached;
    int renders = 0;
};

// A shadow cast inwards from the path's edge, drawn inside it.
class InnerShadow : public DropShadow
{
public:
    using DropShadow::DropShadow;
    void render(juce::Graphics& g, const juce::Path& path) { renderWith(g, path, true); }
};

} // namespace korvalund
