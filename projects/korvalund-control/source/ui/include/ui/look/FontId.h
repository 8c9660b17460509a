#pragma once

namespace tamberly
{

// The application's font identifiers, published by the look and feel beside the kit's own.
enum FontId : int
{
    bodyLargeFontId = 8264,
    bodyLargeBoldFontId = 8265,
    bodyMediumFontId = 8266,
    bodyMediumBoldFontId = 8267,
    bodySmallFontId = 8268,
    bodySmallBoldFontId = 8269,
    h6FontId = 8270,
    linkLargeFontId = 8277,
    linkMediumFontId = 8278,
    linkSmallFontId = 8279,
    captionFontId = 8280,
};

} // namespace tamberly
