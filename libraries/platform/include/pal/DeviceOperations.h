#pragma once

// The operations of a connected interface in their fixed order, written once. The device
// interface, the device layer's proxy with its checked forms, and every test that walks all
// operations are generated from this list, so names, types, constness, log texts and neutral
// values cannot drift apart.

#include "utils/ParameterList.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Pal
{
class Device;
class DeviceDelegate;

// An operation's neutral value from its column: an empty column, or one that only fills an
// output, is no value.
template <typename Value, typename... Neutral>
constexpr Value neutralValue([[maybe_unused]] Neutral&&... neutral)
{
    if constexpr (! std::is_void_v<Value>)
        return Value(std::forward<Neutral>(neutral)...);
}
} // namespace Pal

// X(name, constness, (parameter types), value type, handling, log text, neutral value)
//
// constness is `const` or empty; `void` means no value. The handling is how the proxy meets a
// failure (a standard exception from the transport):
//   forwarded - it passes to the caller;
//   logged    - it is logged under "pal" with the log text and the neutral value stands in;
//   retried   - the operation is retried five times with a doubling delay, each failure logged
//               under "kdp", then the neutral value stands in;
//   thrown    - retried like that, then thrown.
// The neutral value comes last so that it may contain commas; it may use the arguments p0, p1,
// ... (an output the failed read leaves zeroed), and an empty one is no value.
//
// getSegmentIndex answers Pal::Device::noSegment for a name that no segment has. downloadNvm
// with length 0 reads the whole segment. vendorDcpCommand's *p5 is the response capacity on entry
// and the bytes received on return; p4 and p5 may both be null; a refused exchange is a non-zero
// status, not an exception, and so is a failed one through the proxy.
// clang-format off
#define PAL_DEVICE_OPERATIONS(X)                                                                                       \
    X(setDelegate,         ,      (Pal::DeviceDelegate*), void,                                                        \
        forwarded, "", )                                                                                               \
    X(supportsDcpCategory, const, (std::uint16_t), bool,                                                               \
        logged, "error checking DCP category support: {}", false)                                                     \
    X(resetDevice,         ,      (), std::uint32_t,                                                                   \
        forwarded, "", )                                                                                               \
    X(getFirmwareBuild,    const, (), std::uint32_t,                                                                   \
        logged, "error fetching firmware build: {}", 0u)                                                               \
    X(getProductId,        const, (), std::uint32_t,                                                                   \
        logged, "error fetching product id: {}", 0u)                                                                   \
    X(getVendorId,         const, (), std::uint32_t,                                                                   \
        logged, "error fetching vendor id: {}", 0u)                                                                    \
    X(canSampleRate,       ,      (std::uint32_t), bool,                                                               \
        logged, "error checking sample rate support: {}", false)                                                      \
    X(setSampleRate,       ,      (std::uint32_t), void,                                                               \
        logged, "error setting sample rate: {}", )                                                                     \
    X(getSampleRate,       ,      (), std::uint32_t,                                                                   \
        logged, "error fetching sample rate: {}", 0u)                                                                  \
    X(setClockSource,      ,      (std::uint32_t), void,                                                               \
        logged, "error setting clock source: {}", )                                                                    \
    X(getClockSource,      ,      (), std::uint32_t,                                                                   \
        logged, "error fetching clock source: {}", 0u)                                                                 \
    X(isClockLocked,       ,      (), bool,                                                                            \
        logged, "error checking clock lock status: {}", false)                                                        \
    X(routerIsSupported,   const, (), bool,                                                                            \
        logged, "error checking router support: {}", false)                                                           \
    X(numRoutes,           const, (Pal::Device::DCP_ROUTER_BUFFER), std::uint32_t,                                     \
        logged, "error fetching number of routes: {}", 0u)                                                            \
    X(setRouter,           ,      (Pal::Device::DCP_ROUTER_BUFFER, std::uint32_t, const std::uint32_t*, std::uint32_t), \
        void, logged, "error setting router: {}", )                                                                    \
    X(getRouter,           ,      (Pal::Device::DCP_ROUTER_BUFFER, std::uint32_t, std::uint32_t*, std::uint32_t),       \
        void, logged, "error fetching router: {}", std::fill_n(p2, p3, 0u))                                            \
    X(mixerIsSupported,    const, (), bool,                                                                            \
        logged, "error checking mixer support: {}", false)                                                            \
    X(numMixerOutputs,     const, (), std::uint32_t,                                                                   \
        logged, "error fetching number of mixer outputs: {}", 0u)                                                     \
    X(numMixerInputs,      const, (), std::uint32_t,                                                                   \
        logged, "error fetching number of mixer inputs: {}", 0u)                                                      \
    X(mixerBitResolution,  const, (), std::uint32_t,                                                                   \
        logged, "error fetching mixer bit resolution: {}", 0u)                                                        \
    X(mixerIsSigned,       const, (), bool,                                                                            \
        logged, "error checking mixer sign: {}", false)                                                               \
    X(mixerUnityGainCoeff, const, (), std::uint32_t,                                                                   \
        logged, "error fetching mixer unity gain coefficient: {}", 0u)                                                \
    X(setMixerCoeffs,      ,      (std::uint32_t, std::uint32_t, float*, std::uint32_t), void,                         \
        logged, "error setting mixer coefficients: {}", )                                                              \
    X(getMixerCoeffs,      ,      (std::uint32_t, std::uint32_t, float*, std::uint32_t), void,                         \
        logged, "error fetching mixer coefficients: {}", std::fill_n(p2, p3, 0.0f))                                    \
    X(peakIsSupported,     const, (), bool,                                                                            \
        logged, "error checking peak support: {}", false)                                                             \
    X(numPeaks,            const, (), std::uint32_t,                                                                   \
        logged, "error fetching number of peaks: {}", 0u)                                                             \
    X(peakBitResolution,   const, (), std::uint32_t,                                                                   \
        logged, "error fetching peak bit resolution: {}", 0u)                                                         \
    X(getPeaks,            ,      (std::uint32_t, std::uint32_t*, std::uint32_t, bool), void,                          \
        logged, "error fetching peaks: {}", std::fill_n(p1, p2, 0u))                                                   \
    X(isNvmSupported,      const, (), bool,                                                                            \
        logged, "error checking NVM support: {}", false)                                                              \
    X(nvmSize,             const, (), std::uint32_t,                                                                   \
        logged, "error fetching NVM size: {}", 0u)                                                                     \
    X(numNvmSegments,      const, (), std::uint32_t,                                                                   \
        logged, "error fetching number of NVM segments: {}", 0u)                                                      \
    X(getSegmentIndex,     const, (const std::string&), std::uint32_t,                                                 \
        logged, "error fetching NVM segment index: {}", Pal::Device::noSegment)                                        \
    X(getSegmentName,      const, (std::uint32_t), std::string,                                                        \
        logged, "error fetching NVM segment name: {}", std::string())                                                  \
    X(getSegmentSize,      const, (std::uint32_t), std::uint32_t,                                                      \
        logged, "error fetching NVM segment size: {}", 0u)                                                             \
    X(eraseNvmSegment,     ,      (std::uint32_t), void,                                                               \
        thrown, "", )                                                                                                  \
    X(programNvmSegment,   ,      (std::uint32_t, const std::uint8_t*, std::uint32_t, bool), void,                     \
        thrown, "", )                                                                                                  \
    X(downloadNvm,         ,      (std::vector<std::uint8_t>&, std::uint32_t, std::uint32_t), std::uint32_t,           \
        thrown, "", )                                                                                                  \
    X(calculateNvmCrc32,   ,      (std::uint32_t, std::uint32_t), std::uint32_t,                                       \
        logged, "error calculating NVM CRC32: {}", 0u)                                                                 \
    X(vendorDcpCommand,    ,      (std::uint16_t, std::uint16_t, const void*, std::size_t, void*, std::size_t*),        \
        std::uint32_t, logged, "error executing vendor DCP command: {}", 1u)                                          \
    X(getSerialNumber,     const, (), std::string,                                                                     \
        retried, "", std::string())                                                                                    \
    X(getMinBufferSize,    ,      (), std::uint32_t,                                                                   \
        logged, "error fetching minimum buffer size: {}", 0u)                                                          \
    X(getMaxBufferSize,    ,      (), std::uint32_t,                                                                   \
        logged, "error fetching maximum buffer size: {}", 0u)                                                          \
    X(getBufferSize,       ,      (), std::uint32_t,                                                                   \
        logged, "error fetching buffer size: {}", 0u)                                                                  \
    X(setBufferSize,       ,      (std::uint32_t), void,                                                               \
        logged, "error setting buffer size: {}", )                                                                     \
    X(maxDcpTransferSize,  const, (), std::uint32_t,                                                                   \
        logged, "error fetching maximum DCP transfer size: {}", 0u)
// clang-format on
