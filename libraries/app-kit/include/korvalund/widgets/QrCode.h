#pragma once

// A text encoded as a QR code, its modules stretched over the component without a quiet zone (the
// owner leaves the margin). The text often carries a pairing secret: it is never logged.
// Message thread only.

#include "korvalund/widgets/Canvas.h"
#include "korvalund/widgets/LookAndFeel.h"

#include <string>
#include <vector>

namespace korvalund
{

class QrCode : public juce::Component
{
public:
    enum ColourIds
    {
        moduleColourId = qrCodeModuleColourId,
        backgroundColourId = qrCodeBackgroundColourId,
    };

    // A square grid of modules, dark ones true.
    struct Symbol
    {
        int size = 0;
        std::vector<bool> dark;
    };

    QrCode();

    // Encodes at error-correction level medium. A text too long for any symbol raises the
    // encoder's qrcodegen::data_too_long and leaves the shown symbol as it was.
    void setContent(const std::string& text);

    int getSymbolSize() const noexcept { return symbol.size; }

    // The dark modules of a symbol as rectangles over the area, meeting without gaps.
    static juce::RectangleList<int> getModuleRectangles(const Symbol& symbol, juce::Rectangle<int> area);

    void resized() override;

private:
    Canvas canvas;
    Symbol symbol;
};

} // namespace korvalund
