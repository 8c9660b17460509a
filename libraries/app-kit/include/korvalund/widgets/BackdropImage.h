#pragma once

// A component's cached image, as setBufferedToImage(true) keeps one, drawn only where the clip
// needs it and, as a backdrop, not where an opaque component in front of it covers it. At a
// display scale of fractional pixels no image is kept and the component paints itself. Message
// thread only.
//
// The framework draws the whole of a kept image whatever little of it the clip leaves, and that
// costs the image's height: a label or a meter's frame drawn again for two rows of a bar in front
// of it cost more than the bar. Here only the part under the clip is drawn.
//
// The framework leaves out of a component's painting only its own opaque children and its opaque
// later siblings, never the opaque children of those siblings. A page's background panel lies
// behind a scroll view full of meter bars: each bar repaints many times a second and is opaque,
// yet every repaint drew the panel's image again under it, and every image-cached layer between
// them. A backdrop whose image is held here is drawn only where something in front of it shows
// through.
//
//     panel.setCachedComponentImage(new korvalund::BackdropImage(panel));
//     panel.setPaintingIsUnclipped(true);  // a backdrop as large as its parent: see below
//     korvalund::keepAsImage(label);  // in place of label.setBufferedToImage(true)

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace korvalund
{

// A backdrop that fills its parent may paint unclipped: the framework then neither copies the
// clip for it nor cuts every opaque sibling out of it (a meter group's background below sixteen
// meters, at every frame), and only the siblings that meet the clip are cut out here.
class BackdropImage : public juce::CachedComponentImage
{
public:
    // What the opaque parts of the owner's later siblings do: left out of the drawing (a backdrop),
    // or painted over it afterwards (any other kept image, as the framework's).
    enum class InFront
    {
        leftOut = 0,
        paintedOver = 1,
    };

    explicit BackdropImage(juce::Component& owner, InFront inFront = InFront::leftOut);
    ~BackdropImage() override;

    void paint(juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate(const juce::Rectangle<int>& area) override;
    // The framework asks as the owner or a parent is hidden (a page left behind) or taken out of
    // its parent. The image is let go of three to six seconds later unless it is drawn again
    // meanwhile, so that a user going back and forth between pages does not have every backdrop of
    // a page as large as the window painted anew each time. While hidden it stays current: the
    // framework tells a cached image of every repaint of a component that is visible itself,
    // whether its parents are or not, and of a hidden owner's showing again. It tells nothing of a
    // descendant moved, resized or taken away, which repaints only where something shows: where
    // they lay is noted here, and the image is made anew when they lie elsewhere the next time it
    // is drawn or asked what it covers.
    void releaseResources() override;

    // Where the image, as it is now and made at the scale, covers whatever lies below it: none
    // while it is not current, nor while the owner's descendants lie elsewhere than when it was
    // let go of. What lies behind is left out of the drawing there (a card's inside hides the
    // page's panel and the card's own shadow).
    const juce::RectangleList<int>* findOpaqueArea(float scale) const;

    static constexpr std::uint8_t clearTile = 0;
    static constexpr std::uint8_t partlyPaintedTile = 1;
    static constexpr std::uint8_t opaqueTile = 2;
    // Opaque, and every pixel of one colour.
    static constexpr std::uint8_t solidTile = 3;

private:
    class LaterRelease;

    struct Placement
    {
        const juce::Component* component;
        juce::Rectangle<int> bounds;

        friend bool operator==(const Placement&, const Placement&) = default;
    };

    void dropImage();
    // Whether a descendant of the owner moved, was resized or went since the image was let go of.
    bool descendantsMovedSinceRelease() const;

    // Paints into the image what has changed since it was made, at a scale of whole pixels.
    void updateImage(float scale);
    // Notes what the tiles of the image hold within the part (in the image's pixels) and gathers
    // the owner's areas that they paint and cover.
    void findPaintedTiles(juce::Rectangle<int> part, float scale);
    // Gathers the owner's areas of solid tiles, one for each colour that fills enough of them.
    void findSolidAreas();
    // Fills the solid areas under the clip with their colours and leaves them out of the clip.
    void fillSolidAreas(juce::Graphics& g) const;
    // The area of the tiles chosen by their index: all that they paint, or only what they cover.
    juce::RectangleList<int> areaOfTiles(
        const std::function<bool(std::size_t)>& chosen, bool covered, float scale) const;

    juce::Component& owner;
    const InFront inFront;
    juce::Image image;
    juce::RectangleList<int> validArea;
    // Of an image with transparency, what each tile holds, row by row, and the owner's areas that
    // the tiles which hold anything and those which cover all below them take. A clear pixel drawn
    // changes nothing below it: a panel's highlight is a thin ring round an image as large as the
    // page, and a meter's scale a column of small marks.
    std::vector<std::uint8_t> tiles;
    juce::RectangleList<int> paintedArea;
    juce::RectangleList<int> opaqueArea;
    float opaqueAreaScale = 0.0f;
    // The colour of each solid tile, and where they lie, for the colours that fill the most tiles.
    // A card or a panel is mostly one flat colour: drawn as an image each of its pixels is read
    // from the image and blended with the window's, where a fill of the same colour, which gives
    // the very same pixels at full opacity, only writes them. At 3840 x 2160 a page switch drew
    // the card images and the page's panel over most of the window.
    std::vector<juce::uint32> tileColours;
    std::vector<std::pair<juce::uint32, juce::RectangleList<int>>> solidAreas;
    // Each descendant of the owner, depth first, where it lay as the image was let go of; none
    // once the image is drawn again or dropped.
    std::optional<std::vector<Placement>> placementsAtRelease;
};

// Keeps the component's painting in an image drawn only where the clip needs it: what
// setBufferedToImage(true) does, without drawing all of the image for a small part.
void keepAsImage(juce::Component& component);

// Draws the part of an image that lies under the clip (and within the given part, where one is
// given), the image stretched over the area (as a kept image is made at the display's scale), at
// the opacity given.
void drawImageUnderClip(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area,
    std::optional<juce::Rectangle<int>> within = std::nullopt, float opacity = 1.0f);

// Draws a part of an image (in its pixels) at full opacity with its top left at a point, one image
// pixel to a unit of the graphics, which must be translated only (a display scale of 1). The
// framework draws an image through an edge table as large as the image, which for a few rows of a
// shadow or a bar cost many times their pixels; filled as a brush the part is copied by the clip's
// rectangles. At full opacity only: faded, a brush blends one level apart from a drawn image.
void drawImagePartAt(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> part, juce::Point<int> at);

// Leaves out of the clip every visible opaque component among `part`'s children and their
// descendants that meets `area` (in `part`'s coordinates; `partOrigin` is where `part`'s origin
// lies in the clip's coordinates). A faded or transformed component is looked through, and each
// one covers only where its parents show it. Only what meets the clip region is visited.
void excludeOpaqueChildren(
    juce::Graphics& g, const juce::Component& part, juce::Rectangle<int> area, juce::Point<int> partOrigin);

// The same for the component itself and then its children: the whole area when it is opaque, else
// where its kept image, current, covers all below it.
void excludeOpaqueParts(
    juce::Graphics& g, const juce::Component& component, juce::Rectangle<int> area, juce::Point<int> origin);

} // namespace korvalund
