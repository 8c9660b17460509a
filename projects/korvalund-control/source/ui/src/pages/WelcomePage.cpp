/*
 * Arranges an icon, a title, a body text and a button in a centred column, and brings them in with
 * fades and slides when the page is shown. resized() works out the resting places and keeps them
 * in targetBounds, which restartAnimation() reads, so a layout has to come before the entrance.
 * The icon's glow follows the pointer's distance from the button. A click on the button or the
 * Return key dispatches DismissWelcomePage.
 */
#include "ui/pages/WelcomePage.h"

#include "CentredColumn.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/Page.h"
#include "model/actions/PageActions.h"

#include "korvalund/platform/ThreadCheck.h"
#include "ui/look/StandardAnimations.h"

#include <cmath>

namespace tamberly
{

// On each axis the larger of the two gaps counts, or 0 between the edges, so a point inside gives
// 0. For a rectangle from (10, 10) to (30, 20) and the point (33, 24) the gaps are 3 and 4, and
// the distance is 5.
float distanceToRectangleEdge(juce::Point<float> point, juce::Rectangle<float> rectangle)
{
    const auto dx = std::max({ rectangle.getX() - point.x, 0.0f, point.x - rectangle.getRight() });
    const auto dy = std::max({ rectangle.getY() - point.y, 0.0f, point.y - rectangle.getBottom() });
    return std::hypot(dx, dy);
}

// Gives 1 on or inside the rectangle and 0.5 at maxDistance, and goes on falling beyond it. A
// distance of 200 with a maxDistance of 800 gives 0.875. The lower limit of 1 on maxDistance
// avoids a division by zero for a page without height.
float calculateGlowOpacity(juce::Point<float> point, juce::Rectangle<float> rectangle, float maxDistance)
{
    return (1.0f - distanceToRectangleEdge(point, rectangle) / std::max(maxDistance, 1.0f)) * 0.5f + 0.5f;
}

WelcomePage::WelcomePage(const Model&, const korvalund::ActionDispatcher& dispatcherToUse)
    : dispatcher(dispatcherToUse)
    , titleLabel(localise(strings::welcomePageTitle), korvalund::h4FontId)
    , bodyLabel(localise(strings::welcomePageBody), korvalund::bodyFontId)
    , getStartedButton(localise(strings::welcomePageGetStartedButtonText))
    , iconAnimation(createPositionAnimation(icon))
    , titleAnimation(createPositionAnimation(titleLabel))
    , bodyAnimation(createPositionAnimation(bodyLabel))
    , buttonAnimation(createPositionAnimation(getStartedButton))
{
    setComponentID(page::serialise(Page::welcomePage));
    // The keyboard goes to "Get started" itself, which Return presses and the focus outline shows:
    // the page as a stop of its own would hold the keyboard with nothing to show for it.

    icon.setAccessible(false);
    icon.setComponentID(ChildComponentIds::iconId);
    // The same value the formula gives at a full page height from the button; it holds until the
    // pointer first moves.
    icon.setGlowOpacity(0.5f);
    addAndMakeVisible(icon);

    titleLabel.setComponentID(ChildComponentIds::titleId);
    titleLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(titleLabel);
    bodyLabel.setComponentID(ChildComponentIds::bodyId);
    bodyLabel.setJustificationType(juce::Justification::centred);
    bodyLabel.setWrappingEnabled(true);
    addAndMakeVisible(bodyLabel);

    getStartedButton.onClick = [this]
    {
        KC_ASSERT_MESSAGE_THREAD();
        dispatcher.dispatch<actions::DismissWelcomePage>();
    };
    getStartedButton.setComponentID(ChildComponentIds::getStartedButtonId);
    addAndMakeVisible(getStartedButton);

    // Moves over the children and over other components of the application have to reach
    // mouseMove() too, not just those over the bare page.
    juce::Desktop::getInstance().addGlobalMouseListener(this);

    for (auto* part : std::initializer_list<juce::Component*> { &icon, &bodyLabel, &titleLabel, &getStartedButton })
        opacityAnimations.push_back(createOpacityAnimation(*part));
}

WelcomePage::~WelcomePage()
{
    // The desktop keeps a plain pointer to the listener, so it must be taken out before the page
    // goes.
    juce::Desktop::getInstance().removeGlobalMouseListener(this);
    getStartedButton.onClick = nullptr;
}

juce::Rectangle<int> WelcomePage::getTargetBounds(const juce::Component& component) const
{
    // A component that has not been laid out yet gets an empty rectangle.
    const auto found = targetBounds.find(&component);
    return found == targetBounds.end() ? juce::Rectangle<int>() : found->second;
}

void WelcomePage::updateTargetBoundsMap()
{
    using namespace centredColumn;
    auto box = makeColumn();
    box.alignContent = juce::FlexBox::AlignContent::stretch;
    box.items.add(juce::FlexItem(icon).withMinWidth(icon.getMinimumWidth()).withMinHeight(icon.getMinimumHeight()));
    // The title sits right under the knob: the knob's picture has no empty glow band below it
    // that a title pulled upwards could cover without cutting the knob.
    box.items.add(juce::FlexItem(titleLabel)
                      .withMinWidth(titleLabel.getMinimumWidth())
                      .withMinHeight(titleLabel.getMinimumHeight(singleLineWidth))
                      .withMargin({ 0.0f, 0.0f, 16.0f, 0.0f }));
    // The wrapped height is valid only for the width it was measured at, so both use 448.
    box.items.add(juce::FlexItem(bodyLabel)
                      .withWidth(448.0f)
                      .withMinHeight(std::ceil(bodyLabel.getMinimumHeight(448.0f)))
                      .withMargin({ 0.0f, 0.0f, 32.0f, 0.0f }));
    box.items.add(juce::FlexItem(getStartedButton)
                      .withWidth(264.0f)
                      .withMinHeight(getStartedButton.getMinimumHeight())
                      .withMargin({ 0.0f, 0.0f, 16.0f, 0.0f }));
    // This sets the bounds of the components as well; the loop below keeps rounded copies as the
    // goals of the slides.
    box.performLayout(getLocalBounds().toFloat());

    targetBounds.clear();
    for (const auto& laidOut : box.items)
    {
        const auto& r = laidOut.currentBounds;
        targetBounds[laidOut.associatedComponent] = { juce::roundToInt(r.getX()), juce::roundToInt(r.getY()),
            juce::roundToInt(r.getWidth()), juce::roundToInt(r.getHeight()) };
    }
}

bool WelcomePage::keyPressed(const juce::KeyPress& key)
{
    // Other keys, and Return while the button is disabled, are left for the parents to handle.
    if (key.getKeyCode() != juce::KeyPress::returnKey || ! getStartedButton.isEnabled())
        return false;
    getStartedButton.triggerClick();
    return true;
}

void WelcomePage::resized()
{
    PageComponent::resized();
    updateTargetBoundsMap();
    // Sizes only: the entrance moves the parts to their places.
    for (auto* part : std::initializer_list<juce::Component*> { &icon, &titleLabel, &bodyLabel, &getStartedButton })
        part->setSize(getTargetBounds(*part).getWidth(), getTargetBounds(*part).getHeight());
}

void WelcomePage::restartAnimation()
{
    // Each fade starts from the alpha it finds.
    icon.setAlpha(0.0f);
    bodyLabel.setAlpha(0.0f);
    titleLabel.setAlpha(0.0f);
    getStartedButton.setAlpha(0.0f);
    for (auto& fade : opacityAnimations)
        fade->show();

    // The starting points are fractions of the page's size and lie lower for each part down the
    // column. On a page 800 high the centres start at 400, 480, 600 and 800, so the button begins
    // half below the bottom edge.
    const struct
    {
        juce::Component& part;
        korvalund::ComponentPositionAnimation& slide;
        juce::Point<float> start;
    } slides[] = {
        { icon, iconAnimation, { 0.5f, 0.5f } },
        { titleLabel, titleAnimation, { 0.5f, 0.6f } },
        { bodyLabel, bodyAnimation, { 0.5f, 0.75f } },
        { getStartedButton, buttonAnimation, { 0.5f, 1.0f } },
    };
    for (const auto& entry : slides)
    {
        // Centring uses the part's size, which resized() must have set by now. The slide then goes
        // to a top-left position, not to a centre.
        entry.part.setCentreRelative(entry.start.x, entry.start.y);
        entry.slide.animateTo(getTargetBounds(entry.part).getPosition());
    }
}

// PageSwitcher adds a page before it sets its bounds, so at this call targetBounds may still be
// empty or belong to an earlier size.
void WelcomePage::pageShown()
{
    KC_ASSERT_MESSAGE_THREAD();
    // After the layout the showing brings; a page gone by then is skipped.
    juce::MessageManager::callAsync(
        [safe = juce::Component::SafePointer<WelcomePage>(this)]
        {
            if (safe != nullptr && safe->isPageShown())
                safe->restartAnimation();
        });
}

void WelcomePage::mouseMove(const juce::MouseEvent& event)
{
    // The event may come from any component, so pointer and button are compared in screen
    // coordinates.
    const auto pointer = event.getScreenPosition().toFloat();
    const auto button = getStartedButton.getScreenBounds().toFloat();
    const auto pageHeight = static_cast<float>(getScreenBounds().getHeight());
    icon.setGlowOpacity(calculateGlowOpacity(pointer, button, pageHeight));
}

} // namespace tamberly
