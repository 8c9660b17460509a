#pragma once

// A window's painting without the display, for tests that hold incremental painting to a whole
// one. The repaints that reach the top of a tree are held there, as a window's peer holds them, and
// each frame paints the tree over the areas asked for (at the display's scale, rounded out to whole
// pixels) as the peer paints them: into a cleared image whose origin lies at their top left, copied
// into the window. The repaints stop at the top: a real window showing the same tree is never
// asked to paint them, so nothing else takes the areas its painters noted. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

namespace korvalund::testsupport
{

class PaintedWindow
{
public:
    // Shows the top, as a window shows its content: repaints pass only through visible components.
    // The top must keep no image of its own: the window's record of repaints takes its place.
    PaintedWindow(juce::Component& topToPaint, float displayScale)
        : top(topToPaint)
        , scale(displayScale)
        , image(juce::Image::ARGB, physicalSize().getWidth(), physicalSize().getHeight(), true)
    {
        jassert(top.getCachedComponentImage() == nullptr);
        top.setVisible(true);
        top.setCachedComponentImage(new Recorder(*this));
    }

    ~PaintedWindow() { top.setCachedComponentImage(nullptr); }

    PaintedWindow(const PaintedWindow&) = delete;
    PaintedWindow& operator=(const PaintedWindow&) = delete;

    // Everything, as after the window was covered and uncovered.
    void paintWhole()
    {
        pending.clear();
        paint(juce::RectangleList<int>(image.getBounds()));
    }

    // What the repaints since the last frame asked for; false when they asked for nothing.
    bool paintFrame()
    {
        juce::RectangleList<int> physical;
        for (const auto& area : pending)
            physical.add((area * scale).getIntersection(image.getBounds()));
        pending.clear();
        if (physical.isEmpty())
            return false;
        paint(physical);
        return true;
    }

    // The areas asked for since the last frame, in the top's coordinates.
    const juce::RectangleList<int>& getPendingRepaints() const noexcept { return pending; }
    const juce::Image& getImage() const noexcept { return image; }

    // The tree painted whole into a cleared image, as a fresh window paints it.
    static juce::Image paintWholeOnce(juce::Component& top, float scale)
    {
        const auto size = (top.getLocalBounds() * scale).withZeroOrigin();
        juce::Image fresh(juce::Image::ARGB, std::max(1, size.getWidth()), std::max(1, size.getHeight()), true);
        paintInto(top, scale, fresh, juce::RectangleList<int>(fresh.getBounds()));
        return fresh;
    }

    // The tree painted whole as the framework paints a tree in which no component claims to be
    // opaque, none keeps an image and none paints unclipped: every component and all of each
    // within its bounds, in order, at its opacity. What any correct use of those must leave.
    static juce::Image paintEverythingOnce(juce::Component& top, float scale)
    {
        const auto size = (top.getLocalBounds() * scale).withZeroOrigin();
        juce::Image fresh(juce::Image::ARGB, std::max(1, size.getWidth()), std::max(1, size.getHeight()), true);
        juce::Graphics g(fresh);
        g.addTransform(juce::AffineTransform::scale(scale));
        paintEverything(top, g);
        return fresh;
    }

private:
    static void paintEverything(juce::Component& component, juce::Graphics& g)
    {
        const auto faded = component.getAlpha() < 1.0f;
        if (faded)
            g.beginTransparencyLayer(component.getAlpha());
        {
            const juce::Graphics::ScopedSaveState state(g);
            component.paint(g);
        }
        for (auto* child : component.getChildren())
        {
            if (! child->isVisible())
                continue;
            const juce::Graphics::ScopedSaveState state(g);
            if (child->isTransformed())
                g.addTransform(child->getTransform());
            if (! g.reduceClipRegion(child->getBounds()))
                continue;
            g.setOrigin(child->getPosition());
            paintEverything(*child, g);
        }
        {
            const juce::Graphics::ScopedSaveState state(g);
            component.paintOverChildren(g);
        }
        if (faded)
            g.endTransparencyLayer();
    }

