/*
 * Tests buttons for their colours in each state, sizes, accessibility, keys and link opening, and
 * draws them all into a gallery image. A themed parent supplies the look and feel, so the colour
 * it finds for an id is the one the button must show under its generic panel, label and icon ids.
 * One table of styles feeds both the colour test and the gallery, so a style added there is
 * covered by both. Colour changes can be animated, so tests update without a transition or drive
 * the animation's clock before they read a colour.
 */
#include "testsupport/MessageLoop.h"
#include "testsupport/Process.h"
#include "RecordingBrowser.h"
#include "ui/Browser.h"
#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"
#include "ui/buttons/IconButton.h"
#include "ui/look/Icons.h"
#include "ui/look/LookAndFeel.h"
#include "ui/buttons/TextButtonStyles.h"
#include "ui/buttons/Toggles.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace buttonTests
{

namespace
{

using namespace tamberly;

// A parent that gives its children one of the three themes.
struct Themed : juce::Component
{
    std::unique_ptr<LookAndFeel> theme;
    explicit Themed(std::unique_ptr<LookAndFeel> lookAndFeel)
        : theme(std::move(lookAndFeel))
    {
        setLookAndFeel(theme.get());
    }
    // The theme is a member and is destroyed before the Component base, so the component has to
    // let go of it here first.
    ~Themed() override { setLookAndFeel(nullptr); }
};

// Returns factories instead of themes, because each parent owns its look and feel and needs a
// fresh one.
std::vector<std::pair<const char*, std::function<std::unique_ptr<LookAndFeel>()>>> themes()
{
    return { { "standard", [] { return LookAndFeel::standard(); } },
        { "special edition", [] { return LookAndFeel::specialEdition(); } },
        { "zeq", [] { return LookAndFeel::zeq(); } } };
}

// Holds colour ids, not colours. They are looked up in the parent at the moment of comparison,
// which lets one table serve all three themes.
struct Ids
{
    int background, border, text, icon;
};

// One row of the style table. make is a factory, since the same row is built again for each theme
// and for each state in the gallery.
struct StyleCase
{
    const char* name;
    std::function<std::unique_ptr<TextButton>()> make;
    Ids normal;
    Ids hovered;
    std::optional<Ids> selected; // none: the state stays as it was
};

// In these styles the icon takes the text's colour, except in the tertiary one, which has icon ids
// of its own. The compact and link variants must look like their plain style, so they share its
// ids.
std::vector<StyleCase> styleCases()
{
    const Ids primary { primaryButtonBackgroundColourId, primaryButtonBorderColourId, primaryButtonTextColourId,
        primaryButtonTextColourId };
    const Ids primaryHovered { primaryButtonBackgroundHoveredColourId, primaryButtonBorderHoveredColourId,
        primaryButtonTextHoveredColourId, primaryButtonTextHoveredColourId };
    const Ids secondary { secondaryButtonBackgroundColourId, secondaryButtonBorderColourId, secondaryButtonTextColourId,
        secondaryButtonTextColourId };
    const Ids secondaryHovered { secondaryButtonBackgroundHoveredColourId, secondaryButtonBorderHoveredColourId,
        secondaryButtonTextHoveredColourId, secondaryButtonTextHoveredColourId };
    // Only the background differs from the default state. Border and text go back to their default
    // ids, so a selected button that is also hovered doesn't keep the hovered ones.
    const Ids secondarySelected { secondaryButtonBackgroundSelectedColourId, secondaryButtonBorderColourId,
        secondaryButtonTextColourId, secondaryButtonTextColourId };
    return {
        { "primary", [] { return std::make_unique<PrimaryButton>("Save"); }, primary, primaryHovered, std::nullopt },
        { "primary compact", [] { return std::make_unique<PrimaryButtonCompact>("Save"); }, primary, primaryHovered,
            std::nullopt },
        { "primary link", [] { return std::make_unique<PrimaryLinkButton>("Help"); }, primary, primaryHovered,
            std::nullopt },
        { "secondary", [] { return std::make_unique<SecondaryButton>("Cancel"); }, secondary, secondaryHovered,
            secondarySelected },
        { "secondary compact", [] { return std::make_unique<SecondaryButtonCompact>("Cancel"); }, secondary,
            secondaryHovered, secondarySelected },
        { "secondary link", [] { return std::make_unique<SecondaryLinkButton>("Help"); }, secondary, secondaryHovered,
            secondarySelected },
        { "tertiary", [] { return std::make_unique<TertiaryButton>("More"); },
            { tertiaryButtonBackgroundColourId, tertiaryButtonBorderColourId, tertiaryButtonTextColourId,
                tertiaryButtonIconColourId },
            { tertiaryButtonBackgroundHoveredColourId, tertiaryButtonBorderHoveredColourId,
                tertiaryButtonTextHoveredColourId, tertiaryButtonIconHoveredColourId },
            Ids { tertiaryButtonBackgroundSelectedColourId, tertiaryButtonBorderColourId, tertiaryButtonTextColourId,
                tertiaryButtonIconColourId } },
        { "danger", [] { return std::make_unique<DangerButton>("Reset"); },
            { dangerButtonBackgroundColourId, dangerButtonBorderColourId, dangerButtonTextColourId,
                dangerButtonTextColourId },
            { dangerButtonBackgroundHoveredColourId, dangerButtonBorderHoveredColourId, dangerButtonTextHoveredColourId,
                dangerButtonTextHoveredColourId },
            std::nullopt },
        { "routing", [] { return std::make_unique<SecondaryRoutingButton>("Route"); },
            { secondaryRoutingButtonBackgroundColourId, secondaryRoutingButtonBorderColourId,
                secondaryRoutingButtonTextColourId, secondaryRoutingButtonTextColourId },
            { secondaryRoutingButtonBackgroundHoveredColourId, secondaryRoutingButtonBorderHoveredColourId,
                secondaryRoutingButtonTextHoveredColourId, secondaryRoutingButtonTextHoveredColourId },
            std::nullopt },
        { "toggle", [] { return std::make_unique<ToggleButton>("Link"); },
            { toggleButtonBackgroundColourId, toggleButtonBorderColourId, toggleButtonTextColourId,
                toggleButtonTextColourId },
            { toggleButtonBackgroundHoveredColourId, toggleButtonBorderHoveredColourId, toggleButtonTextHoveredColourId,
                toggleButtonTextHoveredColourId },
            Ids { toggleButtonBackgroundOnColourId, toggleButtonBorderOnColourId, toggleButtonTextOnColourId,
                toggleButtonTextOnColourId } },
    };
}

// Compares the generic ids that the button's parts draw with against the theme's ids for one
// state. The disabled icon id has to follow the same icon colour, so the icon doesn't fall out of
// step with the text when the button is disabled.
void expectColours(const juce::Component& button, const juce::Component& theme, const Ids& ids)
{
    EXPECT_EQ(button.findColour(korvalund::BorderedPanel::backgroundColourId), theme.findColour(ids.background));
    EXPECT_EQ(button.findColour(korvalund::BorderedPanel::borderColourId), theme.findColour(ids.border));
    EXPECT_EQ(button.findColour(korvalund::Label::textColourId), theme.findColour(ids.text));
    EXPECT_EQ(button.findColour(korvalund::iconColourId), theme.findColour(ids.icon));
    EXPECT_EQ(button.findColour(korvalund::disabledIconColourId), theme.findColour(ids.icon));
}

// Takes one button through default, hovered, selected while hovered, and disabled while hovered.
// The states build on each other, so a style without a selected state is expected to show its
// hovered colours in the third step.
TEST(TextButtonStyles, ChooseSelectedOverHoveredOverDefaultInEveryTheme)
{
    for (const auto& [themeName, makeTheme] : themes())
        for (const auto& style : styleCases())
        {
            SCOPED_TRACE(juce::String(themeName) + " " + style.name);
            // Declared before the button, so that the button is destroyed first and the theme
            // outlives it.
            Themed parent(makeTheme());
            auto button = style.make();
            parent.addAndMakeVisible(*button);
            expectColours(*button, parent, style.normal);

            bool hovered = true;
            // Stands in for the mouse and answers true for the rest of the pass, so the later
            // steps all happen under hover.
            button->forceHoverState = [&hovered] { return hovered; };
            button->updateColourStateWithoutTransition();
            expectColours(*button, parent, style.hovered);

            button->setToggleState(true, juce::dontSendNotification);
            button->updateColourStateWithoutTransition();
            // Selected beats hovered; a style without a selected state keeps what it showed.
            expectColours(*button, parent, style.selected.value_or(style.hovered));

            // The button still counts as hovered here, so this also shows that disabled wins over
            // hovered and gives the default colours.
            button->setToggleState(false, juce::dontSendNotification);
            button->setEnabled(false);
            button->updateColourStateWithoutTransition();
            expectColours(*button, parent, style.normal);
        }
}

// The least width is the padding plus the label plus each extra part with its spacing; the least
// height is the padding plus the tallest part. A width set by hand acts as a floor under the sum.
TEST(TextButton, MinimumSizesAddUpTheChildren)
{
    Themed parent(LookAndFeel::standard());
    SecondaryButton button("Connect");
    parent.addAndMakeVisible(button);
    const auto label = button.getLabel().getMinimumWidth(juce::String("Connect"));
    // So wide that the label is measured on a single line, without wrapping.
    const auto labelHeight = button.getLabel().getMinimumHeight(10'000'000.0f);
    EXPECT_FLOAT_EQ(button.getMinimumWidth(), 16 + 16 + label);
    EXPECT_FLOAT_EQ(button.getMinimumHeight(), 8 + 8 + labelHeight);

    button.setPrimaryIcon(std::make_unique<korvalund::Icon>(icons::info::small));
    button.setSecondaryIcon(std::make_unique<korvalund::Icon>(icons::externalLink::medium));
    button.setColourIndicatorVisibility(true);
    // Padding of 16 on both sides, a small icon of 16 and a medium one of 24 with 4 of spacing
    // each, and 16 for the colour indicator, which is itself 8 wide. A label of 50 would give 32 +
    // 50 + 20 + 28 + 16 = 146.
    EXPECT_FLOAT_EQ(button.getMinimumWidth(), 16 + 16 + label + (16 + 4) + (24 + 4) + 16);
    EXPECT_FLOAT_EQ(button.getMinimumHeight(), 8 + 8 + juce::jmax(24.0f, labelHeight));
    button.setMinimumWidth(1000.0f);
    EXPECT_FLOAT_EQ(button.getMinimumWidth(), 1000.0f);

    // Laid out at its minimum size, the children sit side by side inside the padding.
    button.setMinimumWidth(0.0f);
    button.setSize(static_cast<int>(std::ceil(button.getMinimumWidth())), 40);
    EXPECT_EQ(button.getPrimaryIcon()->getBounds().getX(), 16);
    // The label starts after the left padding, the icon and its spacing: 16 + 16 + 4 = 36.
    EXPECT_EQ(button.getLabel().getX(), 16 + 16 + 4);
    EXPECT_EQ(button.getColourIndicator().getWidth(), 8);
    EXPECT_LE(button.getSecondaryIcon()->getRight(), button.getWidth() - 16);
    // Whole-pixel bounds may cost the label a fraction of its width, hence the one pixel of slack.
    EXPECT_GE(button.getLabel().getWidth(), static_cast<int>(label) - 1);

    // Narrower than its icons: nothing gets a negative size.
    button.setSize(10, 10);
    EXPECT_GE(button.getLabel().getWidth(), 0);

    PrimaryButtonCompact compact("Update");
    parent.addAndMakeVisible(compact);
    EXPECT_EQ(compact.getPadding(), juce::BorderSize<float>(4, 8, 4, 8));
    compact.setPrimaryIcon(std::make_unique<korvalund::Icon>(icons::ok::small));
    // juce::BorderSize takes top, left, bottom, right, so an icon changes the sides from 8 and 8
    // to 12 and 16. Removing the icon must bring the first padding back.
    EXPECT_EQ(compact.getPadding(), juce::BorderSize<float>(4, 12, 4, 16));
    compact.setPrimaryIcon(nullptr);
    EXPECT_EQ(compact.getPadding(), juce::BorderSize<float>(4, 8, 4, 8));
    EXPECT_EQ(compact.getPrimaryIcon(), nullptr);
}

// Checks what assistive technology gets from a button, and which keys click it. The toggle's
// handler is created once and kept, so each later expectation also shows that it reads the
// button's current state instead of a copy.
TEST(ButtonAccessibility, RolesTitlesValuesAndKeys)
{
    Themed parent(LookAndFeel::standard());
    struct Case
    {
        const char* name;
        std::function<void(Button&)> setUp;
        juce::AccessibilityRole role;
    };
    const Case cases[] = {
        { "plain", [](Button&) {}, juce::AccessibilityRole::button },
        { "toggle", [](Button& b) { b.setClickingTogglesState(true); }, juce::AccessibilityRole::toggleButton },
        { "link", [](Button& b) { b.accessibleAsHyperlink = true; }, juce::AccessibilityRole::hyperlink },
        { "combo", [](Button& b) { b.accessibleAsComboBox = true; }, juce::AccessibilityRole::comboBox },
        { "ignored", [](Button& b) { b.accessibilityIgnored = true; }, juce::AccessibilityRole::ignored },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a new button, so that a flag set by one case can't decide the role in the
        // next.
        SecondaryButton button("Apply");
        c.setUp(button);
        // Created directly, which needs no window on the desktop.
        const auto handler = button.createAccessibilityHandler();
        EXPECT_EQ(handler->getRole(), c.role);
    }

    ToggleButton toggle("Phantom power");
    parent.addAndMakeVisible(toggle);
    toggle.setTooltip("Supplies 48 V");
    auto handler = toggle.createAccessibilityHandler();
    EXPECT_EQ(handler->getTitle(), juce::String("Phantom power"));
    EXPECT_EQ(handler->getHelp(), juce::String("Supplies 48 V"));
    ASSERT_NE(handler->getValueInterface(), nullptr);
    EXPECT_TRUE(handler->getValueInterface()->isReadOnly());
    EXPECT_EQ(handler->getValueInterface()->getCurrentValueAsString(), juce::String("Off"));
    EXPECT_TRUE(handler->getCurrentState().isCheckable());
    EXPECT_FALSE(handler->getCurrentState().isChecked());
    toggle.setToggleState(true, juce::dontSendNotification);
    EXPECT_EQ(handler->getValueInterface()->getCurrentValueAsString(), juce::String("On"));
    EXPECT_TRUE(handler->getCurrentState().isChecked());
    // Texts of its own replace On and Off, and the state then stops being checkable, so it is told
    // through the value alone.
    toggle.accessibilityToggleStateText = Button::AccessibilityToggleStateText { "Linked", "Unlinked" };
    EXPECT_EQ(handler->getValueInterface()->getCurrentValueAsString(), juce::String("Linked"));
    EXPECT_FALSE(handler->getCurrentState().isCheckable());
    // A title set by hand takes the place of the button's text.
    toggle.setTitle("Link inputs");
    EXPECT_EQ(handler->getTitle(), juce::String("Link inputs"));

    SecondaryButton plain("Apply");
    // Only a button that toggles has a value to report, so a plain one offers no value interface.
    EXPECT_EQ(plain.createAccessibilityHandler()->getValueInterface(), nullptr);
    int clicks = 0;
    plain.onClick = [&] { ++clicks; };
    struct Key
    {
        juce::KeyPress key;
        bool consumed;
    };
    // Return and space click only without modifiers. With Ctrl or Shift the key isn't consumed, so
    // it stays free for others to handle.
    const Key keys[] = {
        { juce::KeyPress(juce::KeyPress::returnKey), true },
        { juce::KeyPress(juce::KeyPress::spaceKey), true },
        { juce::KeyPress(juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0), false },
        { juce::KeyPress(juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0), false },
    };
    int expected = 0;
    for (const auto& k : keys)
    {
        SCOPED_TRACE(k.key.getTextDescription());
        EXPECT_EQ(plain.getKeyMapper().keyPressed(k.key, &plain), k.consumed);
        // The click arrives through the message loop. Draining it for refused keys too makes sure
        // that no late click goes unseen.
        testsupport::drainMessageLoop();
        // The count runs on over all keys and reads 1, 2, 2, 2.
        expected += k.consumed ? 1 : 0;
        EXPECT_EQ(clicks, expected);
    }
}

// The thumb keeps 2 pixels from either end. In a width of 36 it moves from x = 2 to x = 18, which
// leaves 16 for the thumb and 2 for the margin.
TEST(ToggleSwitch, SlidesItsThumbToEitherEnd)
{
    Themed parent(LookAndFeel::standard());
    ToggleSwitch toggle;
    parent.addAndMakeVisible(toggle);
    toggle.setSize(36, 20);
    EXPECT_EQ(toggle.getThumb().getPosition(), juce::Point<int>(2, 2));
    ASSERT_NE(toggle.getThumbAnimation(), nullptr);

    juce::Time now(1'000'000);
    // Thumb and colour animate separately, so both get the same hand-driven clock. The casts to
    // Animation give the two pointers one type for the list.
    for (auto* animation : { static_cast<korvalund::Animation*>(toggle.getThumbAnimation()),
             static_cast<korvalund::Animation*>(toggle.getColourAnimation()) })
        dynamic_cast<korvalund::EasingTransition&>(*animation->getTransition()).setClock([&now] { return now; });
    toggle.setToggleState(true, juce::sendNotificationSync);
    // Moves the clock on in one step, so the next timer callbacks find the transitions at their
    // end. The loop still has to run for those callbacks to happen.
    now += juce::RelativeTime::milliseconds(100);
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&]
        {
            return toggle.getThumb().getPosition() == juce::Point<int>(18, 2)
                && ! dynamic_cast<korvalund::EasingTransition&>(*toggle.getColourAnimation()->getTransition())
                         .isRunning();
        }));
    EXPECT_EQ(toggle.findColour(korvalund::BorderedPanel::backgroundColourId),
        parent.findColour(toggleSwitchOnBackgroundColourId));

    ToggleSwitch narrow;
    narrow.setToggleState(true, juce::dontSendNotification);
    // By the same sum the thumb would go to 18 - 16 - 2 = 0, so the target is held at the left
    // margin of 2.
    narrow.setSize(18, 20);
    EXPECT_EQ(narrow.getTargetThumbPosition(), juce::Point<int>(2, 2));
}

