// The focus outline as a keyboard user sees it: tabbed to light and dark buttons on the surfaces of
// every theme, it is at least two pixels wide and stands out both from the button's fill and from
// the surface around it.

#include "testsupport/MessageLoop.h"
#include "ui/buttons/TextButtonStyles.h"
#include "ui/look/ColourId.h"
#include "ui/look/FocusOutline.h"
#include "ui/look/LookAndFeel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace focusOutlineTests
{

namespace
{

using namespace tamberly;

double relativeLuminance(juce::Colour colour)
{
    const auto linear = [](juce::uint8 component)
    {
        const auto value = component / 255.0;
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.getRed()) + 0.7152 * linear(colour.getGreen()) + 0.0722 * linear(colour.getBlue());
}

double contrastRatio(juce::Colour a, juce::Colour b)
{
    const auto first = relativeLuminance(a);
    const auto second = relativeLuminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// A window of one surface fill holding a light, a dark and a red button in a row, with the
// application's outline over it, on the display.
struct Surface : juce::Component
{
    std::unique_ptr<LookAndFeel> theme;
    juce::Colour fill;
    PrimaryButton light { "Light" };
    SecondaryButton dark { "Dark" };
    DangerButton red { "Red" };
    FocusOutline outline;

    Surface(std::unique_ptr<LookAndFeel> themeToUse, const std::function<juce::Colour(juce::Component&)>& fillOf)
        : theme(std::move(themeToUse))
    {
        setLookAndFeel(theme.get());
        fill = fillOf(*this);
        setBounds(0, 0, 420, 80);
        auto x = 20;
        for (auto* button : buttons())
        {
            button->setBounds(x, 24, 110, 32);
            addAndMakeVisible(*button);
            x += 130;
        }
        outline.setBounds(getLocalBounds());
        addAndMakeVisible(outline);
        addToDesktop(juce::ComponentPeer::windowIsTemporary);
        setVisible(true);
        testsupport::drainMessageLoop();
    }

    ~Surface() override
    {
        removeFromDesktop();
        removeAllChildren();
        setLookAndFeel(nullptr);
    }

    std::vector<juce::Button*> buttons() { return { &light, &dark, &red }; }

    void paint(juce::Graphics& g) override { g.fillAll(fill); }
};

struct Theme
{
    const char* name;
    std::function<std::unique_ptr<LookAndFeel>()> make;
};

struct Fill
{
    const char* name;
    std::function<juce::Colour(juce::Component&)> of;
};

TEST(FocusOutline, ATabbedButtonGetsTwoPixelsThatStandOutFromItsFillAndFromTheSurface)
{
    const Theme themes[] = {
        { "standard", [] { return LookAndFeel::standard(); } },
        { "special edition", [] { return LookAndFeel::specialEdition(); } },
        { "zeq", [] { return LookAndFeel::zeq(); } },
    };
    const auto byId = [](int id) { return [id](juce::Component& c) { return c.findColour(id, true); }; };
    const Fill fills[] = {
        { "page", [](juce::Component& c) { return LookAndFeel::getColourScheme(c).background; } },
        { "content", byId(contentBackgroundColourId) },
        { "dialog", byId(dialogBackgroundColourId) },
        { "tool bar", byId(toolBarBackgroundColourId) },
        { "side bar", byId(sideBarBackgroundColourId) },
    };
    for (const auto& theme : themes)
        for (const auto& fill : fills)
        {
            SCOPED_TRACE(juce::String(theme.name) + " theme, " + fill.name + " fill");
            Surface surface(theme.make(), fill.of);
            const auto unfocused = surface.createComponentSnapshot(surface.getLocalBounds());
            surface.light.grabKeyboardFocus();
            ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return surface.light.hasKeyboardFocus(false); }));
            for (auto* button : surface.buttons())
            {
                SCOPED_TRACE(button->getButtonText());
                if (button != &surface.light)
                    testsupport::pressKey(surface, juce::KeyPress(juce::KeyPress::tabKey));
                // The desktop tells the outline of a focus change later.
                ASSERT_TRUE(testsupport::runMessageLoopUntil(
                    [&] { return button->hasKeyboardFocus(false) && surface.outline.getOutlinedComponent() == button; }));
                ASSERT_TRUE(surface.outline.isOutlineShowing());
                testsupport::drainMessageLoop();
                const auto focused = surface.createComponentSnapshot(surface.getLocalBounds());
                if (std::string(theme.name) == "standard" && std::string(fill.name) == "page")
                {
                    EXPECT_TRUE(testsupport::saveScreenshot(surface,
                        juce::File("focus-outline-" + button->getButtonText().toLowerCase() + "-button.png")));
                }

                // Out from the middle of the button's right edge: the pixels the outline painted over
                // the surface stand out from it, and the band from the button's edge to the outline's
                // outer edge holds pixels that stand out from the button's fill.
                const auto y = button->getBounds().getCentreY();
                const auto buttonFill = focused.getPixelAt(button->getRight() - 3, y);
                const auto surfaceFill = unfocused.getPixelAt(button->getRight() + 10, y);
                auto changed = 0;
                auto apartFromTheSurface = 0;
                auto outerEdge = button->getRight();
                for (auto x = button->getRight(); x < button->getRight() + 8; ++x)
                {
                    const auto pixel = focused.getPixelAt(x, y);
                    if (pixel == unfocused.getPixelAt(x, y))
                        continue;
                    ++changed;
                    apartFromTheSurface += contrastRatio(pixel, surfaceFill) >= 3.0 ? 1 : 0;
                    outerEdge = x + 1;
                }
                auto apartFromTheButton = 0;
                for (auto x = button->getRight(); x < outerEdge; ++x)
                    apartFromTheButton += contrastRatio(focused.getPixelAt(x, y), buttonFill) >= 3.0 ? 1 : 0;
                EXPECT_GE(changed, 2);
                EXPECT_GE(apartFromTheSurface, 2);
                EXPECT_GE(apartFromTheButton, 2);
            }
        }
}

// Each window's outline keeps to the controls of its own window.
TEST(FocusOutline, AnOutlineLeavesTheFocusOfAnotherWindowAlone)
{
    Surface first(LookAndFeel::standard(), [](juce::Component&) { return juce::Colours::black; });
    Surface second(LookAndFeel::standard(), [](juce::Component&) { return juce::Colours::black; });
    second.setTopLeftPosition(0, 120);
    second.dark.grabKeyboardFocus();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return second.outline.getOutlinedComponent() == &second.dark; }));
    EXPECT_EQ(first.outline.getOutlinedComponent(), nullptr);
    EXPECT_FALSE(first.outline.isOutlineShowing());
}

} // namespace

} // namespace focusOutlineTests
