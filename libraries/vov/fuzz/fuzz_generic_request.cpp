// A member path and a JSON value as a developer types them: whatever the text, the request
// must answer with a value or an error, never crash, and never leave a value in the device that
// does not read back as valid JSON.
#include "vov/requests/CommandHandler.h"
#include "vov/requests/Commands.h"

#include "kdp/AppSpace.h"
#include "kdp/metadata/Metadata.h"

#include "deviceemulator/DeviceEmulator.h"
#include "deviceemulator/EmulatedDevice.h"
#include "deviceemulator/VendorAppSpace.h"

#include <nlohmann/json.hpp>

#include <any>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{

// Covers a signed number, an enumeration, an array of structures, named bits, an array of single
// bits and an array of wide numbers. In Pair, the 16-bit member starts at offset 1, so it is
// unaligned in one of the two elements.
const std::string description = R"({"device-specification": {"product-name": "Fuzz Interface"},
  "enums": {"eDEV_KDP_USER_MESSAGE_TYPE": {"type": "uint8", "enumerators": {"eMSG_FLASH_CTRL": 20}},
            "eMode": {"type": "uint8", "enumerators": {"eA": 0, "eB": 1}}},
  "structs": {
    "Pair": {"members": {"left": {"type": "uint8", "offset": 0, "size": 1},
                         "right": {"type": "int16", "offset": 1, "size": 2}}},
    "APP_SPACE": {"members": {
      "gain": {"type": "int8", "offset": 0, "size": 1, "notify-device": 5},
      "mode": {"type": "eMode", "offset": 1, "size": 1},
      "pair": {"type": "Pair", "offset": 2, "size": 3, "array-shape": [2]},
      "bits": {"type": "uint8", "offset": 8, "size": 1, "bits": {"a": 0, "b": 3}},
      "flags": {"type": "bit", "offset": 9, "size": 1, "array-shape": [8]},
      "wide": {"type": "uint32", "offset": 10, "size": 8, "array-shape": [2]}
  }}}})";

// Must agree with the offsets in the description above. The regions follow each other without
// gaps: 1 + 1 + 6 + 1 + 1 + 8 = 18 bytes, where "pair" takes 6 for two elements of 3.
deviceemulator::AppSpaceLayout layout()
{
    deviceemulator::AppSpaceLayout layout;
    layout.size = 18;
    layout.regions = { { "gain", 0, 1, 0, 5, 0 }, { "mode", 1, 1, 0, 0, 0 }, { "pair", 2, 6, 0, 0, 0 },
        { "bits", 8, 1, 0, 0, 0 }, { "flags", 9, 1, 0, 0, 0 }, { "wide", 10, 8, 0, 0, 0 } };
    return layout;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The first newline separates path from value: "gain\n-3" sets gain to -3. Without one, the
    // whole text is the path and the value is empty; the test for npos matters, since npos + 1
    // wraps to 0 and would make the whole text the value too.
    const auto split = text.find('\n');
    const auto member = text.substr(0, split);
    const auto value = split == std::string::npos ? std::string() : text.substr(split + 1);

    // Parsed once, as it never changes. The emulator and device are new for each input, so no
    // written value carries over to the next.
    static const kdp::metadata::Metadata metadata { description };
    auto emulator = std::make_shared<deviceemulator::DeviceEmulator>(deviceemulator::makeStandardDevice());
    auto memory = deviceemulator::serveAppSpace(*emulator, layout());
    deviceemulator::EmulatedDevice device(emulator);
    device.initialise();
    kdp::AppSpace appSpace(device, metadata);
    const vov::kdp::CommandHandler handler(device, appSpace);

    (void)handler.handle(vov::kdp::commands::SetAppSpaceMember { member, value, true });
    // Reads back even if the write was refused; an error is an accepted answer here too.
    const auto answer = handler.handle(vov::kdp::commands::GetAppSpaceMember { member });
    if (answer)
    {
        // The pointer form of any_cast gives null for another type instead of throwing, so a wrong
        // type also aborts.
        const auto* json = std::any_cast<std::string>(&*answer);
        if (json == nullptr || ! nlohmann::json::accept(*json))
            std::abort();
    }
    return 0;
}
