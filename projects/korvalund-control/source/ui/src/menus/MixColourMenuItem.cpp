/*
 * Shows a grid of round colour swatches inside a popup menu and lets the user pick one for a mix.
 * A click on a swatch runs choose, which dispatches an action if the model stores something else
 * and then closes the menu. The tick travels the other way: the model reports a change to
 * onModelMixColourChanged, and updateMixColour sets the toggle states from it. The free functions
 * turn a colour value into its palette colour and translated name, with the neutral grey as
 * fallback.
 */
#include "ui/menus/MixColourMenuItem.h"

#include "korvalund/platform/ThreadCheck.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/MixerActions.h"
#include "ui/look/ColourPalette.h"
#include "ui/look/LookAndFeel.h"

#include "korvalund/widgets/Focus.h"

namespace tamberly
{

namespace
{

// The block holds two rows of five swatches exactly. Across: 4 + 4 * 28 + 24 = 140, plus an inset
// of 4 on the right is 144. Down: 4 + 2 * 24 + 4 = 56. Changing one of these constants means
// working out the others again.
constexpr int blockWidth = 144;
constexpr int blockHeight = 56;
constexpr int swatchSize = 24;
constexpr int swatchPitch = 28;
constexpr int swatchesPerRow = 5;
constexpr int blockInset = 4;

struct MixColourLook
{
    juce::Colour colour;
    juce::Identifier name;
};

const MixColourLook* findLook(MixColour colour)
{
    // The numeric value of the MixColour is the index into this table, so the rows must stay in
    // the order of the enumerators. A value outside the table gives a null pointer, which both
    // callers turn into the neutral entry.
    static const MixColourLook looks[] = {
        { colourPalette::red400, strings::colourRed },
        { colourPalette::orange500, strings::colourOrange },
        { colourPalette::amber500, strings::colourAmber },
        { colourPalette::green500, strings::colourGreen },
        { colourPalette::teal500, strings::colourTeal },
        { colourPalette::lightBlue400, strings::colourLightBlue },
        { colourPalette::deepBlue300, strings::colourDeepBlue },
        { colourPalette::purple300, strings::colourPurple },
        { colourPalette::magenta400, strings::colourMagenta },
        { colourPalette::grey10, strings::colourNeutral },
    };
    const auto index = static_cast<int>(colour);
    return index >= 0 && index < static_cast<int>(std::size(looks)) ? &looks[index] : nullptr;
}

// The stored name is not translated, so component ids built from it stay the same in every
// language.
juce::String storedNameOf(MixColour colour)
{
    for (const auto& entry : storedNames::mixColour)
        if (entry.value == colour)
            return juce::String(entry.name.data(), entry.name.size());
    return "grey";
}

} // namespace

juce::Colour getMixColourPaletteColour(MixColour colour)
{
    const auto* look = findLook(colour);
    return look != nullptr ? look->colour : colourPalette::grey10;
}

juce::String getLocalisedMixColourName(MixColour colour)
{
    const auto* look = findLook(colour);
    return look != nullptr ? localise(look->name) : localise(strings::colourNeutral);
}

MixColourMenuItem::Swatch::Swatch(MixColour swatchColour, const juce::String& name)
    : juce::Button(name)
    , colour(swatchColour)
{
}

// The rings fit against each other, as a stroke is centred on its circle. The outline of the 14
// circle ends at diameter 15, the 17.5 ring with stroke 2.5 runs from 15 to 20, and the 21 ring
// with stroke 1 from 20 to 22, which still fits the 24 pixel swatch.
void MixColourMenuItem::Swatch::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const auto scheme = LookAndFeel::getColourScheme(*this);
    const auto centre = getLocalBounds().toFloat().getCentre();
    const auto circle
        = [centre](float diameter) { return juce::Rectangle<float>(diameter, diameter).withCentre(centre); };
    const auto outline = scheme.grey1.withAlpha(0.13f);

