#pragma once

// The page shown on first use: the knob icon with its glow, a title, a short text and "Get
// started". Each time the page comes into view its parts fade in and slide from the middle of the
// page to their places; while it is shown, the knob glows brighter as the pointer nears the button
// (heard over every window through a global mouse listener). Message thread only.

#include "ui/ComponentIds.h"
#include "ui/buttons/IconButton.h"
#include "ui/buttons/TextButtonStyles.h"
#include "ui/pages/PageComponent.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/widgets/Animation.h"
#include "korvalund/widgets/Focus.h"
#include "korvalund/widgets/Label.h"
#include "model/Model.h"

#include <map>
#include <memory>
#include <vector>

namespace tamberly
{

// 0 for a point inside or on the rectangle, else the distance to its nearest edge.
float distanceToRectangleEdge(juce::Point<float> point, juce::Rectangle<float> rectangle);

// 1 on the rectangle, 0.5 at maxDistance from it, less beyond; a maxDistance below 1 counts as 1.
float calculateGlowOpacity(juce::Point<float> point, juce::Rectangle<float> rectangle, float maxDistance);

class WelcomePage : public PageComponent
{
public:
    using ChildComponentIds = componentIds::WelcomePageIds;

    WelcomePage(const Model& model, const korvalund::ActionDispatcher& dispatcher);
    ~WelcomePage() override;

    float getMinimumWidth() const { return standardPageWidth; }
    float getMaximumWidth() const { return standardPageWidth; }
    float getMinimumHeight() const { return standardPageHeight; }
    float getMaximumHeight() const { return standardPageHeight; }

    // Where the last layout put the part: an empty rectangle at (0, 0) for anything else.
    juce::Rectangle<int> getTargetBounds(const juce::Component& component) const;

    const GlowingKnobIcon& getIcon() const noexcept { return icon; }
    const korvalund::Label& getTitleLabel() const noexcept { return titleLabel; }
    const korvalund::Label& getBodyLabel() const noexcept { return bodyLabel; }
    const PrimaryButton& getGetStartedButton() const noexcept { return getStartedButton; }

    // The fade and the slides from the starting centres, from the start.
    void restartAnimation();

    void resized() override;
    void mouseMove(const juce::MouseEvent& event) override;
    // The page's one button is its default: Return presses it from anywhere on the page.
    bool keyPressed(const juce::KeyPress& key) override;

private:
    void pageShown() override;
    void updateTargetBoundsMap();

    korvalund::ActionDispatcher dispatcher;
    korvalund::FocusMediator focusMediator { *this };
    GlowingKnobIcon icon;
    korvalund::Label titleLabel;
    korvalund::Label bodyLabel;
    PrimaryButton getStartedButton;
    std::vector<std::unique_ptr<korvalund::ComponentOpacityAnimation>> opacityAnimations;
    korvalund::ComponentPositionAnimation iconAnimation;
    korvalund::ComponentPositionAnimation titleAnimation;
    korvalund::ComponentPositionAnimation bodyAnimation;
    korvalund::ComponentPositionAnimation buttonAnimation;
    std::map<const juce::Component*, juce::Rectangle<int>> targetBounds;
};

} // namespace tamberly
