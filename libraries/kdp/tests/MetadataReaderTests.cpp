/*
 * Exercises reading the metadata blob from an emulated device, unpacking it, and correcting
 * certain null notifications in the result. The reader asks for the blob's version and size with
 * command 12, then fetches the text chunk by chunk with command 13, and the tests inspect the
 * emulator's journal to see which requests were made. The emulator keeps its journal, served blob
 * and injected faults until they are replaced or cleared, so loops over cases reset what would
 * otherwise carry over. The last test repeats a read through a proxy, where a transport failure
 * does not reach the reader as an exception.
 */
#include "DescriptionText.h"
#include "kdp/metadata/MetadataBuilder.h"
#include "kdp/metadata/MetadataReader.h"

#include "deviceemulator/DeviceEmulator.h"
#include "deviceemulator/EmulatedDevice.h"
#include "deviceemulator/VendorMetadata.h"
#include "pal/DcpProtocol.h"
#include "testsupport/Process.h"

#include "ProxyFixture.h"

#include <gtest/gtest.h>

namespace metadataReaderTests
{

using namespace kdp;
using namespace kdp::metadata;
using namespace deviceemulator;
using nlohmann::json;

namespace
{
constexpr std::uint16_t vendor = Pal::dcp::category::vendor;

// Each call builds an equal document, so a test may serve one and compare the read with another.
Metadata sampleDocument()
{
    return MetadataBuilder("Emulated 8i8")
        .withSource(analogueChannel("Analogue 1", 0))
        .withSource(analogueChannel("Analogue 2", 1))
        .withDestination(mixerChannel("Mixer 1", 0))
        .withMix(mix("Mix A", "Mixer 1", "Mixer 2"))
        .withAppSpaceMember("outputVol", { kdp::appspace::Array(10, kdp::appspace::Int16 {}), 0x800000, 3 })
        .withAppSpaceMember("instrument", { kdp::appspace::Array(2, kdp::appspace::Bit {}) })
        .build();
}

// Base64 skips "=" wherever it stands, so padding gives a blob of any length that is a
// multiple of 4 while it still holds the same document.
MetadataBlob blobOfLength(const Metadata& document, std::size_t length)
{
    auto blob = makeMetadataBlob(document.toString());
    // Shortening the text would cut the encoded document, and the test would then fail for an
    // unrelated reason, so a length that is too small is refused.
    if (blob.bytes.size() > length)
        throw std::logic_error("document too large for the blob length");
    blob.bytes.resize(length, '=');
    return blob;
}

class MetadataReader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The device is created on top of the emulator and initialised before each test, since the
        // reads below go through it.
        device = std::make_unique<EmulatedDevice>(emulator);
        device->initialise();
    }

    // The requested chunk and its capacity, for every command 13 that went to the device.
    std::vector<std::pair<std::uint32_t, std::size_t>> chunkRequests() const
    {
        std::vector<std::pair<std::uint32_t, std::size_t>> requests;
        for (const auto& exchange : emulator->getJournal(vendor, 13))
        {
            // A non-fatal check is needed here because the fatal kind cannot be used in a function
            // that returns a value.
            EXPECT_EQ(exchange.request.size(), 4u);
            // The chunk number arrives least significant byte first: 1, 0, 0, 0 is chunk 1. It
            // counts chunks, not bytes.
            requests.emplace_back(
                exchange.request[0] | exchange.request[1] << 8 | exchange.request[2] << 16 | exchange.request[3] << 24,
                exchange.responseCapacity);
        }
        return requests;
    }

    std::shared_ptr<DeviceEmulator> emulator = std::make_shared<DeviceEmulator>(makeStandardDevice());
    std::unique_ptr<EmulatedDevice> device;
};
} // namespace

TEST_F(MetadataReader, ReadsTheBlobInChunksOfAtMost1024Bytes)
{
    using Requests = std::vector<std::pair<std::uint32_t, std::size_t>>;
    struct Case
    {
        std::size_t size;
        Requests requests;
    };
    // A read makes size / 1024 + 1 requests, and the last one asks for the remainder. 1500 gives
    // 1024 and then 476. An exact multiple ends with a request of capacity 0: 2048 gives two full
    // chunks and { 2, 0 }. All the sizes are multiples of 4, as the padding requires.
    const Case cases[] = {
        { 1500, { { 0, 1024 }, { 1, 476 } } },
        { 2048, { { 0, 1024 }, { 1, 1024 }, { 2, 0 } } },
        { 1024, { { 0, 1024 }, { 1, 0 } } },
        { 3072 + 8, { { 0, 1024 }, { 1, 1024 }, { 2, 1024 }, { 3, 8 } } },
    };
    const auto document = sampleDocument();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        serveMetadata(*emulator, blobOfLength(document, c.size));
        // Drops the exchanges of the setup and of earlier cases, so the counts below belong to
        // this read alone.
        emulator->clearJournal();
        const auto read = getMetadata(*device);
        EXPECT_EQ(read.asJson(), document.asJson());
        EXPECT_EQ(emulator->getJournal(vendor, 12).size(), 1u);
        EXPECT_EQ(emulator->getJournal(vendor, 12).front().responseCapacity, 4u);
        EXPECT_EQ(chunkRequests(), c.requests);
    }
}

