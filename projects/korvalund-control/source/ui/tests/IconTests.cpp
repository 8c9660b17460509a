/*
 * Checks the embedded SVG icons in three ways: their XML is read for size and ink, a separate
 * renderer turns each into a PNG whose size is measured, and a picture shows them all in each
 * theme. All three go through the list from icons::all(), whose entries carry a name, a file name,
 * a stated size and the SVG data. The second check runs the rsvg-convert program, which must be
 * installed.
 */
#include "korvalund/widgets/Icon.h"
#include "testsupport/MessageLoop.h"
#include "testsupport/Process.h"
#include "ui/look/Icons.h"
#include "ui/look/LookAndFeel.h"

#include <gtest/gtest.h>

#include <map>

namespace iconTests
{

namespace
{

// Null when the text isn't well-formed XML, so the caller has to check before using it.
std::unique_ptr<juce::XmlElement> parse(const juce::MemoryBlock& svg)
{
    return juce::parseXML(svg.toString());
}

// Visits the element itself first and then its descendants, so attributes on the root svg element
// are examined too.
void forEachElement(const juce::XmlElement& element, const std::function<void(const juce::XmlElement&)>& visit)
{
    visit(element);
    for (const auto* child : element.getChildIterator())
        forEachElement(*child, visit);
}

TEST(Icons, EveryResourceParsesAtItsStatedSizeInBlackInk)
{
    const auto& icons = tamberly::icons::all();
    EXPECT_EQ(icons.size(), 86u);
    std::set<juce::String> files;
    for (const auto& icon : icons)
    {
        SCOPED_TRACE(icon.name);
        files.insert(icon.fileName);
        const auto svg = parse(*icon.svg);
        ASSERT_NE(svg, nullptr);
        EXPECT_TRUE(svg->hasTagName("svg"));
        EXPECT_EQ(svg->getIntAttribute("width"), icon.width);
        EXPECT_EQ(svg->getIntAttribute("height"), icon.height);
        EXPECT_EQ(
            svg->getStringAttribute("viewBox"), "0 0 " + juce::String(icon.width) + " " + juce::String(icon.height));

        // One icon, "usb", has a colour of its own. The comparison is by text, so another spelling
        // of black, such as "#000", would fail.
        const juce::String ink = juce::String(icon.name) == "usb" ? "#E84A57" : "#000000";
        int inked = 0;
        forEachElement(*svg,
            [&](const juce::XmlElement& item)
            {
                for (const auto* attribute : { "fill", "stroke" })
                    if (item.hasAttribute(attribute) && item.getStringAttribute(attribute) != "none")
                    {
                        EXPECT_EQ(item.getStringAttribute(attribute), ink) << item.toString();
                        ++inked;
                    }
            });
        // Without this an icon with no fill or stroke attribute would pass, as the loop above
        // would have had nothing to compare.
        EXPECT_GT(inked, 0);
    }
    // The set folds repeated file names: 84 files for 86 entries means that some entries share a
    // file.
    EXPECT_EQ(files.size(), 84u);

    using namespace tamberly::icons;
    EXPECT_EQ(arrow::right::small, arrowRight::small);
    EXPECT_EQ(arrow::right::medium, arrowRight::medium);
    // Guards the two equalities above, which would also hold if all sizes were one and the same
    // icon.
    EXPECT_NE(arrowRight::small, arrowRight::medium);
}

// JUCE's SVG reader forgives a lot: librsvg checks the documents as a strict renderer would.
TEST(Icons, RenderAtTheirStatedSizeWithAnIndependentRenderer)
{
    // Both files are reused for each icon, so the ASSERTs matter: going on after a failed write or
    // conversion could measure the picture of the previous icon.
    testsupport::TemporaryDirectory folder;
    for (const auto& icon : tamberly::icons::all())
    {
        SCOPED_TRACE(icon.name);
        const auto svgFile = folder / "icon.svg";
        const auto pngFile = folder / "icon.png";
        ASSERT_TRUE(juce::File(svgFile.string()).replaceWithData(icon.svg->getData(), icon.svg->getSize()));
        // No size is passed, so the PNG takes the one the document states for itself.
        const auto result = testsupport::runProcess({ "rsvg-convert", svgFile.string(), "-o", pngFile.string() });
        ASSERT_EQ(result.exitCode, 0);
        const auto image = juce::ImageFileFormat::loadFrom(juce::File(pngFile.string()));
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getWidth(), icon.width);
        EXPECT_EQ(image.getHeight(), icon.height);
    }
}

// Every icon in the enabled, hovered-like accent and disabled tints of one theme.
struct IconSheet : juce::Component
{
    std::unique_ptr<tamberly::LookAndFeel> theme;
    juce::String name;
    std::vector<std::unique_ptr<korvalund::Icon>> icons;
    static constexpr int columns = 8;
    static constexpr int cell = 52;

    IconSheet(std::unique_ptr<tamberly::LookAndFeel> lookAndFeel, juce::String themeName)
        : theme(std::move(lookAndFeel))
        , name(std::move(themeName))
    {
        setLookAndFeel(theme.get());
        int index = 0;
        for (const auto& entry : tamberly::icons::all())
        {
            auto& icon = *icons.emplace_back(std::make_unique<korvalund::Icon>(*entry.svg));
            // Fills the grid row by row: index 10 is column 2 of row 1, at x = 8 + 2 × 52 = 112
            // and y = 36 + 52 = 88, and 48 pixels square.
            icon.setBounds(8 + (index % columns) * cell, 36 + (index / columns) * cell, cell - 4, cell - 4);
            addAndMakeVisible(icon);
            // The last row shows disabled icons.
            if (index >= 80)
                icon.setEnabled(false);
            ++index;
        }
        // index now equals the number of icons, and the division rounds up to count a part-filled
        // row: 86 icons give (86 + 7) / 8 = 11 rows, so the sheet is 432 wide and 616 high.
        setSize(16 + columns * cell, 44 + ((index + columns - 1) / columns) * cell);
    }

    // The theme is a member and is destroyed before the Component base, so it is taken off the
    // component first.
    ~IconSheet() override { setLookAndFeel(nullptr); }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(tamberly::LookAndFeel::getColourScheme(*this).background);
        g.setColour(findColour(tamberly::headerTextColourId));
        g.setFont(theme->findFont(korvalund::subheading2FontId));
        g.drawText(name, 8, 4, getWidth(), 28, juce::Justification::centredLeft);
        // The faint frames show the bounds of each icon, so an off-centre or clipped drawing can
        // be seen. They lie beneath the icons, since a parent paints before its children.
        g.setColour(juce::Colours::grey.withAlpha(0.25f));
        for (auto& icon : icons)
            g.drawRect(icon->getBounds());
    }
};

TEST(Icons, SheetOfEveryIconInTheThreeThemes)
{
    juce::Component gallery;
    IconSheet sheets[] = {
        IconSheet { tamberly::LookAndFeel::standard(), "Standard" },
        IconSheet { tamberly::LookAndFeel::specialEdition(), "Special edition" },
        IconSheet { tamberly::LookAndFeel::zeq(), "Zeq" },
    };
    int x = 0;
    for (auto& sheet : sheets)
    {
        sheet.setTopLeftPosition(x, 0);
        gallery.addAndMakeVisible(sheet);
        x += sheet.getWidth();
    }
    // The sheets hold the same icons and so have the same height; the first one stands for all.
    gallery.setSize(x, sheets[0].getHeight());
    EXPECT_TRUE(testsupport::saveScreenshot(gallery, juce::File("icon-gallery.png")));
    gallery.removeAllChildren();
}

} // namespace

} // namespace iconTests