// A button overridden by its counterpart stays toggled on, but changes its background and says so
// in its title.
TEST(MuteSoloButton, CaptionsTitlesAndOverriddenColours)
{
    Themed parent(LookAndFeel::standard());
    struct Case
    {
        MuteSoloButton::Variant variant;
        MuteSoloButton::Style style;
        const char* caption;
        const char* title;
        const char* overriddenTitle;
        int onBackground;
        int overriddenBackground;
    };
    const Case cases[] = {
        { MuteSoloButton::Variant::mute, MuteSoloButton::Style::abbreviated, "M", "Mute", "Mute, Overridden by Solo",
            muteOnBackgroundColourId, muteOverriddenBackgroundColourId },
        { MuteSoloButton::Variant::solo, MuteSoloButton::Style::full, "Solo", "Solo", "Solo, Overridden by Mute",
            soloOnBackgroundColourId, soloOverriddenBackgroundColourId },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.caption);
        MuteSoloButton button(c.variant, c.style);
        parent.addAndMakeVisible(button);
        EXPECT_EQ(button.getButtonText(), juce::String(c.caption));
        EXPECT_EQ(button.getTitle(), juce::String(c.title));
        EXPECT_EQ(button.getMinumumHeight(), 24.0f);
        EXPECT_EQ(button.getMinimumWidth(), 36.0f);
        button.setToggleState(true, juce::dontSendNotification);
        // The colours are brought up to date by hand after each state change, as the expectation
        // follows at once.
        button.updateColourStateWithoutTransition();
        EXPECT_EQ(button.findColour(korvalund::BorderedPanel::backgroundColourId), parent.findColour(c.onBackground));
        button.setOverridden(true);
        button.updateColourStateWithoutTransition();
        EXPECT_EQ(button.getTitle(), juce::String(c.overriddenTitle));
        EXPECT_EQ(
            button.findColour(korvalund::BorderedPanel::backgroundColourId), parent.findColour(c.overriddenBackground));
    }
    // The cast makes a value that is neither variant, which must give an empty caption.
    EXPECT_EQ(getButtonTextForVariantAndStyle(static_cast<MuteSoloButton::Variant>(7), MuteSoloButton::Style::full),
        juce::String());
}

