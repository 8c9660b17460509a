#include "model/FirmwareUpdateStatus.h"
#include "model/PreReleaseUpdateStream.h"
#include "model/UnsupportedDevice.h"

#include "TreeTestSupport.h"

#include <gtest/gtest.h>

namespace tamberly
{
namespace deviceStatusValueTests
{

namespace
{

TEST(UnsupportedDevice, NamesAndLinksComeFromTheirTablesOnly)
{
    EXPECT_EQ(UnsupportedDevice(0x4E19).getName(), std::nullopt);
    EXPECT_EQ(UnsupportedDevice(0x0002).getName(), juce::String("Vorsten/Ulm Thunderbolt"));
    EXPECT_EQ(UnsupportedDevice(0x4E16).getName(), juce::String("Pellmuth One"));
    EXPECT_EQ(UnsupportedDevice(0x4E16).getDownloadUrl(), std::nullopt);
    EXPECT_EQ(UnsupportedDevice(0x4E19).getDownloadUrl(), std::nullopt);
}

TEST(UnsupportedDevice, DownloadLinkCarriesTheReferralParametersInOrder)
{
    const auto url = UnsupportedDevice(0x4E11).getDownloadUrl();
    ASSERT_TRUE(url);
    EXPECT_TRUE(url->getScheme() == "https");
    EXPECT_EQ(url->getSubPath(), "korvalund/tamberly-3rd-gen/tamberly-pimo-3rd-gen");
    EXPECT_EQ(url->getParameterNames(), juce::StringArray({ "utm_source", "utm_medium", "utm_campaign" }));
    EXPECT_EQ(url->getParameterValues(), juce::StringArray({ "KD2", "Referral", "Legacy KD1 Link" }));
    EXPECT_TRUE(url->toString(true).endsWith("utm_campaign=Legacy%20KD1%20Link"));
}

TEST(UnsupportedDevice, ReferralParametersFollowTheOnesAlreadyThere)
{
    const auto url = withUtmParameters(juce::URL("https://example.com/a").withParameter("lang", "en&x=1"));
    EXPECT_EQ(url.getParameterNames(), juce::StringArray({ "lang", "utm_source", "utm_medium", "utm_campaign" }));
    EXPECT_EQ(url.getParameterValues()[0], "en&x=1");
}

TEST(UnsupportedDevice, TreeFormKeepsTheProductIdentifier)
{
    const auto node = UnsupportedDevice(0x4E11).toValueTree();
    EXPECT_TRUE(node["productId"].isInt64());
    EXPECT_EQ(UnsupportedDevice::fromValueTree(test::throughXml(node)), UnsupportedDevice(0x4E11));
    EXPECT_EQ(UnsupportedDevice::fromValueTree(juce::ValueTree("UnsupportedDevice")), UnsupportedDevice(0));
    EXPECT_EQ(
        UnsupportedDevice::fromValueTree(juce::ValueTree("Device").setProperty("productId", 1, nullptr)), std::nullopt);
    EXPECT_EQ(UnsupportedDevice::fromValueTree({}), std::nullopt);
}

TEST(PreReleaseUpdateStream, StreamNamesInAnyCaseWithoutTrimming)
{
    using Stream = PreReleaseUpdateStream;
    struct Case
    {
        const char* text;
        std::optional<Stream::StreamType> expected;
    };
    const Case cases[] = {
        { "internal", Stream::StreamType::internal },
        { "INTERNAL", Stream::StreamType::internal },
        { "Beta", Stream::StreamType::beta },
        { " beta", std::nullopt },
        { "beta ", std::nullopt },
        { "", std::nullopt },
        { "release", std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const auto stream = Stream::stringToUpdateStream(c.text);
        ASSERT_EQ(stream.has_value(), c.expected.has_value());
        if (stream)
        {
            EXPECT_EQ(stream->getStreamType(), *c.expected);
        }
    }
    EXPECT_EQ(Stream::streamTypeToString(static_cast<Stream::StreamType>(7)), "beta");
}

TEST(PreReleaseUpdateStream, FeedAddressFollowsTheStreamTypeOnly)
{
    using Stream = PreReleaseUpdateStream;
    const Stream internal { Stream::StreamType::internal };
    const Stream beta { Stream::StreamType::beta };
    EXPECT_TRUE(internal.getFeedUrl().getScheme() == "https");
    EXPECT_TRUE(internal.getFeedUrl().toString(false).endsWith("/internal/appcast.internal.mac.xml"));
    EXPECT_TRUE(beta.getFeedUrl().toString(false).endsWith("/beta/appcast.beta.mac.xml"));
    EXPECT_EQ(beta.getFeedUrl().getDomain(), internal.getFeedUrl().getDomain());

    EXPECT_EQ(Stream::fromValueTree(test::throughXml(internal.toValueTree())), internal);

    auto redirected = internal.toValueTree();
    redirected.setProperty("streamUrl", "https://attacker.example/feed.xml", nullptr);
    EXPECT_EQ(Stream::fromValueTree(redirected), internal);

    redirected.setProperty("streamType", "nightly", nullptr);
    EXPECT_EQ(Stream::fromValueTree(redirected), beta);
    EXPECT_EQ(Stream::fromValueTree(juce::ValueTree("AutoUpdateStream")), beta);
    EXPECT_NE(internal, beta);
}

TEST(FirmwareUpdateStatus, RoundTripOfEveryStatus)
{
    using namespace firmwareUpdate;
    const Status statuses[] = { Available {}, InProgress {}, Succeeded {}, Failed { Failed::Reason::DidNotUpdate },
        Failed { Failed::Reason::DisconnectedDuringUpdate }, Failed { Failed::Reason::DidNotReconnect } };
    for (const auto& status : statuses)
    {
        SCOPED_TRACE(status.index());
        const auto node = toValueTree(status);
        EXPECT_EQ(node.getType().toString(), "FirmwareUpdateStatus");
        EXPECT_EQ(node.hasProperty("failureReason"), std::holds_alternative<Failed>(status));
        EXPECT_EQ(fromValueTree(test::throughXml(node)), status);
    }
    EXPECT_EQ(toValueTree(InProgress {})["status"], juce::var("inProgress"));
}

TEST(FirmwareUpdateStatus, MalformedNodesReadAsTheDocumentedDefaults)
{
    using namespace firmwareUpdate;
    const auto node = [](const char* status)
    { return juce::ValueTree("FirmwareUpdateStatus").setProperty("status", status, nullptr); };
    EXPECT_EQ(fromValueTree(juce::ValueTree("FirmwareUpdateStatus")), Status { Available {} });
    EXPECT_EQ(fromValueTree(node("failed")), Status { Failed { Failed::Reason::DidNotUpdate } });
    EXPECT_EQ(fromValueTree(node("Succeeded")), Status { Available {} });
    // A reason number that names no reason never reaches the reason's users.
    EXPECT_EQ(fromValueTree(node("failed").setProperty("failureReason", 42, nullptr)),
        Status { Failed { Failed::Reason::DidNotUpdate } });
    EXPECT_EQ(fromValueTree(node("failed").setProperty("failureReason", 2, nullptr)),
        Status { Failed { Failed::Reason::DidNotReconnect } });
}

} // namespace

} // namespace deviceStatusValueTests
} // namespace tamberly
