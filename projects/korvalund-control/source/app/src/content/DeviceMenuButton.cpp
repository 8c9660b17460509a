#include "app/DeviceMenuButton.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"

#include "korvalund/widgets/TextLayoutCache.h"
#include "ui/look/ColourId.h"
#include "ui/look/FontId.h"
#include "ui/look/LookAndFeel.h"

#include <algorithm>
#include <map>

namespace tamberly
{

namespace
{

constexpr float noLimit = korvalund::unlimitedTextExtent;
// The model line sits this much into the range line's descent.
constexpr float modelLabelOverlap = 4.0f;

} // namespace

const std::vector<SampleRateEntry>& getSampleRateEntries()
{
    static const std::vector<SampleRateEntry> entries {
        { 101, 44100 },
        { 102, 48000 },
        { 103, 88200 },
        { 104, 96000 },
        { 105, 176400 },
        { 106, 192000 },
    };
    return entries;
}

juce::String toSampleRateText(double hertz)
{
    return juce::String(static_cast<float>(hertz / 1000.0)) + " kHz";
}

std::vector<RadioPopupMenu::Item> buildSampleRateItems(const std::vector<SampleRateEntry>& entries)
{
    std::vector<RadioPopupMenu::Item> items;
    for (const auto& entry : entries)
        items.push_back({ entry.menuItemId, toSampleRateText(entry.sampleRate), true });
    return items;
}

std::vector<RadioPopupMenu::Item> buildAvailableDeviceMenuItems(const Model& model)
{
    struct Entry
    {
        RadioPopupMenu::Item item;
        juce::String serialNumber;
    };
    std::vector<Entry> entries;
    const auto devices = model.getAvailableDevices();
    for (std::size_t index = 0; index < devices.size(); ++index)
        entries.push_back(
            { { toMenuItemId(index), devices[index].productName.full(), true }, devices[index].serialNumber });
    std::stable_sort(entries.begin(), entries.end(),
        [](const Entry& a, const Entry& b) { return a.serialNumber.compare(b.serialNumber) < 0; });

    std::map<juce::String, int> seen;
    std::vector<RadioPopupMenu::Item> items;
    for (auto& entry : entries)
    {
        const auto count = ++seen[entry.item.text];
        if (count >= 2)
            entry.item.text << " (" << count << ")";
        items.push_back(entry.item);
    }
    return items;
}

DeviceMenuButton::DeviceMenuButton(const Model& modelToUse)
    : model(modelToUse)
    , rangeLabel(juce::String("Range"), bodySmallFontId)
    , modelLabel(juce::String("Model"), bodyMediumBoldFontId)
{
    outline.setBorderThickness(1.0f);
    outline.setCornerRadius(4.0f);
    hoverHighlight.setBorderThickness(0.0f);
    hoverHighlight.setCornerRadius(4.0f);
    rangeLabel.setComponentID("deviceRangeLabel");
    modelLabel.setComponentID("deviceModelLabel");
    rangeLabel.setAccessible(false);
    modelLabel.setAccessible(false);
    syncStatus.setInterceptsMouseClicks(false, false);
    syncStatus.setFontId(captionFontId);
    syncStatus.setPadding({ 0.0f, 0.0f, 0.0f, 0.0f });
    syncStatus.setDotSize(6.0f);
    syncStatus.setSpacing(4.0f);
    for (auto* child : std::initializer_list<juce::Component*> { &outline, &hoverHighlight })
        child->setInterceptsMouseClicks(false, false);

    addAndMakeVisible(outline);
    addAndMakeVisible(rangeLabel);
    addAndMakeVisible(modelLabel);
    addAndMakeVisible(syncStatus);
    addAndMakeVisible(hoverHighlight);
    onInteractionStateChanged = [this] { updateColourState(); };

    model.addListener(*this, true);
}

DeviceMenuButton::~DeviceMenuButton()
{
    model.removeListener(*this);
}

float DeviceMenuButton::getMinimumHeight() const
{
    return padding.getTopAndBottom() + rangeLabel.getMinimumHeight(noLimit) + modelLabel.getMinimumHeight(noLimit)
        - modelLabelOverlap + syncStatus.getMinimumHeight();
}

void DeviceMenuButton::layoutIfSized()
{
    if (getWidth() > 0 && getHeight() > 0)
        resized();
}

void DeviceMenuButton::onTamberlyDeviceConnected()
{
    const auto name = model.getProductName().value_or(ProductName {});
    rangeLabel.setText(name.range);
    modelLabel.setText(name.model);
    updateSyncStatusText();
    updateSyncStatusIndicator();
    updateTitle();
    layoutIfSized();
}

void DeviceMenuButton::onModelSampleRateChanged()
{
    updateSyncStatusText();
    updateTitle();
}

void DeviceMenuButton::onModelClockSynchronisedChanged(const Model&)
{
    updateSyncStatusText();
    updateSyncStatusIndicator();
    updateTitle();
}

void DeviceMenuButton::updateSyncStatusText()
{
    const auto rate = model.getSampleRate();
    if (! rate)
        return;
    const auto state = model.getClockSyncState();
    if (state == ClockSyncState::notSynced)
        syncStatus.setText(localise(strings::notSynced));
    else if (state == ClockSyncState::syncing)
        syncStatus.setText(localise(strings::syncing));
    else
        syncStatus.setText(toSampleRateText(rate->value));
    layoutIfSized();
}

void DeviceMenuButton::updateSyncStatusIndicator()
{
    if (! model.getSampleRate() || ! LookAndFeel::isValid(*this))
        return;
    const auto scheme = LookAndFeel::getColourScheme(*this);
    const auto state = model.getClockSyncState();
    const auto colour = state == ClockSyncState::notSynced ? scheme.statusError
        : state == ClockSyncState::syncing                 ? scheme.statusWarning
                                                           : scheme.statusOk;
    syncStatus.setColour(statusIndicatorDotColourId, colour);
    syncStatus.repaint();
}

void DeviceMenuButton::updateTitle()
{
    setTitle(rangeLabel.getText() + " " + modelLabel.getText() + ", " + syncStatus.getText());
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent(juce::AccessibilityEvent::titleChanged);
}

void DeviceMenuButton::updateColourState()
{
    if (hoverFade == nullptr)
        return;
    if (isEnabled() && (isOver() || isDown()))
        hoverFade->show();
    else
        hoverFade->hide();
}

void DeviceMenuButton::resized()
{
    outline.setBounds(getLocalBounds());
    hoverHighlight.setBounds(getLocalBounds());
    juce::FlexBox flex;
    flex.flexDirection = juce::FlexBox::Direction::column;
    flex.flexWrap = juce::FlexBox::Wrap::noWrap;
    flex.items.add(juce::FlexItem(rangeLabel).withHeight(rangeLabel.getMinimumHeight(noLimit)));
    flex.items.add(juce::FlexItem(modelLabel)
                       .withHeight(modelLabel.getMinimumHeight(noLimit))
                       .withMargin({ -modelLabelOverlap, 0.0f, 0.0f, 0.0f }));
    flex.items.add(juce::FlexItem(syncStatus).withHeight(syncStatus.getMinimumHeight()));
    auto area = padding.subtractedFrom(getLocalBounds().toFloat());
    area.setSize(juce::jmax(0.0f, area.getWidth()), juce::jmax(0.0f, area.getHeight()));
    flex.performLayout(area);
}

void DeviceMenuButton::lookAndFeelChanged()
{
    hoverHighlight.setAlpha(isEnabled() && (isOver() || isDown()) ? 1.0f : 0.0f);
    hoverFade = std::make_unique<korvalund::ComponentOpacityAnimation>(hoverHighlight,
        std::make_unique<korvalund::EasingTransition>(
            juce::RelativeTime::milliseconds(100), korvalund::EasingType::easeOut));
    if (LookAndFeel::isValid(*this))
    {
        const auto scheme = LookAndFeel::getColourScheme(*this);
        setColour(statusIndicatorBackgroundColourId, juce::Colours::transparentBlack);
        setColour(statusIndicatorBorderColourId, juce::Colours::transparentBlack);
        setColour(statusIndicatorTextColourId, scheme.grey5);
        outline.setColour(korvalund::BorderedPanel::backgroundColourId, scheme.grey16);
        outline.setColour(korvalund::BorderedPanel::borderColourId, scheme.grey1.withAlpha(0.14f));
        rangeLabel.setColour(korvalund::Label::textColourId, scheme.grey3);
        modelLabel.setColour(korvalund::Label::textColourId, scheme.grey2);
        hoverHighlight.setColour(korvalund::BorderedPanel::backgroundColourId, scheme.grey1.withAlpha(0.07f));
    }
    updateSyncStatusIndicator();
}

void DeviceMenuButton::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

} // namespace tamberly