// Covers icon layout and the icon swap, the two-stage glow of a knob, and the preset label with
// its asterisk and title.
TEST(IconAndPresetsButtons, SizesGlowAndPresetName)
{
    Themed parent(LookAndFeel::standard());
    IconButton button(icons::info::small);
    parent.addAndMakeVisible(button);
    EXPECT_FLOAT_EQ(button.getMinimumWidth(), 4 + 4 + 16);
    button.setSecondaryIcon(std::make_unique<korvalund::Icon>(icons::chevron::down));
    button.setIconSpacing(6.0f);
    // Padding of 4 on both sides, two icons of 16 and the spacing of 6 between them make 46. The
    // height stays at 24, since the icons stand side by side.
    EXPECT_FLOAT_EQ(button.getMinimumWidth(), 4 + 4 + 16 + 16 + 6);
    EXPECT_FLOAT_EQ(button.getMinimumHeight(), 4 + 4 + 16);
    button.setSize(60, 30);
    // The icons are centred as a group: 16 + 6 + 16 = 38 wide, so x = (60 - 38) / 2 = 11 and y =
    // (30 - 16) / 2 = 7.
    EXPECT_EQ(button.getPrimaryIcon()->getBounds(), juce::Rectangle<int>(11, 7, 16, 16));
    EXPECT_EQ(button.getSecondaryIcon()->getX(), 11 + 16 + 6);
    EXPECT_EQ(button.findColour(korvalund::iconColourId), parent.findColour(iconButtonIconColourId));

    // Ticked without a selected icon, the primary icon stays; with one, they cross over.
    button.setToggleState(true, juce::dontSendNotification);
    button.updateIconWithoutTransition();
    EXPECT_FLOAT_EQ(button.getPrimaryIcon()->getAlpha(), 1.0f);
    // The button is already ticked, so giving it a selected icon swaps the two at once, with no
    // further update call.
    button.setSelectedIcon(std::make_unique<korvalund::Icon>(icons::ok::small));
    EXPECT_FLOAT_EQ(button.getPrimaryIcon()->getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(button.getSelectedIcon()->getAlpha(), 1.0f);
    button.updateColourStateWithoutTransition();
    EXPECT_EQ(button.findColour(korvalund::iconColourId), parent.findColour(iconButtonIconSelectedColourId));

    const auto ellipsis = IconButton::buildEllipsisMenuButton("globalEllipsisMenuId");
    EXPECT_EQ(ellipsis->getComponentID(), juce::String("globalEllipsisMenuId"));
    EXPECT_EQ(ellipsis->getButtonText(), juce::String("More options"));
    EXPECT_FLOAT_EQ(ellipsis->getMinimumWidth(), 24.0f);

    GlowingKnobIcon knob;
    struct Glow
    {
        float opacity, first, second;
    };
    // The first glow rises over the lower half of the opacity and the second over the upper half.
    // 0.25 gives 0.5 and 0, while 0.75 gives 1 and 0.5. Values outside 0 to 1 are held at the
    // ends.
    for (const auto g : { Glow { 0.25f, 0.5f, 0.0f }, Glow { 0.75f, 1.0f, 0.5f }, Glow { -1.0f, 0.0f, 0.0f },
             Glow { 3.0f, 1.0f, 1.0f } })
    {
        knob.setGlowOpacity(g.opacity);
        // Tolerates one step of an alpha stored in 8 bits.
        EXPECT_NEAR(knob.getFirstGlowAlpha(), g.first, 1.0f / 255);
        EXPECT_NEAR(knob.getSecondGlowAlpha(), g.second, 1.0f / 255);
    }

    PresetsButton presets;
    parent.addAndMakeVisible(presets);
    presets.setSize(120, 48);
    EXPECT_EQ(presets.getPresetNameLabel().getText(), PresetsButton::noPresetName);
    EXPECT_FALSE(presets.getAsteriskLabel().isVisible());
    EXPECT_EQ(presets.getTitleLabel().getText(), juce::String("Presets"));
    // The name stands above the title; the + 1 lets the two touch but not overlap.
    EXPECT_LT(presets.getPresetNameLabel().getBottom(), presets.getTitleLabel().getY() + 1);
    const auto standard = ColourScheme::getStandardColourScheme();
    EXPECT_EQ(presets.getPresetNameLabel().findColour(korvalund::Label::textColourId), standard.grey5);
    presets.setPresetName("Podcast");
    presets.setAsteriskVisibility(true);
    // The title names the preset first and leaves out the asterisk, which only shows on screen.
    EXPECT_EQ(presets.getTitle(), juce::String("Podcast, Presets"));
    EXPECT_EQ(presets.getPresetNameLabel().findColour(korvalund::Label::textColourId), standard.grey3);
    // The asterisk follows directly after the name, so it has to move when the name changes.
    EXPECT_EQ(presets.getAsteriskLabel().getX(), presets.getPresetNameLabel().getRight());
    presets.setSize(120, 6);
    // Six pixels don't leave room for both labels, and the title gives way down to 0 but never
    // below.
    EXPECT_EQ(presets.getTitleLabel().getHeight(), 0);
}

using test::RecordingBrowser;

// An address is checked before it is opened. One that is refused starts no browser and doesn't
// count as a clicked link either; one that is accepted arrives unchanged.
TEST(LinkButtons, OpenOnlyWellFormedWebAddressesAsOneArgument)
{
    // Created before the first launch, as the record file it offers is how the test sees whether a
    // browser was started.
    RecordingBrowser browser;
    // These fail on their scheme, on not being an address at all, or on characters that don't
    // belong in one.
    const char* refused[] = { "ftp://example.com/file", "file:///etc/passwd", "not a url",
        "https://example.com/\"$(touch /tmp/kc-pwned)\"", "javascript:alert(1)", "" };
    for (const auto* address : refused)
    {
        SCOPED_TRACE(address);
        EXPECT_FALSE(launchInDefaultBrowser(juce::URL(address)));
    }

    Themed parent(LookAndFeel::standard());
    PrimaryLinkButton link("Help centre");
    parent.addAndMakeVisible(link);
    int linkClicks = 0;
    link.onLinkClicked = [&] { ++linkClicks; };
    link.setUrl(juce::URL("ftp:"));
    link.triggerClick();
    // Drained before the check that nothing happened, or a click still waiting in the queue would
    // go unnoticed.
    testsupport::drainMessageLoop();
    EXPECT_EQ(linkClicks, 0);
    EXPECT_FALSE(browser.record.exists());

    EXPECT_TRUE(isOpenableWebLink(juce::URL("https://example.com/help?topic=a%20b&x=1")));
    link.setUrl(juce::URL("https://example.com/help?topic=a%20b&x=1"));
    link.triggerClick();
    // The browser runs on its own time, so the test waits for its record instead of reading it
    // straight away.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return browser.record.exists(); }));
    EXPECT_EQ(linkClicks, 1);
    juce::StringArray lines;
    browser.record.readLines(lines);
    lines.removeEmptyStrings();
    // A single line shows that the address came as one argument, with its ? and & and the escaped
    // space still in place.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], juce::String("https://example.com/help?topic=a%20b&x=1"));

    HyperlinkButton hyperlink;
    int hyperlinkClicks = 0;
    hyperlink.onLinkClicked = [&] { ++hyperlinkClicks; };
    // This button has no address, yet it still reports the click, unlike the link button above
    // with a refused one.
    hyperlink.triggerClick();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return hyperlinkClicks == 1; }));
}

