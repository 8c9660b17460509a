/*
 * Encodes a text as a QR symbol and draws its dark modules as filled rectangles on a child canvas.
 * Encoding happens once in setContent(); the rectangles are worked out anew at each paint from the
 * canvas's current size.
 */
#include "korvalund/widgets/QrCode.h"

#include <qrcodegen.hpp>

#include <cmath>

namespace korvalund
{

QrCode::QrCode()
{
    canvas.setAccessible(false);
    canvas.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(canvas);
}

void QrCode::setContent(const std::string& text)
{
    // Throws when the text is too long for a QR code; nothing has been changed by then, so the
    // earlier symbol stays.
    const auto code = qrcodegen::QrCode::encodeText(text.c_str(), qrcodegen::QrCode::Ecc::MEDIUM);
    Symbol encoded;
    encoded.size = code.getSize();
    encoded.dark.reserve(static_cast<std::size_t>(encoded.size * encoded.size));
    for (int y = 0; y < encoded.size; ++y)
        for (int x = 0; x < encoded.size; ++x)
            encoded.dark.push_back(code.getModule(x, y));

    symbol = encoded;
    canvas.setPaintFunction(
        [this, encoded](juce::Graphics& g)
        {
            g.fillAll(findColour(backgroundColourId, true));
            g.setColour(findColour(moduleColourId, true));
            g.fillRectList(getModuleRectangles(encoded, canvas.getLocalBounds()));
        });
    canvas.repaint();
    resized();
}

juce::RectangleList<int> QrCode::getModuleRectangles(const Symbol& symbol, juce::Rectangle<int> area)
{
    juce::RectangleList<int> modules;
    if (symbol.size <= 0)
        return modules;
    // Modules share rounded edges instead of a rounded size, which avoids gaps and overlaps. With
    // 21 modules across 100 pixels the first edges are 0, 5, 10 and 14, so widths vary between 4
    // and 5.
    const auto edge = [&symbol](int index, int extent)
    { return static_cast<int>(std::lround(static_cast<double>(index) * extent / symbol.size)); };
    for (int y = 0; y < symbol.size; ++y)
        for (int x = 0; x < symbol.size; ++x)
            if (symbol.dark[static_cast<std::size_t>(y * symbol.size + x)])
            {
                const auto left = edge(x, area.getWidth());
                const auto top = edge(y, area.getHeight());
                modules.addWithoutMerging({ area.getX() + left, area.getY() + top, edge(x + 1, area.getWidth()) - left,
                    edge(y + 1, area.getHeight()) - top });
            }
    return modules;
}

void QrCode::resized()
{
    canvas.setBounds(getLocalBounds());
}

} // namespace korvalund