    struct Recorder final : juce::CachedComponentImage
    {
        explicit Recorder(PaintedWindow& windowToTell)
            : window(windowToTell)
        {
        }
        // Only a parent paints a kept image, and the top has none.
        void paint(juce::Graphics&) override { }
        bool invalidateAll() override
        {
            window.pending.add(window.top.getLocalBounds());
            return false;
        }
        bool invalidate(const juce::Rectangle<int>& area) override
        {
            window.pending.add(area.getIntersection(window.top.getLocalBounds()));
            return false;
        }
        void releaseResources() override { }
        PaintedWindow& window;
    };

    juce::Rectangle<int> physicalSize() const
    {
        const auto size = (top.getLocalBounds() * scale).withZeroOrigin();
        return size.withSize(std::max(1, size.getWidth()), std::max(1, size.getHeight()));
    }

    // As the peer paints a frame: into an image as large as the areas' bounds, whose origin lies
    // at their top left, then copied to the window. The framework's rendering of a curve depends a
    // little on that origin, as it does in a real window.
    static void paintInto(juce::Component& top, float scale, juce::Image& target, const juce::RectangleList<int>& physical)
    {
        const auto total = physical.getBounds();
        juce::Image frame(juce::Image::ARGB, std::max(1, total.getWidth()), std::max(1, total.getHeight()), true);
        auto within = physical;
        within.offsetAll(-total.getPosition());
        {
            juce::LowLevelGraphicsSoftwareRenderer context(frame, -total.getPosition(), within);
            context.addTransform(juce::AffineTransform::scale(scale));
            juce::Graphics g(context);
            top.paintEntireComponent(g, true);
        }
        juce::Graphics window(target);
        for (const auto& area : physical)
        {
            target.clear(area);
            window.drawImageAt(frame.getClippedImage(area - total.getPosition()), area.getX(), area.getY());
        }
    }

    void paint(const juce::RectangleList<int>& physical) { paintInto(top, scale, image, physical); }

    juce::Component& top;
    const float scale;
    juce::Image image;
    juce::RectangleList<int> pending;
};

// Where two images of one size differ by more than the tolerance in any channel, as they are
// stored (premultiplied: a faint pixel's colour is not magnified): the first such pixel,
// described, or nothing when they agree.
inline std::optional<std::string> describeFirstDifference(
    const juce::Image& actual, const juce::Image& expected, int tolerance = 0)
{
    if (actual.getBounds() != expected.getBounds())
        return "sizes differ: " + actual.getBounds().toString().toStdString() + " against "
            + expected.getBounds().toString().toStdString();
    const juce::Image::BitmapData a(actual, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData e(expected, juce::Image::BitmapData::readOnly);
    const auto stored = [](const juce::Image::BitmapData& data, int x, int y)
    {
        return data.pixelFormat == juce::Image::ARGB ? *reinterpret_cast<const juce::PixelARGB*>(data.getPixelPointer(x, y))
                                                     : data.getPixelColour(x, y).getPixelARGB();
    };
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
        {
            const auto p = stored(a, x, y);
            const auto q = stored(e, x, y);
            const auto off = [tolerance](juce::uint8 u, juce::uint8 v) { return std::abs(int(u) - int(v)) > tolerance; };
            if (off(p.getAlpha(), q.getAlpha()) || off(p.getRed(), q.getRed()) || off(p.getGreen(), q.getGreen())
                || off(p.getBlue(), q.getBlue()))
                return "pixel " + std::to_string(x) + ", " + std::to_string(y) + " is "
                    + a.getPixelColour(x, y).toString().toStdString() + " for "
                    + e.getPixelColour(x, y).toString().toStdString();
        }
    return std::nullopt;
}

} // namespace korvalund::testsupport
