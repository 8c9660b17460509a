/*
 * Turns a colour scheme, a font scheme and a knob scheme into one JUCE look and feel. The
 * factories choose the schemes of a theme, the constructor stores them and then copies the colours
 * and fonts into tables looked up by id, which is where components find them. The get helper and
 * the functions built on it go the other way, from a component to the look and feel it draws with.
 * The popup menu overrides draw the menu's shape and its separators here and leave other items to
 * the base class. Choosing a theme for a device is a separate function that builds nothing.
 */
#include "ui/look/LookAndFeel.h"

#include "ui/text/CaretComponent.h"
#include "ui/look/ColourPalette.h"

#include <utility>

namespace tamberly
{

namespace
{

// The product ids that getThemeForDevice tells apart. The first settles the theme on its own; the
// second also needs a matching serial number.
constexpr std::uint16_t zeqZenthProductId = 0x4E1E;
constexpr std::uint16_t duonFourthGenerationProductId = 0x4E19;

// Shared by the three factories, so themes differ in colours and knobs but take their fonts from
// the same place. The language is read once, at this call: a theme that already exists keeps the
// fonts of the language it was made under.
std::unique_ptr<LookAndFeel> makeTheme(tamberly::ColourScheme colourScheme, KnobScheme knobScheme)
{
    return std::make_unique<LookAndFeel>(std::move(colourScheme),
        FontScheme::getDefaultFontScheme(korvalund::getCurrentLanguage()), std::move(knobScheme));
}

} // namespace

// The parameters have the same names as the members. In the initialisers the name inside std::move
// is the parameter, and in the body it would still be the parameter, by then moved from. The body
// therefore works through methods, where the names mean the members; reading a scheme directly
// here would see an emptied or unspecified value.
LookAndFeel::LookAndFeel(tamberly::ColourScheme colourScheme, FontScheme fontScheme, KnobScheme knobScheme)
    : colourScheme(std::move(colourScheme))
    , fontScheme(std::move(fontScheme))
    , knobScheme(std::move(knobScheme))
{
    // Both calls need the schemes already stored, and they run after the base class is built, so
    // their values replace any the base has set for the same ids. They copy: changing a scheme
    // member later alters nothing in the tables until the matching method runs again.
    assignColoursFromCurrentColourScheme();
    assignFontsFromCurrentFontScheme();
    // Comes from none of the schemes, so it is the same in every theme.
    setDisabledAlpha(0.25f);
}

LookAndFeel::~LookAndFeel() = default;

// The caller owns the result and has to keep it alive while components use it, because JUCE's
// setLookAndFeel stores a reference without taking ownership.
std::unique_ptr<LookAndFeel> LookAndFeel::standard()
{
    return makeTheme(tamberly::ColourScheme::getStandardColourScheme(), KnobScheme::getStandardKnobScheme());
}

// Differs from standard() in both the colour scheme and the knob scheme; ownership and fonts work
// the same way.
std::unique_ptr<LookAndFeel> LookAndFeel::specialEdition()
{
    return makeTheme(
        tamberly::ColourScheme::getSpecialEditionColourScheme(), KnobScheme::getSpecialEditionKnobScheme());
}

std::unique_ptr<LookAndFeel> LookAndFeel::zeq()
{
    return makeTheme(tamberly::ColourScheme::getZeqColourScheme(), KnobScheme::getZeqKnobScheme());
}

// Component::getLookAndFeel gives the component's own look and feel, else that of the nearest
// parent that has one, else the application default. The answer can thus change when a component
// is added to a parent or moved to another, so look it up when it is needed instead of keeping the
// pointer. The pointer does not own the object.
LookAndFeel* LookAndFeel::get(const juce::Component& component)
{
    // The cast is made on a pointer because a failed pointer cast gives null, while a failed
    // reference cast would throw. Null means that the component draws with a look and feel of
    // another type.
    return dynamic_cast<LookAndFeel*>(&component.getLookAndFeel());
}

// Can be false for a component that has not yet been added to a themed parent, for instance while
// its constructor runs, and become true once it has.
bool LookAndFeel::isValid(const juce::Component& component)
{
    return get(component) != nullptr;
}

// Returns by value, so the result stays usable after the look and feel it came from is gone. It is
// a snapshot and does not follow a later change of theme.
tamberly::ColourScheme LookAndFeel::getColourScheme(const juce::Component& component)
{
    if (const auto* lookAndFeel = get(component))
        return lookAndFeel->getColourScheme();
    // Without a themed look and feel the standard palette is used, whatever theme the rest of the
    // window shows, so callers need no null check of their own.
    return tamberly::ColourScheme::getStandardColourScheme();
}

// The raw pointer passes ownership to the caller; JUCE's text editor keeps it in a smart pointer
// and deletes it.
juce::CaretComponent* LookAndFeel::createCaretComponent(juce::Component* keyFocusOwner)
{
    return new CaretComponent(keyFocusOwner);
}

// Pairs each id with a colour in one table and then stores every pair, so a colour id added
// elsewhere needs a row here: JUCE asserts and falls back to black when a look and feel is asked
// for an id it has not been given. Ids from JUCE, from korvalund and the plain numbers share one
// map with the named ones. They must not coincide, since the later row would silently win. A
// colour set directly on a component still takes precedence over the one stored here.
void LookAndFeel::assignColoursFromCurrentColourScheme()
{
    // Built once and shared by all instances, which works because it takes nothing from the
    // scheme; a colour derived from the scheme must not be made static, or the first theme built
    // would fix it for the others. withAlpha replaces the alpha and does not multiply it: the FF
    // in the literal gives way to 0.45, about 115 of 255, and roughly 55% of what lies behind
    // shows through.
    static const auto modalBackdrop = juce::Colour(0xFF101010).withAlpha(0.45f);
    // Has zero alpha, so filling with it leaves the pixels as they were. Parts that should not
    // show get this colour instead of no row, which keeps the lookup of their id valid.
    const auto transparent = juce::Colours::transparentBlack;
    // A reference to the member, so the table reads this object's scheme without copying it. The
    // withAlpha calls in the table return new colours and leave the scheme as it is. For example,
    // grey1.withAlpha(0.2f) has the red, green and blue of grey1 with an alpha of about 51 of 255.
    const auto& s = colourScheme;

    // Identifiers 48, 65 and 66 are not used.
    const std::pair<int, juce::Colour> assignments[] = {
        { contentBackgroundColourId, s.grey16 },
        { secondaryTextColourId, s.grey5 },
        { pageTextColourId, s.grey2 },
        { headerTextColourId, s.grey2 },
        { thumbHoverOverlayColourId, s.grey1.withAlpha(0.2f) },
        { capHoverOverlayColourId, s.grey1.withAlpha(0.07f) },
        { pressedOverlayColourId, juce::Colours::black.withAlpha(0.2f) },
        { aboutBackgroundColourId, s.grey14 },
        { aboutVersionTextColourId, s.grey2 },
        { sampleRateWarningBarColourId, s.grey10 },
        { scrollBarThumbColourId, s.grey1.withAlpha(0.07f) },
        { scrollBarThumbBorderColourId, s.grey1.withAlpha(0.34f) },
        { scrollBarThumbHoveredColourId, s.grey1.withAlpha(0.67f) },
        { scrollBarThumbBorderHoveredColourId, s.grey1.withAlpha(0.67f) },
        { hyperlinkTextColourId, s.grey3 },
        { hyperlinkTextHoveredColourId, s.grey1 },
        { primaryButtonBackgroundColourId, s.grey3 },
        { primaryButtonBackgroundHoveredColourId, s.grey1 },
        { primaryButtonBorderColourId, s.grey3 },
        { primaryButtonBorderHoveredColourId, s.grey1 },
        { primaryButtonTextColourId, s.grey15 },
        { primaryButtonTextHoveredColourId, s.grey15 },
        { secondaryButtonBackgroundColourId, s.grey1.withAlpha(0.07f) },
        { secondaryButtonBackgroundHoveredColourId, s.grey1.withAlpha(0.13f) },
        { secondaryButtonBorderColourId, s.grey1.withAlpha(0.2f) },
        { secondaryButtonBorderHoveredColourId, s.grey1.withAlpha(0.2f) },
        { secondaryButtonTextColourId, s.grey1 },
        { secondaryButtonTextHoveredColourId, s.grey1 },
        { secondaryButtonBackgroundSelectedColourId, s.toggleOn },
        { dangerButtonBackgroundColourId, colourPalette::red700.withAlpha(0.65f) },
        { dangerButtonBackgroundHoveredColourId, colourPalette::red400.withAlpha(0.3f) },
        { dangerButtonBorderColourId, s.grey1.withAlpha(0.2f) },
        { dangerButtonBorderHoveredColourId, s.grey1.withAlpha(0.2f) },
        { dangerButtonTextColourId, s.grey1 },
        { dangerButtonTextHoveredColourId, s.grey1 },
        { secondaryRoutingButtonBackgroundColourId, s.grey1.withAlpha(0.07f) },
        { secondaryRoutingButtonBackgroundHoveredColourId, s.grey1.withAlpha(0.13f) },
        { secondaryRoutingButtonBorderColourId, s.grey1.withAlpha(0.2f) },
        { secondaryRoutingButtonBorderHoveredColourId, s.grey1.withAlpha(0.2f) },
        { secondaryRoutingButtonTextColourId, s.grey1 },
        { secondaryRoutingButtonTextHoveredColourId, s.grey1 },
        { tertiaryButtonBackgroundColourId, transparent },
        { tertiaryButtonBackgroundHoveredColourId, s.grey1.withAlpha(0.13f) },
        { tertiaryButtonBorderColourId, transparent },
        { tertiaryButtonBorderHoveredColourId, transparent },
        { tertiaryButtonTextColourId, s.grey3 },
        { tertiaryButtonTextHoveredColourId, s.grey1 },
        { tertiaryButtonIconColourId, s.grey3 },
        { tertiaryButtonIconHoveredColourId, s.grey1 },
        { tertiaryButtonBackgroundSelectedColourId, s.toggleOn },
        { toggleButtonBackgroundColourId, transparent },
        { toggleButtonBorderColourId, s.grey8 },
        { toggleButtonTextColourId, s.grey3 },
        { toggleButtonBackgroundHoveredColourId, s.grey1.withAlpha(0.13f) },
        { toggleButtonBorderHoveredColourId, s.grey8 },
        { toggleButtonTextHoveredColourId, s.grey1 },
        { toggleButtonBackgroundOnColourId, s.toggleOn },
        { toggleButtonBorderOnColourId, s.grey1.withAlpha(0.8f) },
        { toggleButtonTextOnColourId, s.grey1 },
        { iconButtonIconColourId, s.grey4 },
        { iconButtonIconHoveredColourId, s.grey1 },
        { iconButtonIconSelectedColourId, s.grey1 },
        { iconButtonBackgroundColourId, transparent },
        { iconButtonHoveredBackgroundColourId, s.grey1.withAlpha(0.13f) },
        { iconButtonSelectedBackgroundColourId, s.grey1.withAlpha(0.8f) },
        { iconButtonBorderColourId, s.grey1.withAlpha(0.2f) },
        { radioButtonRingColourId, s.grey4 },
        { radioButtonFillColourId, transparent },
        { radioButtonDotColourId, s.grey1 },
        { radioButtonRingNormalColourId, s.grey4 },
        { radioButtonRingHoveredColourId, s.grey1 },
        { radioButtonRingSelectedColourId, s.grey1 },
        { radioButtonFillNormalColourId, transparent },
        { radioButtonFillHoveredColourId, s.grey1.withAlpha(0.13f) },
        { radioButtonFillSelectedColourId, transparent },
        { levelMeterBackgroundColourId, s.grey16 },
        { levelMeterBorderColourId, s.grey1.withAlpha(0.2f) },
        { meterBarLowColourId, s.meterLow },
        { meterBarMidColourId, s.meterMid },
        { meterBarHighColourId, s.meterHigh },
        { levelMeterTextColourId, s.grey7 },
        { stereoLevelMeterDividerColourId, s.grey13 },
        { lumbrelTrackColourId, juce::Colours::white.withAlpha(0.13f) },
        { lumbrelFillColourId, s.lumbrelRing },
        { lumbrelFillEndColourId, s.lumbrelRing },
        { lumbrelGlowColourId, s.lumbrelGlow },
        { lumbrelWideGlowColourId, s.lumbrelGlow },
        { peakIndicatorBackgroundColourId, s.grey15 },
        { peakIndicatorTextColourId, s.grey4 },
        { peakIndicatorBackgroundHoveredColourId, s.grey14 },
        { peakIndicatorTextHoveredColourId, s.grey1 },
        { peakIndicatorClippedBackgroundColourId, s.clipIndicator },
        { peakIndicatorClippedTextColourId, s.grey3 },
        { peakIndicatorClippedBackgroundHoveredColourId, s.clipIndicatorHovered },
        { peakIndicatorClippedTextHoveredColourId, s.grey1 },
        { sliderTrackColourId, s.grey16 },
        { sliderFillColourId, s.grey4 },
        { sliderFillGlowColourId, juce::Colours::white.withAlpha(0.5f) },
        { sliderMarkerColourId, s.grey8 },
        { thumbBodyColourId, s.grey14 },
        { thumbEdgeHighlightColourId, s.grey7.withAlpha(0.3f) },
        { thumbMarkerColourId, s.grey3 },
        { thumbGradientStartColourId, s.grey7 },
        { thumbGradientMiddleColourId, s.grey8 },
        { thumbGradientEndColourId, s.grey12 },
        { dialogBackgroundColourId, s.grey14 },
        { dialogBorderColourId, s.grey1.withAlpha(0.13f) },
        { dialogTextColourId, s.grey2 },
        { modalBackdropColourId, modalBackdrop },
        { dialogHeaderBackgroundColourId, s.grey14 },
        { dialogHeaderTextColourId, s.grey2 },
        { dialogHeaderSecondaryTextColourId, s.grey4 },
        { dialogFooterBackgroundColourId, s.grey14 },
        { dialogDividerColourId, s.grey13 },
        { inputsPanelBackgroundColourId, s.background },
        { inputsPanelBorderColourId, s.accent },
        { inputsPanelHighlightColourId, s.accentTint },
        { inputsPanelSecondHighlightColourId, s.accentTone },
        { inputStripBackgroundColourId, s.background },
        { inputStripBackgroundHoveredColourId, s.grey14 },
        { inputStripBackgroundSelectedColourId, s.grey14 },
        { inputStripBorderColourId, s.grey1.withAlpha(0.13f) },
        { inputStripBorderHoveredColourId, s.grey1.withAlpha(0.13f) },
        { inputStripBorderSelectedColourId, s.grey1.withAlpha(0.13f) },
        { inputStripTextColourId, s.grey3 },
        { inputStripTextHoveredColourId, s.grey3 },
        { inputStripTextSelectedColourId, s.grey3 },
        { mixerStripBackgroundColourId, s.grey14 },
        { mixerStripBorderColourId, s.grey12 },
        { mixerStripTextColourId, s.grey4 },
        { mixerStripNameBackgroundColourId, s.grey15 },
        { mixerStripHeaderColourId, s.grey15 },
        { routedToTextColourId, s.grey3 },
        { routedToIconColourId, juce::Colours::white },
        { routesToolBarTextColourId, s.grey5 },
        { popupMenuBackgroundColourId, s.grey14 },
        { popupMenuBorderColourId, s.grey10 },
        { radioMenuBackgroundColourId, transparent },
        { radioMenuBorderColourId, transparent },
        { menuItemBackgroundColourId, transparent },
        { menuItemHoveredBackgroundColourId, s.grey1.withAlpha(0.13f) },
        { menuItemIconColourId, s.grey4 },
        { menuItemSecondaryIconColourId, s.grey7 },
        { menuItemColourIndicatorColourId, s.grey4 },
        { menuItemSecondaryTextColourId, s.grey5 },
        { menuItemTextColourId, s.grey3 },
        { capBodyColourId, s.grey14 },
        { capBorderColourId, s.grey2 },
        { capBorderSecondColourId, s.grey10 },
        { autoGainCountInFillColourId, s.countInGradientBright },
        { autoGainCountInFillEndColourId, s.countInGradientDark },
        { autoGainCountInGlowColourId, s.countInGradientDark },
        { autoGainCountInWideGlowColourId, s.countInGradientDark.withAlpha(0.06f) },
        { autoGainInProgressFillColourId, s.inProgressGradientBright },
        { autoGainInProgressFillEndColourId, s.inProgressGradientDark },
        { autoGainInProgressGlowColourId, s.inProgressGradientDark },
        { autoGainInProgressWideGlowColourId, s.inProgressGradientDark.withAlpha(0.06f) },
        { autoGainFailedFillColourId, s.failedGradientBright },
        { autoGainFailedFillEndColourId, s.failedGradientDark },
        { autoGainFailedGlowColourId, s.failedGradientDark },
        { autoGainFailedWideGlowColourId, s.failedGradientDark.withAlpha(0.06f) },
        { autoGainSucceededFillColourId, s.succeededGradientBright },
        { autoGainSucceededFillEndColourId, s.succeededGradientDark },
        { autoGainSucceededGlowColourId, s.succeededGradientDark },
        { autoGainSucceededWideGlowColourId, s.succeededGradientDark.withAlpha(0.06f) },
        { dropDownIconColourId, s.grey4 },
        { dropDownIconHoveredColourId, s.grey1 },
        { dropDownIconToggledColourId, s.grey3 },
        { dropDownIconToggledHoveredColourId, s.grey3 },
        { dropDownHoveredBackgroundColourId, s.grey1.withAlpha(0.13f) },
        { dropDownToggledHoveredBackgroundColourId, s.grey16.withAlpha(0.13f) },
        { velvanePresenceButtonColourId, s.velvanePresence },
        { velvanePresenceIndicatorColourId, s.velvanePresenceIndicator },
        { velvanePresenceAndDriveButtonColourId, s.velvanePresenceAndDrive },
        { velvanePresenceAndDriveIndicatorColourId, s.velvanePresenceAndDriveIndicator },
        { checkboxBackgroundColourId, transparent },
        { checkboxBorderColourId, s.grey4 },
        { checkboxTickColourId, transparent },
        { checkboxBackgroundHoveredColourId, s.grey1.withAlpha(0.13f) },
        { checkboxBorderHoveredColourId, s.grey1 },
        { checkboxTickHoveredColourId, transparent },
        { checkboxBackgroundSelectedColourId, s.grey1 },
        { checkboxBorderSelectedColourId, s.grey1 },
        { checkboxTickSelectedColourId, s.grey16 },
        { toolBarBackgroundColourId, s.grey14 },
        { sideBarBackgroundColourId, s.grey15 },
        { sideBarDividerColourId, s.grey14 },
        { navigationItemBackgroundColourId, transparent },
        { navigationItemBorderColourId, transparent },
        { navigationItemIconColourId, s.grey7 },
        { navigationItemTextColourId, s.grey5 },
        { navigationItemBackgroundHoveredColourId, s.grey1.withAlpha(0.07f) },
        { navigationItemBorderHoveredColourId, s.grey1.withAlpha(0.07f) },
        { navigationItemIconHoveredColourId, s.grey7 },
        { navigationItemTextHoveredColourId, s.grey5 },
        { navigationItemBackgroundSelectedColourId, s.grey1.withAlpha(0.07f) },
        { navigationItemBorderSelectedColourId, s.grey1.withAlpha(0.13f) },
        { navigationItemIconSelectedColourId, s.grey2 },
        { navigationItemTextSelectedColourId, s.grey1 },
        { muteSoloBackgroundColourId, s.grey1.withAlpha(0.07f) },
        { muteSoloBorderColourId, s.grey1.withAlpha(0.2f) },
        { muteSoloTextColourId, s.grey1 },
        { muteOnBackgroundColourId, s.muteOn },
        { muteOnBorderColourId, s.grey1.withAlpha(0.2f) },
        { muteOverriddenBackgroundColourId, s.muteOnOverridden },
        { muteOverriddenBorderColourId, s.grey1.withAlpha(0.2f) },
        { muteOverriddenTextColourId, s.muteOverriddenText },
        { soloOnBackgroundColourId, s.soloOn },
        { soloOnBorderColourId, s.grey1.withAlpha(0.2f) },
        { soloOverriddenBackgroundColourId, s.soloOnOverridden },
        { soloOverriddenBorderColourId, s.grey1.withAlpha(0.2f) },
        { soloOverriddenTextColourId, s.soloOverriddenText },
        { segmentBackgroundColourId, transparent },
        { segmentBorderColourId, transparent },
        { segmentTextColourId, s.grey5 },
        { segmentBackgroundHoveredColourId, s.grey1.withAlpha(0.13f) },
        { segmentBorderHoveredColourId, transparent },
        { segmentTextHoveredColourId, s.grey5 },
        { segmentBackgroundSelectedColourId, s.grey1.withAlpha(0.13f) },
        { segmentBorderSelectedColourId, s.grey1.withAlpha(0.13f) },
        { segmentTextSelectedColourId, s.grey1 },
        { segmentedPickerBackgroundColourId, s.grey14 },
        { segmentedPickerBorderColourId, transparent },
        { mixBusWarningIconColourId, s.grey7 },
        { mixBusWarningTextColourId, s.grey5 },
        { analogueGroupAccentColourId, s.analogueGroupAccent },
        { playbackGroupAccentColourId, s.playbackGroupAccent },
        { digitalGroupAccentColourId, s.digitalGroupAccent },
        { toggleSwitchThumbColourId, s.grey3 },
        { toggleSwitchBorderColourId, s.grey1.withAlpha(0.2f) },
        { toggleSwitchOffBackgroundColourId, s.grey1.withAlpha(0.07f) },
        { toggleSwitchOffThumbColourId, s.grey3 },
        { toggleSwitchOffHoveredBackgroundColourId, s.grey1.withAlpha(0.13f) },
        { toggleSwitchOffHoveredThumbColourId, s.grey1 },
        { toggleSwitchOnBackgroundColourId, s.toggleOn },
        { toggleSwitchOnThumbColourId, s.grey1 },
        { mixerPageButtonBackgroundColourId, s.grey13 },
        { mixerPageButtonIconColourId, s.grey5 },
        { mixerPageButtonBackgroundHoveredColourId, s.grey12 },
        { mixerPageButtonIconHoveredColourId, s.grey5 },
        { mixerPageButtonBackgroundOnColourId, s.toggleOn },
        { mixerPageButtonIconOnColourId, s.grey2 },
        { statusIndicatorBackgroundColourId, s.grey1.withAlpha(0.2f) },
        { statusIndicatorBorderColourId, transparent },
        { statusIndicatorTextColourId, s.grey3 },
        { statusIndicatorDotColourId, s.grey4 },
        { statusIndicatorDotBorderColourId, transparent },
        { calloutBackgroundColourId, s.grey16 },
        { calloutBorderColourId, s.grey14 },
        { 6, s.grey12 },
        { 101, s.grey7 },
        { 129, s.grey8 },
        { 135, s.grey14 },
        { 139, s.grey15 },
        { 140, s.grey14 },
        { 141, s.grey10 },
        { 142, s.grey5 },
        { 143, s.grey3 },
        { 144, s.grey1 },
        { 145, transparent },
        { 146, s.grey13 },
        { 147, s.grey16 },
        { 148, s.grey16 },
        { 149, s.grey12 },
        { 150, s.grey8 },
        { 151, s.grey5 },
        { 152, s.grey5 },
        { 153, s.grey1 },
        { 154, transparent },
        { 155, s.grey3 },
        { 156, s.grey1 },
        { 157, s.grey3 },
        { 158, s.grey3 },
        { 159, s.grey6 },
        { 160, transparent },
        { 161, s.grey4.withAlpha(0.5f) },
        { 162, s.grey2 },
        { juce::PopupMenu::backgroundColourId, transparent },
        { korvalund::labelTextColourId, s.grey3 },
        { korvalund::labelBoldTextColourId, s.grey3 },
        { korvalund::labelItalicTextColourId, s.grey3 },
        { korvalund::progressBarBackgroundColourId, s.grey1.withAlpha(0.07f) },
        { korvalund::progressBarOutlineColourId, s.grey1.withAlpha(0.2f) },
        { korvalund::progressBarFillColourId, s.progressBarFill },
        { korvalund::iconColourId, s.grey3 },
        { korvalund::disabledIconColourId, s.grey3 },
        // Dark modules on a light plate in every theme: scanners and phone cameras look for that
        // polarity, and many read nothing else.
        { korvalund::qrCodeModuleColourId, juce::Colours::black },
        { korvalund::qrCodeBackgroundColourId, juce::Colours::white },
        { korvalund::focusOutlineColourId, s.focusOutline },
        { korvalund::focusOutlineHaloColourId, s.focusOutlineHalo },
    };
    // setColour replaces the value when the id is already present, so this method can run again
    // after the scheme has changed. It only stores the colours: components already on screen show
    // the new ones when they next look them up, which takes a repaint or a look-and-feel change
    // message.
    for (const auto& [id, colour] : assignments)
        setColour(id, colour);
}

// Publishes the fonts by expanding a list macro, so a field added to KC_FONT_SCHEME_FIELDS is
// published without a change here. The list hands four arguments for each field to the macro it is
// given; this use needs the field name and the font id and ignores the other two.
void LookAndFeel::assignFontsFromCurrentFontScheme()
{
// The semicolon belongs to the macro body, so that each field expands to a complete statement. A
// row with field f and id i becomes setFont(i, fontScheme.f);
#define KC_PUBLISH_FONT_SCHEME_FIELD(field, base, pointHeight, fontId) setFont(fontId, fontScheme.field);
    // Needs no semicolon of its own, as the expansion already ends in one.
    KC_FONT_SCHEME_FIELDS(KC_PUBLISH_FONT_SCHEME_FIELD)
#undef KC_PUBLISH_FONT_SCHEME_FIELD
}

// The path is inset by half a pixel because a stroke is centred on its path. For a width of 200
// the path runs from 0.5 to 199.5, and the one-pixel border covers 0 to 200 exactly; a path on
// whole pixels would lose half its border outside the window and blur the rest. Sizes below one
// pixel are clamped to zero so that the rectangle never turns negative. The transparent
// PopupMenu::backgroundColourId matters here too, since JUCE makes the menu window opaque when
// that colour is opaque.
void LookAndFeel::drawPopupMenuBackgroundWithOptions(
    juce::Graphics& g, int width, int height, const juce::PopupMenu::Options&)
{
    // With no border and no native shadow the menu window is exactly this shape; the menu's own
    // background is transparent, so what lies behind shows at the rounded corners.
    const auto bounds = juce::Rectangle<float>(
        0.5f, 0.5f, static_cast<float>(std::max(width - 1, 0)), static_cast<float>(std::max(height - 1, 0)));
    // One path serves both the fill and the border, so the two cannot drift apart at the corners.
    juce::Path background;
    background.addRoundedRectangle(bounds, 4.0f);
    g.setColour(findColour(popupMenuBackgroundColourId));
    g.fillPath(background);
    // The border goes on after the fill, because it has to cover the fill's edge, which ends in
    // the middle of the outermost pixels.
    g.setColour(findColour(popupMenuBorderColourId));
    g.strokePath(background, juce::PathStrokeType(1.0f));
}

// Draws separators only; text, ticks, icons and highlighting of other items come from the base
// class. The separator width and height chosen by getIdealPopupMenuItemSizeWithOptions belong with
// this drawing, so change the two together.
void LookAndFeel::drawPopupMenuItemWithOptions(juce::Graphics& g, const juce::Rectangle<int>& area, bool isHighlighted,
    const juce::PopupMenu::Item& item, const juce::PopupMenu::Options& options)
{
    if (! item.isSeparator)
    {
        korvalund::LookAndFeel::drawPopupMenuItemWithOptions(g, area, isHighlighted, item, options);
        return;
    }
    // Taken straight from the scheme and not from the id table, so a setColour call cannot restyle
    // separators, while a change to the scheme shows at the next paint.
    g.setColour(colourScheme.grey1.withAlpha(0.2f));
    // A line one pixel high, two pixels short of either side and centred vertically. In an area at
    // x 0, y 10, 120 wide and 9 high it starts at x 2, y 14 and is 116 wide. With an even height
    // the integer division picks the upper of the two middle rows. An area narrower than four
    // pixels gets a width of zero and draws nothing.
    g.fillRect(area.getX() + 2, area.getY() + (area.getHeight() - 1) / 2, std::max(area.getWidth() - 4, 0), 1);
}

// Both results are returned through the reference parameters, so every path has to set both of
// them.
void LookAndFeel::getIdealPopupMenuItemSizeWithOptions(const juce::String& text, bool isSeparator,
    int standardMenuItemHeight, int& idealWidth, int& idealHeight, const juce::PopupMenu::Options& options)
{
    if (! isSeparator)
    {
        korvalund::LookAndFeel::getIdealPopupMenuItemSizeWithOptions(
            text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight, options);
        return;
    }
    // A separator asks for no width, so the other items alone decide how wide the menu becomes;
    // the line then stretches over whatever width it is given. The standard item height is ignored
    // for it.
    idealWidth = 0;
    idealHeight = 1;
}

// Zero leaves out the drop shadow flag that JUCE's stock look and feel returns. JUCE adds the
// flags that make the window a temporary one by itself, so they are not needed here.
int LookAndFeel::getMenuWindowFlags()
{
    return 0;
}

// Items reach the very edge of the menu window, and the space around them comes from the margins
// that updateCustomItemMarginsInMenu puts on the rows. A border here would be added on top of
// those margins.
int LookAndFeel::getPopupMenuBorderSize()
{
    return 0;
}

// Depends on its arguments alone. Product 0x4E1E gives zeq with any serial number. Product 0x4E19
// gives specialEdition with a serial such as SY123, but standard with sy123, because startsWith is
// case-sensitive, and also with an empty serial.
Theme getThemeForDevice(std::optional<std::uint16_t> productId, const juce::String& serialNumber)
{
    // Comparing an optional with a value is false when the optional is empty, so a missing product
    // id needs no check and falls through to the standard theme.
    if (productId == zeqZenthProductId)
        return Theme::zeq;
    if (productId == duonFourthGenerationProductId && serialNumber.startsWith("SY"))
        return Theme::specialEdition;
    // Also the answer for product ids not known here, so a new device gets a usable theme before
    // it has one of its own.
    return Theme::standard;
}

} // namespace tamberly
