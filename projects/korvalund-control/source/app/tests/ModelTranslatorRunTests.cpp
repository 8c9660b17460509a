#include "RunningContent.h"

#include "app/Application.h"
#include "device/models/VirtualHexor4thGen.h"
#include "localisation/Localise.h"
#include "model/actions/PageActions.h"
#include "ui/pages/PageComponent.h"
#include "ui/routing/RoutingPage.h"
#include "ui/routing/WarningBanner.h"

#include "korvalund/platform/CommandLine.h"
#include "korvalund/platform/FormatString.h"

#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

namespace modelTranslatorRunTests
{

namespace
{

using namespace tamberly;

// The interface keeps the language it chose first: the choice is forgotten on both sides of a
// test that launches in another language, so that the tests before and after it stay English.
struct ForgetsTheInterfaceLanguage
{
    ForgetsTheInterfaceLanguage() { forgetInterfaceLanguage(); }
    ~ForgetsTheInterfaceLanguage() { forgetInterfaceLanguage(); }

    ForgetsTheInterfaceLanguage(const ForgetsTheInterfaceLanguage&) = delete;
    ForgetsTheInterfaceLanguage& operator=(const ForgetsTheInterfaceLanguage&) = delete;
};

// The application's content behind the real mediation; the test launches it in German and
// installs the model's translator as start-up does, before the content starts.
class ModelTranslatorRun : private ForgetsTheInterfaceLanguage, public testing::Test, protected test::RunningContent
{
protected:
    // The content's own launch with "--language=de" added.
    static juce::StringArray inGerman()
    {
        auto parameters = korvalund::getCommandLineParameters();
        parameters.add("--language=de");
        return parameters;
    }
};

TEST_F(ModelTranslatorRun, TheRoutingBannerOfAHexorAt192kHzReadsInTheLaunchLanguage)
{
    namespace keys = modelLocalisation::keys;
    using Reason = Model::RoutingSourcesUnavailableReason;

    const korvalund::ScopedCommandLine germanLaunch(inGerman());
    // The content's construction may have chosen a language already.
    forgetInterfaceLanguage();
    // Without the start-up step, the model knows only English whatever the launch asked for.
    const auto english = Model::routingSourcesUnavailableReasonToString(Reason::sampleRateAbove96k);
    ASSERT_EQ(english, "Mix sources and some channels are unavailable at sample rates above 96 kHz");
    const auto message = findMessage(keys::mixInputsAndOtherChannelsUnavailableAtSampleRate);
    ASSERT_TRUE(message.has_value());
    const auto german = korvalund::formatString(*message, { { "SampleRate", "96 kHz" } });
    ASSERT_NE(german, english) << "the German table has no message of its own for the key";

    const auto translator = Application::installModelTranslator();
    model.setAnalyticsConsent(korvalund::analytics::Model::Consent::granted);
    start();
    auto options = getTamberlyHexor4thGenOptions(VirtualDevice::InitialState::defaults);
    options.serialNumber = "TH00000000117";
    options.sampleRate = utils::SampleRate { 192000 };
    ASSERT_TRUE(connectSimulated(options, [&] { return model.getActivePage() == Page::inputsPage; }));
    bus.dispatch<actions::SetActivePage>(Page::routingPage);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return model.getActivePage() == Page::routingPage; }));
    parent.setSize(1200, 900);
    content->setBounds(parent.getLocalBounds());
    testsupport::drainMessageLoop();

    auto* page = content->getRoutingPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return page->getSubHeading() != nullptr; }));
    auto* banner = dynamic_cast<WarningBanner*>(page->getSubHeading());
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getLabel().getText(), german);
    // It slides in under the header; the picture is taken once it is there.
    EXPECT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return banner->isShowing() && banner->getY() == PageComponent::headerBandHeight; }));
    EXPECT_TRUE(testsupport::saveScreenshot(parent, juce::File("routing-page-hexor-192k-banner-german.png")));
}

} // namespace

} // namespace modelTranslatorRunTests
