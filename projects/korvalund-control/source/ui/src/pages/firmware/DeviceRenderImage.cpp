/*
 * Draws a simple picture of a device in code and does the aspect ratio arithmetic for placing it.
 * The product id, and for one id the serial number, selects a DevicePicture; that selects a row of
 * sizes, colour and control counts, which is painted into a new image on each request. An unknown
 * product id gives a null image, and the size helpers accept one by treating it as a square.
 */
#include "ui/pages/firmware/DeviceRenderImage.h"

#include "korvalund/platform/ThreadCheck.h"

#include <map>

namespace tamberly
{

namespace
{

// One drawing per picture: a front panel of the product's proportions with its knobs and sockets.
struct DevicePictureDrawing
{
    int width;
    int height;
    juce::Colour body;
    int knobs;
    int sockets;
};

enum class DevicePicture
{
    duon3,
    pimo3,
    quarn3,
    ocren3,
    narvo3,
    vesk3,
    pimo4,
    duon4,
    duon4Edition,
    quarn4,
    hexor4,
    brask4,
    vesk4,
    zenth,
};

// The table is built on the first call and never changes, so the returned reference stays valid
// while the program runs. Each enumerator needs a row here: map::at throws std::out_of_range for
// one without.
const DevicePictureDrawing& getDevicePictureDrawing(DevicePicture picture)
{
    static const std::map<DevicePicture, DevicePictureDrawing> drawings {
        { DevicePicture::duon3, { 360, 120, juce::Colour(0xffb3262b), 3, 2 } },
        { DevicePicture::pimo3, { 240, 120, juce::Colour(0xffb3262b), 2, 1 } },
        { DevicePicture::quarn3, { 420, 120, juce::Colour(0xffb3262b), 4, 2 } },
        { DevicePicture::ocren3, { 480, 100, juce::Colour(0xffb3262b), 6, 4 } },
        { DevicePicture::narvo3, { 520, 96, juce::Colour(0xffb3262b), 8, 4 } },
        { DevicePicture::vesk3, { 600, 80, juce::Colour(0xffb3262b), 8, 8 } },
        { DevicePicture::pimo4, { 240, 120, juce::Colour(0xffc8322f), 2, 1 } },
        { DevicePicture::duon4, { 360, 120, juce::Colour(0xffc8322f), 3, 2 } },
        { DevicePicture::duon4Edition, { 360, 120, juce::Colour(0xff2f3a48), 3, 2 } },
        { DevicePicture::quarn4, { 420, 120, juce::Colour(0xffc8322f), 4, 2 } },
        { DevicePicture::hexor4, { 480, 100, juce::Colour(0xffc8322f), 6, 4 } },
        { DevicePicture::brask4, { 520, 96, juce::Colour(0xffc8322f), 8, 4 } },
        { DevicePicture::vesk4, { 600, 80, juce::Colour(0xffc8322f), 8, 8 } },
        { DevicePicture::zenth, { 600, 80, juce::Colour(0xff3c3f44), 8, 8 } },
    };
    return drawings.at(picture);
}

juce::Image drawDevicePicture(const DevicePictureDrawing& drawing)
{
    // The last argument clears the image to transparent, so the area outside the rounded corners
    // shows whatever lies behind it.
    juce::Image image(juce::Image::ARGB, drawing.width, drawing.height, true);
    juce::Graphics g(image);
    // The outline is 2 pixels wide and straddles its path; the inset keeps its outer half inside
    // the image.
    const auto bounds = image.getBounds().toFloat().reduced(2.0f);
    g.setColour(drawing.body);
    g.fillRoundedRectangle(bounds, 10.0f);
    g.setColour(drawing.body.darker(0.4f));
    g.drawRoundedRectangle(bounds, 10.0f, 2.0f);

    const auto knobSize = bounds.getHeight() * 0.34f;
    const auto row = bounds.reduced(bounds.getHeight() * 0.2f);
    const auto slots = drawing.knobs + drawing.sockets;
    // Sockets and knobs share equal slots across the row. A 360 by 120 drawing with 3 knobs and 2
    // sockets has bounds of 356 by 116, a margin of 23.2 and a row 309.6 wide, so each of the 5
    // slots is 61.92 wide and holds a circle of about 39.4. The division needs at least one knob
    // or socket in each table row.
    const auto slotWidth = row.getWidth() / static_cast<float>(slots);
    for (int slot = 0; slot < slots; ++slot)
    {
        const auto centre
            = juce::Point<float>(row.getX() + slotWidth * (static_cast<float>(slot) + 0.5f), row.getCentreY());
        const auto circle = juce::Rectangle<float>(knobSize, knobSize).withCentre(centre);
        // Sockets take the leftmost slots and knobs the rest: with 2 sockets and 3 knobs, slots 0
        // and 1 are sockets and slots 2 to 4 are knobs.
        if (slot < drawing.sockets)
        {
            g.setColour(juce::Colour(0xff1d1d1f));
            g.fillEllipse(circle);
            g.setColour(juce::Colour(0xff8a8a8e));
            g.drawEllipse(circle.reduced(knobSize * 0.3f), 2.0f);
        }
        else
        {
            g.setColour(juce::Colour(0xff2a2a2c));
            g.fillEllipse(circle);
            g.setColour(juce::Colours::white.withAlpha(0.8f));
            // The knob's pointer runs straight up from the centre and stops 3 pixels short of the
            // rim.
            g.drawLine(centre.x, centre.y, centre.x, circle.getY() + 3.0f, 2.0f);
        }
    }
    return image;
}

std::optional<DevicePicture> findDevicePicture(unsigned productId, const juce::String& serialNumber)
{
    switch (productId)
    {
        case 0x4E10:
            return DevicePicture::duon3;
        case 0x4E11:
            return DevicePicture::pimo3;
        case 0x4E12:
            return DevicePicture::quarn3;
        case 0x4E13:
            return DevicePicture::ocren3;
        case 0x4E14:
            return DevicePicture::narvo3;
        case 0x4E15:
            return DevicePicture::vesk3;
        case 0x4E18:
            return DevicePicture::pimo4;
        case 0x4E19:
            // The one id with two pictures. The prefix test is case-sensitive, and an empty serial
            // number gets the ordinary picture.
            return serialNumber.startsWith("SY") ? DevicePicture::duon4Edition : DevicePicture::duon4;
        case 0x4E1A:
            return DevicePicture::quarn4;
        case 0x4E1B:
            return DevicePicture::hexor4;
        case 0x4E1C:
            return DevicePicture::brask4;
        case 0x4E1D:
            return DevicePicture::vesk4;
        case 0x4E1E:
            return DevicePicture::zenth;
        default:
            return std::nullopt;
    }
}

} // namespace

// Nothing is cached, so each call paints again; a caller that needs the picture repeatedly should
// hold on to the image.
juce::Image getDeviceRenderImage(unsigned productId, const juce::String& serialNumber)
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto picture = findDevicePicture(productId, serialNumber);
    if (! picture)
        return {};
    return drawDevicePicture(getDevicePictureDrawing(*picture));
}

// An empty result means there is no usable ratio. A returned ratio is above zero, which is what
// lets calculateImageHeightForWidth divide by it.
std::optional<float> getValidAspectRatio(const juce::Image& image)
{
    if (! image.isValid() || image.getHeight() <= 0)
        return std::nullopt;
    const auto ratio = static_cast<float>(image.getWidth()) / static_cast<float>(image.getHeight());
    // Written as a negated comparison so that a NaN would be rejected along with zero.
    if (! (ratio > 0.0f))
        return std::nullopt;
    return ratio;
}

// A 360 by 120 image has a ratio of 3, so a height of 100 gives a width of 300. Without a valid
// ratio the height comes back unchanged, which makes a square.
float calculateImageWidthForHeight(float height, const juce::Image& image)
{
    const auto ratio = getValidAspectRatio(image);
    return ratio ? height * *ratio : height;
}

// The inverse of calculateImageWidthForHeight: at a ratio of 3, a width of 300 gives a height of
// 100.
float calculateImageHeightForWidth(float width, const juce::Image& image)
{
    const auto ratio = getValidAspectRatio(image);
    return ratio ? width / *ratio : width;
}

} // namespace tamberly
