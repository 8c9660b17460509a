/*
 * Offers buttons that connect virtual devices, grouped in titled sections above one strip of
 * toggles and lists. A click builds the device's options from the chosen initial state, adds the
 * strip's settings, then dispatches the connection and closes the dialog. A command-line parameter
 * can start the same connection after a delay, using default options from a fixed table and
 * ignoring the strip. The size methods and resized measure the same controls in the same way and
 * have to stay in step, or content is cut off.
 */
#include "ui/modal/ConnectVirtualDeviceDialog.h"

#include "device/models/VirtualBrask4thGen.h"
#include "device/models/VirtualDuon4thGen.h"
#include "device/models/VirtualHexor4thGen.h"
#include "device/models/VirtualNarvo2ndGen.h"
#include "device/models/VirtualPimo4thGen.h"
#include "device/models/VirtualQuarn4thGen.h"
#include "device/models/VirtualVesk2ndGen.h"
#include "device/models/VirtualVesk3rdGen.h"
#include "device/models/VirtualVesk4thGen.h"
#include "device/models/VirtualVorstenOstvo.h"
#include "device/models/VirtualZeqZenth.h"
#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "model/actions/PageActions.h"
#include "ui/look/FontId.h"
#include "ui/look/Icons.h"

#include <korvalund/platform/CommandLine.h>

#include <cmath>
#include <map>

