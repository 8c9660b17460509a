/*
 * Paints the three themes side by side into one picture that a person can look over. Each
 * ThemeColumn owns a theme, installs it on itself and draws swatches, text samples and knobs from
 * it, taking its area apart from top to bottom. The test only lines the columns up in a parent and
 * asserts that the screenshot was saved, so a wrong colour or font shows in the picture and not as
 * a failure.
 */
#include "testsupport/MessageLoop.h"
#include "ui/look/LookAndFeel.h"

#include <gtest/gtest.h>

namespace galleryTests
{

namespace
{

// The samples hold bytes beyond ASCII, which the plain const char constructor of juce::String
// doesn't decode; the pointer type tells it that they are UTF-8.
juce::String utf8(const char* text)
{
    return juce::String(juce::CharPointer_UTF8(text));
}

// One theme: its main colours, its fonts, text in the four families and its knob pictures.
struct ThemeColumn : juce::Component
{
    juce::String name;
    std::unique_ptr<tamberly::LookAndFeel> theme;

    ThemeColumn(juce::String themeName, std::unique_ptr<tamberly::LookAndFeel> lookAndFeel)
        : name(std::move(themeName))
        , theme(std::move(lookAndFeel))
    {
        // Reads the member, since the parameter has been moved from and is null by now.
        setLookAndFeel(theme.get());
    }

    // The component doesn't own its look and feel. It must let go of it here, before the theme
    // member is destroyed, because the Component base outlives the members.
    ~ThemeColumn() override { setLookAndFeel(nullptr); }

    void paint(juce::Graphics& g) override
    {
        using namespace tamberly;
        const auto scheme = LookAndFeel::getColourScheme(*this);
        g.fillAll(scheme.background);
        // The rows are cut off the top in order, so a taller row moves all that follow. With the
        // test's height of 480, 448 remain inside the margins and the rows and gaps use 434: 32 +
        // 28 + 12 + 4 × 26 + 8 × 24 + 12 + 54.
        auto area = getLocalBounds().reduced(16);

        g.setColour(findColour(headerTextColourId));
        g.setFont(theme->findFont(korvalund::h5FontId));
        g.drawText(name, area.removeFromTop(32), juce::Justification::centredLeft);

        const juce::Colour swatches[]
            = { scheme.grey16, scheme.grey14, scheme.grey3, scheme.accent, scheme.accentTint, scheme.toggleOn,
                  scheme.meterLow, scheme.meterMid, scheme.meterHigh, scheme.lumbrelRing, scheme.focusOutline };
        // Eleven swatches of 22 with gaps of 4 take 286 of the 308 available; about one more would
        // fit.
        auto row = area.removeFromTop(28);
        for (const auto& colour : swatches)
        {
            g.setColour(colour);
            g.fillRoundedRectangle(row.removeFromLeft(22).toFloat(), 4.0f);
            row.removeFromLeft(4);
        }
        area.removeFromTop(12);

        const std::pair<int, const char*> lines[] = {
            { korvalund::bodyFontId, "Inputs, Mixer and Routing" },
            { bodyMediumBoldFontId, "Phantom power +48V" },
            { linkMediumFontId, "Learn more" },
            { captionFontId, "CAPTION 9 PT" },
        };
        for (const auto& [fontId, text] : lines)
        {
            g.setColour(findColour(korvalund::labelTextColourId));
            g.setFont(theme->findFont(fontId));
            g.drawText(text, area.removeFromTop(26), juce::Justification::centredLeft);
        }

        const std::pair<FontFamily, juce::String> families[] = {
            { FontFamily::ttNorms, utf8("Latin: Gain, Übersteuerung") },
            { FontFamily::notoSansJP, utf8("日本語: 入力ゲインの設定") },
            { FontFamily::notoSansKR, utf8("한국어: 입력 게인 설정") },
            { FontFamily::notoSansSC, utf8("简体中文: 输入增益设置") },
        };
        // Two rows for each family, regular above demiBold, so that a weight that falls back to
        // the wrong face stands out next to its neighbour.
        for (const auto& [family, text] : families)
        {
            g.setColour(scheme.grey2);
            g.setFont(getFont(family, FontStyle::regular).withPointHeight(15.0f));
            g.drawText(text, area.removeFromTop(24), juce::Justification::centredLeft);
            g.setFont(getFont(family, FontStyle::demiBold).withPointHeight(15.0f));
            g.drawText(text, area.removeFromTop(24), juce::Justification::centredLeft);
        }
        area.removeFromTop(12);

        const auto knobs = theme->getKnobScheme();
        auto knobRow = area.removeFromTop(54);
        // A theme may have no channel styles, and begin() of an empty container must not be
        // dereferenced. The default style then fills the middle cell, keeping three knobs in the
        // row.
        const KnobStyle styles[] = { knobs.defaultStyle,
            knobs.channelStyles.empty() ? knobs.defaultStyle : knobs.channelStyles.begin()->second, knobs.outputStyle };
        for (const auto& style : styles)
        {
            auto cell = knobRow.removeFromLeft(60).toFloat();
            // get_if gives null when the style holds another alternative than Image; such a knob
            // is drawn as a plain circle in the cap colours.
            if (const auto* image = std::get_if<knobStyle::Image>(&style))
            {
                // The overlay has to come second, as it is painted over the base in the same
                // square.
                g.drawImage(image->base, cell.withSizeKeepingCentre(48, 48), juce::RectanglePlacement::centred);
                g.drawImage(image->overlay, cell.withSizeKeepingCentre(48, 48), juce::RectanglePlacement::centred);
            }
            else
            {
                g.setColour(findColour(capBodyColourId));
                g.fillEllipse(cell.withSizeKeepingCentre(40, 40));
                g.setColour(findColour(capBorderColourId));
                g.drawEllipse(cell.withSizeKeepingCentre(40, 40), 1.5f);
            }
        }
    }
};

TEST(ThemeGallery, ShowsEachThemesColoursFontsAndKnobs)
{
    juce::Component gallery;
    ThemeColumn columns[] = {
        { "Standard", tamberly::LookAndFeel::standard() },
        { "Special edition", tamberly::LookAndFeel::specialEdition() },
        { "Zeq", tamberly::LookAndFeel::zeq() },
    };
    int x = 0;
    for (auto& column : columns)
    {
        column.setBounds(x, 0, 340, 480);
        gallery.addAndMakeVisible(column);
        x += 340;
    }
    // After the loop x is the total width, 3 × 340 = 1020.
    gallery.setSize(x, 480);
    EXPECT_TRUE(testsupport::saveScreenshot(gallery, juce::File("lookandfeel-gallery.png")));
    // Only detaches the columns: they belong to the array, not to the gallery.
    gallery.removeAllChildren();
}

} // namespace

} // namespace galleryTests
