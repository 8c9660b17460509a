#pragma once

// The lower block of every mixer strip: level fader, pan slider, a mono or stereo meter, and mute
// and solo, in one column. It holds neither model nor bus: its owner pushes values in (never
// calling back) and turns the four user callbacks into actions. Message thread only.

#include "ui/ComponentIds.h"
#include "ui/buttons/Toggles.h"
#include "ui/meters/MonoLevelMeter.h"
#include "ui/meters/StereoLevelMeter.h"
#include "ui/sliders/LevelSlider.h"
#include "ui/sliders/PanSlider.h"

#include "korvalund/widgets/Canvas.h"
#include "korvalund/widgets/Range.h"
#include "utils/Level.h"
#include "vov/PanPosition.h"

#include <functional>
#include <memory>
#include <variant>

namespace tamberly
{

class MixerChannelStripControls : public korvalund::IgnoredComponent
{
public:
    using ChildComponentIds = componentIds::MixerChannelStripControlsIds;

    // The meter variant's index is the meter type.
    enum class MeterType
    {
        mono = 0,
        stereo = 1,
    };
    using Meter = std::variant<std::unique_ptr<MonoLevelMeter>, std::unique_ptr<StereoLevelMeter>>;

    std::function<void(const utils::Level&)> onLevelChanged;
    std::function<void(const vov::PanPosition&)> onPanChanged;
    std::function<void(bool)> onMuteChanged;
    std::function<void(bool)> onSoloChanged;

    MixerChannelStripControls(const korvalund::Range& meterRange, MeterType meterType, MuteSoloButton::Style style);
    ~MixerChannelStripControls() override;

    void setLevel(const utils::Level& level);
    void setPan(const vov::PanPosition& pan);
    void setMute(bool muted);
    void setSolo(bool soloed);
    void setMuteIsOverriden(bool overridden);
    void setSoloIsOverriden(bool overridden);
    // Each does nothing on the other kind of meter.
    void setMonoMeterLevel(const utils::Level& level);
    void setStereoMeterLevels(const utils::Level& left, const utils::Level& right);

    void setLevelSliderShouldBeVisible(bool shouldBeVisible);
    void setPanSliderShouldBeVisible(bool shouldBeVisible);
    void setMuteButtonShouldBeVisible(bool shouldBeVisible);
    void setSoloButtonShouldBeVisible(bool shouldBeVisible);
    // A displayed pan slider is a child and has its row, visible or not; one not displayed
    // takes neither its row nor the gap below it.
    void setPanSliderDisplayed(bool shouldBeDisplayed);
    bool isPanSliderDisplayed() const { return panSlider.getParentComponent() == this; }
    void setPanSliderEnabled(bool shouldBeEnabled);

    float getMinimumHeight() const;
    float getIdealHeight() const { return getMinimumHeight(); }
    float getMaximumHeight() const;
    float getRequiredHeightForMeterHeight(float meterHeight) const;
    // Everything in the column but the fader's track.
    float getHeightOfFixedSizeControls() const;

    MeterType getMeterType() const noexcept { return static_cast<MeterType>(meter.index()); }
    juce::Component& getMeterComponent() const;
    LevelSlider& getFader() noexcept { return fader; }
    PanSlider& getPanSlider() noexcept { return panSlider; }
    MuteSoloButton& getMuteButton() noexcept { return muteButton; }
    MuteSoloButton& getSoloButton() noexcept { return soloButton; }
    MonoLevelMeter* getMonoMeter() const;
    StereoLevelMeter* getStereoMeter() const;

    void resized() override;

private:
    float getMeterMinimumHeight() const;
    float getMeterMaximumHeight() const;
    float getMeterMinimumWidth() const;
    float getMeterLegendingCompensation() const;
    float getMeterLegendingWidth() const;
    float getButtonHeight() const { return muteButton.getMinumumHeight(); }
    // The height of the column around the meter, for a meter of the given height.
    float sumWithMeterHeight(float meterHeight) const;
    void handleFaderValue(double decibels);
    void handlePanValue();

    Meter meter;
    PanSlider panSlider;
    LevelSlider fader;
    MuteSoloButton muteButton;
    MuteSoloButton soloButton;
};

// -128 to +6 dB in whole decibels, -12 dB at the middle of the travel.
juce::NormalisableRange<double> getMixerFaderRange();
// The standard points on the range, their scale at the right edge of the legend.
MixerChannelStripControls::Meter buildMeter(const korvalund::Range& range, MixerChannelStripControls::MeterType type);
bool metersAreStereo(const MixerChannelStripControls::Meter& meter);

// The fader's position for a level: its decibels, -128 for silence.
double toMixerFaderDecibels(const utils::Level& level);
// The level a fader position stands for: silence at -128 dB.
utils::Level fromMixerFaderDecibels(double decibels);

} // namespace tamberly