TEST_F(MetadataReader, SmallBlobIsOneChunk)
{
    serveMetadata(*emulator, makeMetadataBlob(kdptest::descriptionText(R"({"product-name": "X"})")));
    const auto read = getMetadata(*device);
    EXPECT_EQ(getProductName(read), "X");
    // Must be fatal, because the next line reads the first element.
    ASSERT_EQ(chunkRequests().size(), 1u);
    EXPECT_EQ(chunkRequests().front().first, 0u);
}

TEST_F(MetadataReader, UnknownVersionReadsTheWholeBlobAndGivesTheEmptyDocument)
{
    // The text is neither valid base64 nor JSON, so a reader that tried to unpack version 1 would
    // not give an empty object. The single request for 100 bytes shows that the text is fetched
    // all the same.
    serveMetadata(*emulator, MetadataBlob { 1, std::string(100, 'x') });
    const auto read = getMetadata(*device);
    EXPECT_EQ(read.asJson(), json::object());
    EXPECT_EQ(chunkRequests(), (std::vector<std::pair<std::uint32_t, std::size_t>> { { 0, 100 } }));
}

TEST_F(MetadataReader, VersionZeroUnpacking)
{
    EXPECT_EQ(getMetadata(0, "not base64!").asJson(), json::object());
    // The explicit length keeps the zero bytes in the string; without it the text would end at the
    // first of them. Zero bytes make the text unacceptable as base64, which gives the empty
    // document and no exception.
    EXPECT_EQ(getMetadata(0, std::string("Zm9v\0\0\0\0", 8)).asJson(), json::object());
    EXPECT_THROW(getMetadata(0, ""), json::parse_error);
    // Valid base64 of something that is no zlib stream inflates to nothing, which is no JSON.
    EXPECT_THROW(getMetadata(0, "Zm9vYmFy"), json::parse_error);
    EXPECT_EQ(getMetadata(7, "anything").asJson(), json::object());
}

TEST_F(MetadataReader, BlobMadeByPythonReadsBack)
{
    const auto python = testsupport::runProcess({ "python3", "-c", R"(
import base64, json, sys, zlib
document = json.loads(sys.argv[1])
sys.stdout.write(base64.b64encode(zlib.compress(json.dumps(document).encode("utf-8"))).decode("ascii"))
)",
        kdptest::descriptionText(R"({"product-name": "X", "sources": [{"name": "Ä 1", "router-pin": 129}]})") });
    ASSERT_EQ(python.exitCode, 0);
    serveMetadata(*emulator, MetadataBlob { 0, python.output });
    const auto read = getMetadata(*device);
    EXPECT_EQ(getProductName(read), "X");
    ASSERT_EQ(getSources(read).size(), 1u);
    EXPECT_EQ(getSources(read)[0].name, "Ä 1");
    EXPECT_EQ(getSources(read)[0].routerPin.value, 129);
}

// A read that fails half-way must not pass for a device whose metadata is empty.
TEST_F(MetadataReader, FailedOrShortCommandsAreErrors)
{
    struct Case
    {
        const char* label;
        Fault fault;
    };
    // Each step is made to fail outright and to answer with too little data: 2 bytes of the 4
    // expected, and 100 of the 476 in the second chunk. With after(1) the first chunk still
    // succeeds, so part of the blob has already been read when the error comes. The length of 1500
    // guarantees that there is a second chunk.
    const Case cases[] = {
        { "information refused", Fault::status(5).on(vendor, 12) },
        { "information short", Fault::truncatedResponse(2).on(vendor, 12) },
        { "second chunk refused", Fault::status(5).on(vendor, 13).after(1) },
        { "second chunk short", Fault::truncatedResponse(100).on(vendor, 13).after(1) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        serveMetadata(*emulator, blobOfLength(sampleDocument(), 1500));
        // Faults stay in place until cleared, and one left from an earlier case could cause the
        // expected exception in place of the case's own.
        emulator->clearFaults();
        emulator->injectFault(c.fault);
        EXPECT_THROW(getMetadata(*device), std::runtime_error);
    }
    emulator->clearFaults();
    emulator->injectFault(Fault::exception("gone").on(vendor, 13));
    // Caught by hand because the text counts as well: the message of the transport's exception
    // must come through unchanged.
    try
    {
        getMetadata(*device);
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "gone");
    }
}

