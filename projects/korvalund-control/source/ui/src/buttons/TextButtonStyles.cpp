/*
 * Gives the text buttons their look and wires the ones that open web pages. Each style class
 * passes a label, a font and three ColourIdSets to StyledTextButton, which turns the set for the
 * requested state into colours through makeColourState. Base constructors run first, so a derived
 * class changes padding or font simply by setting it again in its own body. PrimaryLinkButton and
 * SecondaryLinkButton take their click handling from LinkBehaviour::install, while HyperlinkButton
 * shows its text in a child label and animates its own colour.
 */
#include "ui/buttons/TextButtonStyles.h"

#include "ui/Browser.h"
#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"
#include "ui/look/Icons.h"
#include "ui/look/LookAndFeel.h"
#include "ui/StartupConstants.h"

namespace tamberly
{

namespace
{

const auto colourTransitionTime = juce::RelativeTime::milliseconds(100);

// Background, border, text; the icon takes the text colour.
constexpr ColourIdSet withTextIcon(int background, int border, int text)
{
    return { background, border, text, text };
}

// The padding follows the juce order: top, left, bottom, right. The corner radius is the same for
// each style that calls this.
void applyGeometry(TextButton& button, juce::BorderSize<float> padding, float borderThickness)
{
    button.setPadding(padding);
    button.setCornerRadius(4.0f);
    button.setBorderThickness(borderThickness);
}

const juce::BorderSize<float> largePadding { 8.0f, 16.0f, 8.0f, 16.0f };
const juce::BorderSize<float> compactPadding { 4.0f, 8.0f, 4.0f, 8.0f };

} // namespace

// An empty set gives an empty state, which is how a style says it has no colours of its own for
// that state. A negative icon id means the icon colours are left out of the result.
korvalund::ColourState makeColourState(const juce::Component& button, const ColourIdSet& ids)
{
    if (ids.isEmpty())
        return {};
    // The text id stands in for a negative icon id, so the lookup never receives -1. The entries
    // it produced are dropped again below.
    auto state
        = makeTextButtonColourState(button, ids.background, ids.border, ids.text, ids.icon < 0 ? ids.text : ids.icon);
    // Relies on makeTextButtonColourState putting the icon entries last; a change to its order or
    // number of entries has to be matched here.
    if (ids.icon < 0)
        state.removeLast(2);
    return state;
}

StyledTextButton::StyledTextButton(const juce::String& text, int fontId, Style style)
    : TextButton(text, fontId)
    , style(style)
{
}

korvalund::ColourState StyledTextButton::getDefaultColourState() const
{
    return makeColourState(*this, style.normal);
}

korvalund::ColourState StyledTextButton::getHoveredColourState() const
{
    return makeColourState(*this, style.hovered);
}

// Styles built with {} as their third set, such as PrimaryButton, return an empty state here.
korvalund::ColourState StyledTextButton::getSelectedColourState() const
{
    return makeColourState(*this, style.selected);
}

PrimaryButton::PrimaryButton(const juce::String& text)
    : StyledTextButton(text, bodyLargeFontId,
        { withTextIcon(primaryButtonBackgroundColourId, primaryButtonBorderColourId, primaryButtonTextColourId),
            withTextIcon(primaryButtonBackgroundHoveredColourId, primaryButtonBorderHoveredColourId,
                primaryButtonTextHoveredColourId),
            {} })
{
    applyGeometry(*this, largePadding, 0.0f);
}

// These are references, so they name the values in startupConstants instead of keeping a second
// set of numbers.
const juce::BorderSize<float>& PrimaryButtonCompact::paddingWithIcon
    = startupConstants::primaryButtonCompactPaddingWithIcon;
const juce::BorderSize<float>& PrimaryButtonCompact::paddingWithoutIcon
    = startupConstants::primaryButtonCompactPaddingWithoutIcon;

PrimaryButtonCompact::PrimaryButtonCompact(const juce::String& text)
    : PrimaryButton(text)
{
    // PrimaryButton has already applied the large font and padding, so both are replaced here. A
    // new button has no icon yet and starts with the padding for that case.
    setFontId(bodyMediumFontId);
    setPadding(paddingWithoutIcon);
}

// Keeps the padding in step with the icon. Passing null removes the icon and restores the padding
// without one.
void PrimaryButtonCompact::setPrimaryIcon(std::unique_ptr<korvalund::Icon> icon)
{
    setPadding(icon != nullptr ? paddingWithIcon : paddingWithoutIcon);
    // The qualified call reaches the base version; an unqualified one would call this method again
    // without end.
    if (icon == nullptr)
        clearPrimaryIcon();
    else
        TextButton::setPrimaryIcon(std::move(icon));
}

// The selected state changes only the background; its border and text use the same ids as the
// normal state.
SecondaryButton::SecondaryButton(const juce::String& text)
    : StyledTextButton(text, bodyLargeFontId,
        { withTextIcon(secondaryButtonBackgroundColourId, secondaryButtonBorderColourId, secondaryButtonTextColourId),
            withTextIcon(secondaryButtonBackgroundHoveredColourId, secondaryButtonBorderHoveredColourId,
                secondaryButtonTextHoveredColourId),
            withTextIcon(secondaryButtonBackgroundSelectedColourId, secondaryButtonBorderColourId,
                secondaryButtonTextColourId) })
{
    applyGeometry(*this, largePadding, 1.0f);
}

SecondaryButtonCompact::SecondaryButtonCompact(const juce::String& text)
    : SecondaryButton(text)
{
    setPadding(compactPadding);
    setFontId(bodyMediumFontId);
}

TertiaryButton::TertiaryButton(const juce::String& text)
    : StyledTextButton(text, bodyLargeFontId,
        { { tertiaryButtonBackgroundColourId, tertiaryButtonBorderColourId, tertiaryButtonTextColourId,
              tertiaryButtonIconColourId },
            { tertiaryButtonBackgroundHoveredColourId, tertiaryButtonBorderHoveredColourId,
                tertiaryButtonTextHoveredColourId, tertiaryButtonIconHoveredColourId },
            { tertiaryButtonBackgroundSelectedColourId, tertiaryButtonBorderColourId, tertiaryButtonTextColourId,
                tertiaryButtonIconColourId } })
{
    applyGeometry(*this, largePadding, 1.0f);
}

DangerButton::DangerButton(const juce::String& text)
    : StyledTextButton(text, bodyLargeFontId,
        { withTextIcon(dangerButtonBackgroundColourId, dangerButtonBorderColourId, dangerButtonTextColourId),
            withTextIcon(dangerButtonBackgroundHoveredColourId, dangerButtonBorderHoveredColourId,
                dangerButtonTextHoveredColourId),
            {} })
{
    // Replaces the large font handed to the base constructor above.
    setFontId(bodyMediumFontId);
    applyGeometry(*this, { 4.0f, 16.0f, 4.0f, 16.0f }, 1.0f);
}

SecondaryRoutingButton::SecondaryRoutingButton(const juce::String& text)
    : StyledTextButton(text, bodySmallFontId,
        { withTextIcon(secondaryRoutingButtonBackgroundColourId, secondaryRoutingButtonBorderColourId,
              secondaryRoutingButtonTextColourId),
            withTextIcon(secondaryRoutingButtonBackgroundHoveredColourId, secondaryRoutingButtonBorderHoveredColourId,
                secondaryRoutingButtonTextHoveredColourId),
            {} })
{
    applyGeometry(*this, compactPadding, 1.0f);
}

// Takes over the button's onClick, so a handler set earlier is lost. The handler captures this
// LinkBehaviour, which must therefore live as long as the button can be clicked.
void LinkBehaviour::install(Button& button)
{
    button.accessibleAsHyperlink = true;
    button.useHandCursor = true;
    // The address is read at the time of the click, so it may be set or changed after install. If
    // it is not openable, onLinkClicked does not run either.
    button.onClick = [this]
    {
        // The addresses are the application's own; anything that is not a web page opens nothing.
        if (! isOpenableWebLink(address))
            return;
        launchInDefaultBrowser(address);
        // The copy keeps the callback alive while it runs, even if it replaces onLinkClicked.
        if (const auto copy = onLinkClicked)
            copy();
    };
}

PrimaryLinkButton::PrimaryLinkButton(const juce::String& text)
    : PrimaryButton(text)
{
    setSecondaryIcon(std::make_unique<korvalund::Icon>(icons::externalLink::medium));
    install(*this);
    // Runs after the base constructor has applied 16 on both sides, and narrows the right side,
    // where the icon sits, to 12.
    setPadding({ 8.0f, 16.0f, 8.0f, 12.0f });
}

SecondaryLinkButton::SecondaryLinkButton(const juce::String& text)
    : SecondaryButton(text)
{
    setFontId(bodyMediumFontId);
    setSecondaryIcon(std::make_unique<korvalund::Icon>(icons::externalLink::small));
    install(*this);
    setPadding({ 4.0f, 16.0f, 4.0f, 12.0f });
}

// The explicit juce::String selects the overload that takes an address as text rather than the one
// that takes a juce::URL.
HyperlinkButton::HyperlinkButton()
    : HyperlinkButton({}, juce::String(), linkLargeFontId)
{
}

// Passing true keeps the query parameters in the address.
HyperlinkButton::HyperlinkButton(const juce::String& text, const juce::URL& urlToOpen, int fontId)
    : HyperlinkButton(text, urlToOpen.toString(true), fontId)
{
}

HyperlinkButton::HyperlinkButton(const juce::String& text, const juce::String& addressToOpen, int fontId)
    : label(juce::String(), fontId)
    , address(addressToOpen)
{
    onInteractionStateChanged = [this] { updateColourState(); };
    onClick = [this]
    {
        if (address.isNotEmpty())
            launchInDefaultBrowser(address);
        if (const auto copy = onLinkClicked)
            copy();
    };
    useHandCursor = true;
    accessibleAsHyperlink = true;
    setText(text);
    // The button carries the same text through setButtonText, so a screen reader would otherwise
    // meet it twice.
    label.setAccessible(false);
    addAndMakeVisible(label);
}

HyperlinkButton::~HyperlinkButton()
{
    // The animation was given a reference to this button, so it ends here while the button is
    // still whole.
    colourAnimation.reset();
}

// Used after a change of text, font or wrapping. With empty bounds there is nothing to lay out
// yet, and juce calls resized once a size is set.
void HyperlinkButton::relayoutIfSized()
{
    if (! getLocalBounds().isEmpty())
        resized();
}

void HyperlinkButton::setText(const juce::String& text)
{
    label.setText(text);
    setButtonText(text);
    relayoutIfSized();
}

void HyperlinkButton::setFontId(int fontId)
{
    label.setFontId(fontId);
    relayoutIfSized();
}

void HyperlinkButton::setTextWrappingEnabled(bool shouldWrap)
{
    label.setWrappingEnabled(shouldWrap);
    relayoutIfSized();
}

// A disabled button keeps the normal colour even under the mouse. The lookup also searches the
// parents, so the result can change when the button is moved to another one.
juce::Colour HyperlinkButton::getCurrentColour() const
{
    const auto hovered = isEnabled() && (isMouseOver(false) || isMouseButtonDown());
    return findColour(hovered ? hyperlinkTextHoveredColourId : hyperlinkTextColourId, true);
}

// Fades to the current colour. Until lookAndFeelChanged has created the animation this does
// nothing, and that method sets the colour directly.
void HyperlinkButton::updateColourState()
{
    if (LookAndFeel::isValid(*this) && colourAnimation != nullptr)
    {
        korvalund::ColourState state;
        state.add({ korvalund::Label::textColourId, getCurrentColour() });
        colourAnimation->animateTo(state);
    }
}

void HyperlinkButton::updateColourStateWithoutTransition()
{
    if (! LookAndFeel::isValid(*this))
        return;
    setColour(korvalund::Label::textColourId, getCurrentColour());
    repaint();
}

void HyperlinkButton::resized()
{
    label.setBounds(getLocalBounds());
}

// Replaces the animation, dropping any fade in progress, and then applies the colour at once so
// that the button does not fade in from an outdated one.
void HyperlinkButton::lookAndFeelChanged()
{
    Button::lookAndFeelChanged();
    colourAnimation = std::make_unique<korvalund::ComponentColourAnimation>(
        *this, std::make_unique<korvalund::EasingTransition>(colourTransitionTime, korvalund::EasingType::easeOut));
    updateColourStateWithoutTransition();
}

// A new parent can bring another look and feel or other inherited colours, so the button is set up
// again as if the look had changed.
void HyperlinkButton::parentHierarchyChanged()
{
    Button::parentHierarchyChanged();
    lookAndFeelChanged();
}

} // namespace tamberly
