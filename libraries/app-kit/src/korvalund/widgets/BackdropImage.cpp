#include "korvalund/widgets/BackdropImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

namespace korvalund
{

void excludeOpaqueChildren(
    juce::Graphics& g, const juce::Component& part, juce::Rectangle<int> area, juce::Point<int> partOrigin)
{
    for (auto* child : part.getChildren())
    {
        // A faded (dimmed) component lets what lies behind it show.
        if (! child->isVisible() || child->isTransformed() || child->getAlpha() < 1.0f)
            continue;
        // Only where the parents show it: a bar scrolled out of its view covers nothing.
        const auto shown = area.getIntersection(child->getBounds());
        if (shown.isEmpty() || ! g.clipRegionIntersects(shown + partOrigin))
            continue;
        if (child->isOpaque())
            g.excludeClipRegion(shown + partOrigin);
        else
            excludeOpaqueParts(g, *child, shown - child->getPosition(), partOrigin + child->getPosition());
    }
}

void excludeOpaqueParts(
    juce::Graphics& g, const juce::Component& component, juce::Rectangle<int> area, juce::Point<int> origin)
{
    if (component.isOpaque())
    {
        g.excludeClipRegion(area + origin);
        return;
    }
    const auto* kept = dynamic_cast<const BackdropImage*>(component.getCachedComponentImage());
    if (const auto* opaque
        = kept != nullptr ? kept->findOpaqueArea(g.getInternalContext().getPhysicalPixelScaleFactor()) : nullptr)
        for (const auto& rectangle : *opaque)
            if (const auto part = rectangle.getIntersection(area); ! part.isEmpty())
                g.excludeClipRegion(part + origin);
    excludeOpaqueChildren(g, component, area, origin);
}

// The images that hidden owners no longer draw, each let go of once it has waited long enough.
class BackdropImage::LaterRelease final : private juce::Timer, private juce::DeletedAtShutdown
{
public:
    static void add(BackdropImage& image)
    {
        if (instance == nullptr)
            instance = new LaterRelease();
        instance->waiting.insert_or_assign(&image, juce::Time::getMillisecondCounter());
        if (! instance->isTimerRunning())
            instance->startTimer(holdMilliseconds);
    }

    static void forget(BackdropImage& image)
    {
        if (instance != nullptr)
            instance->waiting.erase(&image);
    }

    ~LaterRelease() override
    {
        stopTimer();
        instance = nullptr;
    }

private:
    // Looked at once a hold, so that an image waits from one hold to two.
    static constexpr juce::uint32 holdMilliseconds = 3000;

    void timerCallback() override
    {
        const auto now = juce::Time::getMillisecondCounter();
        for (auto entry = waiting.begin(); entry != waiting.end();)
        {
            if (now - entry->second < holdMilliseconds)
            {
                ++entry;
                continue;
            }
            entry->first->dropImage();
            entry = waiting.erase(entry);
        }
        if (waiting.empty())
            stopTimer();
    }

