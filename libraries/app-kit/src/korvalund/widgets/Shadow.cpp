#include "korvalund/widgets/Shadow.h"

#include "korvalund/widgets/BackdropImage.h"
#include "korvalund/widgets/LookAndFeel.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace korvalund
{

namespace
{

// One box pass along rows (step 1) or columns (step = line stride), with edges clamped to zero.
void boxPass(std::uint8_t* data, int length, int count, int stride, int step, int radius, std::vector<int>& line)
{
    const auto window = 2 * radius + 1;
    line.resize(static_cast<std::size_t>(length));
    for (int i = 0; i < count; ++i)
    {
        auto* start = data + static_cast<std::ptrdiff_t>(i) * stride;
        for (int x = 0; x < length; ++x)
            line[static_cast<std::size_t>(x)] = start[static_cast<std::ptrdiff_t>(x) * step];

        int sum = 0;
        for (int x = 0; x <= radius && x < length; ++x)
            sum += line[static_cast<std::size_t>(x)];
        for (int x = 0; x < length; ++x)
        {
            start[static_cast<std::ptrdiff_t>(x) * step] = static_cast<std::uint8_t>(sum / window);
            if (const auto in = x + radius + 1; in < length)
                sum += line[static_cast<std::size_t>(in)];
            if (const auto out = x - radius; out >= 0)
                sum -= line[static_cast<std::size_t>(out)];
        }
    }
}

std::uint64_t hashOf(const juce::Path& path, const std::vector<ShadowParameters>& parameters, float scale, bool inner)
{
    std::uint64_t seed = path.isUsingNonZeroWinding() ? 1u : 2u;
    const auto combine = [&seed](std::uint64_t value) { seed ^= value + 0x9E3779B9u + (seed << 6) + (seed >> 2); };
    // The path's own numbers, not its text: a ring is rebuilt on every step of a knob drag and
    // every glow checks its cache on every paint, where formatting an arc's text was the cost.
    const auto combinePoint = [&combine](float x, float y)
    {
        std::uint32_t bits[2];
        std::memcpy(&bits[0], &x, sizeof(float));
        std::memcpy(&bits[1], &y, sizeof(float));
        combine((static_cast<std::uint64_t>(bits[0]) << 32) | bits[1]);
    };
    for (juce::Path::Iterator it(path); it.next();)
    {
        combine(static_cast<std::uint64_t>(it.elementType) + 0x51u);
        switch (it.elementType)
        {
            case juce::Path::Iterator::cubicTo:
                combinePoint(it.x3, it.y3);
                [[fallthrough]];
            case juce::Path::Iterator::quadraticTo:
                combinePoint(it.x2, it.y2);
                [[fallthrough]];
            case juce::Path::Iterator::startNewSubPath:
            case juce::Path::Iterator::lineTo:
                combinePoint(it.x1, it.y1);
                break;
            case juce::Path::Iterator::closePath:
                break;
        }
    }
    for (const auto& p : parameters)
    {
        combine(p.colour.getARGB());
        combine(static_cast<std::uint64_t>(p.radius));
        combine(static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.offset.x)));
        combine(static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.offset.y)));
        combine(static_cast<std::uint64_t>(p.spread));
    }
    combine(static_cast<std::uint64_t>(std::lround(scale * 1000.0f)));
    combine(inner ? 1u : 0u);
    return seed;
}

} // namespace

namespace
{

constexpr int boxPasses = 3;

int boxRadiusFor(int radius)
{
    return juce::jmax(1, radius / 3);
}

void blurInPlace(juce::Image& image, int radius)
{
    juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::readWrite);
    const auto boxRadius = boxRadiusFor(radius);
    std::vector<int> line;
    for (int pass = 0; pass < boxPasses; ++pass)
    {
        boxPass(bitmap.data, bitmap.width, bitmap.height, bitmap.lineStride, bitmap.pixelStride, boxRadius, line);
        boxPass(bitmap.data, bitmap.height, bitmap.width, bitmap.pixelStride, bitmap.lineStride, boxRadius, line);
    }
}

// The longest run of equal rows, as its first row and its length.
std::pair<int, int> longestRunOfEqualRows(const juce::Image::BitmapData& bitmap)
{
    const auto rowBytes = static_cast<std::size_t>(bitmap.width * bitmap.pixelStride);
    std::pair<int, int> longest { 0, bitmap.height > 0 ? 1 : 0 };
    for (int first = 0, y = 1; y <= bitmap.height; ++y)
    {
        if (y < bitmap.height && std::memcmp(bitmap.getLinePointer(y), bitmap.getLinePointer(first), rowBytes) == 0)
            continue;
        if (y - first > longest.second)
            longest = { first, y - first };
        first = y;
    }
    return longest;
}

} // namespace

