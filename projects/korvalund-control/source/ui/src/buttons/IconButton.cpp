/*
 * Implements a toggleable icon button, a knob picture with an adjustable glow, and a two-line
 * button that shows a preset name above a caption. When the interaction state changes, the buttons
 * build a ColourState from hover, enabled and, for IconButton, toggle state and animate towards
 * it; after a look-and-feel or parent change they write the colours directly. IconButton also
 * cross-fades its primary and selected icons, which share the same bounds. The minimum-size
 * methods report what the content needs, and the layout code places that content inside whatever
 * bounds the component is given.
 */
#include "ui/buttons/IconButton.h"

#include "korvalund/widgets/TextLayoutCache.h"
#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"
#include "ui/look/Icons.h"
#include "ui/look/LookAndFeel.h"
#include "ui/StartupConstants.h"
#include "ui/buttons/TextButton.h"

#include <cmath>

namespace tamberly
{

namespace
{

const auto transitionTime = juce::RelativeTime::milliseconds(100);

// Returns a new transition per call because the caller takes ownership, so two animations cannot
// share one.
std::unique_ptr<korvalund::EasingTransition> makeTransition()
{
    return std::make_unique<korvalund::EasingTransition>(transitionTime, korvalund::EasingType::easeOut);
}

// Rounds up so a label is not given less room than its text measured: 31.2 becomes 32, where a
// plain cast would give 31 and cut into the last glyph.
int ceilToInt(float value)
{
    return static_cast<int>(std::ceil(value));
}

} // namespace

// The gap separates two icons, so it counts only when both exist; a lone icon gets 0 and stays
// exactly centred.
float getIconSpacing(const korvalund::Icon* primary, const korvalund::Icon* secondary, float spacing)
{
    return primary != nullptr && secondary != nullptr ? spacing : 0.0f;
}

IconButton::IconButton()
    : IconButton(std::unique_ptr<korvalund::Icon>())
{
}

IconButton::IconButton(const juce::MemoryBlock& svg)
    : IconButton(std::make_unique<korvalund::Icon>(svg))
{
}

// The other constructors end up here. The icon may be null, which leaves a button without a
// picture until setPrimaryIcon() is called. The animations must exist before the callback can run,
// since updateColourState() and updateIcon() work through them.
IconButton::IconButton(std::unique_ptr<korvalund::Icon> icon)
{
    background.setCornerRadius(4.0f);
    background.setBorderThickness(0.0f);
    addAndMakeVisible(background);
    colourAnimation = std::make_unique<korvalund::ComponentColourAnimation>(*this, makeTransition());
    visibilityAnimation = std::make_unique<korvalund::ComponentOpacityAnimation>(*this, makeTransition());
    onInteractionStateChanged = [this]
    {
        updateColourState();
        updateIcon();
    };
    if (icon != nullptr)
        setPrimaryIcon(std::move(icon));
    updateIconWithoutTransition();
}

IconButton::~IconButton()
{
    // The animations were built on references to the icons and to this button, so they go first,
    // while everything they refer to is still alive.
    selectedIconFade.reset();
    primaryIconFade.reset();
    visibilityAnimation.reset();
    colourAnimation.reset();
}

// With a zero margin the minimum size equals the icon's natural size. The button text does not
// enter getMinimumWidth(), so a long translation cannot widen the button.
std::unique_ptr<IconButton> IconButton::buildEllipsisMenuButton(const juce::String& componentId)
{
    auto button = std::make_unique<IconButton>(icons::ellipsis);
    button->setComponentID(componentId);
    button->setButtonText(localise(strings::moreOptions));
    button->setMargin({ 0, 0, 0, 0 });
    return button;
}

// Setters may run before the owner has given the button a size. Skipping the layout then costs
// nothing, because it depends on the bounds and has to be done once they are known.
void IconButton::layoutIfSized()
{
    if (getWidth() > 0 && getHeight() > 0)
        performLayout();
}

// Precondition: icon is not null, which the callers check. With an empty slot the new icon starts
// at full alpha. Moving into the slot destroys the previous icon, and JUCE takes a destroyed
// component out of its parent, so no explicit removal is needed.
void IconButton::replaceIcon(std::unique_ptr<korvalund::Icon>& slot, std::unique_ptr<korvalund::Icon> icon)
{
    // The replacement takes over the alpha of the icon it replaces, so a fade in progress holds.
    icon->setAlpha(slot != nullptr ? slot->getAlpha() : 1.0f);
    slot = std::move(icon);
    addAndMakeVisible(*slot);
}

// A null icon is ignored and does not clear the current one. A fade is bound to one icon object,
// so a new icon needs a new fade, built after the alpha has been matched to the toggle state.
void IconButton::setPrimaryIcon(std::unique_ptr<korvalund::Icon> icon)
{
    if (icon == nullptr)
        return;
    replaceIcon(primaryIcon, std::move(icon));
    updateIconWithoutTransition();
    primaryIconFade = std::make_unique<korvalund::ComponentOpacityAnimation>(*primaryIcon, makeTransition());
    layoutIfSized();
}

void IconButton::setPrimaryIcon(const juce::MemoryBlock& svg)
{
    setPrimaryIcon(std::make_unique<korvalund::Icon>(svg));
}

// Same steps as setPrimaryIcon(). On an unticked button the new icon gets alpha 0, so it is laid
// out over the primary icon but stays unseen until the button is ticked.
void IconButton::setSelectedIcon(std::unique_ptr<korvalund::Icon> icon)
{
    if (icon == nullptr)
        return;
    replaceIcon(selectedIcon, std::move(icon));
    updateIconWithoutTransition();
    selectedIconFade = std::make_unique<korvalund::ComponentOpacityAnimation>(*selectedIcon, makeTransition());
    layoutIfSized();
}

// The secondary icon takes no part in the toggle cross-fade, so it gets no fade object and keeps
// its alpha.
void IconButton::setSecondaryIcon(std::unique_ptr<korvalund::Icon> icon)
{
    if (icon == nullptr)
        return;
    replaceIcon(secondaryIcon, std::move(icon));
    layoutIfSized();
}

void IconButton::clearSecondaryIcon()
{
    secondaryIcon.reset();
    layoutIfSized();
}

void IconButton::setIconSpacing(float spacing)
{
    iconSpacing = spacing;
    layoutIfSized();
}

// Applied at once without animation, since the button may be ticked and hovered at the moment the
// rule changes.
void IconButton::setShowHoverStateWhileSelected(bool shouldShow)
{
    showHoverStateWhileSelected = shouldShow;
    updateColourStateWithoutTransition();
}

void IconButton::show()
{
    visibilityAnimation->show();
}

void IconButton::hide()
{
    visibilityAnimation->hide();
}

// The selected icon is left out because it is drawn in the primary icon's place. With side margins
// of 4 each, icons 16 and 12 wide and a spacing of 6, the result is 8 + 16 + 12 + 6 = 42.
float IconButton::getMinimumWidth() const
{
    return static_cast<float>(margin.left + margin.right) + getIconWidth(primaryIcon.get())
        + getIconWidth(secondaryIcon.get()) + getIconSpacing(primaryIcon.get(), secondaryIcon.get(), iconSpacing);
}

float IconButton::getMinimumHeight() const
{
    return static_cast<float>(margin.top + margin.bottom)
        + juce::jmax(getIconHeight(primaryIcon.get()), getIconHeight(secondaryIcon.get()));
}

// Maps the button's own colour ids onto the ids used for painting. The lookup also searches parent
// components, so a container can recolour its buttons by setting these ids on itself. Enabled and
// disabled icons get the same colour, so disabling the button does not change the icon's tint
// through this state.
korvalund::ColourState IconButton::makeState(int iconId, int backgroundId) const
{
    korvalund::ColourState state;
    state.add({ korvalund::iconColourId, findColour(iconId, true) });
    state.add({ korvalund::disabledIconColourId, findColour(iconId, true) });
    state.add({ korvalund::BorderedPanel::backgroundColourId, findColour(backgroundId, true) });
    state.add({ korvalund::BorderedPanel::borderColourId, findColour(iconButtonBorderColourId, true) });
    return state;
}

korvalund::ColourState IconButton::getDefaultColourState() const
{
    return makeState(iconButtonIconColourId, iconButtonBackgroundColourId);
}

korvalund::ColourState IconButton::getHoveredColourState() const
{
    return makeState(iconButtonIconHoveredColourId, iconButtonHoveredBackgroundColourId);
}

korvalund::ColourState IconButton::getSelectedColourState() const
{
    return makeState(iconButtonIconSelectedColourId, iconButtonSelectedBackgroundColourId);
}

// A disabled button does not count as hovered. A ticked button keeps its selected colours under
// the mouse unless showHoverStateWhileSelected is set, in which case it looks the same as an
// unticked hovered one.
korvalund::ColourState IconButton::getCurrentColourState() const
{
    const auto hovered = isEnabled() && isMouseOver(false);
    if (getToggleState())
        return hovered && showHoverStateWhileSelected ? getHoveredColourState() : getSelectedColourState();
    return hovered ? getHoveredColourState() : getDefaultColourState();
}

void IconButton::updateColourState()
{
    if (LookAndFeel::isValid(*this) && colourAnimation != nullptr)
        colourAnimation->animateTo(getCurrentColourState());
}

// Sets the final colours in one step, for cases where a fade from the old ones would show as a
// flicker, such as a theme change. Nothing is looked up while the look and feel is not valid for
// this component.
void IconButton::updateColourStateWithoutTransition()
{
    if (! LookAndFeel::isValid(*this))
        return;
    for (const auto& [id, colour] : getCurrentColourState())
        setColour(id, colour);
    repaint();
}

// Cross-fades only when there is a selected icon and both fades exist. A button with just a
// primary icon keeps it visible whether ticked or not.
void IconButton::updateIcon()
{
    if (selectedIcon == nullptr || primaryIconFade == nullptr || selectedIconFade == nullptr)
        return;
    if (getToggleState())
    {
        primaryIconFade->hide();
        selectedIconFade->show();
    }
    else
    {
        primaryIconFade->show();
        selectedIconFade->hide();
    }
}

// Puts the alphas at the end points that updateIcon() fades towards: ticked gives primary 0 and
// selected 1, unticked the reverse. Without a selected icon the primary alpha is left alone,
// otherwise ticking would blank the button.
void IconButton::updateIconWithoutTransition()
{
    if (selectedIcon == nullptr)
        return;
    const auto ticked = getToggleState();
    if (primaryIcon != nullptr)
        primaryIcon->setAlpha(ticked ? 0.0f : 1.0f);
    selectedIcon->setAlpha(ticked ? 1.0f : 0.0f);
}

// Centres the icons as one group in the full bounds. The margin is not applied here; it shows up
// as the spare room around the group when the button has its minimum size.
void IconButton::performLayout()
{
    background.setBounds(getLocalBounds());
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::row;
    box.flexWrap = juce::FlexBox::Wrap::noWrap;
    box.alignItems = juce::FlexBox::AlignItems::center;
    box.justifyContent = juce::FlexBox::JustifyContent::center;
    // FlexItem margins run top, right, bottom, left, so the spacing sits on the primary icon's
    // right side and is dropped when no secondary icon follows.
    if (primaryIcon != nullptr)
        box.items.add(juce::FlexItem(*primaryIcon)
                          .withWidth(getIconWidth(primaryIcon.get()))
                          .withHeight(getIconHeight(primaryIcon.get()))
                          .withMargin({ 0.0f, secondaryIcon != nullptr ? iconSpacing : 0.0f, 0.0f, 0.0f }));
    if (secondaryIcon != nullptr)
        box.items.add(juce::FlexItem(*secondaryIcon)
                          .withWidth(getIconWidth(secondaryIcon.get()))
                          .withHeight(getIconHeight(secondaryIcon.get())));
    box.performLayout(getLocalBounds());
    // Must follow the flex layout, which is what gives the primary icon its bounds. Equal bounds
    // keep the picture from jumping during the cross-fade.
    if (selectedIcon != nullptr && primaryIcon != nullptr)
        selectedIcon->setBounds(primaryIcon->getBounds());
}

void IconButton::lookAndFeelChanged()
{
    Button::lookAndFeelChanged();
    updateColourStateWithoutTransition();
}

// Colours are looked up through the parents, so a new ancestor can change them. The refresh is
// skipped when the check reports that the current colours still hold.
void IconButton::parentHierarchyChanged()
{
    Button::parentHierarchyChanged();
    if (! coloursHoldAfterAncestorsChanged())
        lookAndFeelChanged();
}

namespace
{

// The knob seen from above, drawn at twice its logical size.
juce::Image drawKnob(bool glow)
{
    constexpr int size = 96;
    juce::Image image(juce::Image::ARGB, size, size, true);
    juce::Graphics g(image);
    const auto centre = juce::Point<float>(size / 2.0f, size / 2.0f);
    if (glow)
    {
        // A radial gradient with a radius of 48 pixels: bright in the middle, clear at 0.55 (about
        // 26 pixels), bright again at 0.7 (about 34 pixels) and clear at the rim. The second peak
        // falls on the edge of the knob body, whose radius is 48 - 14 = 34, so it reads as a ring
        // of light around it.
        juce::ColourGradient halo(juce::Colours::white.withAlpha(0.9f), centre, juce::Colours::transparentWhite,
            centre.translated(size / 2.0f, 0.0f), true);
        halo.addColour(0.55, juce::Colours::white.withAlpha(0.0f));
        halo.addColour(0.7, juce::Colours::white.withAlpha(0.8f));
        g.setGradientFill(halo);
        g.fillEllipse(image.getBounds().toFloat());
        return image;
    }
    g.setColour(juce::Colour(0xff2a2a2e));
    g.fillEllipse(image.getBounds().toFloat().reduced(14.0f));
    g.setColour(juce::Colour(0xff55555c));
    // The 2-pixel stroke is centred on radius 33, so its outer side ends at 34, flush with the
    // body.
    g.drawEllipse(image.getBounds().toFloat().reduced(15.0f), 2.0f);
    g.setColour(juce::Colours::white);
    // The pointer runs straight up from 10 to 30 pixels above the centre, which keeps it inside
    // the body's radius of 34.
    g.drawLine(centre.x, centre.y - 10.0f, centre.x, centre.y - 30.0f, 3.0f);
    return image;
}

} // namespace

// Turns the double-size pixels into layout units: 96 becomes 48. The division is on integers, so
// an odd size loses its half, and an empty image gives 0.
juce::Rectangle<int> getLogicalKnobIconSize(const juce::Image& image)
{
    const auto bounds = image.getBounds();
    return { bounds.getX() / 2, bounds.getY() / 2, bounds.getWidth() / 2, bounds.getHeight() / 2 };
}

GlowingKnobIcon::GlowingKnobIcon()
{
    base.setImage(drawKnob(false), juce::RectanglePlacement::centred);
    firstGlow.setImage(drawKnob(true), juce::RectanglePlacement::centred);
    secondGlow.setImage(drawKnob(true), juce::RectanglePlacement::centred);
    // The order sets the stacking: both glows lie above the base. The layers are hidden from
    // accessibility because the component presents itself as a single image.
    for (auto* layer : { &base, &firstGlow, &secondGlow })
    {
        layer->setAccessible(false);
        addAndMakeVisible(*layer);
    }
}

// Spreads one value over two identical stacked glows, so the upper half of the range can get
// brighter than a single layer allows. 0.25 gives 0.5 and 0; 0.75 gives 1 and 0.5. The clamps also
// absorb values outside 0 to 1.
void GlowingKnobIcon::setGlowOpacity(float opacity)
{
    firstGlow.setAlpha(juce::jlimit(0.0f, 1.0f, 2.0f * opacity));
    secondGlow.setAlpha(juce::jlimit(0.0f, 1.0f, 2.0f * opacity - 1.0f));
}

float GlowingKnobIcon::getMinimumWidth() const
{
    float width = 0.0f;
    for (const auto* layer : { &base, &firstGlow, &secondGlow })
        width = juce::jmax(width, static_cast<float>(getLogicalKnobIconSize(layer->getImage()).getWidth()));
    return width;
}

float GlowingKnobIcon::getMinimumHeight() const
{
    float height = 0.0f;
    for (const auto* layer : { &base, &firstGlow, &secondGlow })
        height = juce::jmax(height, static_cast<float>(getLogicalKnobIconSize(layer->getImage()).getHeight()));
    return height;
}

void GlowingKnobIcon::resized()
{
    for (auto* layer : { &base, &firstGlow, &secondGlow })
        layer->setBounds(getLocalBounds());
}

std::unique_ptr<juce::AccessibilityHandler> GlowingKnobIcon::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::image);
}