namespace tamberly
{

namespace
{

using InitialState = VirtualDevice::InitialState;

constexpr auto autoConnectPrefix = "--auto-connect=";
constexpr int labelToButtons = 8;
constexpr int buttonMargin = 4;
constexpr int sectionGap = 16;
constexpr int stripGap = 4;

// These values index the sections, so their order is also the order on screen, from top to bottom,
// and must match the titles in the constructor.
enum SectionIndex
{
    tamberly4thGen,
    tamberly3rdGen,
    tamberly2ndGen,
    vorsten,
    zeq,
    unsupported,
};

const std::map<juce::String, VirtualDevice::Options>& getDeviceMap()
{
    // Built once, on first use, so each entry keeps the options made at that moment with default
    // state. The keys are the exact, case-sensitive tokens for the command line and differ from
    // the button texts, some of which repeat between generations.
    static const std::map<juce::String, VirtualDevice::Options> deviceMap {
        { "Pimo", getTamberlyPimo4thGenOptions(InitialState::defaults) },
        { "Duon", getTamberlyDuon4thGenOptions(InitialState::defaults) },
        { "DuonFF", getTamberlyDuonFF4thGenOptions(InitialState::defaults) },
        { "Quarn", getTamberlyQuarn4thGenOptions(InitialState::defaults) },
        { "Hexor", getTamberlyHexor4thGenOptions(InitialState::defaults) },
        { "Brask", getTamberlyBrask4thGenOptions(InitialState::defaults) },
        { "Vesk", getTamberlyVesk4thGenOptions(InitialState::defaults) },
        { "Veskg3", getTamberlyVesk3rdGenOptions(InitialState::defaults) },
        { "Veskg2", getTamberlyVesk2ndGenOptions(InitialState::defaults) },
        { "Narvog2", getTamberlyNarvo2ndGenOptions(InitialState::defaults) },
        { "vorstenplusostvo", getVorstenPlusOstvoOptions(InitialState::defaults) },
        { "vorstenusbostvo", getVorstenUsbOstvoOptions(InitialState::defaults) },
        { "Zenth", getZeqZenthOptions(InitialState::defaults) },
    };
    return deviceMap;
}

int roundUp(float value)
{
    // Rounding up keeps a control from being a fraction too small for its text: 20.2 becomes 21.
    return static_cast<int>(std::ceil(value));
}

int selectedIdOf(const RadioPopupMenu& list)
{
    const auto selected = list.getSelectedItems();
    // An empty selection gives 0, which the callers cast to an enum like any other id.
    return selected.empty() ? 0 : selected.front().id;
}

} // namespace

juce::StringArray getAutoConnectModelNames()
{
    juce::StringArray names;
    // The names come out sorted by key, not in the order the table is written.
    for (const auto& entry : getDeviceMap())
        names.add(entry.first);
    return names;
}

VirtualDevice::Options getTamberly1stGenSefraOptions()
{
    VirtualDevice::Options options;
    options.productId = 0x4C12;
    // A new serial number is generated on every call, so the options are not kept in a shared
    // table.
    options.serialNumber = VirtualDevice::generateSerialNumber("XY");
    return options;
}

void connectVirtualDevice(const VirtualDevice::Options& options, const korvalund::ActionDispatcher& dispatcher)
{
    // The buttons and the automatic connection both end here. The device is requested before the
    // dialog is closed, and nothing is read after the close, which may end the dialog's life.
    dispatcher.dispatch<actions::ConnectVirtualDevice>(options);
    dispatcher.dispatch<actions::CloseModalDialog>(Modal::Dialog::connectVirtualDevice);
}

// The automatic connection task captures this and reads autoConnectOptions when it runs, not when
// it is created, so autoConnect can fill them in later.
ConnectVirtualDeviceDialog::ConnectVirtualDeviceDialog(const korvalund::ActionDispatcher& actionDispatcher)
    : ModalDialog(Modal::Dialog::connectVirtualDevice, localise(strings::connectAVirtualDevice), actionDispatcher,
        { 8.0f, h6FontId, true })
    , initialStateList(buildInitialStateRadioListButton())
    , appUpdate("App update")
    , firmwareUpdate("Firmware update")
    , meterSweep("Meter Sweep")
    , lowPowerMode("Low Power Mode")
    , msdMode("MSD Mode")
    , sabotageList(buildSabotageRadioListButton())
    , dispatcher(actionDispatcher)
    , autoConnectTask([this] { connectVirtualDevice(autoConnectOptions, dispatcher); })
{
    const char* const titles[]
        = { "Tamberly 4th Gen", "Tamberly 3rd Gen", "Tamberly 2nd Gen", "Vorsten", "Zeq", "Unsupported Devices" };
    // The loop runs over the sections, so there must be at least as many titles as sections.
    for (std::size_t index = 0; index < sections.size(); ++index)
    {
        sections[index].label.setText(juce::String(titles[index]));
        sections[index].label.setFontId(bodyMediumBoldFontId);
    }

    // This only stores the options and starts the delay; the connection itself is left to the
    // task.
    autoConnect(determineAutoConnectModel());

    setScrollable(true);
    getContentScrollContainer().setScrollBarsShown(true, false);
    getContentScrollContainer().setScrollBarPosition(true, true);

    setUpTamberly4thGenButtons();
    setUpTamberly3rdGenButtons();
    setUpTamberly2ndGenButtons();
    setUpVorstenButtons();
    setUpZeqButtons();
    // These buttons come from a free function that gets just the dispatcher, so they do not see
    // the strip's settings.
    setUpUnsupportedDeviceButtons(sections[unsupported].buttons, dispatcher);

    setUpSabotageRadioList(sabotageList, firmwareUpdate);
    setUpInitialStateRadioList(initialStateList);

    auto& content = getContentComponent();
    for (auto* toggle : { &appUpdate, &firmwareUpdate, &meterSweep, &lowPowerMode, &msdMode })
    {
        toggle->setFontId(bodySmallFontId);
        content.addAndMakeVisible(*toggle);
    }
    // The buttons must have been created by now, since only those already in a section are added
    // to the content.
    for (auto& section : sections)
    {
        content.addAndMakeVisible(section.label);
        for (auto& button : section.buttons)
            content.addAndMakeVisible(*button);
    }
    content.addAndMakeVisible(initialStateList);
    content.addAndMakeVisible(sabotageList);

    // A size set while the base was being built could not reach this class's resized, and the
    // controls did not exist yet, so the layout is made up for here.
    if (! getLocalBounds().isEmpty())
        resized();
}

ConnectVirtualDeviceDialog::~ConnectVirtualDeviceDialog()
{
    // A pending task would otherwise run with a pointer to a destroyed dialog.
    autoConnectTask.cancel();
}

juce::String ConnectVirtualDeviceDialog::determineAutoConnectModel()
{
    // The first parameter with the prefix wins and the rest of it is the token. The prefix alone
    // gives an empty token, which autoConnect treats like no parameter at all.
    for (const auto& parameter : korvalund::getCommandLineParameters())
        if (parameter.startsWith(autoConnectPrefix))
            return parameter.fromFirstOccurrenceOf(autoConnectPrefix, false, false);
    return {};
}

void ConnectVirtualDeviceDialog::autoConnect(const juce::String& token)
{
    const auto& deviceMap = getDeviceMap();
    if (token.isEmpty())
        return;
    const auto found = deviceMap.find(token);
    // An unknown token is logged and starts nothing; the dialog stays usable by hand.
    if (found == deviceMap.end())
    {
        juce::Logger::outputDebugString("You requested " + token + " which isn't a device we virtualize");
        return;
    }
    // Stored before the delay starts, because the task reads this member when it fires.
    autoConnectOptions = found->second;
    autoConnectTask.invokeAfter(autoConnectDelay);
}

std::unique_ptr<SecondaryButton> ConnectVirtualDeviceDialog::buildDeviceButton(
    const juce::String& text, OptionsBuilder builder)
{
    auto button = std::make_unique<SecondaryButton>(text);
    button->setFontId(bodyMediumFontId);
    // The builder moves into the handler, and the lists and toggles are read at the moment of the
    // click, so settings changed after the button was made still count.
    button->onClick = [this, build = std::move(builder)]
    {
        // The list ids were made from the enum values when the lists were filled, so casting back
        // gives the chosen value.
        const auto initialState = static_cast<InitialState>(selectedIdOf(initialStateList));
        const auto sabotage = static_cast<FirmwareUpdateSabotageMethod>(selectedIdOf(sabotageList));
        connectVirtualDevice(getVirtualDeviceOptionsToConnect(build(initialState), appUpdate.getToggleState(),
                                 firmwareUpdate.getToggleState(), sabotage, meterSweep.getToggleState(),
                                 lowPowerMode.getToggleState(), msdMode.getToggleState()),
            dispatcher);
    };
    return button;
}

// Buttons appear from left to right in the order they are added here, and the first one in a
// section sets the height of its row.
void ConnectVirtualDeviceDialog::setUpTamberly4thGenButtons()
{
    auto& buttons = sections[tamberly4thGen].buttons;
    buttons.push_back(buildDeviceButton("Pimo", getTamberlyPimo4thGenOptions));
    buttons.push_back(buildDeviceButton("Duon", getTamberlyDuon4thGenOptions));
    buttons.push_back(buildDeviceButton("Duon FF", getTamberlyDuonFF4thGenOptions));
    buttons.push_back(buildDeviceButton("Quarn", getTamberlyQuarn4thGenOptions));
    buttons.push_back(buildDeviceButton("Hexor", getTamberlyHexor4thGenOptions));
    buttons.push_back(buildDeviceButton("Brask", getTamberlyBrask4thGenOptions));
    buttons.push_back(buildDeviceButton("Vesk", getTamberlyVesk4thGenOptions));
}

void ConnectVirtualDeviceDialog::setUpTamberly3rdGenButtons()
{
    sections[tamberly3rdGen].buttons.push_back(buildDeviceButton("Vesk", getTamberlyVesk3rdGenOptions));
}

void ConnectVirtualDeviceDialog::setUpTamberly2ndGenButtons()
{
    auto& buttons = sections[tamberly2ndGen].buttons;
    buttons.push_back(buildDeviceButton("Vesk", getTamberlyVesk2ndGenOptions));
    buttons.push_back(buildDeviceButton("Narvo", getTamberlyNarvo2ndGenOptions));
}

void ConnectVirtualDeviceDialog::setUpVorstenButtons()
{
    auto& buttons = sections[vorsten].buttons;
    buttons.push_back(buildDeviceButton("Ostvo+", getVorstenPlusOstvoOptions));
    buttons.push_back(buildDeviceButton("Ostvo USB", getVorstenUsbOstvoOptions));
}

void ConnectVirtualDeviceDialog::setUpZeqButtons()
{
    sections[zeq].buttons.push_back(buildDeviceButton("Zenth", getZeqZenthOptions));
}

void setUpUnsupportedDeviceButtons(
    std::vector<std::unique_ptr<SecondaryButton>>& buttons, const korvalund::ActionDispatcher& dispatcher)
{
    auto button = std::make_unique<SecondaryButton>("1G Sefra");
    button->setFontId(bodyMediumFontId);
    // The dispatcher is captured by value, so the handler does not depend on the reference passed
    // in. The options are made anew on each click.
    button->onClick = [dispatcher] { connectVirtualDevice(getTamberly1stGenSefraOptions(), dispatcher); };
    buttons.push_back(std::move(button));
}

void setUpSabotageRadioList(RadioPopupMenu& list, ToggleButton& firmwareUpdateToggle)
{
    // Each item's id is its enum value, which the device buttons later turn back into a sabotage
    // method.
    list.addItemsWithDefaultStyle({
        { static_cast<int>(FirmwareUpdateSabotageMethod::noSabotage), "No Sabotage" },
        { static_cast<int>(FirmwareUpdateSabotageMethod::errorDuringUpload), "Error on Upload" },
        { static_cast<int>(FirmwareUpdateSabotageMethod::failToUpdateDevice), "Fail to Update" },
        { static_cast<int>(FirmwareUpdateSabotageMethod::timeout), "Timeout" },
    });
    list.selectItem(static_cast<int>(FirmwareUpdateSabotageMethod::noSabotage), juce::dontSendNotification);
    list.setAccessibilityText("Sabotage options");
    list.setButtonAccessibilityText("Sabotage options");
    // The list is usable only while the firmware toggle is on: the first state is copied here,
    // later ones arrive through onToggled. This takes over the toggle's only handler and keeps a
    // reference to the list, so the list must live as long as the toggle can change.
    list.setEnabled(firmwareUpdateToggle.getToggleState());
    firmwareUpdateToggle.onToggled = [&list](bool on) { list.setEnabled(on); };
}

void setUpInitialStateRadioList(RadioPopupMenu& list)
{
    for (const auto& [state, text] : { std::pair { InitialState::defaults, "Defaults" },
             std::pair { InitialState::allControlsEnabled, "All Controls Enabled" } })
        list.addItem(static_cast<int>(state),
            std::make_unique<MenuItem>(juce::String(text), MenuItem::IconStyle { icons::ok::medium, true }));
    // One item is selected from the start, without a notification, so the device buttons find an
    // id to read.
    list.selectItem(static_cast<int>(InitialState::defaults), juce::dontSendNotification);
    list.setAccessibilityText("Initial state");
    list.setButtonAccessibilityText("Initial state");
}

std::unique_ptr<IconButton> buildInitialStateRadioListButton()
{
    auto button = std::make_unique<IconButton>(icons::mixer);
    button->setMargin({ 4, 4, 2, 2 });
    return button;
}

std::unique_ptr<IconButton> buildSabotageRadioListButton()
{
    auto button = std::make_unique<IconButton>(icons::error::medium);
    button->setSecondaryIcon(std::make_unique<korvalund::Icon>(icons::disclosureChevron));
    button->setIconSpacing(2.0f);
    button->setMargin({ 4, 4, 2, 2 });
    return button;
}

float ConnectVirtualDeviceDialog::getMinimumWidth() const
{
    // With the installed fonts the strip of toggles and lists can be wider than 600: the dialog
    // grows with it, so that the initial-state list at its left end is never cut off.
    float strip = 0.0f;
    // Each width is rounded up before the gap is added, just as resized does it. Seven items of
    // 80.5 wide need 7 × (81 + 4) = 595, before padding and scroll bar.
    for (const auto* component : getStripComponents())
        strip += roundUp(getStripItemWidth(*component)) + stripGap;
    const auto padding = getContentPadding();
    // The bar's thickness is always counted, so the strip still fits when the content grows tall
    // enough to scroll.
    const auto stripWidth = strip + padding.getLeftAndRight()
        + static_cast<float>(
            const_cast<ConnectVirtualDeviceDialog*>(this)->getContentScrollContainer().getScrollBarThickness());
    // The widest of the three demands wins, so a short strip never makes the dialog narrower than
    // its fixed minimum.
    return std::max({ minimumWidth, ModalDialog::getMinimumWidth(), stripWidth });
}

std::array<const juce::Component*, 7> ConnectVirtualDeviceDialog::getStripComponents() const
{
    // The order runs from the right end to the left, as resized places them. The last entry is the
    // first to lose width when room is short.
    return { &sabotageList, &firmwareUpdate, &appUpdate, &meterSweep, &lowPowerMode, &msdMode, &initialStateList };
}

float ConnectVirtualDeviceDialog::getStripItemWidth(const juce::Component& component)
{
    // The width depends on the real type. A component of any other type gets 0 and would not be
    // visible, so a new kind of control in the strip needs its own branch.
    if (const auto* list = dynamic_cast<const RadioPopupMenu*>(&component))
        return list->getMinimumWidth();
    if (const auto* toggle = dynamic_cast<const ToggleButton*>(&component))
        return toggle->getMinimumWidth();
    return 0.0f;
}

float ConnectVirtualDeviceDialog::getMinimumHeight(float width) const
{
    // Only a fixed height is asked for the content; whatever is taller scrolls.
    return minimumContentHeight + ModalDialog::getMinimumHeight(width);
}

int ConnectVirtualDeviceDialog::getContentHeight() const
{
    // This sum has to match what resized removes from the area. With a label of 20 and buttons of
    // 32, a section takes 20 + 8 + 32 + 4 + 16 = 80; one without buttons takes just the gap of 16.
    int height = 0;
    for (const auto& section : sections)
    {
        if (! section.buttons.empty())
            height += roundUp(section.label.getMinimumHeight(10'000'000.0f)) + labelToButtons
                + roundUp(section.buttons.front()->getMinimumHeight()) + buttonMargin;
        height += sectionGap;
    }
    return height + roundUp(lowPowerMode.getMinimumHeight());
}

void ConnectVirtualDeviceDialog::resized()
{
    // The base places the scroll container first, and everything below is measured against it.
    ModalDialog::resized();

    auto& viewport = getContentScrollContainer();
    const auto visibleWidth = viewport.getMaximumVisibleWidth();
    const auto visibleHeight = viewport.getMaximumVisibleHeight();
    // Before the container has any visible area there is nothing to lay out.
    if (visibleWidth <= 0 || visibleHeight <= 0)
        return;

    const auto contentHeight = getContentHeight();
    // The bar takes room only when the content is taller than the view. With 700 of content in a
    // view 600 high and 600 wide, a bar of 10 leaves a width of 590.
    const auto width = contentHeight > visibleHeight ? visibleWidth - viewport.getScrollBarThickness() : visibleWidth;
    auto& content = getContentComponent();
    // Content shorter than the view is stretched to fill it.
    content.setSize(width, std::max(contentHeight, visibleHeight));

    auto area = content.getLocalBounds();
    for (auto& section : sections)
    {
        if (! section.buttons.empty())
        {
            section.label.setBounds(area.removeFromTop(roundUp(section.label.getMinimumHeight(10'000'000.0f))));
            area.removeFromTop(labelToButtons);

            // One row that never wraps: a narrow dialog cuts the row off rather than stacking it.
            juce::FlexBox row;
            row.flexDirection = juce::FlexBox::Direction::row;
            row.flexWrap = juce::FlexBox::Wrap::noWrap;
            row.alignItems = juce::FlexBox::AlignItems::flexStart;
            row.justifyContent = juce::FlexBox::JustifyContent::flexStart;
            for (auto& button : section.buttons)
            {
                // The margin is given as top, right, bottom, left, so each button has 4 above it
                // and 4 to its right. The space above is why the row height adds buttonMargin
                // once.
                auto item = juce::FlexItem(*button)
                                .withMinWidth(button->getMinimumWidth())
                                .withMinHeight(button->getMinimumHeight())
                                .withWidth(button->getMinimumWidth())
                                .withHeight(button->getMinimumHeight())
                                .withMargin(
                                    { static_cast<float>(buttonMargin), static_cast<float>(buttonMargin), 0.0f, 0.0f });
                // Items shrink by default, which would squeeze the buttons in a narrow dialog;
                // zero keeps their full width.
                item.flexShrink = 0.0f;
                row.items.add(item);
            }
            // The first button stands for the whole row, as in getContentHeight.
            const auto rowHeight = roundUp(section.buttons.front()->getMinimumHeight()) + buttonMargin;
            row.performLayout(area.removeFromTop(rowHeight).toFloat());
        }
        area.removeFromTop(sectionGap);
    }

    // From the right end leftwards; each takes its width or what is left.
    auto strip = area.removeFromTop(roundUp(lowPowerMode.getMinimumHeight()));
    for (const auto* component : getStripComponents())
    {
        // The gap is taken before the item. With 100 left, an item of 80 leaves 100 - 4 - 80 = 16;
        // the next gap leaves 12, so an item of 50 gets just 12, and later ones get 0.
        strip.removeFromRight(stripGap);
        const auto width = std::min(roundUp(getStripItemWidth(*component)), strip.getWidth());
        // The const comes only from getStripComponents, which the const getMinimumWidth shares;
        // the components are this dialog's own members and may be moved here.
        const_cast<juce::Component*>(component)->setBounds(strip.removeFromRight(width));
    }
}

} // namespace tamberly
