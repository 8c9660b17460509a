/*
 * Builds one mixer channel's controls: a fader, a pan slider, mute and solo buttons, and a mono or
 * stereo level meter. User edits travel outwards, from a control's handler to the matching owner
 * callback, while the setters carry the owner's values inwards. The meter lives in a variant
 * filled at construction, so meter queries go through std::visit. The height queries and resized()
 * rest on the same gap constants and must change together, or the reported heights stop matching
 * the layout.
 */
#include "ui/mixer/MixerChannelStripControls.h"

#include "ui/meters/Legending.h"
#include "ui/meters/MeterScale.h"

#include <algorithm>
#include <cmath>

namespace tamberly
{

namespace
{

constexpr float mixerControlsInset = 8.0f;
constexpr float mixerControlsPanGap = 16.0f;
constexpr float mixerControlsButtonGap = 8.0f;
constexpr float mixerControlsFaderToMeterGap = 4.0f;
constexpr float mixerControlsMuteSoloGap = 4.0f;
constexpr float mixerControlsFaderTrackLength = 254.0f;
constexpr float mixerControlsPanTrackLength = 72.0f;
// The fader's own height beyond its track: the meter lines up with the track, not the thumb.
constexpr float mixerControlsFaderOverhang = 31.0f;

juce::FlexItem mixerControlsSpacer(float width, float height)
{
    return juce::FlexItem().withWidth(width).withHeight(height);
}

} // namespace

juce::NormalisableRange<double> getMixerFaderRange()
{
    constexpr double bottom = -128.0;
    constexpr double top = 6.0;
    constexpr double middle = -12.0;
    // ln 0.5 / ln((middle - bottom) / (top - bottom)): the skew that puts -12 dB at half travel.
    constexpr double skew = 4.805192791246512;
    // With middle outside the range the formula gives no finite, positive skew. The skew is a
    // literal, so changing any of the three levels means working it out again by hand.
    static_assert(middle > bottom && middle < top);
    return juce::NormalisableRange<double>(bottom, top, 1.0, skew, false);
}

// Gives the legending and the meter the same range, so that marks and bars agree on scale. The
// type of the returned unique_ptr selects the variant's alternative.
MixerChannelStripControls::Meter buildMeter(const korvalund::Range& range, MixerChannelStripControls::MeterType type)
{
    auto legending = std::make_unique<Legending>(getStandardMeterPoints(), range);
    legending->setPosition(Legending::Position::right);
    if (type == MixerChannelStripControls::MeterType::stereo)
        return std::make_unique<StereoLevelMeter>(range, std::move(legending));
    return std::make_unique<MonoLevelMeter>(range, std::move(legending), nullptr);
}

bool metersAreStereo(const MixerChannelStripControls::Meter& meter)
{
    return std::holds_alternative<std::unique_ptr<StereoLevelMeter>>(meter);
}

double toMixerFaderDecibels(const utils::Level& level)
{
    return static_cast<double>(level.toDecibels());
}

utils::Level fromMixerFaderDecibels(double decibels)
{
    return utils::Level::fromDecibels(static_cast<float>(decibels), utils::minusInfinityDecibels);
}

MixerChannelStripControls::MixerChannelStripControls(
    const korvalund::Range& meterRange, MeterType meterType, MuteSoloButton::Style style)
    : meter(buildMeter(meterRange, meterType))
    , fader(getMixerFaderRange())
    , muteButton(MuteSoloButton::Variant::mute, style)
    , soloButton(MuteSoloButton::Variant::solo, style)
{
    fader.setComponentID(ChildComponentIds::faderId);
    fader.setTrackLength(mixerControlsFaderTrackLength);
    fader.onValueChange = [this](double value) { handleFaderValue(value); };
    fader.setFocusOutlineBehaviour(korvalund::FocusOutline::Target::FocusOutlineBehaviour::show);

    panSlider.setComponentID(ChildComponentIds::panSliderId);
    panSlider.setTrackLength(mixerControlsPanTrackLength);
    panSlider.onValueChange = [this](double) { handlePanValue(); };
    panSlider.setFocusOutlineBehaviour(korvalund::FocusOutline::Target::FocusOutlineBehaviour::show);

    std::visit(
        [](auto& m)
        {
            m->setCornerRadius(2.0f);
            using MeterClass = typename std::decay_t<decltype(m)>::element_type;
            if constexpr (std::is_same_v<MeterClass, StereoLevelMeter>)
            {
                m->setComponentID(ChildComponentIds::stereoMeterId);
                m->setBarWidth(6.0f);
            }
            else
            {
                m->setComponentID(ChildComponentIds::monoMeterId);
                m->setBarWidth(8.0f);
            }
        },
        meter);

    muteButton.setComponentID(ChildComponentIds::muteButtonId);
    muteButton.onToggled = [this](bool muted)
    {
        // Calls through a copy, so the callable stays alive if the callback clears or replaces
        // onMuteChanged. An unset callback is skipped.
        if (const auto callback = onMuteChanged)
            callback(muted);
    };
    soloButton.setComponentID(ChildComponentIds::soloButtonId);
    soloButton.onToggled = [this](bool soloed)
    {
        if (const auto callback = onSoloChanged)
            callback(soloed);
    };

    // JUCE draws later children in front, so the meter goes in first: resized() pulls it towards
    // the fader by the legending's width.
    addAndMakeVisible(getMeterComponent());
    addAndMakeVisible(panSlider);
    addAndMakeVisible(fader);
    addAndMakeVisible(muteButton);
    addAndMakeVisible(soloButton);
    setWantsKeyboardFocus(false);
}

// The handlers capture this, so they are detached before the members are destroyed. A control that
// changes during teardown can then reach neither this block nor its owner.
MixerChannelStripControls::~MixerChannelStripControls()
{
    onLevelChanged = nullptr;
    onPanChanged = nullptr;
    onMuteChanged = nullptr;
    onSoloChanged = nullptr;
    fader.onValueChange = nullptr;
    panSlider.onValueChange = nullptr;
    muteButton.onToggled = nullptr;
    soloButton.onToggled = nullptr;
}

// Keep the callback as the last statement: once it returns, this block and its fader may be gone.
void MixerChannelStripControls::handleFaderValue(double decibels)
{
    // A copy: the owner may delete this block from inside its callback.
    if (const auto callback = onLevelChanged)
        callback(fromMixerFaderDecibels(decibels));
}

// The handler drops the slider's raw number and reads a PanPosition back instead. When the slider
// has none to give, the owner is not called.
void MixerChannelStripControls::handlePanValue()
{
    const auto position = panSlider.getValueAsPanPosition();
    if (! position.has_value())
        return;
    if (const auto callback = onPanChanged)
        callback(*position);
}

juce::Component& MixerChannelStripControls::getMeterComponent() const
{
    return *std::visit([](const auto& m) -> juce::Component* { return m.get(); }, meter);
}

// Returns null when the block was built with a stereo meter. The pointer is borrowed: the variant
// keeps ownership.
MonoLevelMeter* MixerChannelStripControls::getMonoMeter() const
{
    const auto* held = std::get_if<std::unique_ptr<MonoLevelMeter>>(&meter);
    return held != nullptr ? held->get() : nullptr;
}

StereoLevelMeter* MixerChannelStripControls::getStereoMeter() const
{
    const auto* held = std::get_if<std::unique_ptr<StereoLevelMeter>>(&meter);
    return held != nullptr ? held->get() : nullptr;
}

void MixerChannelStripControls::setLevel(const utils::Level& level)
{
    fader.setValue(toMixerFaderDecibels(level), Slider::CalloutBehaviour::noCallout);
}

void MixerChannelStripControls::setPan(const vov::PanPosition& pan)
{
    panSlider.setValueFromPanPosition(pan, Slider::CalloutBehaviour::noCallout);
}

void MixerChannelStripControls::setMute(bool muted)
{
    muteButton.setToggleState(muted, juce::dontSendNotification);
}

void MixerChannelStripControls::setSolo(bool soloed)
{
    soloButton.setToggleState(soloed, juce::dontSendNotification);
}

void MixerChannelStripControls::setMuteIsOverriden(bool overridden)
{
    muteButton.setOverridden(overridden);
}

void MixerChannelStripControls::setSoloIsOverriden(bool overridden)
{
    soloButton.setOverridden(overridden);
}

// Does nothing on a stereo block, so a caller may send levels without first checking which meter
// it has.
void MixerChannelStripControls::setMonoMeterLevel(const utils::Level& level)
{
    if (auto* mono = getMonoMeter())
        mono->setLevel(level);
}

void MixerChannelStripControls::setStereoMeterLevels(const utils::Level& left, const utils::Level& right)
{
    if (auto* stereo = getStereoMeter())
    {
        stereo->setLeftLevel(left);
        stereo->setRightLevel(right);
    }
}

void MixerChannelStripControls::setLevelSliderShouldBeVisible(bool shouldBeVisible)
{
    fader.setVisible(shouldBeVisible);
}

void MixerChannelStripControls::setPanSliderShouldBeVisible(bool shouldBeVisible)
{
    panSlider.setVisible(shouldBeVisible);
}

void MixerChannelStripControls::setMuteButtonShouldBeVisible(bool shouldBeVisible)
{
    muteButton.setVisible(shouldBeVisible);
}

void MixerChannelStripControls::setSoloButtonShouldBeVisible(bool shouldBeVisible)
{
    soloButton.setVisible(shouldBeVisible);
}

// Adds or removes the slider as a child instead of toggling its visibility. addChildComponent()
// leaves the visible flag alone, so a slider hidden earlier comes back hidden.
void MixerChannelStripControls::setPanSliderDisplayed(bool shouldBeDisplayed)
{
    if (shouldBeDisplayed && ! isPanSliderDisplayed())
        addChildComponent(panSlider);
    else if (! shouldBeDisplayed)
        removeChildComponent(&panSlider);
    // The block's own size has not changed, so JUCE would not call resized() by itself. With empty
    // bounds there is nothing to lay out yet.
    if (! getLocalBounds().isEmpty())
        resized();
}

void MixerChannelStripControls::setPanSliderEnabled(bool shouldBeEnabled)
{
    panSlider.setEnabled(shouldBeEnabled);
}

float MixerChannelStripControls::getMeterMinimumHeight() const
{
    return std::visit([](const auto& m) { return m->getMinimumHeight(); }, meter);
}

float MixerChannelStripControls::getMeterMaximumHeight() const
{
    return std::visit([](const auto& m) { return m->getMaximumHeight(); }, meter);
}

float MixerChannelStripControls::getMeterMinimumWidth() const
{
    return std::visit([](const auto& m) { return m->getMinimumWidth(); }, meter);
}

float MixerChannelStripControls::getMeterLegendingCompensation() const
{
    return std::visit([](const auto& m) { return m->getLegendingCompensation(); }, meter);
}

float MixerChannelStripControls::getMeterLegendingWidth() const
{
    return std::visit([](const auto& m) { return m->getLegendingWidth(); }, meter);
}

// Adds up all that is stacked around a meter. With buttons 20 high and no pan slider, a meter of
// 200 needs 200 + 8 + 8 + 20 + 8 = 244. A displayed pan slider adds its minimum height and 16.
float MixerChannelStripControls::sumWithMeterHeight(float meterHeight) const
{
    const auto panRow = isPanSliderDisplayed() ? panSlider.getMinimumHeight() + mixerControlsPanGap + mixerControlsInset
                                               : mixerControlsInset;
    return meterHeight + panRow + mixerControlsButtonGap + getButtonHeight() + mixerControlsInset;
}

float MixerChannelStripControls::getMinimumHeight() const
{
    return sumWithMeterHeight(getMeterMinimumHeight());
}

float MixerChannelStripControls::getMaximumHeight() const
{
    return sumWithMeterHeight(getMeterMaximumHeight());
}

float MixerChannelStripControls::getRequiredHeightForMeterHeight(float meterHeight) const
{
    return sumWithMeterHeight(meterHeight);
}

// Leaves the insets out because resized() subtracts this from a height that is already inset. What
// remains is the fader's track length.
float MixerChannelStripControls::getHeightOfFixedSizeControls() const
{
    // The buttons, the gap above them and the fader's overhang; then the pan row and its gap.
    const auto withoutPan = getButtonHeight() + mixerControlsButtonGap + mixerControlsFaderOverhang;
    if (! isPanSliderDisplayed())
        return withoutPan;
    return withoutPan + panSlider.getMinimumHeight() + mixerControlsPanGap;
}

// Stacks the pan, meter and button rows in a column. A height of 400 leaves 384 inside the insets;
// with no pan slider and buttons 20 high, the fixed part is 20 + 8 + 31 = 59 and the track gets
// 325.
void MixerChannelStripControls::resized()
{
    const auto content = getLocalBounds().toFloat().reduced(mixerControlsInset);
    const auto contentWidth = std::max(0.0f, content.getWidth());
    const auto contentHeight = std::max(0.0f, content.getHeight());
    const juce::Rectangle<float> area(content.getX(), content.getY(), contentWidth, contentHeight);

    // A block too short for any track keeps the fader's previous length.
    const auto trackLength = contentHeight - getHeightOfFixedSizeControls();
    // Has to happen before the items are built, as fader.getMinimumHeight() below follows the
    // track length.
    if (trackLength > 0.0f)
        fader.setTrackLength(trackLength);

    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    column.alignItems = juce::FlexBox::AlignItems::center;
    column.justifyContent = juce::FlexBox::JustifyContent::flexStart;

    if (isPanSliderDisplayed())
    {
        // The component is enlarged to make room for its shadow, and negative margins of half the
        // extra on each side cancel that in the layout. An extra width of 10 gives margins of -5,
        // so the slider still takes up its minimum width.
        const auto shadowWidth = panSlider.getExtraWidthForShadow();
        const auto shadowHeight = panSlider.getExtraHeightForShadow();
        column.items.add(juce::FlexItem(panSlider)
                             .withWidth(panSlider.getMinimumWidth() + shadowWidth)
                             .withHeight(panSlider.getMinimumHeight() + shadowHeight)
                             .withMargin(juce::FlexItem::Margin(
                                 -shadowHeight / 2.0f, -shadowWidth / 2.0f, -shadowHeight / 2.0f, -shadowWidth / 2.0f)));
        column.items.add(mixerControlsSpacer(0.0f, mixerControlsPanGap));
    }

    juce::FlexBox meterRow;
    meterRow.flexDirection = juce::FlexBox::Direction::row;
    meterRow.alignItems = juce::FlexBox::AlignItems::center;
    meterRow.justifyContent = juce::FlexBox::JustifyContent::center;
    auto& meterComponent = getMeterComponent();
    if (fader.isVisible())
    {
        const auto shadowWidth = fader.getExtraWidthForShadow();
        const auto shadowHeight = fader.getExtraHeightForShadow();
        const auto sideMargin = -shadowWidth / 2.0f + 2.0f;
        meterRow.items.add(juce::FlexItem(fader)
                               .withWidth(fader.getMinimumWidth() + shadowWidth)
                               .withHeight(fader.getMinimumHeight() + shadowHeight)
                               .withMargin(juce::FlexItem::Margin(
                                   -shadowHeight / 2.0f, sideMargin, -shadowHeight / 2.0f, sideMargin)));
        meterRow.items.add(mixerControlsSpacer(mixerControlsFaderToMeterGap, 0.0f));
    }
    // Fader height less overhang is the track length, so the meter matches the track, with the
    // legending compensation on top. The negative left margin moves the meter towards the fader;
    // with the fader hidden there is nothing to move towards.
    meterRow.items.add(
        juce::FlexItem(meterComponent)
            .withMinWidth(getMeterMinimumWidth())
            .withMinHeight(getMeterLegendingCompensation() + fader.getMinimumHeight() - mixerControlsFaderOverhang)
            .withMargin(juce::FlexItem::Margin(0.0f, 0.0f, 0.0f, fader.isVisible() ? -getMeterLegendingWidth() : 0.0f)));
    // The flex of 1 gives this row the height that the fixed rows leave over. FlexItem refers to
    // the nested box without copying it, so meterRow has to stay alive until performLayout().
    column.items.add(juce::FlexItem(meterRow)
                         .withAlignSelf(juce::FlexItem::AlignSelf::stretch)
                         .withMinHeight(fader.getMinimumHeight())
                         .withFlex(1.0f));

    column.items.add(mixerControlsSpacer(0.0f, mixerControlsButtonGap));

    juce::FlexBox buttonRow;
    buttonRow.flexDirection = juce::FlexBox::Direction::row;
    buttonRow.alignItems = juce::FlexBox::AlignItems::center;
    buttonRow.justifyContent = juce::FlexBox::JustifyContent::center;
    const auto buttonHeight = getButtonHeight();
    const auto addButton = [&](MuteSoloButton& button)
    {
        // Equal flex shares out the width: at a content width of 80, two buttons with equal, small
        // minimum widths get (80 - 4) / 2 = 38 each, and a lone button gets all 80.
        buttonRow.items.add(juce::FlexItem(button)
                                .withMinWidth(button.getMinimumWidth())
                                .withHeight(buttonHeight)
                                .withAlignSelf(juce::FlexItem::AlignSelf::center)
                                .withFlex(1.0f));
    };
    if (muteButton.isVisible())
        addButton(muteButton);
    if (muteButton.isVisible() && soloButton.isVisible())
        buttonRow.items.add(mixerControlsSpacer(mixerControlsMuteSoloGap, 0.0f));
    if (soloButton.isVisible())
        addButton(soloButton);
    // Added even with both buttons hidden, so the row keeps its height and agrees with
    // getHeightOfFixedSizeControls(), which counts it regardless.
    column.items.add(juce::FlexItem(buttonRow).withWidth(contentWidth).withHeight(buttonHeight));

    column.performLayout(area);
}

} // namespace tamberly