const juce::String& PresetsButton::noPresetName = startupConstants::presetsButtonNoPresetName;

PresetsButton::PresetsButton()
    : presetNameLabel(noPresetName, bodySmallBoldFontId)
    , asteriskLabel(juce::String("*"), bodySmallBoldFontId)
    , titleLabel(localise(strings::presets), bodySmallFontId)
{
    background.setBorderThickness(0.0f);
    background.setCornerRadius(4.0f);
    presetNameLabel.setTextOverflow(korvalund::Label::TextOverflow::ellipsis);
    presetNameLabel.setComponentID("presetName");
    asteriskLabel.setComponentID("presetChangedAsterisk");
    titleLabel.setJustificationType(juce::Justification::centred);
    titleLabel.setColour(korvalund::Label::textColourId, ColourScheme::getStandardColourScheme().grey5);
    // The labels are kept out of the accessibility tree because setPresetName() puts their text
    // into the button's own title.
    for (auto* label : { &presetNameLabel, &asteriskLabel, &titleLabel })
        label->setAccessible(false);
    addAndMakeVisible(background);
    addAndMakeVisible(presetNameLabel);
    // Added without being shown, so the asterisk stays hidden until setAsteriskVisibility(true).
    addChildComponent(asteriskLabel);
    addAndMakeVisible(titleLabel);
    onInteractionStateChanged = [this] { updateColours(); };
}

