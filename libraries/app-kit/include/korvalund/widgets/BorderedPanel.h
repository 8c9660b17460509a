#pragma once

// The filled and bordered rounded rectangle behind buttons, headers and cards, with a chosen set
// of rounded corners. Message thread only.

#include "korvalund/widgets/Canvas.h"
#include "korvalund/widgets/LookAndFeel.h"

#include <set>

namespace korvalund
{

enum class Corners
{
    topLeft = 0,
    topRight = 1,
    bottomLeft = 2,
    bottomRight = 3,
};

class BorderedPanel : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = borderedPanelBackgroundColourId,
        borderColourId = borderedPanelBorderColourId,
    };

    BorderedPanel();

    void setCornerRadius(float radius);
    float getCornerRadius() const noexcept { return cornerRadius; }
    void setBorderThickness(float thickness);
    float getBorderThickness() const noexcept { return borderThickness; }
    void setCornersToRound(const std::set<Corners>& corners) { cornersToRound = corners; }
    bool shouldRoundCorner(Corners corner) const { return cornersToRound.count(corner) > 0; }

    static std::set<Corners> buildCornersToRound(bool topLeft, bool topRight, bool bottomLeft, bool bottomRight);

    juce::Path getFillPath() const;
    // The fill path inset by half the border, for owners that stroke the border themselves.
    juce::Path getStrokePath() const;

    void resized() override;

private:
    void paintPanel(juce::Graphics& g) const;
    juce::Path roundedPath(juce::Rectangle<float> area, float radius) const;

    float cornerRadius = 0.0f;
    float borderThickness = 2.0f;
    std::set<Corners> cornersToRound { Corners::topLeft, Corners::topRight, Corners::bottomLeft, Corners::bottomRight };
    Canvas background;
};

} // namespace korvalund