// Every style in its states, in the three themes.
struct StyleSheet : Themed
{
    // The sheet owns its buttons. As members of the derived struct they are destroyed before
    // Themed gives up its look and feel.
    std::vector<std::unique_ptr<juce::Component>> buttons;
    juce::String name;

    // Inside this constructor, theme means the parameter, which has already been moved from. Code
    // that needs the look and feel here has to use this->theme.
    StyleSheet(std::unique_ptr<LookAndFeel> theme, juce::String themeName)
        : Themed(std::move(theme))
        , name(std::move(themeName))
    {
        // Leaves room for the sheet's name, which paint draws between 6 and 32.
        int y = 40;
        for (const auto& style : styleCases())
        {
            int x = 12;
            // One column for each state, from left to right: default with an icon, hovered, ticked
            // and disabled.
            for (int state = 0; state < 4; ++state)
            {
                auto button = style.make();
                addAndMakeVisible(*button);
                if (state == 0)
                    button->setPrimaryIcon(std::make_unique<korvalund::Icon>(icons::ok::small));
                if (state == 1)
                    button->forceHoverState = [] { return true; };
                if (state == 2)
                    button->setToggleState(true, juce::dontSendNotification);
                if (state == 3)
                    button->setEnabled(false);
                button->updateColourStateWithoutTransition();
                // Measured after the state is set, because the icon in the first column widens the
                // button.
                const auto width = static_cast<int>(std::ceil(button->getMinimumWidth()));
                const auto height = static_cast<int>(std::ceil(button->getMinimumHeight()));
                button->setBounds(x, y, width, height);
                x += width + 10;
                buttons.push_back(std::move(button));
            }
            y += 46;
        }
        // The reference is to the component and not to its slot in the vector, so it stays valid
        // when the vector grows.
        auto& toggleOff = *buttons.emplace_back(std::make_unique<ToggleSwitch>());
        addAndMakeVisible(toggleOff);
        toggleOff.setBounds(12, y, 36, 20);
        auto onSwitch = std::make_unique<ToggleSwitch>();
        onSwitch->setToggleState(true, juce::dontSendNotification);
        addAndMakeVisible(*onSwitch);
        onSwitch->lookAndFeelChanged();
        onSwitch->setBounds(60, y, 36, 20);
        buttons.push_back(std::move(onSwitch));
        auto mute = std::make_unique<MuteSoloButton>(MuteSoloButton::Variant::mute, MuteSoloButton::Style::abbreviated);
        auto solo = std::make_unique<MuteSoloButton>(MuteSoloButton::Variant::solo, MuteSoloButton::Style::abbreviated);
        solo->setToggleState(true, juce::dontSendNotification);
        // Both are added before the solo button takes its colours, so that it finds them in this
        // sheet's theme.
        for (auto* b : { mute.get(), solo.get() })
            addAndMakeVisible(*b);
        solo->updateColourStateWithoutTransition();
        mute->setBounds(110, y - 2, 36, 24);
        solo->setBounds(152, y - 2, 36, 24);
        buttons.push_back(std::move(mute));
        buttons.push_back(std::move(solo));
        auto hyperlink = std::make_unique<HyperlinkButton>("Learn more", juce::URL(), linkMediumFontId);
        addAndMakeVisible(*hyperlink);
        hyperlink->setBounds(200, y, static_cast<int>(std::ceil(hyperlink->getMinimumWidth())), 22);
        buttons.push_back(std::move(hyperlink));
        auto presets = std::make_unique<PresetsButton>();
        addAndMakeVisible(*presets);
        presets->setPresetName("Podcast");
        presets->setAsteriskVisibility(true);
        presets->setBounds(320, y - 8, 100, 44);
        buttons.push_back(std::move(presets));
        auto ellipsis = IconButton::buildEllipsisMenuButton("ellipsis");
        addAndMakeVisible(*ellipsis);
        ellipsis->setBounds(430, y - 6, 32, 32);
        buttons.push_back(std::move(ellipsis));
        // Ten styles at 46 each bring y from 40 to 500, so the sheet is 550 high.
        setSize(520, y + 50);
    }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(LookAndFeel::getColourScheme(*this).background);
        g.setColour(findColour(headerTextColourId));
        g.setFont(theme->findFont(korvalund::subheading2FontId));
        g.drawText(name, 12, 6, getWidth(), 26, juce::Justification::centredLeft);
    }
};

