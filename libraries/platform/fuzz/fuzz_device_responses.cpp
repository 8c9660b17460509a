// Whatever a device answers, the generic device must neither crash, read or write out of
// bounds, nor loop for ever: every answer comes from the fuzz input.
#include "pal/DeviceBase.h"

#include "testsupport/FuzzInput.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <vector>

namespace
{

using InputBytes = testsupport::FuzzInput;

// Each answer: a control byte (bit 7: refuse with the low bits as status; bit 6: fill the whole
// capacity, else a length byte follows), then the response bytes.
class FuzzedDevice final : public Pal::DeviceBase
{
public:
    explicit FuzzedDevice(InputBytes& input)
        : input(input)
        , maxTransfer(std::clamp<std::uint32_t>(input.next16(), 1, 4096))
    {
        setSleepFunction([](std::chrono::milliseconds) {});
    }

    std::uint32_t dcpCommand(
        std::uint16_t, std::uint16_t, const void*, std::size_t, void* response, std::size_t* responseSize) override
    {
        if (input.empty())
            return 1;
        const auto control = input.next();
        if ((control & 0x80) != 0)
            return control & 0x7F;
        const std::size_t capacity = response != nullptr && responseSize != nullptr ? *responseSize : 0;
        const std::size_t length = (control & 0x40) != 0 ? capacity : std::min<std::size_t>(input.next(), capacity);
        auto* bytes = static_cast<std::uint8_t*>(response);
        for (std::size_t i = 0; i < length; ++i)
            bytes[i] = input.next();
        if (responseSize != nullptr)
            *responseSize = length;
        return 0;
    }

    std::uint32_t maxTransferSize() const override { return maxTransfer; }

private:
    InputBytes& input;
    std::uint32_t maxTransfer;
};

void runOperation(FuzzedDevice& device, InputBytes& input)
{
    const auto count = static_cast<std::uint32_t>(input.next() % 200);
    const auto buffer = static_cast<Pal::Device::DCP_ROUTER_BUFFER>(input.next() % 4);
    std::vector<std::uint32_t> words(count);
    std::vector<float> gains(count, 0.5f);
    std::vector<std::uint8_t> bytes(count, 0xA5);
    switch (input.next() % 10)
    {
        case 0:
            device.getRouter(buffer, input.next(), words.data(), count);
            break;
        case 1:
            device.setRouter(buffer, input.next(), words.data(), count);
            break;
        case 2:
            device.getMixerCoeffs(input.next(), input.next(), gains.data(), count);
            break;
        case 3:
            device.setMixerCoeffs(input.next(), input.next(), gains.data(), count);
            break;
        case 4:
            device.getPeaks(input.next(), words.data(), count, true);
            break;
        case 5:
            device.eraseNvmSegment(input.next());
            break;
        case 6:
            device.programNvmSegment(input.next(), bytes.data(), count, true);
            break;
        // Lengths stay small: a device may claim segments of any size.
        case 7:
            device.downloadNvm(bytes, input.next(), std::max<std::uint32_t>(count, 1));
            break;
        case 8:
            device.calculateNvmCrc32(input.next(), count);
            break;
        case 9:
            device.getSerialNumber();
            break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    InputBytes input(data, size);
    FuzzedDevice device(input);
    try
    {
        device.initialise();
    }
    catch (const std::exception&)
    {
        return 0;
    }
    while (! input.empty())
    {
        try
        {
            runOperation(device, input);
        }
        catch (const std::exception&)
        {
        }
    }
    return 0;
}