PresetsButton::~PresetsButton()
{
    colourAnimation.reset();
}

// The title is set before the event is sent, so a screen reader that reacts to it reads the new
// name; the handler can be null. The label text must change before updateColours(), which compares
// it with noPresetName, and before resized(), which measures it.
void PresetsButton::setPresetName(const juce::String& name)
{
    setTitle(name + ", " + titleLabel.getText());
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent(juce::AccessibilityEvent::titleChanged);
    presetNameLabel.setText(name);
    updateColours();
    resized();
}

void PresetsButton::setAsteriskVisibility(bool shouldBeVisible)
{
    asteriskLabel.setVisible(shouldBeVisible);
    resized();
}

float PresetsButton::getMinimumWidth() const
{
    return juce::jmax(presetNameLabel.getMinimumWidth(), titleLabel.getMinimumWidth());
}

// The constants mirror resized(): 8 is the 4-pixel inset at top and bottom, and 4 is the gap
// between name and caption. Change them together.
float PresetsButton::getMinimumHeight() const
{
    return presetNameLabel.getMinimumHeight(korvalund::unlimitedTextExtent) + 8.0f + 4.0f
        + titleLabel.getMinimumHeight(korvalund::unlimitedTextExtent);
}

korvalund::ColourState PresetsButton::getCurrentColourState() const
{
    const auto scheme = ColourScheme::getStandardColourScheme();
    const auto hovered = isEnabled() && isMouseOver(false);
    korvalund::ColourState state;
    state.add({ korvalund::BorderedPanel::backgroundColourId,
        hovered ? scheme.grey1.withAlpha(0.07f) : juce::Colours::transparentBlack });
    return state;
}

