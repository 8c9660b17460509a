/*
 * Builds three colour schemes in a chain: the standard one takes its values from the field table,
 * the special edition overrides part of that copy, and the Zeq one overrides part of the special
 * edition.
 */
#include "ui/look/ColourScheme.h"

#include "ui/look/ColourPalette.h"

namespace tamberly
{

ColourScheme ColourScheme::getStandardColourScheme()
{
#define KC_STANDARD_COLOUR_SCHEME_FIELD(field, standardValue) standardValue,
    // The values fill the fields by position, so the table's order must match the declaration
    // order.
    return ColourScheme { KC_COLOUR_SCHEME_FIELDS(KC_STANDARD_COLOUR_SCHEME_FIELD) };
#undef KC_STANDARD_COLOUR_SCHEME_FIELD
}

ColourScheme ColourScheme::getSpecialEditionColourScheme()
{
    using namespace colourPalette;
    auto scheme = getStandardColourScheme();
    scheme.accent = zeqBlue;
    scheme.accentTint = zeqBlueTint1;
    scheme.accentTone = zeqBlueTone2;
    scheme.meterLow = colourFromHexString("#6793DE");
    scheme.meterMid = colourFromHexString("#E0B880");
    scheme.meterHigh = colourFromHexString("#E8775B");
    scheme.velvanePresenceIndicator = gold400;
    scheme.velvanePresence = gold500;
    scheme.velvanePresenceAndDriveIndicator = lightBlue400;
    scheme.velvanePresenceAndDrive = lightBlue500;
    scheme.lumbrelRing = gold300;
    scheme.lumbrelGlow = gold300;
    scheme.toggleOn = gold500;
    return scheme;
}

ColourScheme ColourScheme::getZeqColourScheme()
{
    using namespace colourPalette;
    // A change to the special edition's colours carries over here, except for the three fields set
    // below.
    auto scheme = getSpecialEditionColourScheme();
    scheme.background = colourFromHexString("#181E2D");
    scheme.outputMuteOn = red600;
    scheme.phantomPowerOn = red600;
    return scheme;
}

} // namespace tamberly