    static inline LaterRelease* instance = nullptr;
    std::map<BackdropImage*, juce::uint32> waiting;
};

BackdropImage::BackdropImage(juce::Component& ownerToCache, InFront whatIsInFront)
    : owner(ownerToCache)
    , inFront(whatIsInFront)
{
}

BackdropImage::~BackdropImage()
{
    LaterRelease::forget(*this);
}

namespace
{

template <typename Placement>
void notePlacements(const juce::Component& parent, std::vector<Placement>& placements)
{
    for (const auto* child : parent.getChildren())
    {
        placements.push_back({ child, child->getBounds() });
        notePlacements(*child, placements);
    }
}

} // namespace

void keepAsImage(juce::Component& component)
{
    component.setCachedComponentImage(new BackdropImage(component, BackdropImage::InFront::paintedOver));
}

void drawImageUnderClip(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area,
    std::optional<juce::Rectangle<int>> within, float opacity)
{
    if (area.isEmpty())
        return;
    // Pixels per unit, as the image was made: the size of the area times the scale, rounded.
    const auto scaleX = static_cast<float>(image.getWidth()) / static_cast<float>(area.getWidth());
    const auto scaleY = static_cast<float>(image.getHeight()) / static_cast<float>(area.getHeight());
    const auto clip = (g.getClipBounds().getIntersection(within.value_or(area)) - area.getPosition()).toFloat();
    if (clip.isEmpty())
        return;
    const auto source = juce::Rectangle<float>(
        clip.getX() * scaleX, clip.getY() * scaleY, clip.getWidth() * scaleX, clip.getHeight() * scaleY)
                            .getSmallestIntegerContainer()
                            .getIntersection(image.getBounds());
    if (source.isEmpty())
        return;
    if (opacity >= 1.0f && scaleX == 1.0f && scaleY == 1.0f
        && g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f)
    {
        drawImagePartAt(g, image, source, area.getPosition() + source.getPosition());
        return;
    }
    g.setOpacity(opacity);
    g.drawImageTransformed(image.getClippedImage(source),
        juce::AffineTransform::translation(static_cast<float>(source.getX()), static_cast<float>(source.getY()))
            .scaled(1.0f / scaleX, 1.0f / scaleY)
            .translated(static_cast<float>(area.getX()), static_cast<float>(area.getY())));
}

void drawImagePartAt(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> part, juce::Point<int> at)
{
    const auto inImage = part.getIntersection(image.getBounds());
    if (inImage.isEmpty())
        return;
    const auto target = inImage + (at - part.getPosition());
    const juce::Graphics::ScopedSaveState state(g);
    g.setFillType(juce::FillType(
        image, juce::AffineTransform::translation((target.getPosition() - inImage.getPosition()).toFloat())));
    g.fillRect(target);
}

namespace
{

// Narrow: a card's or a panel's edge is a column of a few pixels down all its height, and the
// tiles beside it are of its flat colour.
constexpr int tileWidth = 4;
constexpr int tileHeight = 32;

int tilesAcross(const juce::Image& image)
{
    return (image.getWidth() + tileWidth - 1) / tileWidth;
}

int tilesDown(const juce::Image& image)
{
    return (image.getHeight() + tileHeight - 1) / tileHeight;
}

// What a tile of an image with transparency holds: nothing, pixels that all cover what lies below
// them (all of one colour, given back, or not), or some of each.
std::uint8_t tileState(const juce::Image::BitmapData& pixels, juce::Rectangle<int> tile, juce::uint32& colour)
{
    juce::uint32 any = 0;
    juce::uint32 all = 0xff;
    juce::uint32 differing = 0;
    const auto first
        = reinterpret_cast<const juce::PixelARGB*>(pixels.getPixelPointer(tile.getX(), tile.getY()))->getNativeARGB();
    for (int y = tile.getY(); y < tile.getBottom(); ++y)
    {
        const auto* pixel = reinterpret_cast<const juce::PixelARGB*>(pixels.getPixelPointer(tile.getX(), y));
        for (int x = 0; x < tile.getWidth(); ++x)
        {
            const auto argb = pixel[x].getNativeARGB();
            any |= argb;
            all &= pixel[x].getAlpha();
            differing |= argb ^ first;
        }
    }
    colour = first;
    if (all == 0xff)
        return differing == 0 ? BackdropImage::solidTile : BackdropImage::opaqueTile;
    return any != 0 ? BackdropImage::partlyPaintedTile : BackdropImage::clearTile;
}

bool isOpaqueTile(std::uint8_t state)
{
    return state == BackdropImage::opaqueTile || state == BackdropImage::solidTile;
}

} // namespace

void BackdropImage::updateImage(float scale)
{
    const auto bounds = owner.getLocalBounds();
    const auto imageBounds = bounds * scale;
    auto cleared = false;
    if (image.isNull() || image.getBounds() != imageBounds.withZeroOrigin())
    {
        image = juce::Image(owner.isOpaque() ? juce::Image::RGB : juce::Image::ARGB,
            juce::jmax(1, imageBounds.getWidth()), juce::jmax(1, imageBounds.getHeight()), ! owner.isOpaque());
        validArea.clear();
        cleared = true;
    }
    const auto hasTransparency = image.hasAlphaChannel();
    if (const auto tileCount = hasTransparency ? std::size_t(tilesAcross(image) * tilesDown(image)) : 0;
        tiles.size() != tileCount)
    {
        tiles.assign(tileCount, clearTile);
        tileColours.assign(tileCount, 0);
        solidAreas.clear();
        validArea.clear();
    }
    if (! validArea.containsRectangle(bounds))
    {
        juce::RectangleList<int> repainted(bounds);
        repainted.subtract(validArea);
        {
            juce::Graphics imageGraphics(image);
            auto& context = imageGraphics.getInternalContext();
            context.addTransform(juce::AffineTransform::scale(scale));
            for (const auto& valid : validArea)
                context.excludeClipRectangle(valid);
            // A new image is made clear.
            if (! owner.isOpaque() && ! cleared)
            {
                context.setFill(juce::Colours::transparentBlack);
                context.fillRect(bounds, true);
                context.setFill(juce::Colours::black);
            }
            owner.paintEntireComponent(imageGraphics, true);
        }
        if (hasTransparency)
            findPaintedTiles((repainted.getBounds().toFloat() * scale).getSmallestIntegerContainer(), scale);
    }
    validArea = bounds;
}

void BackdropImage::findPaintedTiles(juce::Rectangle<int> part, float scale)
{
    const auto across = tilesAcross(image);
    const auto down = tilesDown(image);
    const auto tileAt = [&](int column, int row)
    {
        return juce::Rectangle<int>(column * tileWidth, row * tileHeight, tileWidth, tileHeight)
            .getIntersection(image.getBounds());
    };
    {
        const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
        for (auto row = juce::jmax(0, part.getY() / tileHeight);
             row < juce::jmin(down, (part.getBottom() + tileHeight - 1) / tileHeight); ++row)
            for (auto column = juce::jmax(0, part.getX() / tileWidth);
                 column < juce::jmin(across, (part.getRight() + tileWidth - 1) / tileWidth); ++column)
            {
                const auto index = std::size_t(row * across + column);
                tiles[index] = tileState(pixels, tileAt(column, row), tileColours[index]);
            }
    }
    paintedArea = areaOfTiles([this](std::size_t index) { return tiles[index] != clearTile; }, false, scale);
    opaqueArea = areaOfTiles([this](std::size_t index) { return isOpaqueTile(tiles[index]); }, true, scale);
    opaqueAreaScale = scale;
    if (scale == 1.0f)
        findSolidAreas();
    else
        solidAreas.clear();
}

void BackdropImage::findSolidAreas()
{
    // Each colour costs a pass over the clip; a few tiles of one are not worth it, and an image of
    // many flat colours (a gradient in steps) is drawn as an image.
    constexpr std::size_t mostColours = 4;
    constexpr int leastTiles = 8;
    std::map<juce::uint32, int> counts;
    for (std::size_t index = 0; index < tiles.size(); ++index)
        if (tiles[index] == solidTile)
            ++counts[tileColours[index]];
    std::vector<std::pair<int, juce::uint32>> common;
    for (const auto& [colour, count] : counts)
        if (count >= leastTiles)
            common.emplace_back(count, colour);
    std::sort(common.begin(), common.end(), std::greater<>());
    common.resize(std::min(common.size(), mostColours));
    solidAreas.clear();
    for (const auto& entry : common)
    {
        const auto colour = entry.second;
        solidAreas.emplace_back(colour,
            areaOfTiles([this, colour](std::size_t index)
                { return tiles[index] == solidTile && tileColours[index] == colour; },
                true, 1.0f));
    }
}

void BackdropImage::fillSolidAreas(juce::Graphics& g) const
{
    const auto clip = g.getClipBounds();
    for (const auto& [colour, area] : solidAreas)
    {
        if (! area.intersectsRectangle(clip))
            continue;
        {
            const juce::Graphics::ScopedSaveState state(g);
            if (g.reduceClipRegion(area))
            {
                // Opaque: premultiplied or not, the same numbers.
                g.setColour(juce::Colour(colour));
                g.fillRect(clip);
            }
        }
        for (const auto& rectangle : area)
            if (rectangle.intersects(clip))
                g.excludeClipRegion(rectangle);
    }
}

// The owner's area that the tiles chosen cover: runs of them in a row, joined with the same runs
// of the rows below. What the image holds in a tile reaches a unit further on every side, drawn at
// a display scale above one, where a pixel's colour may reach one beside it; what it covers is
// only the units inside the tiles.
juce::RectangleList<int> BackdropImage::areaOfTiles(
    const std::function<bool(std::size_t)>& chosen, bool covered, float scale) const
{
    const auto across = tilesAcross(image);
    const auto down = tilesDown(image);
    const auto tileAt = [&](int column, int row)
    {
        return juce::Rectangle<int>(column * tileWidth, row * tileHeight, tileWidth, tileHeight)
            .getIntersection(image.getBounds());
    };
    const auto inOwner = [&](juce::Rectangle<int> pixels)
    {
        if (! covered)
            return (pixels.toFloat() / scale).getSmallestIntegerContainer().expanded(1);
        const auto units = pixels.toFloat() / scale;
        return juce::Rectangle<int>::leftTopRightBottom(int(std::ceil(units.getX())), int(std::ceil(units.getY())),
            int(std::floor(units.getRight())), int(std::floor(units.getBottom())));
    };
    juce::RectangleList<int> area;
    std::vector<juce::Rectangle<int>> open;
    std::vector<juce::Rectangle<int>> runs;
    for (int row = 0; row <= down; ++row)
    {
        runs.clear();
        for (int column = 0; row < down && column < across;)
        {
            if (! chosen(std::size_t(row * across + column)))
            {
                ++column;
                continue;
            }
            const auto first = column;
            while (column < across && chosen(std::size_t(row * across + column)))
                ++column;
            runs.push_back(tileAt(first, row).getUnion(tileAt(column - 1, row)));
        }
        std::vector<juce::Rectangle<int>> stillOpen;
        for (auto& run : runs)
        {
            const auto above = std::find_if(open.begin(), open.end(),
                [&](const juce::Rectangle<int>& rectangle)
                { return rectangle.getX() == run.getX() && rectangle.getRight() == run.getRight(); });
            if (above != open.end())
            {
                stillOpen.push_back(above->withBottom(run.getBottom()));
                open.erase(above);
            }
            else
            {
                stillOpen.push_back(run);
            }
        }
        for (const auto& closed : open)
            if (const auto rectangle = inOwner(closed); ! rectangle.isEmpty())
                area.add(rectangle);
        open = std::move(stillOpen);
    }
    return area;
}

const juce::RectangleList<int>* BackdropImage::findOpaqueArea(float scale) const
{
    const auto current = ! image.isNull() && image.hasAlphaChannel() && opaqueAreaScale == scale
        && validArea.containsRectangle(owner.getLocalBounds()) && owner.getAlpha() >= 1.0f
        && ! descendantsMovedSinceRelease();
    return current ? &opaqueArea : nullptr;
}

bool BackdropImage::descendantsMovedSinceRelease() const
{
    if (! placementsAtRelease)
        return false;
    std::vector<Placement> placements;
    notePlacements(owner, placements);
    return placements != *placementsAtRelease;
}

void BackdropImage::paint(juce::Graphics& g)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // At a fractional scale the owner's edges fall inside physical pixels, in a way that depends on
    // where it lies in the window: an image made at its own origin and stretched to its size puts
    // them a pixel row away from where the owner paints them. There it paints itself.
    const auto keepsImage = scale == std::floor(scale);
    LaterRelease::forget(*this);
    if (descendantsMovedSinceRelease())
        invalidateAll();
    placementsAtRelease.reset();
    if (keepsImage)
    {
        updateImage(scale);
    }
    else
    {
        invalidateAll();
        dropImage();
    }

