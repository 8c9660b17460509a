/*
 * Builds the inputs page for the connected device: picks the channels to show, creates a strip for
 * each, and places them in a bordered panel that scrolls sideways when they do not fit. Connecting
 * or disconnecting a device discards the old strip group and, if there is a valid device, creates
 * a new one. The panel reports a replaced group through a callback, and the page answers by laying
 * itself out again, because the panel's width depends on the group. Size queries travel the other
 * way, from group to panel to page, each level adding its own padding or margin.
 */
#include "ui/inputs/InputsPage.h"

#include "korvalund/widgets/BackdropImage.h"

#include "korvalund/platform/ThreadCheck.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"
#include "ui/look/ColourId.h"
#include "ui/look/LookAndFeel.h"
#include "ui/sliders/Lumbrel.h"
#include "ui/inputs/ChannelStripLayout.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace tamberly
{

namespace
{

bool isAnyOf(std::uint32_t productId, std::initializer_list<std::uint32_t> products)
{
    return std::find(products.begin(), products.end(), productId) != products.end();
}

} // namespace

// Decided by a list of product ids, as are the two functions after it. An id missing from a list
// gives false, and so does 0, which callers pass when the model has no product id.
bool deviceHasGlobalPhantomPower(std::uint32_t productId)
{
    return isAnyOf(productId, { 0x4E10, 0x4E12, 0x4E13, 0x4E19 });
}

bool showDirectMonitoringButtonsOnInputsPage(std::uint32_t productId)
{
    return isAnyOf(productId, { 0x4E10, 0x4E11 });
}

bool showLoopbackOutputsOnInputsPage(std::uint32_t productId)
{
    return isAnyOf(productId,
        { 0x4E01, 0x4E06, 0x4E07, 0x4E08, 0x4E0A, 0x4E0B, 0x4E0C, 0x4E13, 0x4E14, 0x4E15, 0x4E1B, 0x4E1C, 0x4E1D,
            0x4E1E });
}

// Finds the group through the input named "Analogue 1" and counts every channel in it. The result
// is 0 if that input or its group does not exist. InputsPanel bases its minimum and ideal widths
// on this number.
int getNumChannelsInAnalogueGroup(const Model& model)
{
    const auto first = model.getInputChannel(juce::String("Analogue 1"));
    if (! first.has_value())
        return 0;
    const auto group = model.getInputGroup(*first);
    return group.has_value() ? group->channels.size() : 0;
}

// Inputs keep the model's order, and loopback outputs, on products that show them, go right after
// the last preamp. Two preamps, two other inputs and two loopbacks come out as preamp, preamp,
// loopback, loopback, other, other.
std::vector<GenericChannel> getInputsPageChannels(const Model& model)
{
    std::vector<GenericChannel> channels;
    const auto inputs = flattened(model.getInputChannels());
    for (const auto& input : inputs)
        channels.emplace_back(input);
    if (! showLoopbackOutputsOnInputsPage(model.getProductId().value_or(0)))
        return channels;

    auto lastPreamp = channels.end();
    // std::get would throw for anything but an InputChannel, so this search has to run before the
    // loopbacks are inserted. Each match overwrites the previous one, which leaves the last
    // preamp.
    for (auto it = channels.begin(); it != channels.end(); ++it)
        if (std::get<InputChannel>(*it).type == InputChannel::Type::preamp)
            lastPreamp = it;
    // One past the last preamp: a last preamp at index 1 gives position 2. Without preamps the
    // loopbacks go at the end.
    const auto position
        = lastPreamp == channels.end() ? channels.size() : static_cast<std::size_t>(lastPreamp - channels.begin()) + 1;
    std::vector<GenericChannel> loopbacks;
    for (const auto& output : flattened(model.getLoopbackOutputs()))
        loopbacks.emplace_back(output);
    channels.insert(channels.begin() + static_cast<std::ptrdiff_t>(position), loopbacks.begin(), loopbacks.end());
    return channels;
}

InputsPanel::InputsPanel(const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
{
    panel.setCornerRadius(8.0f);
    panel.setBorderThickness(borderThickness);
    // Backdrops behind the strips, drawn again only where no meter bar covers them.
    panel.setCachedComponentImage(new korvalund::BackdropImage(panel));

    // Purely decorative, so it is hidden from accessibility and lets mouse clicks through.
    highlights.setAccessible(false);
    highlights.setInterceptsMouseClicks(false, false);
    // The component takes ownership of the cached image, so the raw new needs no matching delete.
    highlights.setCachedComponentImage(new korvalund::BackdropImage(highlights));
    highlights.setPaintFunction(
        [this](juce::Graphics& g)
        {
            // The highlights are drawn with the panel's own border outline and thickness, so they
            // follow its rounded corners.
            const StrokedPath stroked { panel.getStrokePath(), juce::PathStrokeType(panel.getBorderThickness()) };
            const auto b = stroked.path.getBounds();
            // Positions and sizes are fractions of the outline's bounds, so the highlights scale
            // with the panel. For bounds of 400 by 200 at the origin, this one starts at (-10,
            // -104) and measures 100 by 258, while the second starts at (262, 100) and measures
            // 156 by 400.
            Highlight {
                findColour(inputsPanelHighlightColourId, true),
                { b.getX() - 0.025f * b.getWidth(), b.getY() - 0.52f * b.getHeight(), 0.25f * b.getWidth(),
                    1.29f * b.getHeight() }
            }.draw(g, stroked);
            Highlight {
                findColour(inputsPanelSecondHighlightColourId, true),
                { b.getX() + 0.655f * b.getWidth(), b.getY() + 0.5f * b.getHeight(), 0.39f * b.getWidth(),
                    2.0f * b.getHeight() }
            }.draw(g, stroked);
        });

    scrollContainer.setScrollBarPosition(false, true);
    scrollContainer.setScrollBarPadding(static_cast<int>(padding));
    scrollContent.setComponentID("inputsPanelScrollContent");
    // The false tells the container not to delete scrollContent, which is a member of this panel.
    scrollContainer.setViewedComponent(&scrollContent, false);

    // The order of these calls sets the stacking: background first, highlights over it, strips on
    // top.
    addAndMakeVisible(panel);
    addAndMakeVisible(highlights);
    addAndMakeVisible(scrollContainer);
    setTitle(localise(strings::inputs));
    setFocusContainerType(FocusContainerType::focusContainer);
}

InputsPanel::~InputsPanel()
{
    // Detaches the content before the members are destroyed, so the container is not left pointing
    // at a scrollContent that is already gone, whatever the member order.
    scrollContainer.setViewedComponent(nullptr, false);
}

// Takes ownership of the new group and destroys the previous one; null is the same as clearing.
void InputsPanel::setChannelStripGroup(std::unique_ptr<InputChannelStripGroup> newGroup)
{
    if (newGroup == nullptr)
    {
        clearChannelStripGroup();
        return;
    }
    group = std::move(newGroup);
    scrollContent.removeAllChildren();
    scrollContent.addAndMakeVisible(*group);
    // The scrolled area begins inside the border, so the border's thickness is taken off the
    // padding. It is set before the notification because the layout that follows reads the group's
    // padded sizes.
    group->setPadding(juce::BorderSize<int>(static_cast<int>(padding - borderThickness)));
    notifyIfLaidOut();
}

void InputsPanel::clearChannelStripGroup()
{
    // Children are detached while the group still exists, and only then is it destroyed.
    scrollContent.removeAllChildren();
    group.reset();
    notifyIfLaidOut();
}

// Silent until the first resized() has finished. A group set before that needs no callback, since
// the first layout picks it up anyway.
void InputsPanel::notifyIfLaidOut()
{
    if (laidOut && onStripGroupChanged)
        onStripGroupChanged();
}

// The group's children include its header buttons, so the cast filters out everything that is not
// a strip.
juce::Array<InputChannelStrip*> InputsPanel::getAllChannelStrips() const
{
    juce::Array<InputChannelStrip*> strips;
    if (group != nullptr)
        for (auto* child : group->getChildren())
            if (auto* strip = dynamic_cast<InputChannelStrip*>(child))
                strips.add(strip);
    return strips;
}

float InputsPanel::getScrollBarThickness() const
{
    return static_cast<float>(scrollContainer.getScrollBarThickness());
}

// Follows the available width between the minimum and the ideal. With a minimum of 500 and an
// ideal of 800, paddings included, 600 available gives 600, 1000 gives 800 and 400 gives 500,
// which is wider than the space and therefore scrolls.
float InputsPanel::calculateScrollContentWidth(float availableWidth) const
{
    const auto paddings = 2.0f * (padding - borderThickness);
    if (group == nullptr)
        return paddings;
    const auto least = group->getMinimumWidth() + paddings;
    return std::max(least, std::min(availableWidth, group->getIdealWidth() + paddings));
}

// An available width of 0 reduces the calculation to the minimum content width.
bool InputsPanel::needsToScrollHorizontally(float width) const
{
    return calculateScrollContentWidth(0.0f) > width;
}

float InputsPanel::getIdealWidth() const
{
    if (group == nullptr)
        return 2.0f * padding;
    const auto n = static_cast<float>(getNumChannelsInAnalogueGroup(model));
    return group->getIdealWidthToDisplayNumChannels(n + 0.2f) + 2.0f * padding;
}

// Asks for no more than 3.2 strips: an analogue group of eight gives 3.2, one of two gives 2. The
// rest is reached by scrolling.
float InputsPanel::getMinimumWidth() const
{
    if (group == nullptr)
        return 2.0f * padding;
    const auto n = getNumChannelsInAnalogueGroup(model);
    return group->getRequiredWidthToDisplayNumChannels(n > 3 ? 3.2f : static_cast<float>(n)) + 2.0f * padding;
}

float InputsPanel::getMaximumWidth() const
{
    return (group != nullptr ? group->getRequiredWidthToDisplayAllChannels() : 0.0f) + 2.0f * padding;
}

// The scroll bar is counted even when nothing scrolls, so the requested height does not change as
// the strips start or stop fitting.
float InputsPanel::getRequiredHeightForContainerHeight(float height) const
{
    return height + 2.0f * padding + getScrollBarThickness();
}

float InputsPanel::getIdealHeight() const
{
    return getRequiredHeightForContainerHeight(group != nullptr ? group->getIdealHeight() : 0.0f);
}

float InputsPanel::getMinimumHeight() const
{
    return getRequiredHeightForContainerHeight(group != nullptr ? group->getMinimumHeight() : 0.0f);
}

float InputsPanel::getMaximumHeight() const
{
    return getRequiredHeightForContainerHeight(group != nullptr ? group->getMaximumHeight() : 0.0f);
}

void InputsPanel::layOutChannelStripGroupsInBounds(juce::Rectangle<int> bounds)
{
    if (group != nullptr)
        group->setBounds(bounds);
}

void InputsPanel::resized()
{
    const auto bounds = getLocalBounds();
    panel.setBounds(bounds);
    highlights.setBounds(bounds);

    const auto t = static_cast<int>(std::round(borderThickness));
    // Clamped because a panel narrower than its two borders would otherwise give a negative size.
    const auto innerWidth = std::max(0, bounds.getWidth() - 2 * t);
    const auto innerHeight = std::max(0, bounds.getHeight() - 2 * t);
    const auto pad = padding - borderThickness;

    // Room for the scroll bar only when the strips do not fit: the content never scrolls
    // vertically, its height always follows the panel.
    const auto contentWidth = calculateScrollContentWidth(static_cast<float>(innerWidth));
    const auto scrolls = contentWidth > static_cast<float>(innerWidth);
    // Say the inner height is 400, the bar 8 and pad 15. The content loses 23 and is 377 high,
    // while the container below loses only pad and is 385 high, which leaves exactly 8 for the
    // bar.
    const auto reserve = scrolls ? static_cast<int>(std::round(getScrollBarThickness() + pad)) : 0;
    const auto contentSize
        = juce::Point<int>(static_cast<int>(std::round(contentWidth)), std::max(0, innerHeight - reserve));
    if (scrollContent.getWidth() != contentSize.x || scrollContent.getHeight() != contentSize.y)
    {
        scrollContent.setBounds(0, 0, contentSize.x, contentSize.y);
        layOutChannelStripGroupsInBounds({ 0, 0, contentSize.x, contentSize.y });
    }
    scrollContainer.setBounds(bounds.getX() + t, bounds.getY() + t, innerWidth,
        std::max(0, innerHeight - (scrolls ? static_cast<int>(std::round(pad)) : 0)));
    // From here on, replacing the group triggers onStripGroupChanged.
    laidOut = true;
}

void InputsPanel::lookAndFeelChanged()
{
    if (! LookAndFeel::isValid(*this))
        return;
    const std::array colours { findColour(inputsPanelBackgroundColourId, true),
        findColour(inputsPanelBorderColourId, true), findColour(inputsPanelHighlightColourId, true),
        findColour(inputsPanelSecondHighlightColourId, true) };
    // This also runs on every parent change, so unchanged colours return early and leave the
    // cached backdrops alone.
    if (colours == paintedColours)
        return;
    paintedColours = colours;
    panel.setColour(korvalund::borderedPanelBackgroundColourId, colours[0]);
    panel.setColour(korvalund::borderedPanelBorderColourId, colours[1]);
    panel.repaint();
    // The highlight colours are looked up inside the paint function, so a repaint is all it takes
    // to pick up the new ones.
    highlights.repaint();
}

void InputsPanel::parentHierarchyChanged()
{
    lookAndFeelChanged();
}

std::unique_ptr<juce::ComponentTraverser> InputsPanel::createKeyboardFocusTraverser()
{
    return std::make_unique<InputChannelStripTraverser>();
}

InputsPage::InputsPage(const Model& modelToUse, const korvalund::ActionDispatcher& dispatcherToUse)
    : model(modelToUse)
    , dispatcher(dispatcherToUse)
    , panel(modelToUse, dispatcherToUse)
{
    fillWithContentBackground();
    setComponentID(page::getSerialisationMap().at(Page::inputsPage));
    panel.setComponentID(ChildComponentIds::inputsPanelId);
    // The panel is sized from its group's ideal width, so a new group means the page has to set
    // the panel's bounds again, not just the panel its content.
    panel.onStripGroupChanged = [this] { resized(); };
    addAndMakeVisible(panel);
    model.addListener(*this, true);
}

InputsPage::~InputsPage()
{
    model.removeListener(*this);
}

// Each strip starts with its position in the full list. Adding it to the group then renumbers the
// available strips, skipping unavailable ones.
std::unique_ptr<InputChannelStripGroup> InputsPage::createInputChannelStripGroup(
    const std::vector<GenericChannel>& channels, const InputChannelStripOptions& options) const
{
    auto group = std::make_unique<InputChannelStripGroup>(model, dispatcher, options);
    group->setComponentID(inputsGroupId);
    for (std::size_t i = 0; i < channels.size(); ++i)
        group->addChannelStrip(
            std::make_unique<InputChannelStrip>(channels[i], options, model, dispatcher, static_cast<int>(i)));
    return group;
}

// Serves both connecting and disconnecting. The old group goes first, and with no valid device
// subtree the panel simply stays empty.
void InputsPage::updateInputs()
{
    panel.clearChannelStripGroup();
    if (model.getDeviceSubtree().isValid())
    {
        const auto productId = model.getProductId().value_or(0);
        InputChannelStripOptions options;
        options.showStripSelector = false;
        options.showGlobalPhantomPowerButton = deviceHasGlobalPhantomPower(productId);
        options.showDirectMonitoringButtons = showDirectMonitoringButtonsOnInputsPage(productId);
        panel.setChannelStripGroup(createInputChannelStripGroup(getInputsPageChannels(model), options));
    }
    layOutIfSized();
}

void InputsPage::onTamberlyDeviceConnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    updateInputs();
}

void InputsPage::onTamberlyDeviceDisconnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    updateInputs();
}