// Stacks one sheet for each theme and passes if the image can be saved. It compares no pixels, so
// the picture has to be looked at to judge the styles.
TEST(ButtonGallery, EveryStyleInItsStatesInTheThreeThemes)
{
    juce::Component gallery;
    // Each sheet is built in place in the array, as components can't be copied.
    StyleSheet sheets[] = {
        StyleSheet { LookAndFeel::standard(), "Standard" },
        StyleSheet { LookAndFeel::specialEdition(), "Special edition" },
        StyleSheet { LookAndFeel::zeq(), "Zeq" },
    };
    int y = 0;
    for (auto& sheet : sheets)
    {
        sheet.setTopLeftPosition(0, y);
        gallery.addAndMakeVisible(sheet);
        y += sheet.getHeight();
    }
    gallery.setSize(sheets[0].getWidth(), y);
    EXPECT_TRUE(testsupport::saveScreenshot(gallery, juce::File("button-gallery.png")));
    // The gallery doesn't own the sheets, so they are taken out before both go out of scope.
    gallery.removeAllChildren();
}

// A page is taken out of the window and put back at every switch to another. Its buttons keep the
// colours they took while they reach the same look and feel through the same parents, and take
// them again where a parent of their own colours or another theme gives others.
TEST(ButtonColours, AButtonWhosePageIsTakenOutAndPutBackKeepsItsColoursUntilItsPlaceGivesOthers)
{
    struct Case
    {
        const char* name;
        // Done while the page is out of the window; the parent the page goes back into.
        std::function<juce::Component&(Themed& window, juce::Component& other)> meanwhile;
        // True if the button must end up with a new colour animation, which is the sign that it
        // took its colours again.
        bool takesColoursAgain;
        // Called once the page is back in place, so the expected colour is looked up where the
        // button then stands.
        std::function<juce::Colour(const SecondaryButton&)> background;
    };
    const Case cases[] = {
        { "put back where it was", [](Themed& window, juce::Component&) -> juce::Component& { return window; }, false,
            [](const SecondaryButton& button) { return button.findColour(secondaryButtonBackgroundColourId, true); } },
        { "put into a parent of other colours",
            [](Themed& window, juce::Component& other) -> juce::Component&
            {
                // Set on the parent only. The button has to find it on the way up, before it
                // reaches the theme.
                other.setColour(secondaryButtonBackgroundColourId, juce::Colours::red);
                window.addAndMakeVisible(other);
                return other;
            },
            true, [](const SecondaryButton&) { return juce::Colours::red; } },
        { "put back after the theme changed",
            [](Themed& window, juce::Component&) -> juce::Component&
            {
                window.theme = LookAndFeel::zeq();
                window.setLookAndFeel(window.theme.get());
                // The default changes along with the window, as it would otherwise go on naming
                // the theme that was replaced.
                juce::LookAndFeel::setDefaultLookAndFeel(window.theme.get());
                return window;
            },
            true, [](const SecondaryButton& button) { return button.findColour(secondaryButtonBackgroundColourId, true); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // As in the application, on the display, its theme every component's.
        Themed window(LookAndFeel::standard());
        // While the page is out of the window it has no parent to take a look and feel from and
        // falls back to the default. With the same theme there, leaving the window changes nothing
        // for the button.
        juce::LookAndFeel::setDefaultLookAndFeel(window.theme.get());
        window.setBounds(0, 0, 200, 100);
        window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        // Declared after the window, so that other, page and button are all destroyed before the
        // window and its theme.
        juce::Component other;
        juce::Component page;
        SecondaryButton button("Rename");
        page.addAndMakeVisible(button);
        window.addAndMakeVisible(page);
        // Kept as a mark for comparison only; it isn't read through after the page has moved.
        const auto* animation = button.getColourAnimation();
        ASSERT_NE(animation, nullptr);

        window.removeChildComponent(&page);
        EXPECT_EQ(button.getColourAnimation(), animation) << "out of the window";
        c.meanwhile(window, other).addAndMakeVisible(page);
        EXPECT_EQ(button.getColourAnimation() != animation, c.takesColoursAgain);
        // The false keeps the lookup from climbing to the parents, so the button must hold the
        // colour itself.
        EXPECT_EQ(button.findColour(korvalund::BorderedPanel::backgroundColourId, false), c.background(button));
        page.removeAllChildren();
        window.removeFromDesktop();
        // The window owns this theme and destroys it at the end of the pass, so the default must
        // stop naming it first.
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }
}

} // namespace

} // namespace buttonTests
