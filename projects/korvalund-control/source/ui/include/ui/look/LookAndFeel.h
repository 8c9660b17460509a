#pragma once

// The application's look and feel: one theme's colour, font and knob schemes, published as the
// colour and font identifiers that the controls read. It draws the popup menus and makes the
// text caret. A theme never changes once built: switching themes switches the look and feel.
// Message thread only.

#include "korvalund/widgets/LookAndFeel.h"
#include "ui/look/ColourId.h"
#include "ui/look/ColourScheme.h"
#include "ui/look/FontScheme.h"
#include "ui/sliders/KnobScheme.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace tamberly
{

// JUCE's V4 base has a ColourScheme of its own, so the theme's is named in full here.
class LookAndFeel : public korvalund::LookAndFeel
{
public:
    LookAndFeel(tamberly::ColourScheme colourScheme, FontScheme fontScheme, KnobScheme knobScheme);
    ~LookAndFeel() override;

    // The three themes, with the fonts of the interface language.
    static std::unique_ptr<LookAndFeel> standard();
    static std::unique_ptr<LookAndFeel> specialEdition();
    static std::unique_ptr<LookAndFeel> zeq();

    // The component's look and feel if it is the application's, else null.
    static LookAndFeel* get(const juce::Component& component);
    static bool isValid(const juce::Component& component);
    // The standard colours when the component's look and feel is not the application's.
    static tamberly::ColourScheme getColourScheme(const juce::Component& component);

    tamberly::ColourScheme getColourScheme() const { return colourScheme; }
    FontScheme getFontScheme() const { return fontScheme; }
    KnobScheme getKnobScheme() const { return knobScheme; }

    juce::CaretComponent* createCaretComponent(juce::Component* keyFocusOwner) override;

    void drawPopupMenuBackgroundWithOptions(
        juce::Graphics& g, int width, int height, const juce::PopupMenu::Options& options) override;
    void drawPopupMenuItemWithOptions(juce::Graphics& g, const juce::Rectangle<int>& area, bool isHighlighted,
        const juce::PopupMenu::Item& item, const juce::PopupMenu::Options& options) override;
    void getIdealPopupMenuItemSizeWithOptions(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
        int& idealWidth, int& idealHeight, const juce::PopupMenu::Options& options) override;
    int getMenuWindowFlags() override;
    int getPopupMenuBorderSize() override;

private:
    void assignColoursFromCurrentColourScheme();
    void assignFontsFromCurrentFontScheme();

    const tamberly::ColourScheme colourScheme;
    const FontScheme fontScheme;
    const KnobScheme knobScheme;
};

enum class Theme
{
    standard,
    specialEdition,
    zeq,
};

// The theme of a connected device: its product and serial number pick it (none for no device).
Theme getThemeForDevice(std::optional<std::uint16_t> productId, const juce::String& serialNumber);

} // namespace tamberly
