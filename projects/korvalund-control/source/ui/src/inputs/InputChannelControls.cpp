#include "ui/inputs/InputChannelControls.h"

#include "korvalund/GrabFocusAsync.h"
#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/AutoGainActions.h"
#include "model/actions/CustomNameActions.h"
#include "model/actions/InputActions.h"
#include "ui/ColourId.h"
#include "ui/FontId.h"
#include "ui/Icons.h"
#include "ui/LookAndFeel.h"
#include "ui/MeterScale.h"
#include "ui/inputs/AmountMenuItem.h"

namespace tamberly
{

namespace
{

using namespace std::chrono_literals;

constexpr auto autoGainReenableDelay = 3000ms;
constexpr int highSampleRate = 96000;

// The texts, actions and model reads that make Console and Drive the same control.
struct EffectState
{
    bool enabled = false;
    vov::ValueWithRange<int> amount { 0, 0, 0 };
};

std::optional<EffectState> toEffectState(const std::optional<vov::Console>& console)
{
    if (! console.has_value())
        return std::nullopt;
    return EffectState { static_cast<bool>(console->enabled), console->amount };
}

std::optional<EffectState> toEffectState(const std::optional<vov::Drive>& drive)
{
    if (! drive.has_value())
        return std::nullopt;
    return EffectState { static_cast<bool>(drive->enabled), drive->amount };
}

bool isShowingOrOnDesktop(const juce::Component& component)
{
    return component.isShowing() || component.isOnDesktop();
}

} // namespace

struct InputChannelControls::AmountControl
{
    DropDownToggleButton& button;
    juce::String componentId;
    juce::String enabledItemText;
    juce::String amountTitle;
    std::function<std::optional<EffectState>(const InputChannel&)> read;
    std::function<void(vov::SourceId, bool)> dispatchEnabled;
    std::function<void(vov::SourceId, int)> dispatchAmount;
    AmountMenuItem* amountItem = nullptr;
};

std::shared_ptr<InputChannelControls> InputChannelControls::create(const GenericChannel& channel,
    const InputChannelStripOptions& options, const Model& model, const korvalund::ActionDispatcher& dispatcher,
    int index)
{
    return std::make_shared<InputChannelControls>(channel, options, model, dispatcher, index);
}

InputChannelControls::InputChannelControls(const GenericChannel& channelToShow,
    const InputChannelStripOptions& stripOptions, const Model& modelToUse,
    const korvalund::ActionDispatcher& dispatcherToUse, int index)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
    , channel(channelToShow)
    , options(stripOptions)
    , clock(korvalund::analytics::Clock::system())
    , defaultNameLabel(korvalund::LabelText(genericChannel::getName(channelToShow)), bodySmallFontId)
    , linkedIcon(icons::linked)
    , numberLabel(korvalund::LabelText(juce::String(index + 1)), h6FontId)
    , consoleButton("Console", localise(strings::consoleOptions))
    , driveButton("Drive", localise(strings::driveOptions))
    , instButton(localise(strings::instrument))
    , peakwardButton(localise(strings::safe))
    , insertButton("Insert")
    , phantomPowerButton("+48V")
    , velvaneButton(getVelvaneButtonName(channelToShow, modelToUse), localise(strings::velvaneMode))
    , padButton("Pad")
    , highPassFilterButton()
    , inputModeMenu(std::make_unique<RadioPopupMenu>(buildInputModeButton()))
    , impedanceMenu(std::make_unique<RadioPopupMenu>(buildImpedanceButton()))
    , lineBoostMenu(std::make_unique<RadioPopupMenu>(buildLineBoostButton()))
    , meter(getStandardMeterRange(), nullptr, nullptr)
    , knob(getPreampGainRange(channelToShow).value_or(juce::NormalisableRange<double>(0.0, 1.0, 0.0, 1.0)))
    , autoGainButton(localise(strings::autoGain), localise(strings::multiAutoGain))
{
    console = std::make_unique<AmountControl>(
        AmountControl { consoleButton, ChildComponentIds::consoleToggleButtonId, localise(strings::consoleEnabled),
            localise(strings::consoleAmount), [](const InputChannel& c) { return toEffectState(c.controls.console); },
            [this](vov::SourceId s, bool on) { dispatcher.dispatch<actions::SetConsoleEnabled>(s, on); },
            [this](vov::SourceId s, int amount) { dispatcher.dispatch<actions::SetConsoleAmount>(s, amount); } });
    drive = std::make_unique<AmountControl>(
        AmountControl { driveButton, ChildComponentIds::driveToggleButtonId, localise(strings::driveEnabled),
            localise(strings::driveAmount), [](const InputChannel& c) { return toEffectState(c.controls.drive); },
            [this](vov::SourceId s, bool on) { dispatcher.dispatch<actions::SetDriveEnabled>(s, on); },
            [this](vov::SourceId s, int amount) { dispatcher.dispatch<actions::SetDriveAmount>(s, amount); } });

    nameField.setComponentID(ChildComponentIds::inputNameLabelId);
    nameField.setText(getDisplayName(channel, model), juce::dontSendNotification);
    nameField.setBorder(juce::BorderSize<int>(2, 8, 2, 8));
    if (! isInput())
        nameField.setReadOnly(true);
    nameField.setEditorTitle(localise(strings::channelName));
    nameField.onActivated = [this] { defaultNameLabel.setVisible(false); };
    nameField.onDeactivated = [this](TextField::DeactivationCause cause) { handleNameDeactivated(cause); };

    defaultNameLabel.setComponentID(ChildComponentIds::inputDefaultNameLabelId);
    defaultNameLabel.setJustificationType(juce::Justification::centred);
    numberLabel.setAccessible(false);
    numberLabel.setComponentID(ChildComponentIds::inputNumberLabelId);
    numberLabel.setJustificationType(juce::Justification::centred);
    linkedIcon.setComponentID(ChildComponentIds::linkedIconId);

    setUpPreampGainKnob();
    setUpStartAutoGainButton();

    addAndMakeVisible(nameField);
    addAndMakeVisible(numberLabel);
    addChildComponent(defaultNameLabel);
    addChildComponent(linkedIcon);
    addChildComponent(meter);
    addChildComponent(knob);
    addChildComponent(autoGainButton);

    if (const auto* in = input())
    {
        linkedIcon.setVisible(in->controls.linked == true);
        knob.setVisible(in->controls.preampGain.has_value());
        autoGainButton.setVisible(in->supportsAutoGain);
        addControls();
    }
    defaultNameLabel.setVisible(hasCustomName(channel, model));
    setWantsKeyboardFocus(false);
    model.addListener(*this, true);
}

InputChannelControls::~InputChannelControls()
{
    autoGainReenableTask.reset();
    model.removeListener(*this);
}

void InputChannelControls::setClock(std::shared_ptr<korvalund::analytics::Clock> newClock)
{
    autoGainReenableTask.reset();
    clock = std::move(newClock);
}

void InputChannelControls::updateOverallChannelIndex(int index)
{
    numberLabel.setText(korvalund::LabelText(juce::String(index + 1)));
}

void InputChannelControls::submitName(const juce::String& text)
{
    const auto* in = input();
    if (in == nullptr || text == getDisplayName(channel, model))
        return;
    const auto customName = text.isNotEmpty() && text != in->name ? text : juce::String();
    dispatcher.dispatch<actions::SetMonoCustomName>(getCustomNameKey(*in), in->name, customName);
}

void InputChannelControls::handleNameDeactivated(TextField::DeactivationCause cause)
{
    using Cause = TextField::DeactivationCause;
    if (cause == Cause::returnKey || cause == Cause::focusLost || cause == Cause::clickOutside)
        submitName(nameField.getText());
    else
        nameField.setText(getDisplayName(channel, model), juce::dontSendNotification);
    defaultNameLabel.setVisible(hasCustomName(channel, model));
}

vov::SourceId InputChannelControls::source() const
{
    const auto* in = input();
    return in != nullptr ? in->id : vov::SourceId::invalid;
}

bool InputChannelControls::acceptReport(const InputChannel& reported)
{
    const auto* in = input();
    // An absent identifier is stored as the invalid source: two absent ones compare equal.
    if (in == nullptr || reported.id != in->id)
        return false;
    channel = reported;
    return true;
}

void InputChannelControls::setUpPreampGainKnob()
{
    const auto* in = input();
    if (in == nullptr || ! in->controls.preampGain.has_value())
        return;
    knob.setComponentID(ChildComponentIds::preampGainKnobId);
    knob.setSliderTitle(localise(strings::preampGain));
    knob.setCalloutTitle(localise(strings::gain));
    knob.setValue(toKnobDecibels(*in->controls.preampGain), Slider::CalloutBehaviour::showCallout);
    knob.onValueChange = [this](double decibels)
    { dispatcher.dispatch<actions::SetPreampGain>(source(), fromKnobDecibels(decibels)); };
}

void InputChannelControls::setUpStartAutoGainButton()
{
    const auto* in = input();
    if (in == nullptr || ! in->supportsAutoGain)
        return;
    autoGainButton.setComponentID(ChildComponentIds::startAutoGainButtonId);
    autoGainButton.setFontId(bodyMediumFontId);
    autoGainButton.onClick = [this]
    {
        autoGainStartedHere = true;
        if (! isInput())
            return;
        if (juce::ModifierKeys::currentModifiers.isCtrlDown())
            dispatcher.dispatch<actions::SabotageAutoGain>(source());
        dispatcher.dispatch<actions::StartAutoGain>(source());
    };

    const auto many = model.getChannelsWhichSupportAutoGain().size() > 2;
    const auto& icon = many ? icons::quadSelection : icons::dualSelection;
    const auto text = (many ? localise(strings::autoGainAll) : localise(strings::autoGainBoth));
    if (model.deviceSupportsMultiChannelAutoGain())
    {
        autoGainButton.addDropDownItem(1, std::make_unique<MenuItem>(text, MenuItem::IconStyle { icon, false }),
            [this]
            {
                autoGainStartedHere = true;
                dispatcher.dispatch<actions::StartMultiAutoGainAll>();
            });
        autoGainButton.addDropDownItem(2,
            std::make_unique<MenuItem>(
                localise(strings::autoGainMultiple), MenuItem::IconStyle { icons::multiSelection, false }),
            [this]
            {
                autoGainStartedHere = true;
                dispatcher.dispatch<actions::EnterMultiAutoGainSelectionMode>();
            });
        return;
    }
    autoGainButton.addDropDownItem(1, std::make_unique<MenuItem>(text, MenuItem::IconStyle { icon, false }),
        [this]
        {
            autoGainStartedHere = true;
            dispatcher.dispatch<actions::AutoGainAll>();
        });
}

void InputChannelControls::addControls()
{
    const auto* in = input();
    if (hasSwitchableMicMode(*in))
        addInputModeSelector();
    else if (hasInstToggle(*in))
        addInstrument();
    addImpedanceSelector();
    addLineBoostSelector();
    addAmountControl(*console);
    addAmountControl(*drive);
    if (! options.showGlobalPhantomPowerButton)
        addPhantomPower();
    addPeakward();
    addVelvane();
    addPad();
    addHighPassFilter();
    addInsert();
}

void InputChannelControls::updatePreampGainKnobValue()
{
    if (! isInput())
        return;
    const auto gain = model.getPreampGain(source());
    if (! gain.has_value())
        return;
    const auto state = model.getAutoGainState(source());
    if (! state.has_value())
    {
        knob.setValue(toKnobDecibels(*gain), Slider::CalloutBehaviour::showCallout);
        moveFocusTo(knob, false);
    }
    else if (isResolved(*state))
        knob.setValue(toKnobDecibels(*gain), Slider::CalloutBehaviour::noCallout);
    // Any other state: auto gain is still moving the gain; the knob shows its result at the end.
}

void InputChannelControls::temporarilyDisableAutoGainButton()
{
    const auto* in = input();
    if (in == nullptr || ! in->supportsAutoGain)
        return;
    autoGainButton.setEnabled(false);
    autoGainReenableTask = clock->callAfter(autoGainReenableDelay,
        [safe = juce::Component::SafePointer<InputChannelControls>(this)]
        {
            if (safe != nullptr)
                safe->autoGainButton.setEnabled(true);
        });
}

void InputChannelControls::updateControlEnablement()
{
    const auto rate = model.getSampleRate();
    if (! rate.has_value())
        return;
    const auto high = rate->value > highSampleRate;
    velvaneButton.setDropDownEnabled(! high);
    peakwardButton.setEnabled(! high);

    const auto* in = input();
    if (in == nullptr)
        return;
    if (hasSwitchableMicMode(*in))
    {
        const auto mode = in->controls.mode;
        const auto line = mode == InputChannel::Mode::line;
        const auto knobVisible = ! line && in->controls.preampGain.has_value();
        const auto lineBoostVisible = line && lineBoostMenu->getParentComponent() != nullptr;
        const auto changed = knob.isVisible() != knobVisible || lineBoostMenu->isVisible() != lineBoostVisible;
        knob.setVisible(knobVisible);
        lineBoostMenu->setVisible(lineBoostVisible);
        for (juce::Component* control :
            { static_cast<juce::Component*>(&knob), static_cast<juce::Component*>(&highPassFilterButton),
                static_cast<juce::Component*>(&autoGainButton), static_cast<juce::Component*>(&velvaneButton) })
            control->setEnabled(! line);
        phantomPowerButton.setEnabled(mode == InputChannel::Mode::mic);
        if (changed)
            layOutIfSized();
        return;
    }
    if (lineBoostMenu->getParentComponent() != nullptr && ! lineBoostMenu->isVisible())
    {
        lineBoostMenu->setVisible(true);
        layOutIfSized();
    }
}

void InputChannelControls::setupButton(SecondaryButton& button, const juce::String& componentId, bool initialState)
{
    button.setFontId(bodyMediumFontId);
    button.setClickingTogglesState(true);
    button.setPadding(juce::BorderSize<float>(0.0f));
    button.setComponentID(componentId);
    button.setToggleState(initialState, juce::dontSendNotification);
    addAndMakeVisible(button);
}

namespace
{

// A plain toggle: a click sends the new state; the model's answer sets it back.
template <typename Action>
void installToggleAction(
    SecondaryButton& button, const InputChannelControls& controls, const korvalund::ActionDispatcher& dispatcher)
{
    button.onClick = [&button, &controls, dispatcher]
    {
        if (const auto* in = std::get_if<InputChannel>(&controls.getChannel()))
            dispatcher.dispatch<Action>(in->id, button.getToggleState());
    };
}

} // namespace

void InputChannelControls::addPhantomPower()
{
    const auto* in = input();
    if (in == nullptr || ! in->controls.phantomPower.has_value())
        return;
    setupButton(phantomPowerButton, ChildComponentIds::phantomPowerToggleButtonId, *in->controls.phantomPower);
    installToggleAction<actions::SetPhantomPower>(phantomPowerButton, *this, dispatcher);
}

void InputChannelControls::addInstrument()
{
    const auto* in = input();
    if (in == nullptr || ! in->controls.mode.has_value())
        return;
    setupButton(instButton, ChildComponentIds::instToggleButtonId, in->controls.mode == InputChannel::Mode::inst);
    instButton.onClick = [this]
    {
        if (isInput())
            dispatcher.dispatch<actions::SetInputMode>(
                source(), instButton.getToggleState() ? InputChannel::Mode::inst : InputChannel::Mode::line);
    };
}

void InputChannelControls::addPeakward()
{
    const auto* in = input();
    if (in == nullptr || ! in->controls.peakward.has_value())
        return;
    setupButton(peakwardButton, ChildComponentIds::peakwardToggleButtonId, *in->controls.peakward);
    installToggleAction<actions::SetPeakward>(peakwardButton, *this, dispatcher);
}

void InputChannelControls::addPad()
{
    const auto* in = input();
    if (in == nullptr || ! in->controls.pad.has_value())
        return;
    setupButton(padButton, ChildComponentIds::padToggleButtonId, *in->controls.pad);
    installToggleAction<actions::SetPad>(padButton, *this, dispatcher);
}

void InputChannelControls::addHighPassFilter()
{
    const auto* in = input();
    if (in == nullptr || ! in->controls.highPassFilter.has_value())
        return;
    highPassFilterButton.setPrimaryIcon(std::make_unique<korvalund::Icon>(icons::highPass));
    highPassFilterButton.setTitle(localise(strings::highPassFilter));
    setupButton(highPassFilterButton, ChildComponentIds::hpfToggleButtonId, *in->controls.highPassFilter);
    installToggleAction<actions::SetHighPassFilter>(highPassFilterButton, *this, dispatcher);
}

void InputChannelControls::addInsert()
{
    const auto* in = input();
    if (in == nullptr || ! in->controls.insert.has_value())
        return;
    setupButton(insertButton, ChildComponentIds::insertToggleButtonId, *in->controls.insert);
    installToggleAction<actions::SetInsert>(insertButton, *this, dispatcher);
}

void InputChannelControls::addVelvane()
{
    const auto* in = input();
    if (in == nullptr || ! in->controls.velvane.has_value())
        return;
    velvaneButton.setFontId(bodyMediumFontId);
    velvaneButton.setComponentID(ChildComponentIds::velvaneToggleButtonId);
    velvaneButton.setToggleState(*in->controls.velvane, juce::dontSendNotification);
    velvaneButton.setText(getVelvaneButtonText(*in, model));
    velvaneButton.onClick = [this]
    {
        if (isInput())
            dispatcher.dispatch<actions::SetVelvane>(source(), velvaneButton.getToggleState());
    };
    if (const auto mode = in->controls.velvaneMode)
    {
        const auto& ids = getVelvaneModeMenuItemIds();
        velvaneButton.addDropDownItem(ids.at(vov::VelvaneMode::presence),
            createVelvaneDropDownMenuItem(
                localise(strings::presence), findColour(velvanePresenceIndicatorColourId, true)));
        velvaneButton.addDropDownItem(ids.at(vov::VelvaneMode::presenceAndDrive),
            createVelvaneDropDownMenuItem(
                localise(strings::presenceAndDrive), findColour(velvanePresenceAndDriveIndicatorColourId, true)));
        velvaneButton.setSelectedDropDownItem(ids.at(*mode));
        velvaneButton.onDropDownItemSelected = [this](int id)
        {
            for (const auto& [mode, itemId] : getVelvaneModeMenuItemIds())
                if (itemId == id && isInput())
                    dispatcher.dispatch<actions::SetVelvaneMode>(source(), mode);
        };
    }
    addAndMakeVisible(velvaneButton);
    updateVelvaneColours();
}

void InputChannelControls::addAmountControl(AmountControl& control)
{
    const auto* in = input();
    if (in == nullptr)
        return;
    const auto state = control.read(*in);
    if (! state.has_value())
        return;
    control.button.setFontId(bodyMediumFontId);
    control.button.setComponentID(control.componentId);
    control.button.addDropDownItem(
        1, std::make_unique<MenuItem>(control.enabledItemText, MenuItem::IconStyle { icons::ok::small, true }));
    auto amountItem = std::make_unique<AmountMenuItem>(control.amountTitle, getAmountRange(state->amount));
    amountItem->getSlider().setValue(state->amount.value, Slider::CalloutBehaviour::noCallout);
    amountItem->onValueChange = [this, &control](double value)
    {
        if (isInput())
            control.dispatchAmount(source(), static_cast<int>(value));
    };
    control.amountItem = amountItem.get();
    control.button.addCustomDropDownMenuItem(2, std::move(amountItem));
    control.button.onDropDownItemSelected = [this, &control](int id)
    {
        if (id != 1 || ! isInput())
            return;
        if (const auto current = control.read(*input()))
            control.dispatchEnabled(source(), ! current->enabled);
    };
    control.button.onClick = [this, &control]
    {
        if (isInput())
            control.dispatchEnabled(source(), control.button.getToggleState());
    };
    control.button.setToggleState(state->enabled, juce::dontSendNotification);
    if (state->enabled)
        control.button.setSelectedDropDownItem(1);
    else
        control.button.deselectAllDropDownItems();
    addAndMakeVisible(control.button);
}

void InputChannelControls::updateAmountControl(AmountControl& control)
{
    const auto state = control.read(*input());
    if (! state.has_value())
        return;
    const auto wasOn = control.button.getToggleState();
    control.button.setToggleState(state->enabled, juce::dontSendNotification);
    if (state->enabled)
        control.button.setSelectedDropDownItem(1);
    else
        control.button.deselectAllDropDownItems();
    if (control.amountItem != nullptr)
        control.amountItem->getSlider().setValue(state->amount.value, Slider::CalloutBehaviour::noCallout);
    moveFocusTo(control.button, false);
    if (state->enabled != wasOn)
        juce::PopupMenu::dismissAllActiveMenus();
}

void InputChannelControls::addInputModeSelector()
{
    const auto* in = input();
    if (in == nullptr || ! in->controls.mode.has_value())
        return;
    for (const auto& mode : in->availableInputModes)
        inputModeMenu->addItemWithDefaultStyle(
            { static_cast<int>(mode.value) + 1, getInputModeName(mode.value), true });
    inputModeMenu->setComponentID(ChildComponentIds::inputModeMenu);
    inputModeMenu->setAccessibilityText(localise(strings::inputMode));
    inputModeMenu->selectItem(static_cast<int>(*in->controls.mode) + 1, juce::dontSendNotification);
    describeInputMode();
    inputModeMenu->onItemSelected = [this](int id)
    {
        if (isInput())
            dispatcher.dispatch<actions::SetInputMode>(source(), static_cast<InputChannel::Mode>(id - 1));
    };
    addAndMakeVisible(*inputModeMenu);
}

void InputChannelControls::describeInputMode()
{
    const auto selected = inputModeMenu->getSelectedItems();
    if (! selected.empty())
        inputModeMenu->setButtonAccessibilityText(localise(strings::inputMode) + ", " + selected.front().text);
}

void InputChannelControls::addImpedanceSelector()
{
    if (! isInput())
        return;
    const auto value = model.getImpedance(source());
    if (! value.has_value())
        return;
    rebuildImpedanceMenu(*impedanceMenu, *value);
    impedanceMenu->setComponentID(ChildComponentIds::impedanceMenu);
    impedanceMenu->setAccessibilityText(localise(strings::impedance));
    impedanceMenu->onItemSelected = [this](int id)
    {
        if (isInput())
            dispatcher.dispatch<actions::SetImpedance>(source(), static_cast<vov::ImpedanceMode>(id - 1));
    };
    addAndMakeVisible(*impedanceMenu);
}

void InputChannelControls::addLineBoostSelector()
{
    if (! isInput())
        return;
    const auto value = model.getLineBoost(source());
    if (! value.has_value())
        return;
    rebuildLineBoostMenu(*lineBoostMenu, *value, isZenthDevice(model));
    updateLineBoostColourIndicator();
    lineBoostMenu->setComponentID(ChildComponentIds::lineBoostMenu);
    lineBoostMenu->setAccessibilityText(localise(strings::lineBoost));
    lineBoostMenu->onItemSelected = [this](int id)
    {
        const auto current = model.getLineBoost(source());
        if (! current.has_value() || id < 1 || id > static_cast<int>(current->options.size()))
            return;
        dispatcher.dispatch<actions::SetLineBoost>(
            source(), utils::Decibels(current->options[static_cast<std::size_t>(id - 1)].value));
    };
    addAndMakeVisible(*lineBoostMenu);
}

void InputChannelControls::updateVelvaneColours()
{
    const auto* in = input();
    if (in == nullptr || ! in->controls.velvaneMode.has_value() || velvaneButton.getParentComponent() != this)
        return;
    const auto presenceAndDrive = *in->controls.velvaneMode == vov::VelvaneMode::presenceAndDrive;
    velvaneButton.setColour(secondaryButtonBackgroundSelectedColourId,
        findColour(presenceAndDrive ? velvanePresenceAndDriveButtonColourId : velvanePresenceButtonColourId, true));
    if (LookAndFeel::isValid(velvaneButton))
        velvaneButton.updateColourState();
    for (const auto& [mode, id] : getVelvaneModeMenuItemIds())
        if (auto* item = velvaneButton.getItem(id))
            if (auto* row = dynamic_cast<PopupMenuItem*>(item->customComponent.get()))
                row->getMenuItem().setColour(menuItemColourIndicatorColourId,
                    findColour(mode == vov::VelvaneMode::presenceAndDrive ? velvanePresenceAndDriveIndicatorColourId
                                                                          : velvanePresenceIndicatorColourId,
                        true));
}

void InputChannelControls::updateLineBoostColourIndicator()
{
    if (! isInput())
        return;
    const auto value = model.getLineBoost(source());
    if (! value.has_value())
        return;
    auto& button = lineBoostMenu->getOpener();
    if (auto* textButton = dynamic_cast<TextButton*>(&button))
    {
        textButton->setColourIndicatorVisibility(isZenthDevice(model));
        textButton->setColour(TextButton::colourIndicatorColourId, getLineBoostIndicatorColour(value->value));
    }
}

bool InputChannelControls::isTextBeingEdited() const
{
    if (nameField.getState() == TextField::State::editing)
        return true;
    // Another strip's name, or any other text of the page, being typed.
    const auto* top = getTopLevelComponent();
    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused != nullptr && dynamic_cast<const juce::TextEditor*>(focused) != nullptr
        && (top == nullptr || top->isParentOf(focused));
}

void InputChannelControls::moveFocusTo(juce::Component& component, bool async)
{
    if (isTextBeingEdited())
        return;
    if (async)
    {
        korvalund::grabFocusAsync(component);
        return;
    }
    if (isShowingOrOnDesktop(component))
        component.grabKeyboardFocus();
}

void InputChannelControls::layOutIfSized()
{
    if (getWidth() > 0 && getHeight() > 0)
        resized();
}

float InputChannelControls::getMinimumWidth() const
{
    return knob.getMinimumWidthExcludingShadow() + 40.0f;
}

float InputChannelControls::getMinimumHeight() const
{
    return 360.0f;
}

void InputChannelControls::resized()
{
    // A plain column until the strip's own layout arrives: number, link mark, knob, auto gain,
    // then the toggles and menus that were added, each on a row of its own.
    auto area = getLocalBounds().reduced(4);
    nameField.setBounds(area.removeFromTop(24));
    numberLabel.setBounds(area.removeFromTop(20));
    defaultNameLabel.setBounds(area.removeFromTop(defaultNameLabel.isVisible() ? 16 : 0));
    linkedIcon.setBounds(area.removeFromTop(16).withSizeKeepingCentre(16, 16));
    if (knob.isVisible())
        knob.setBounds(area.removeFromTop(96).withSizeKeepingCentre(area.getWidth(), 96));
    if (autoGainButton.isVisible())
        autoGainButton.setBounds(area.removeFromTop(28).reduced(0, 2));
    for (auto* menu : { inputModeMenu.get(), impedanceMenu.get(), lineBoostMenu.get() })
        if (menu->getParentComponent() == this && menu->isVisible())
            menu->setBounds(area.removeFromTop(28).reduced(0, 2).withSizeKeepingCentre(
                static_cast<int>(std::ceil(menu->getMinimumWidth())), 24));
    for (juce::Component* button : { static_cast<juce::Component*>(&instButton),
             static_cast<juce::Component*>(&consoleButton), static_cast<juce::Component*>(&driveButton),
             static_cast<juce::Component*>(&phantomPowerButton), static_cast<juce::Component*>(&peakwardButton),
             static_cast<juce::Component*>(&velvaneButton), static_cast<juce::Component*>(&padButton),
             static_cast<juce::Component*>(&highPassFilterButton), static_cast<juce::Component*>(&insertButton) })
        if (button->getParentComponent() == this)
            button->setBounds(area.removeFromTop(28).reduced(0, 2));
}

void InputChannelControls::lookAndFeelChanged()
{
    auto* lookAndFeel = LookAndFeel::get(*this);
    if (lookAndFeel == nullptr)
        return;
    knob.setStyle(getKnobStyleForChannel(lookAndFeel->getKnobScheme(), channel));
    const auto scheme = lookAndFeel->getColourScheme();
    defaultNameLabel.setColour(korvalund::labelTextColourId, scheme.grey7);
    phantomPowerButton.setColour(secondaryButtonBackgroundSelectedColourId, scheme.phantomPowerOn);
    updateVelvaneColours();
}

void InputChannelControls::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

void InputChannelControls::enablementChanged()
{
    numberLabel.setVisible(isEnabled());
}

void InputChannelControls::onTamberlyDeviceConnected()
{
    updateControlEnablement();
}

void InputChannelControls::onTamberlyDeviceDisconnected()
{
    autoGainReenableTask.reset();
}

void InputChannelControls::onModelPreampGainChanged(const InputChannel& reported)
{
    if (acceptReport(reported))
        updatePreampGainKnobValue();
}

void InputChannelControls::onModelPreampGainRangeChanged(const InputChannel& reported)
{
    if (! acceptReport(reported) || ! reported.controls.preampGainRange.has_value())
        return;
    const auto& range = *reported.controls.preampGainRange;
    knob.setNormalisableRange(
        juce::NormalisableRange<double>(toKnobDecibels(range.minimum), toKnobDecibels(range.maximum), 0.0, 1.0));
}

void InputChannelControls::onModelAutoGainStateChanged(const Model& changed)
{
    if (! isInput() || changed.getAutoGainState().has_value())
        return;
    updatePreampGainKnobValue();
    if (autoGainStartedHere)
    {
        autoGainStartedHere = false;
        moveFocusTo(autoGainButton, true);
    }
}

void InputChannelControls::onModalDialogChanged(const std::optional<Modal::Dialog>& previous)
{
    if (model.getCurrentModalDialog().has_value() || ! autoGainStartedHere || ! previous.has_value())
        return;
    if (*previous != Modal::Dialog::selectAutoGainChannels && *previous != Modal::Dialog::autoGainInProgress
        && *previous != Modal::Dialog::autoGainResults)
        return;
    juce::MessageManager::callAsync(
        [safe = juce::Component::SafePointer<InputChannelControls>(this)]
        {
            if (safe == nullptr)
                return;
            safe->autoGainStartedHere = false;
            if (! safe->isTextBeingEdited())
                safe->autoGainButton.focusDropDownButton();
        });
}

void InputChannelControls::onModelSampleRateChanged()
{
    updateControlEnablement();
}

void InputChannelControls::onModelChannelLinkChanged(const InputChannel& reported)
{
    if (! acceptReport(reported) || ! reported.controls.linked.has_value())
        return;
    linkedIcon.setVisible(*reported.controls.linked);
    juce::PopupMenu::dismissAllActiveMenus();
}

void InputChannelControls::onModelPhantomPowerChanged(const InputChannel& reported)
{
    if (! acceptReport(reported) || ! reported.controls.phantomPower.has_value())
        return;
    phantomPowerButton.setToggleState(*reported.controls.phantomPower, juce::dontSendNotification);
    moveFocusTo(phantomPowerButton, false);
    // The preamp settles after a phantom-power change; a measurement now would be wrong.
    temporarilyDisableAutoGainButton();
}

void InputChannelControls::onModelVelvaneChanged(const InputChannel& reported)
{
    if (! acceptReport(reported) || ! reported.controls.velvane.has_value())
        return;
    velvaneButton.setToggleState(*reported.controls.velvane, juce::dontSendNotification);
    moveFocusTo(velvaneButton, false);
    juce::PopupMenu::dismissAllActiveMenus();
}

void InputChannelControls::onModelVelvaneModeChanged(const InputChannel& reported)
{
    if (! acceptReport(reported) || ! reported.controls.velvaneMode.has_value()
        || velvaneButton.getParentComponent() != this)
        return;
    velvaneButton.setSelectedDropDownItem(getVelvaneModeMenuItemIds().at(*reported.controls.velvaneMode));
    updateVelvaneColours();
    moveFocusTo(velvaneButton, false);
    velvaneButton.setText(getVelvaneButtonText(reported, model));
    if (auto* handler = velvaneButton.getAccessibilityHandler())
        handler->notifyAccessibilityEvent(juce::AccessibilityEvent::titleChanged);
    juce::PopupMenu::dismissAllActiveMenus();
}

namespace
{

void followModel(SecondaryButton& button, const std::optional<bool>& value, const std::function<void()>& moveFocus)
{
    if (! value.has_value())
        return;
    button.setToggleState(*value, juce::dontSendNotification);
    moveFocus();
}

} // namespace

void InputChannelControls::onModelPeakwardChanged(const InputChannel& reported)
{
    if (acceptReport(reported))
        followModel(peakwardButton, reported.controls.peakward, [this] { moveFocusTo(peakwardButton, true); });
}

void InputChannelControls::onModelPadChanged(const InputChannel& reported)
{
    if (acceptReport(reported))
        followModel(padButton, reported.controls.pad, [this] { moveFocusTo(padButton, true); });
}

void InputChannelControls::onModelHighPassFilterEnabledChanged(const InputChannel& reported)
{
    if (acceptReport(reported))
        followModel(highPassFilterButton, reported.controls.highPassFilter,
            [this] { moveFocusTo(highPassFilterButton, true); });
}

void InputChannelControls::onModelInsertEnabledChanged(const InputChannel& reported)
{
    if (acceptReport(reported))
        followModel(insertButton, reported.controls.insert, [this] { moveFocusTo(insertButton, true); });
}

void InputChannelControls::onModelConsoleChanged(const InputChannel& reported)
{
    if (acceptReport(reported))
        updateAmountControl(*console);
}

void InputChannelControls::onModelDriveChanged(const InputChannel& reported)
{
    if (acceptReport(reported))
        updateAmountControl(*drive);
}

void InputChannelControls::onModelInputModeChanged(const InputChannel& reported)
{
    if (! acceptReport(reported) || ! reported.controls.mode.has_value())
        return;
    const auto mode = *reported.controls.mode;
    if (instButton.getParentComponent() == this)
        followModel(instButton, mode == InputChannel::Mode::inst, [this] { moveFocusTo(instButton, true); });
    if (inputModeMenu->getParentComponent() == this)
    {
        inputModeMenu->selectItem(static_cast<int>(mode) + 1, juce::dontSendNotification);
        describeInputMode();
        moveFocusTo(*inputModeMenu, true);
    }
    updateControlEnablement();
}

void InputChannelControls::onModelImpedanceChanged(const InputChannel& reported)
{
    if (! acceptReport(reported))
        return;
    const auto value = model.getImpedance(source());
    if (! value.has_value())
        return;
    const auto changed = rebuildImpedanceMenu(*impedanceMenu, *value);
    if (changed && impedanceMenu->getParentComponent() != nullptr && isShowingOrOnDesktop(*impedanceMenu))
        moveFocusTo(*impedanceMenu, false);
}

void InputChannelControls::onCustomInputNameChanged(const Model& changed, const customChannelName::Entry& entry)
{
    const auto* in = input();
    if (! (changed == model) || in == nullptr || ! customChannelName::isEntryFor(getCustomNameKey(*in), entry))
        return;
    nameField.setText(getDisplayName(channel, model), juce::dontSendNotification);
    defaultNameLabel.setVisible(hasCustomName(channel, model));
    layOutIfSized();
}

void InputChannelControls::onModelLineBoostChanged(const InputChannel& reported)
{
    if (! acceptReport(reported))
        return;
    const auto value = model.getLineBoost(source());
    if (! value.has_value())
        return;
    rebuildLineBoostMenu(*lineBoostMenu, *value, isZenthDevice(model));
    updateLineBoostColourIndicator();
    updateControlEnablement();
}

} // namespace tamberly
