/*
 * Turns visibility and parent changes into pageShown() and pageHidden(), paints an optional
 * background, and slides a sub-heading in and out below the header band. resized() derives
 * areaBelowHeader and safeArea, and the slide-in calls it on each update so that safeArea follows
 * the moving sub-heading. An outgoing sub-heading is held in leavingSubHeading until its own
 * animation ends. Overrides of resized() and lookAndFeelChanged() have to call these versions to
 * keep that state current.
 */
#include "ui/pages/PageComponent.h"

#include "ui/look/ColourId.h"

#include "korvalund/widgets/Focus.h"

#include <cmath>

namespace tamberly
{

PageComponent::PageComponent() = default;

void PageComponent::visibilityChanged()
{
    updateShownState();
}

void PageComponent::parentHierarchyChanged()
{
    updateShownState();
    updateBackground();
}

void PageComponent::lookAndFeelChanged()
{
    updateBackground();
}

void PageComponent::fillWithContentBackground()
{
    fillsBackground = true;
    updateBackground();
}

void PageComponent::updateBackground()
{
    // Until fillWithContentBackground() has been called, no colour is stored and paint() draws
    // nothing.
    if (! fillsBackground)
        return;
    // Looked up on theme and parent changes only, as the opacity must be.
    background = findColour(contentBackgroundColourId, true);
    setOpaque(background->isOpaque());
    repaint();
}

void PageComponent::paint(juce::Graphics& g)
{
    if (background)
        g.fillAll(*background);
}

void PageComponent::takeFirstFocus(juce::Component& choice)
{
    // A component that is not on screen cannot take the keyboard, so its grab is put off.
    if (korvalund::isShowingOrOnDesktop(choice))
        choice.grabKeyboardFocus();
    else
        korvalund::grabFocusAsync(choice);
}

void PageComponent::updateShownState()
{
    // isVisible() reads this component's own flag only: a page inside a hidden parent still counts
    // as shown.
    const auto nowShown = isVisible() && getParentComponent() != nullptr;
    if (nowShown == shown)
        return;
    // Stored before the hook runs, so a visibility change made inside the hook is compared with
    // the new state.
    shown = nowShown;
    if (shown)
        pageShown();
    else
        pageHidden();
}

PageComponent::~PageComponent()
{
    // The animations move the sub-headings: they go first.
    subHeadingAnimation.reset();
    leavingAnimation.reset();
}

void PageComponent::setSubHeading(std::unique_ptr<SubHeading> newSubHeading, juce::RelativeTime duration)
{
    if (newSubHeading == nullptr)
    {
        hideSubHeading(duration);
        return;
    }
    // The animation refers to the old sub-heading, so it goes before the assignment below destroys
    // that one. A replaced sub-heading vanishes at once, without sliding out.
    subHeadingAnimation.reset();
    subHeadingSliding = false;
    subHeading = std::move(newSubHeading);
    addAndMakeVisible(*subHeading);
    showSubHeading(duration);
}

void PageComponent::showSubHeading(juce::RelativeTime duration)
{
    const auto height = std::max(0, static_cast<int>(std::ceil(subHeading->getMinimumHeight())));
    // Starts one height above its place. With the area below the header at y 64 and a height of 40
    // it starts at 24, and the top of safeArea moves from 64 to 104 during the slide.
    subHeading->setBounds(areaBelowHeader.getX(), areaBelowHeader.getY() - height, getWidth(), height);
    // Set before resized(), which would otherwise put the sub-heading straight into its final
    // place.
    subHeadingSliding = true;
    resized();
    subHeadingAnimation = std::make_unique<korvalund::ComponentPositionAnimation>(
        *subHeading, std::make_unique<korvalund::EasingTransition>(duration, korvalund::EasingType::easeOut));
    subHeadingAnimation->onUpdate = [this](double) { resized(); };
    subHeadingAnimation->onFinish = [this]
    {
        subHeadingSliding = false;
        resized();
    };
    subHeadingAnimation->animateTo(areaBelowHeader.getTopLeft());
}

void PageComponent::hideSubHeading(juce::RelativeTime duration)
{
    if (subHeading == nullptr)
        return;
    subHeadingAnimation.reset();
    subHeadingSliding = false;
    leavingAnimation.reset();
    // With subHeading now empty, the resized() below gives its room back to the content at once,
    // while the old one is still sliding away.
    leavingSubHeading = std::move(subHeading);
    resized();
    leavingAnimation = std::make_unique<korvalund::ComponentPositionAnimation>(
        *leavingSubHeading, std::make_unique<korvalund::EasingTransition>(duration, korvalund::EasingType::easeIn));
    // Destroying the animation from its own finishing call would pull it from under itself.
    leavingAnimation->onFinish = [safe = juce::Component::SafePointer<PageComponent>(this)]
    {
        juce::MessageManager::callAsync(
            [safe]
            {
                if (safe == nullptr)
                    return;
                safe->leavingAnimation.reset();
                safe->leavingSubHeading.reset();
            });
    };
    leavingAnimation->animateTo({ areaBelowHeader.getX(), areaBelowHeader.getY() - leavingSubHeading->getHeight() });
}

void PageComponent::resized()
{
    const auto bounds = getLocalBounds();
    // Limited to the page's height, so the area below never gets a negative one: a page 20 high
    // under a taller band leaves a height of 0.
    const auto band = std::min(headerBandHeight, bounds.getHeight());
    areaBelowHeader = { bounds.getX(), bounds.getY() + band, bounds.getWidth(), bounds.getHeight() - band };

    if (subHeading == nullptr)
    {
        safeArea = areaBelowHeader;
        return;
    }

    const auto height = std::max(0, static_cast<int>(std::ceil(subHeading->getMinimumHeight())));
    if (subHeadingSliding)
    {
        // Its position belongs to the animation, which ends under the header band as it is now: a
        // page laid out while the sub-heading slides in, or only after it started (a page built
        // before it is shown), must not leave it at the top, under the application's header.
        if (subHeadingAnimation != nullptr)
            subHeadingAnimation->setTargetTopLeftPosition(areaBelowHeader.getTopLeft());
        subHeading->setSize(bounds.getWidth(), height);
    }
    else
    {
        subHeading->setBounds(areaBelowHeader.getX(), areaBelowHeader.getY(), bounds.getWidth(), height);
    }

    // Taken from where the sub-heading is now, also in mid-slide. If its bottom is at 104 and the
    // area ends at 100, the height below is held at 0.
    const auto top = subHeading->getBottom();
    safeArea
        = { areaBelowHeader.getX(), top, areaBelowHeader.getWidth(), std::max(0, areaBelowHeader.getBottom() - top) };
}

} // namespace tamberly