    // What lies in front: the owner's later siblings and everything inside them.
    const auto* parent = inFront == InFront::leftOut ? owner.getParentComponent() : nullptr;
    if (parent != nullptr)
    {
        const auto clip = g.getClipBounds() + owner.getPosition();
        for (auto index = parent->getIndexOfChildComponent(&owner) + 1; index < parent->getNumChildComponents();
             ++index)
        {
            const auto* sibling = parent->getChildComponent(index);
            if (! sibling->isVisible() || sibling->isTransformed() || sibling->getAlpha() < 1.0f)
                continue;
            const auto shown = clip.getIntersection(sibling->getBounds());
            if (shown.isEmpty())
                continue;
            // The framework leaves opaque siblings out of a clipped component, all of them; an
            // unclipped backdrop leaves out only those that meet the clip.
            if (! sibling->isOpaque())
                excludeOpaqueChildren(
                    g, *sibling, shown - sibling->getPosition(), sibling->getPosition() - owner.getPosition());
            else if (owner.isPaintingUnclipped())
                g.excludeClipRegion(shown - owner.getPosition());
        }
        if (g.isClipEmpty())
            return;
    }

    if (! keepsImage)
    {
        owner.paintEntireComponent(g, false);
        return;
    }
    if (image.hasAlphaChannel() && ! paintedArea.containsRectangle(g.getClipBounds())
        && ! g.reduceClipRegion(paintedArea))
        return;
    if (scale == 1.0f && owner.getAlpha() >= 1.0f && ! solidAreas.empty())
    {
        fillSolidAreas(g);
        if (g.isClipEmpty())
            return;
    }
    drawImageUnderClip(g, image, owner.getLocalBounds(), std::nullopt, owner.getAlpha());
}

bool BackdropImage::invalidateAll()
{
    validArea.clear();
    return true;
}

bool BackdropImage::invalidate(const juce::Rectangle<int>& area)
{
    validArea.subtract(area);
    return true;
}

void BackdropImage::releaseResources()
{
    if (image.isNull())
        return;
    // Asked again while hidden (a hidden page taken out of its window), the first placements
    // stand: the image shows them.
    if (! placementsAtRelease)
        notePlacements(owner, placementsAtRelease.emplace());
    LaterRelease::add(*this);
}

void BackdropImage::dropImage()
{
    image = {};
    placementsAtRelease.reset();
}

} // namespace korvalund
