/*
 * Keeps one tab button per mix and shows them in a segmented picker that marks the active mix. A
 * user's selection is dispatched as an action, while setActiveMix moves the selection from outside
 * without dispatching anything. Colours, custom names and the clipboard state are pushed into the
 * tabs by the update methods and model callbacks, which find a tab through its mix id. The tabs
 * belong to buttons and the picker is built from references to them, so build fills buttons first
 * and teardown drops the picker first.
 */
#include "ui/menus/MixPicker.h"

#include "korvalund/platform/ThreadCheck.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/MixerActions.h"
#include "ui/look/ColourId.h"
#include "ui/menus/MixColourMenuItem.h"

namespace tamberly
{

namespace
{

constexpr int padding = 4;

// The accent is set before the colour state is refreshed, because the tab derives its hovered and
// selected colours from it. An unchanged colour skips both steps.
void applyColour(MixPickerTabButton& tab, MixColour colour)
{
    const auto shown = getMixColourPaletteColour(colour);
    if (tab.getAccentColour() == shown)
        return;
    tab.setAccentColour(shown);
    tab.updateColourState();
}

} // namespace

std::vector<std::reference_wrapper<ToggleButton>> buildButtonsFrom(const MixPicker::Buttons& buttons)
{
    std::vector<std::reference_wrapper<ToggleButton>> result;
    for (const auto& [id, button] : buttons)
        result.emplace_back(*button);
    return result;
}

// Compares addresses, since the picker reports only the button and the mix id is needed.
MixPicker::Buttons::const_iterator findButtonEntryByButton(
    const MixPicker::Buttons& buttons, const juce::Button& button)
{
    return std::find_if(
        buttons.begin(), buttons.end(), [&button](const auto& entry) { return entry.second.get() == &button; });
}

MixPicker::Buttons::const_iterator findButtonEntryById(const MixPicker::Buttons& buttons, const vov::MixId& mixId)
{
    return buttons.find(mixId);
}

MixPicker::MixPicker(const Model& modelIn, const korvalund::ActionDispatcher& dispatcherIn)
    : model(modelIn)
    , dispatcher(dispatcherIn)
{
    model.addListener(*this, true);
}

MixPicker::~MixPicker()
{
    model.removeListener(*this);
    picker.reset();
    buttons.clear();
}

// Adds to the tabs already held, so tabs of an earlier build remain unless clear ran in between.
void MixPicker::build(const juce::Array<Mix>& mixes)
{
    for (const auto& mix : mixes)
    {
        auto tab = std::make_unique<MixPickerTabButton>(mix, model, dispatcher);
        tab->setComponentID(mix.name + "Button");
        buttons.emplace(mix.id, std::move(tab));
        // The local pointer has been moved from by now, so the tab is looked up again in buttons.
        if (auto* stored = getTab(mix.id))
            applyColour(*stored, mix.colour.value_or(mixColour::getDefaultForMix(mix.name)));
    }

    picker = std::make_unique<SegmentedPicker>(buildButtonsFrom(buttons));
    picker->setStretchButtonsToFillWidth(true);
    picker->setTitle(localise(strings::mixPickerTitle));
    picker->setColour(segmentedPickerBackgroundColourId, juce::Colours::transparentBlack);
    picker->onButtonSelected = [this](ToggleButton& button)
    {
        const auto entry = findButtonEntryByButton(buttons, button);
        // A click on the tab already selected toggles it off and on again: nothing to ask for.
        if (entry == buttons.end() || entry->first == selectedMix)
            return;
        // Recorded before the dispatch, so a second selection of the same mix is dropped without
        // waiting for the model.
        selectedMix = entry->first;
        dispatcher.dispatch<actions::SetActiveMix>(entry->first);
    };
    addAndMakeVisible(*picker);
    resized();
    // Fresh tabs show the plain mix name and have Paste disabled, so both are brought up to date
    // from the model here.
    updateCustomNames(model.getCustomInputNameEntries());
    onMixerClipboardChanged(model);
}

void MixPicker::clear()
{
    selectedMix.reset();
    picker.reset();
    buttons.clear();
    resized();
}

// Has an effect only after build. An unknown id leaves both the selection and selectedMix as they
// were.
void MixPicker::setActiveMix(const vov::MixId& mixId)
{
    if (picker == nullptr)
        return;
    if (auto* tab = getTab(mixId))
    {
        selectedMix = mixId;
        picker->select(*tab, juce::dontSendNotification, false);
    }
}

void MixPicker::updateMixColour(const vov::MixId& mixId, MixColour colour)
{
    if (auto* tab = getTab(mixId))
        applyColour(*tab, colour);
}

// Gives each tab its custom name, or the mix name where there is none or it is empty. The entry
// that counts is the first stereo one whose left channel is the left source of the mix. With the
// custom name "Drums" on a mix called "Aux 1", the editor shows "Drums" and the title reads "Drums
// (Aux 1)".
void MixPicker::updateCustomNames(const std::vector<customChannelName::Entry>& entries)
{
    for (const auto& mix : model.getMixes())
    {
        const customChannelName::StereoEntry* found = nullptr;
        for (const auto& entry : entries)
        {
            const auto* stereo = std::get_if<customChannelName::StereoEntry>(&entry);
            if (stereo != nullptr && stereo->left.id == mix.leftMixerSource)
            {
                found = stereo;
                break;
            }
        }
        const auto custom = found != nullptr && found->customName.isNotEmpty();
        auto* tab = getTab(mix.id);
        if (tab == nullptr)
            continue;
        auto& editor = tab->getNameEditor().getEditor();
        const auto name = custom ? found->customName : mix.name;
        auto* filter = editor.getInputFilter();
        // The text goes through the editor's own input filter, so a name set from here obeys the
        // same limits as a typed one.
        editor.setText(filter != nullptr ? filter->filterNewText(editor, name) : name, true);
        tab->setTitle(custom ? found->customName + " (" + mix.name + ")" : mix.name);
    }
}

void MixPicker::onModelMixColourChanged(const vov::MixId& mixId, MixColour colour)
{
    KC_ASSERT_MESSAGE_THREAD();
    updateMixColour(mixId, colour);
}

void MixPicker::onMixerClipboardChanged(const Model& changed)
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto canPaste = changed.getMixFromClipboard().has_value();
    for (auto& [id, tab] : buttons)
        tab->setPasteEnabled(canPaste);
}

// Adds the padding on both sides, so a picker that needs 200 asks for 208. Before build and after
// clear the answer is zero.
float MixPicker::getMinimumWidth() const
{
    return picker != nullptr ? picker->getMinimumWidth() + 2 * padding : 0.0f;
}

float MixPicker::getMinimumHeight() const
{
    return picker != nullptr ? picker->getMinimumHeight() + 2 * padding : 0.0f;
}

MixPickerTabButton* MixPicker::getTab(const vov::MixId& mixId) const
{
    const auto entry = findButtonEntryById(buttons, mixId);
    return entry != buttons.end() ? entry->second.get() : nullptr;
}

void MixPicker::resized()
{
    if (picker != nullptr)
        picker->setBounds(getLocalBounds()
                              .reduced(padding)
                              .withWidth(std::max(0, getWidth() - 2 * padding))
                              .withHeight(std::max(0, getHeight() - 2 * padding)));
}

// The component itself is left out of the accessibility tree; the picker inside carries the title.
std::unique_ptr<juce::AccessibilityHandler> MixPicker::createAccessibilityHandler()
{
    return createIgnoredAccessibilityHandler(*this);
}

} // namespace tamberly