TEST(MetadataCorrections, FillANullClientNotificationFromTheNotifyEnum)
{
    // The first argument is pasted straight after a value, so it must be empty or start with a
    // comma. Both members get the same text.
    const auto makeDocument = [](const char* notifyClient, const char* enumerators)
    {
        return Metadata(std::string(R"({"structs": {"APP_SPACE": {"members": {"espSpace": {"type": "uint8",
            "offset": 0, "size": 1)")
            + notifyClient + R"(}, "inputChannelsLink": {"type": "uint8", "offset": 1,
            "size": 1)"
            + notifyClient + R"(}}}}, "enums": {"eDEV_KDP_NOTIFY_MESSAGE_TYPE": {"type": "uint32",
            "enumerators": )"
            + enumerators + "}}}");
    };
    const auto bothKeys = R"({"KDP_NOTIFY_DFU_CHANGE": 2048, "KDP_NOTIFY_PREAMP_CHANNEL_CONTROL_CHANGE": 64})";
    struct Case
    {
        const char* label;
        Metadata document;
        // "absent" stands for a member without the key.
        json espSpace;
        json channelLink;
    };
    // Just a key that is present and null is filled, with 2048 for espSpace and 64 for
    // inputChannelsLink. A 0 is a valid setting and stays, and an absent key is not added. Without
    // a numeric enumerator of the right name the null remains.
    const Case cases[] = {
        { "null is corrected", makeDocument(R"(, "notify-client": null)", bothKeys), 2048, 64 },
        { "zero stays", makeDocument(R"(, "notify-client": 0)", bothKeys), 0, 0 },
        { "missing stays", makeDocument("", bothKeys), "absent", "absent" },
        { "no enumerator", makeDocument(R"(, "notify-client": null)", R"({"OTHER": 1})"), nullptr, nullptr },
        { "enumerator of the wrong kind",
            makeDocument(R"(, "notify-client": null)", R"({"KDP_NOTIFY_DFU_CHANGE": "2048"})"), nullptr, nullptr },
    };
    const json::json_pointer esp("/structs/APP_SPACE/members/espSpace/notify-client");
    const json::json_pointer link("/structs/APP_SPACE/members/inputChannelsLink/notify-client");
    // Tells an absent key from a null one, which a plain lookup could not: looking up an absent
    // path throws.
    const auto at = [](const Metadata& metadata, const json::json_pointer& pointer)
    { return metadata.asJson().contains(pointer) ? metadata.asJson().at(pointer) : json("absent"); };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Keeps a copy from before the correction, so a change made in place to shared content
        // would show up below.
        const auto before = c.document;
        const auto corrected
            = patchMissingClientNotificationForChannelLinkMember(patchMissingClientNotificationForEspSpace(c.document));
        EXPECT_EQ(at(corrected, esp), c.espSpace);
        EXPECT_EQ(at(corrected, link), c.channelLink);
        // The document read before the correction, and every copy of it, keep what they had.
        EXPECT_EQ(before.asJson(), c.document.asJson());
        // Holds for the corrected case alone. In the case without the key, this lookup would
        // throw.
        if (c.espSpace == 2048)
        {
            EXPECT_TRUE(before.asJson().at(esp).is_null());
        }
    }
    EXPECT_EQ(getDfuNotificationValue(Metadata()), std::nullopt);
    // A document that is not an object has nowhere to look for the member and must pass through
    // unchanged.
    EXPECT_EQ(patchMissingClientNotificationForEspSpace(Metadata("[1]")).asJson(), json::parse("[1]"));
}

namespace
{
class MetadataReaderBehindTheProxy : public ProxyFixture
{
};
} // namespace

// The proxy logs and swallows a transport failure; the read must still fail rather than give
// the empty document of a device without parameters.
TEST_F(MetadataReaderBehindTheProxy, SwallowedTransportFailureIsStillAnError)
{
    start();
    serveMetadata(*emulator, blobOfLength(sampleDocument(), 1500));
    // A successful read comes first, to show that the proxy route works and that the later
    // exception stems from the injected fault.
    EXPECT_EQ(getMetadata(*proxy).asJson(), sampleDocument().asJson());
    emulator->injectFault(Fault::exception("unplugged").on(vendor, 13).after(1));
    EXPECT_THROW(getMetadata(*proxy), std::runtime_error);
    // The log entry proves that the proxy met the failure and reported it there, so the exception
    // above comes from the reader noticing an incomplete answer.
    EXPECT_EQ(log.messages("pal").size(), 1u);
}

} // namespace metadataReaderTests