void blurAlphaChannel(juce::Image& image, int radius)
{
    if (radius <= 0 || ! image.isValid())
        return;
    jassert(image.getFormat() == juce::Image::SingleChannel);
    // A shadow as tall as a page's card is mostly rows of the same pixels, and a window resized
    // makes every card's anew at each step: at 3840 x 2160 the blur was a quarter of a resize.
    // A row blurred takes from rows no further than the passes' reach; where all within it are
    // equal, so are the blurred rows. The run of equal rows is blurred with only as many rows as
    // that reach needs, and its middle row, blurred, stands for all the others: the same numbers.
    const auto reach = boxPasses * boxRadiusFor(radius);
    const auto kept = 2 * reach + 1;
    std::pair<int, int> run;
    {
        const juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::readOnly);
        run = longestRunOfEqualRows(bitmap);
    }
    const auto [first, length] = run;
    if (length <= kept + reach)
    {
        blurInPlace(image, radius);
        return;
    }
    const auto height = image.getHeight();
    const auto left = length - kept;
    juce::Image shortened(juce::Image::SingleChannel, image.getWidth(), height - left, false);
    {
        const juce::Image::BitmapData from(image, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData to(shortened, juce::Image::BitmapData::writeOnly);
        const auto rowBytes = static_cast<std::size_t>(from.width * from.pixelStride);
        for (int y = 0; y < to.height; ++y)
            std::memcpy(to.getLinePointer(y), from.getLinePointer(y < first + kept ? y : y + left), rowBytes);
    }
    blurInPlace(shortened, radius);
    const juce::Image::BitmapData from(shortened, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to(image, juce::Image::BitmapData::writeOnly);
    const auto rowBytes = static_cast<std::size_t>(from.width * from.pixelStride);
    for (int y = 0; y < height; ++y)
    {
        auto source = y;
        if (y >= first + length - reach)
            source = y - left;
        else if (y > first + reach)
            source = first + reach;
        std::memcpy(to.getLinePointer(y), from.getLinePointer(source), rowBytes);
    }
}

juce::Image renderShadowMask(
    const juce::Path& path, const ShadowParameters& parameters, float scale, juce::Point<int>& origin, bool inner)
{
    if (path.isEmpty())
        return {};

    auto shape = path;
    if (parameters.spread > 0)
        shape.addPath(createStrokedPathWithRadius(path, parameters.spread));
    shape.applyTransform(juce::AffineTransform::translation(parameters.offset.toFloat()).scaled(scale));

    const auto reach = static_cast<int>(std::ceil(static_cast<float>(parameters.radius) * scale)) + 2;
    const auto area = shape.getBounds().getSmallestIntegerContainer().expanded(reach);
    if (area.isEmpty())
        return {};

    juce::Image mask(juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics g(mask);
        g.setColour(juce::Colours::white);
        const auto toMask = juce::AffineTransform::translation(-area.getPosition().toFloat());
        if (inner)
        {
            // The shadow inside a shape is the blurred outside, seen through the shape.
            juce::Path outside;
            outside.addRectangle(mask.getBounds().toFloat());
            outside.addPath(shape, toMask);
            outside.setUsingNonZeroWinding(false);
            g.fillPath(outside);
        }
        else
            g.fillPath(shape, toMask);
    }
    blurAlphaChannel(mask, static_cast<int>(std::lround(static_cast<float>(parameters.radius) * scale)));
    origin = area.getPosition();
    return mask;
}

namespace
{

// A shadow is drawn again wherever anything beside it repaints (a meter, thirty times a second):
// drawn as a coloured image it is a copy of the pixels in the clip, where filling its colour
// through the alpha mask also built an edge table from the mask.
juce::Image colouredShadow(const juce::Image& mask, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, mask.getWidth(), mask.getHeight(), true);
    const juce::Image::BitmapData source(mask, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData target(image, juce::Image::BitmapData::writeOnly);
    const auto pixel = colour.getPixelARGB();
    const auto maskRowBytes = static_cast<std::size_t>(source.width * source.pixelStride);
    const auto rowBytes = static_cast<std::size_t>(target.width * target.pixelStride);
    for (int y = 0; y < mask.getHeight(); ++y)
    {
        // A tall shadow's rows are mostly alike: a row as the one above is coloured alike.
        if (y > 0 && std::memcmp(source.getLinePointer(y), source.getLinePointer(y - 1), maskRowBytes) == 0)
        {
            std::memcpy(target.getLinePointer(y), target.getLinePointer(y - 1), rowBytes);
            continue;
        }
        for (int x = 0; x < mask.getWidth(); ++x)
        {
            auto shaded = pixel;
            shaded.multiplyAlpha(*source.getPixelPointer(x, y));
            *reinterpret_cast<juce::PixelARGB*>(target.getPixelPointer(x, y)) = shaded;
        }
    }
    return image;
}

} // namespace

void DropShadow::render(juce::Graphics& g, const juce::Path& path)
{
    renderWith(g, path, false);
}

void DropShadow::renderWith(juce::Graphics& g, const juce::Path& path, bool inner)
{
    if (path.isEmpty() || parameters.empty())
        return;

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto key = hashOf(path, parameters, scale, inner);
    if (key != cachedKey || cached.empty())
    {
        cached.clear();
        for (const auto& p : parameters)
        {
            Rendered rendered;
            if (const auto mask = renderShadowMask(path, p, scale, rendered.origin, inner); mask.isValid())
                rendered.image = colouredShadow(mask, p.colour);
            cached.push_back(std::move(rendered));
        }
        cachedKey = key;
        ++renders;
    }

    juce::Graphics::ScopedSaveState state(g);
    if (inner)
        g.reduceClipRegion(path);
    g.setOpacity(1.0f);
    // Only the part of the image in the clip: the framework cuts the clip out of an image it draws
    // line by line over the image's whole height, and a window-edge shadow runs the page's height.
    const auto clip = (g.getClipBounds().toFloat() * scale).getSmallestIntegerContainer();
    for (const auto& rendered : cached)
    {
        if (! rendered.image.isValid())
            continue;
        const auto part = (clip - rendered.origin).getIntersection(rendered.image.getBounds());
        if (part.isEmpty())
            continue;
        if (scale == 1.0f)
        {
            drawImagePartAt(g, rendered.image, part, rendered.origin + part.getPosition());
            continue;
        }
        g.drawImageTransformed(rendered.image.getClippedImage(part),
            juce::AffineTransform::translation((rendered.origin + part.getPosition()).toFloat()).scaled(1.0f / scale));
    }
}

} // namespace korvalund
