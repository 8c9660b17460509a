/*
 * Checks how the proxy around a Pal::Device treats a failing operation: it logs and answers a
 * neutral value, retries, retries and then throws, or lets the exception through. The first half
 * is driven by the PAL_DEVICE_OPERATIONS list, which is expanded once into a device that throws
 * everywhere and once into a table of descriptions that two tests walk. The second half runs the
 * proxy against the emulated device, with injected faults, and checks the delays, the log and the
 * number of commands sent.
 */
#include "ProxyFixture.h"

#include "pal/DcpProtocol.h"
#include "pal/DeviceDelegate.h"
#include "pal/DeviceOperations.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace palDeviceProxyTests
{

using namespace deviceemulator;
using namespace std::chrono_literals;
namespace dcp = Pal::dcp;

namespace
{

// Every operation throws: the proxy's failure path for each of them.
class FailingDevice final : public Pal::Device
{
public:
    // Being [[noreturn]], it lets the generated overrides with a return value end without a return
    // statement.
    [[noreturn]] static void fail() { throw std::runtime_error("gone"); }

// Turns one entry of the operation list into an override that throws. Only the signature is used;
// the handling, log text and neutral value fall into the variadic part. Because of "override", an
// entry that does not match a virtual function fails to compile.
#define FAIL_OPERATION(name, constness, parameterTypes, value, ...)                                                    \
    value name(UTILS_PARAMETER_TYPES(parameterTypes)) constness override                                               \
    {                                                                                                                  \
        fail();                                                                                                        \
    }
    PAL_DEVICE_OPERATIONS(FAIL_OPERATION)
#undef FAIL_OPERATION
};

// What an operation is called with; outputs start as sevens, so that a neutral fill shows.
struct Arguments
{
    // Each array has four elements, and get() passes 4 for plain numbers, so a count argument
    // matches the buffer it goes with.
    std::array<std::uint32_t, 4> words { 7, 7, 7, 7 };
    std::array<float, 4> gains { 7, 7, 7, 7 };
    std::array<std::uint8_t, 4> bytes { 7, 7, 7, 7 };
    std::vector<std::uint8_t> out;
    // Not zero at the start, so an operation that resets it leaves a visible change.
    std::size_t responseSize = 3;
    std::string name = "App_Env";

    // Compares every member, so an output that was filled differently, or touched when it should
    // not be, makes two sets unequal.
    friend bool operator==(const Arguments&, const Arguments&) = default;

    // Picks an argument by its parameter type alone. Pointers and references lead into this
    // object, so what an operation writes can be compared afterwards. Pointer types not listed get
    // nullptr, and remaining types are built from the number 4. Two parameters of the same pointer
    // type share one buffer.
    template <typename T>
    T get()
    {
        if constexpr (std::is_same_v<T,
                          std::uint32_t*> || std::is_same_v<T, const std::uint32_t*> || std::is_same_v<T, void*>)
            return words.data();
        else if constexpr (std::is_same_v<T, float*>)
            return gains.data();
        else if constexpr (std::is_same_v<T, const std::uint8_t*>)
            return bytes.data();
        else if constexpr (std::is_same_v<T, std::size_t*>)
            return &responseSize;
        else if constexpr (std::is_same_v<T, const std::string&>)
            return name;
        else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>&>)
            return out;
        else if constexpr (std::is_pointer_v<T>)
            return nullptr;
        else if constexpr (std::is_same_v<T, Pal::Device::DCP_ROUTER_BUFFER>)
            return Pal::Device::routerBufferUpTo48k;
        else
            return T(words.size());
    }
};

// Calls `call` with an argument of each of the parameter types.
template <typename... Parameters, typename Call>
decltype(auto) callWith(std::tuple<Parameters...>*, Arguments& arguments, Call&& call)
{
    // The tuple pointer only carries the parameter types for deduction. Callers pass nullptr, and
    // it is not dereferenced.
    return call(arguments.get<Parameters>()...);
}

// One operation of the list, as the tests walk it.
struct Operation
{
    std::string_view name;
    // The handling word from the list as text. The tests know "logged", "retried" and "thrown";
    // any other word is expected to let the first exception pass as it is.
    std::string_view handling;
    // The complete expected log line, with the failing device's error text already filled in.
    std::string logText;
    // Through the proxy: whether it answered the neutral value (outputs included).
    std::function<bool(kdp::PalDeviceProxy&)> answersNeutral;
    // The checked form's error text.
    std::function<std::optional<std::string>(const kdp::CheckedDevice&)> checkedError;
};

// Builds the two checks for one operation. The value and parameter types are given explicitly,
// since they come from the list; the two callables are deduced. "call" is generic over its target,
// so the same lambda serves the proxy and the checked form.
template <typename Value, typename Parameters, typename Call, typename Neutral>
Operation describe(std::string_view name, std::string_view handling, const char* logText, Call call, Neutral neutral)
{
    // The log text arrives as a function parameter, so fmt cannot check it at compile time and
    // needs fmt::runtime. "gone" is what FailingDevice throws.
    Operation operation { name, handling, fmt::format(fmt::runtime(logText), "gone"), {}, {} };
    operation.answersNeutral = [call, neutral](kdp::PalDeviceProxy& proxy)
    {
        // Two sets that start out equal: the proxy works on the first and the neutral filler on
        // the second. Comparing them afterwards covers the output buffers as well as the returned
        // value.
        Arguments given;
        Arguments expected;
        if constexpr (std::is_void_v<Value>)
        {
            // A void operation has no answer to store, so only the arguments are compared.
            callWith(static_cast<Parameters*>(nullptr), given, [&](auto&&... a) { call(proxy, a...); });
            callWith(static_cast<Parameters*>(nullptr), expected, neutral);
            return given == expected;
        }
        else
        {
            const Value answer
                = callWith(static_cast<Parameters*>(nullptr), given, [&](auto&&... a) { return call(proxy, a...); });
            const Value neutralAnswer = callWith(static_cast<Parameters*>(nullptr), expected, neutral);
            return answer == neutralAnswer && given == expected;
        }
    };
    // Turns the checked result into an optional error text, so that operations with different
    // value types fit one std::function signature. An empty optional means success.
    operation.checkedError = [call](const kdp::CheckedDevice& device) -> std::optional<std::string>
    {
        Arguments arguments;
        const auto result
            = callWith(static_cast<Parameters*>(nullptr), arguments, [&](auto&&... a) { return call(device, a...); });
        if (result)
            return std::nullopt;
        return result.error().what();
    };
    return operation;
}

// A function-local static, so the table is built once, on the first call, and both tests share it.
const std::vector<Operation>& everyOperation()
{
    // Expands each list entry into a describe call. The neutral lambda names its parameters so
    // that the entry's last arguments can refer to them, as they must for outputs to be filled.
    static const std::vector<Operation> operations {
#define DESCRIBE_OPERATION(name, constness, parameterTypes, value, handling, logText, ...)                             \
    describe<value, std::tuple<UTILS_PARAMETER_TYPES(parameterTypes)>>(                                                \
        #name, #handling, logText, [](auto& target, auto&&... a) { return target.name(a...); },                        \
        [](UTILS_NAMED_PARAMETERS(parameterTypes)) -> value { return Pal::neutralValue<value>(__VA_ARGS__); }),
        PAL_DEVICE_OPERATIONS(DESCRIBE_OPERATION)
#undef DESCRIBE_OPERATION
    };
    return operations;
}

TEST(PalDeviceProxy, EveryOperationMeetsAFailureAsItsHandlingSays)
{
    testsupport::LogCapture log;
    // The sleep function does nothing, so five attempts per retried operation cost no time.
    kdp::PalDeviceProxy proxy(std::make_shared<FailingDevice>(), [](std::chrono::milliseconds) {});
    for (const auto& operation : everyOperation())
    {
        SCOPED_TRACE(operation.name);
        // The log is shared by the whole loop, so it must be emptied before each operation or
        // earlier lines would be counted again.
        log.clear();
        if (operation.handling == "logged" || operation.handling == "retried")
        {
            EXPECT_TRUE(operation.answersNeutral(proxy));
        }
        else
        {
            // "thrown" gives up after the retries and puts its own prefix before the error.
            // Handling outside the three known words gives the device's error unchanged.
            const std::string expected
                = operation.handling == "thrown" ? "operation exceeded maximum retries: gone" : "gone";
            try
            {
                operation.answersNeutral(proxy);
                // Reached only if the call returned. Without it, an operation that swallowed the
                // failure would pass unnoticed.
                ADD_FAILURE() << "no exception";
            }
            catch (const std::runtime_error& e)
            {
                EXPECT_EQ(e.what(), expected);
            }
        }
        // "retried" and "thrown" make the same attempts and differ only in how they end, so both
        // expect five lines on the "kdp" channel, one per attempt, and nothing on "pal".
        const bool isRetried = operation.handling == "retried" || operation.handling == "thrown";
        EXPECT_EQ(log.messages("pal"),
            operation.handling == "logged" ? std::vector<std::string> { operation.logText }
                                           : std::vector<std::string> {});
        EXPECT_EQ(
            log.messages("kdp"), std::vector<std::string>(isRetried ? 5 : 0, "error occurred during operation: gone"));
    }
}

// The checked forms report what the neutral values hide, through the proxy (logged and retried
// as the proxy does) and over a device without one (tried once).
TEST(PalDeviceProxy, EveryCheckedFormReturnsTheFailure)
{
    testsupport::LogCapture log;
    const auto failing = std::make_shared<FailingDevice>();
    kdp::PalDeviceProxy proxy(failing, [](std::chrono::milliseconds) {});
    for (const auto& operation : everyOperation())
    {
        SCOPED_TRACE(operation.name);
        const bool isRetried = operation.handling == "retried" || operation.handling == "thrown";
        // The casts give both pointers one type, which the braced list needs. The second pass has
        // no proxy in between, so it shows what the checked form does by itself.
        for (Pal::Device* device : { static_cast<Pal::Device*>(&proxy), static_cast<Pal::Device*>(failing.get()) })
        {
            log.clear();
            const auto error = operation.checkedError(kdp::CheckedDevice(*device));
            // The prefix appears only when the proxy did the retrying; over the bare device the
            // single attempt's error comes back as it is.
            EXPECT_EQ(error, isRetried && device == &proxy ? "operation exceeded maximum retries: gone" : "gone");
            // The same for both devices: a "logged" operation writes its line once even when no
            // proxy is involved.
            EXPECT_EQ(log.messages("pal"),
                operation.handling == "logged" ? std::vector<std::string> { operation.logText }
                                               : std::vector<std::string> {});
        }
    }
}

class PalDeviceProxyRetries : public ProxyFixture
{
protected:
    void SetUp() override { start(); }

    std::vector<std::string> kdpErrors() const { return log.messages("kdp"); }
};

TEST_F(PalDeviceProxyRetries, TwoFailuresThenSuccess)
{
    // Fails the first two attempts and lets the third succeed.
    emulator->injectFault(Fault::status(19).on(dcp::category::nvm, dcp::nvmCommand::eraseProgress).times(2));
    EXPECT_NO_THROW(proxy->eraseNvmSegment(0));
    EXPECT_EQ(kdpErrors(),
        std::vector<std::string>(2,
            "error occurred during operation: "
            "Encountered an error whilst erasing NVM segment: 19"));
    // One sleep follows each failure, and the delay doubles: 250 ms, then 500 ms.
    EXPECT_EQ(sleeps, (std::vector<std::chrono::milliseconds> { 250ms, 500ms }));
    // The fault hits the progress query, yet the erase command is sent 3 times, because a retry
    // repeats the whole operation and not just the step that failed.
    EXPECT_EQ(countExchanges(dcp::category::nvm, dcp::nvmCommand::erase), 3u);
}

// The delays add up to 250 + 500 + 1000 + 2000 + 4000 = 7750 ms. There are five of them for five
// attempts, so the proxy also sleeps after the last failure, before it throws.
TEST_F(PalDeviceProxyRetries, FiveFailuresGiveUpAfterSevenSecondsAndThreeQuarters)
{
    struct Case
    {
        const char* name;
        std::uint16_t command;
        std::function<void()> call;
        const char* deviceError;
    };
    std::vector<std::uint8_t> out;
    const std::uint8_t image[4] = { 1, 2, 3, 4 };
    const Case cases[] = {
        { "erase", dcp::nvmCommand::eraseProgress, [&] { proxy->eraseNvmSegment(0); },
            "Encountered an error whilst erasing NVM segment: 19" },
        { "program", dcp::nvmCommand::program, [&] { proxy->programNvmSegment(0, image, 4, true); },
            "Encountered an error whilst programming NVM segment: 19" },
        { "download", dcp::nvmCommand::download, [&] { proxy->downloadNvm(out, 0, 0); },
            "Encountered an error whilst downloading NVM segment: 19" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        emulator->clearFaults();
        // The fault sits on the command that reports the failure, which for an erase is the
        // progress query and not the erase itself.
        emulator->injectFault(Fault::status(19).on(dcp::category::nvm, c.command).always());
        log.clear();
        // Sleeps and log lines pile up across calls, so both are emptied for each case to keep the
        // exact comparisons below valid.
        sleeps.clear();
        try
        {
            c.call();
            ADD_FAILURE() << "no exception";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(e.what(), std::string("operation exceeded maximum retries: ") + c.deviceError);
        }
        EXPECT_EQ(
            kdpErrors(), std::vector<std::string>(5, std::string("error occurred during operation: ") + c.deviceError));
        EXPECT_EQ(sleeps, (std::vector<std::chrono::milliseconds> { 250ms, 500ms, 1000ms, 2000ms, 4000ms }));
    }
}

TEST_F(PalDeviceProxyRetries, InitialDelayScalesTheSchedule)
{
    // Sets the first delay; the doubling and the five attempts stay as they are.
    proxy->setInitialDelayForRetries(10ms);
    // An exception thrown below the device is retried just like a bad status.
    emulator->injectFault(Fault::exception("cable pulled").on(dcp::category::nvm, dcp::nvmCommand::download).always());
    std::vector<std::uint8_t> out;
    EXPECT_THROW(proxy->downloadNvm(out, 2, 0), std::runtime_error);
    EXPECT_EQ(sleeps, (std::vector<std::chrono::milliseconds> { 10ms, 20ms, 40ms, 80ms, 160ms }));
    EXPECT_EQ(kdpErrors().front(), "error occurred during operation: cable pulled");
}

TEST_F(PalDeviceProxyRetries, DefaultSleepWaitsOnTheCallingThread)
{
    // Made without a sleep function, so the built-in one really waits. It wraps the same device as
    // the fixture's proxy.
    kdp::PalDeviceProxy sleepingProxy(device);
    sleepingProxy.setInitialDelayForRetries(1ms);
    emulator->injectFault(Fault::status(19).on(dcp::category::nvm, dcp::nvmCommand::erase).always());
    emulator->injectFault(Fault::status(19).on(dcp::category::nvm, dcp::nvmCommand::eraseProgress).always());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(sleepingProxy.eraseNvmSegment(0), std::runtime_error);
    // The delays are 1 + 2 + 4 + 8 + 16 = 31 ms. Only a lower bound is checked, because a sleep
    // may last longer than asked but not shorter.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 31ms);
}

TEST_F(PalDeviceProxyRetries, SerialNumberThatNeverArrivesIsEmpty)
{
    emulator->injectFault(Fault::status(19).on(dcp::category::nvm, dcp::nvmCommand::download).always());
    // After the last attempt the serial number comes back empty, where an erase or a download
    // would throw.
    EXPECT_EQ(proxy->getSerialNumber(), "");
    EXPECT_EQ(kdpErrors().size(), 5u); // the final error text is not logged
    EXPECT_EQ(sleeps.size(), 5u);
}

TEST_F(PalDeviceProxyRetries, ForeignExceptionsPassAtOnce)
{
    emulator->injectFault(Fault::foreignException().on(dcp::category::nvm, dcp::nvmCommand::erase));
    EXPECT_THROW(proxy->eraseNvmSegment(0), ForeignException);
    // No sleep and a single erase command show that such an exception ends the call on the first
    // attempt.
    EXPECT_TRUE(sleeps.empty());
    // The platform's own trace lines may come; the layers above it log nothing.
    EXPECT_TRUE(log.messages("pal").empty());
    EXPECT_TRUE(log.messages("kdp").empty());
    EXPECT_EQ(countExchanges(dcp::category::nvm, dcp::nvmCommand::erase), 1u);

    // The logging operations let them through too.
    emulator->injectFault(Fault::foreignException().on(dcp::category::router));
    std::uint32_t words[2] {};
    EXPECT_THROW(proxy->getRouter(Pal::Device::routerBufferUpTo48k, 0, words, 2), ForeignException);
}

TEST_F(PalDeviceProxyRetries, SucceedingCallsForwardTheDevicesAnswers)
{
    EXPECT_EQ(proxy->getProductId(), 0x4E10u);
    EXPECT_EQ(proxy->getSegmentIndex("App_Env"), 2u);
    EXPECT_EQ(proxy->getSerialNumber(), "KV1234567");
    std::vector<std::uint8_t> out;
    // Reads 11 bytes from segment 2, the index returned for "App_Env" above; "serial_str=" is
    // exactly 11 characters long.
    EXPECT_EQ(proxy->downloadNvm(out, 2, 11), 11u);
    EXPECT_EQ(std::string(out.begin(), out.end()), "serial_str=");
    // The platform's own trace lines may come; the layers above it log nothing.
    EXPECT_TRUE(log.messages("pal").empty());
    EXPECT_TRUE(log.messages("kdp").empty());
}

TEST_F(PalDeviceProxyRetries, RouterReadFailureThroughTheDevice)
{
    emulator->injectFault(Fault::status(19).on(dcp::category::router, dcp::routerCommand::read));
    // Starts as sevens so that the zeros counted below must come from the failed read and not from
    // the initial values.
    std::uint32_t words[4] = { 7, 7, 7, 7 };
    // Must not throw: a failed router read is logged and fills the caller's buffer with zeros.
    proxy->getRouter(Pal::Device::routerBufferUpTo48k, 0, words, 4);
    EXPECT_EQ(std::count(std::begin(words), std::end(words), 0u), 4);
    EXPECT_EQ(log.messages("pal"),
        std::vector<std::string> { "error fetching router: Encountered an error whilst fetching router: 19" });
}

TEST_F(PalDeviceProxyRetries, EqualOnlyToTheWrappedObject)
{
    // A second device over the same emulator. It still differs from the wrapped one, so equality
    // goes by object and not by the hardware behind it.
    const EmulatedDevice twin(emulator);
    EXPECT_TRUE(*proxy == *device);
    EXPECT_FALSE(*proxy == twin);
    // The proxy compares its wrapped device with the other operand, so it is not even equal to
    // itself. Code that looks for a device must compare against the wrapped object.
    EXPECT_FALSE(*proxy == *proxy);
}

} // namespace

} // namespace palDeviceProxyTests
