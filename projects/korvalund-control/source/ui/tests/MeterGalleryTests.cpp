/*
 * Puts mono, stereo and mini meters and a sample rate warning on one themed component and saves a
 * picture of it. The constructor creates, feeds and places everything from left to right, and
 * paint writes a caption under each meter. The mono and stereo meters have their levels set
 * directly, while the mini meters get theirs from an update sent over the bus. The test itself
 * compares no pixels; it passes when the screenshot call reports success.
 */
#include "testsupport/MessageLoop.h"
#include "ui/look/ColourId.h"
#include "ui/look/LookAndFeel.h"
#include "ui/meters/MiniMeters.h"
#include "ui/meters/MonoLevelMeter.h"
#include "ui/meters/SampleRateWarning.h"
#include "ui/meters/StereoLevelMeter.h"

#include "model/actions/InputActions.h"

#include <gtest/gtest.h>

namespace meterGalleryTests
{

namespace
{

using namespace tamberly;

utils::Level dB(float decibels)
{
    return utils::Level::fromDecibels(decibels, -200.0f);
}

// The meters as a page shows them, in the standard theme, with a caption under each.
struct MeterGallery : juce::Component
{
    // Declared first so that it is destroyed last of the members, after the components that draw
    // with it.
    std::unique_ptr<LookAndFeel> theme = LookAndFeel::standard();
    // Has to come before mini, which is constructed from it.
    korvalund::ActionDispatcher bus;
    juce::OwnedArray<juce::Component> meters;
    // Runs parallel to meters, entry i belonging to meter i, with one more entry at the end for
    // mini, which is not in that array.
    juce::StringArray captions;
    MiniMeters mini { bus };
    SampleRateWarning warning;

    MeterGallery()
    {
        setLookAndFeel(theme.get());
        const std::pair<const char*, std::optional<float>> monoLevels[]
            = { { "Silence", std::nullopt }, { "-30 dB", -30.0f }, { "-12 dB", -12.0f }, { "Clipped", 1.0f } };
        auto x = 16;
        for (const auto& [caption, level] : monoLevels)
        {
            auto legending = std::make_unique<Legending>(getStandardMeterPoints(), getStandardMeterRange());
            auto owned = std::make_unique<MonoLevelMeter>(getStandardMeterRange(), std::move(legending),
                std::make_unique<PeakIndicator>(getStandardMeterRange()));
            // The raw pointer stays valid after the move, since the array then owns the same
            // object.
            auto* meter = owned.get();
            meters.add(std::move(owned));
            addAndMakeVisible(meter);
            // Silence has no level, so that meter is drawn as it was constructed.
            if (level)
            {
                meter->setLevel(dB(*level));
                meter->setPeakIndicatorLevel(dB(*level));
            }
            const auto width = juce::roundToInt(meter->getMinimumWidth());
            meter->setBounds(x, 16, width, juce::roundToInt(meter->getMaximumHeight()));
            captions.add(caption);
            x += width + 16;
        }

        auto ownedStereo = std::make_unique<StereoLevelMeter>(
            getStandardMeterRange(), std::make_unique<Legending>(getStandardMeterPoints(), getStandardMeterRange()));
        auto* stereo = ownedStereo.get();
        meters.add(std::move(ownedStereo));
        addAndMakeVisible(stereo);
        stereo->setLeftLevel(dB(-20.0f));
        stereo->setRightLevel(dB(-8.0f));
        const auto stereoWidth = juce::roundToInt(stereo->getMinimumWidth());
        stereo->setBounds(x, 16 + 21, stereoWidth, juce::roundToInt(stereo->getMaximumHeight()));
        captions.add("Stereo");
        x += stereoWidth + 24;

        StereoRoutingSource source;
        source.left.id = vov::SourceId { 1 };
        source.right.id = vov::SourceId { 2 };
        mini.setSource(source);
        mini.setBounds(x, 16 + 21, 5, 40);
        addAndMakeVisible(mini);
        captions.add("Mini");

        addAndMakeVisible(warning);
        warning.setBounds(
            16, 380, juce::roundToInt(warning.getMinimumWidth(24.0f)), juce::roundToInt(warning.getMinimumHeight()));
        setSize(std::max(x + 40, warning.getRight() + 16), warning.getBottom() + 16);
    }

    // The base class destructor runs after the members are gone, so the pointer to theme has to be
    // cleared here.
    ~MeterGallery() override
    {
        removeAllChildren();
        setLookAndFeel(nullptr);
    }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(LookAndFeel::getColourScheme(*this).background);
        g.setColour(findColour(secondaryTextColourId));
        g.setFont(theme->findFont(captionFontId));
        for (int i = 0; i < meters.size(); ++i)
        {
            const auto bounds = meters[i]->getBounds();
            g.drawText(captions[i], bounds.getX() - 8, bounds.getBottom() + 4, bounds.getWidth() + 16, 16,
                juce::Justification::centred);
        }
        // The array holds five meters, so this is captions[5], the one added last.
        g.drawText(
            captions[meters.size()], mini.getX() - 12, mini.getBottom() + 4, 30, 16, juce::Justification::centred);
    }
};

TEST(MeterGallery, ShowsLevelsPeaksStereoMiniMetersAndTheWarning)
{
    MeterGallery gallery;
    gallery.bus.dispatch<actions::UpdateMeterLevels>(std::vector {
        vov::MeterLevel { vov::SourceId { 1 }, dB(-6.0f) }, vov::MeterLevel { vov::SourceId { 2 }, dB(-30.0f) } });
    // The dispatch only queues the update; without draining, the picture could be taken before the
    // levels arrive.
    testsupport::drainMessageLoop();
    EXPECT_TRUE(testsupport::showAndSaveScreenshot(gallery, juce::File("meter-gallery.png")));
}

} // namespace

} // namespace meterGalleryTests
