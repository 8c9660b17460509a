#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace deviceemulator
{

// Thrown by a foreignException fault: something not derived from std::exception.
struct ForeignException
{
};

// A fault that the emulator applies to matching exchanges instead of, or on top of, its normal
// answer. When several faults are ready for one exchange, the one injected first applies.
// Built with one of the factories and refined with on(), times(), after():
//     emulator.injectFault(Fault::status(7).on(Pal::dcp::category::router, 1).always());
class Fault
{
public:
    enum class Kind
    {
        status, // the device refuses: nothing happens, the status comes back
        truncatedResponse, // the command runs, the response is cut to a number of bytes
        replacedResponse, // the command runs, the response is replaced
        exception, // the transport throws std::runtime_error; the device sees nothing
        foreignException, // the transport throws ForeignException; the device sees nothing
        delay, // the command runs after a wait
        lostAcknowledgement // the command runs but the acknowledgement never arrives
    };

    static Fault status(std::uint32_t code);
    static Fault truncatedResponse(std::size_t keptBytes);
    static Fault replacedResponse(std::vector<std::uint8_t> bytes);
    static Fault exception(std::string message);
    static Fault foreignException();
    static Fault delay(std::chrono::milliseconds duration);
    static Fault lostAcknowledgement();

    // Only exchanges of this category (and command); by default every exchange matches.
    [[nodiscard]] Fault on(std::uint16_t category) const;
    [[nodiscard]] Fault on(std::uint16_t category, std::uint16_t command) const;
    // Applies to this many matching exchanges (1 by default), or to all of them.
    [[nodiscard]] Fault times(std::size_t count) const;
    [[nodiscard]] Fault always() const;
    // Lets this many matching exchanges go by first (whether or not another fault took them).
    [[nodiscard]] Fault after(std::size_t count) const;

    bool matches(std::uint16_t category, std::uint16_t command) const noexcept;

    Kind kind = Kind::status;
    std::uint32_t statusCode = 0;
    std::size_t keptBytes = 0;
    std::vector<std::uint8_t> response;
    std::string message;
    std::chrono::milliseconds duration { 0 };

    std::optional<std::uint16_t> category;
    std::optional<std::uint16_t> command;
    std::optional<std::size_t> remaining { 1 }; // empty: for ever
    std::size_t skip = 0;

private:
    explicit Fault(Kind kind)
        : kind(kind)
    {
    }
};

} // namespace deviceemulator