float InputsPage::getIdealWidth() const
{
    return panel.getIdealWidth() + 2.0f * margin;
}

float InputsPage::getMinimumWidth() const
{
    return panel.getMinimumWidth() + 2.0f * margin;
}

float InputsPage::getIdealHeight() const
{
    return panel.getIdealHeight() + 2.0f * margin;
}

float InputsPage::getMinimumHeight() const
{
    return panel.getMinimumHeight() + 2.0f * margin;
}

// Before the page has a size there is nothing to divide up; the first real resize does the layout.
void InputsPage::layOutIfSized()
{
    if (getWidth() > 0 && getHeight() > 0)
        resized();
}

void InputsPage::resized()
{
    PageComponent::resized();
    const auto* group = panel.getChannelStripGroup();
    // The target width covers every strip at its ideal size, unlike getIdealWidth(), which only
    // considers the analogue group. It is rounded up so a fraction of a pixel does not cut into
    // the strips.
    const auto wanted = group != nullptr
        ? static_cast<int>(std::ceil(group->getIdealWidth() + 2.0f * InputsPanel::padding))
        : static_cast<int>(2.0f * InputsPanel::padding);
    panel.setBounds(channelStripLayout::getCentredPanelBounds(getSafeArea(), wanted));
}

} // namespace tamberly