void PresetsButton::updatePresetLabelColour()
{
    const auto scheme = ColourScheme::getStandardColourScheme();
    presetNameLabel.setColour(
        korvalund::Label::textColourId, presetNameLabel.getText() == noPresetName ? scheme.grey5 : scheme.grey3);
}

// colourAnimation is first created in lookAndFeelChanged(). Before that the label colour is still
// updated and the background change is skipped.
void PresetsButton::updateColours()
{
    updatePresetLabelColour();
    if (colourAnimation != nullptr)
        colourAnimation->animateTo(getCurrentColourState());
}

void PresetsButton::updateColoursWithoutTransition()
{
    updatePresetLabelColour();
    for (const auto& [id, colour] : getCurrentColourState())
        setColour(id, colour);
    repaint();
}

// Works from the bottom up: caption, gap, then the name in what remains. At height 48 the insets
// leave 40; a caption measuring 14.2 takes 15 and the gap 4, leaving 21. The jmin and jmax calls
// keep sizes from going negative when the button is too small.
void PresetsButton::resized()
{
    background.setBounds(getLocalBounds());
    auto column = getLocalBounds().withTrimmedTop(4);
    column.setHeight(juce::jmax(0, column.getHeight() - 4));
    titleLabel.setBounds(column.removeFromBottom(
        juce::jmin(column.getHeight(), ceilToInt(titleLabel.getMinimumHeight(korvalund::unlimitedTextExtent)))));
    column.removeFromBottom(juce::jmin(column.getHeight(), 4));

    const auto nameWidth = ceilToInt(presetNameLabel.getMinimumWidth());
    const auto asteriskWidth = asteriskLabel.isVisible() ? ceilToInt(asteriskLabel.getMinimumWidth()) : 0;
    // Name and asterisk are centred as one group. The asterisk takes its width first and the name
    // is shortened with an ellipsis: in a 60-pixel column, a name of 55 and an asterisk of 6 give
    // the asterisk 6 and the name 54.
    const auto contentWidth = juce::jmin(column.getWidth(), nameWidth + asteriskWidth);
    auto row = column.withSizeKeepingCentre(contentWidth, column.getHeight());
    if (asteriskLabel.isVisible())
        asteriskLabel.setBounds(row.removeFromRight(juce::jmin(row.getWidth(), asteriskWidth)));
    presetNameLabel.setBounds(row);
}

void PresetsButton::lookAndFeelChanged()
{
    Button::lookAndFeelChanged();
    // Replaces the old animation along with the target it was heading for, then sets the new
    // colours without a fade.
    colourAnimation = std::make_unique<korvalund::ComponentColourAnimation>(*this, makeTransition());
    updateColoursWithoutTransition();
}

void PresetsButton::parentHierarchyChanged()
{
    Button::parentHierarchyChanged();
    lookAndFeelChanged();
}

} // namespace tamberly