    g.setColour(getMixColourPaletteColour(colour));
    g.fillEllipse(circle(14.0f));
    g.setColour(outline);
    g.drawEllipse(circle(14.0f), 1.0f);
    if (highlighted || down || getToggleState() || hasKeyboardFocus(false))
        g.drawEllipse(circle(17.5f), 2.5f);
    if (getToggleState())
    {
        g.setColour(scheme.grey10);
        g.drawEllipse(circle(21.0f), 1.0f);
    }
}

// Passing false to CustomComponent stops the popup menu from treating a click anywhere in the
// block as a choice; choose triggers the item itself.
MixColourMenuItem::MixColourMenuItem(const Mix& mixIn, const Model& modelIn, const korvalund::ActionDispatcher& bus)
    : juce::PopupMenu::CustomComponent(false)
    , mix(mixIn)
    , model(modelIn)
    , dispatcher(bus)
{
    setComponentID(componentId);
    setTitle(localise(strings::mixColour));
    setFocusContainerType(FocusContainerType::focusContainer);
    for (std::size_t i = 0; i < swatches.size(); ++i)
    {
        const auto colour = static_cast<MixColour>(i);
        const auto name = getLocalisedMixColourName(colour);
        auto swatch = std::make_unique<Swatch>(colour, name);
        swatch->setTitle(name);
        swatch->setComponentID(swatchIdPrefix + storedNameOf(colour));
        swatch->setRadioGroupId(1);
        swatch->setWantsKeyboardFocus(true);
        swatch->setExplicitFocusOrder(static_cast<int>(i) + 1);
        swatch->onClick = [this, colour] { choose(colour); };
        addAndMakeVisible(*swatch);
        swatches[i] = std::move(swatch);
    }
    // A mix without a stored colour ticks the default that belongs to its name.
    updateMixColour(mix.id, model.getMixColour(mix.id).value_or(mixColour::getDefaultForMix(mix.name)));
    model.addListener(*this, true);
}

MixColourMenuItem::~MixColourMenuItem()
{
    model.removeListener(*this);
}

void MixColourMenuItem::getIdealSize(int& idealWidth, int& idealHeight)
{
    idealWidth = blockWidth;
    idealHeight = blockHeight;
}

void MixColourMenuItem::updateMixColour(const vov::MixId& mixId, MixColour colour)
{
    if (mixId != mix.id)
        return;
    const auto tickedId = swatchIdPrefix + storedNameOf(colour);
    // No notification is sent, because that would run onClick and so choose, which dismisses the
    // menu.
    for (auto& swatch : swatches)
        swatch->setToggleState(swatch->getComponentID() == tickedId, juce::dontSendNotification);
}

void MixColourMenuItem::onModelMixColourChanged(const vov::MixId& mixId, MixColour colour)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateMixColour(mixId, colour);
}

void MixColourMenuItem::choose(MixColour colour)
{
    // Choosing what the model stores already only closes the menu; a mix showing its default
    // colour without a stored one takes the choice.
    if (model.getMixColour(mix.id) != colour)
        dispatcher.dispatch<actions::SetMixColour>(mix.id, colour);
    // Comes last because it dismisses the menu that shows this component.
    triggerMenuItem();
}

// Centres the block in whatever size the menu gives. At 160 by 56 the block starts at x = 8, so
// swatch 7 is in column 2 of row 1 and lands at x = 8 + 4 + 56 = 68, y = 4 + 24 = 28.
void MixColourMenuItem::resized()
{
    const auto block
        = juce::Rectangle<int>((getWidth() - blockWidth) / 2, (getHeight() - blockHeight) / 2, blockWidth, blockHeight);
    for (std::size_t i = 0; i < swatches.size(); ++i)
    {
        const auto column = static_cast<int>(i) % swatchesPerRow;
        const auto row = static_cast<int>(i) / swatchesPerRow;
        swatches[i]->setBounds(block.getX() + blockInset + swatchPitch * column,
            block.getY() + blockInset + swatchSize * row, swatchSize, swatchSize);
    }
}

} // namespace tamberly
