#pragma once

// The Zeq Zenth as tests describe it, for the strategy's own tests and for the tests that build
// it through the strategy factory.

#include "../../kdp/tests/DescriptionText.h"
#include "ZeqGroupsDescription.h"

#include <fmt/format.h>

#include <string>

namespace zeqtest
{

// The Zeq inputs 128 and 129 and a line input 1. "Zeq 1" has every control; its console amount has
// no range in the description and its drive amount 0 to 10. "Zeq 2" keeps its impedance in a row
// of two keys, so that it can hold several at once, its console amount in a member ranged 10 to 20
// and its drive amount in a member without a range. "Headphone 3L" is a headphone output that no
// switch belongs to. Offsets: gain [0, 3), console 3, consoleAmount 4, drive 5, driveAmount 6,
// impedance 7, inputType [9, 12), velvane 12, impedancePair [13, 15), zeqMonitorGroupConfig [16, 22),
// monoSwitch 22, monoAvailable 23, headphone switches 24 and 25, selectedZeqInput 26,
// consoleAmountRanged 27, driveAmountUnranged 28, enableStandalone 29, enableMSD 30, audioConfig 31 (bit 0:
// dual ADAT).
// Ten ADAT inputs (200 to 209), twenty playback channels "USB 1" to "USB 20" (384 to 403) and
// a mixer output (768), for the counts of channels each sample-rate band leaves available.
inline std::string generatedSources()
{
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += fmt::format(R"({{"name": "ADAT {}", "type": "adat", "router-pin": {}}}, )", i + 1, 200 + i);
    for (int i = 0; i < 20; ++i)
        text += fmt::format(R"({{"name": "USB {}", "type": "host", "router-pin": {}}}, )", i + 1, 384 + i);
    return text + R"({"name": "Mixer 1", "type": "mixer", "router-pin": 768, "mixer-output-index": 0})";
}

inline const std::string zenthDescription = kdptest::descriptionText(R"({
    "product-name": "Zeq Zenth",
    "clocks": [{"name": "Internal", "id": 1}],
    "sources": [
      {"name": "Zeq 1", "type": "analogue", "router-pin": 128, "peak-index": 0, "controls": {
         "preamp-gain": {"member": "gain", "index": 0}, "console": {"member": "console", "index": 0},
         "console-amount": {"member": "consoleAmount", "index": 0}, "drive": {"member": "drive", "index": 0},
         "drive-amount": {"member": "driveAmount", "index": 0}, "impedance": {"member": "impedance", "index": 0},
         "input-type": {"member": "inputType", "index": 0}, "velvane": {"member": "velvane", "index": 0}}},
      {"name": "Zeq 2", "type": "analogue", "router-pin": 129, "controls": {
         "preamp-gain": {"member": "gain", "index": 1}, "input-type": {"member": "inputType", "index": 1},
         "impedance": {"member": "impedancePair", "index": 0}, "console": {"member": "console", "index": 0},
         "console-amount": {"member": "consoleAmountRanged", "index": 0}, "drive": {"member": "drive", "index": 0},
         "drive-amount": {"member": "driveAmountUnranged", "index": 0}}},
      {"name": "Line 1", "type": "analogue", "router-pin": 1, "controls": {
         "preamp-gain": {"member": "gain", "index": 2}, "input-type": {"member": "inputType", "index": 2}}},
      )" + generatedSources()
        + R"(
    ],
    "destinations": [
      {"name": "Line Out 1", "type": "analogue", "router-pin": 128},
      {"name": "Headphone 1L", "type": "headphones", "router-pin": 130},
      {"name": "Headphone 1R", "type": "headphones", "router-pin": 131},
      {"name": "Headphone 2L", "type": "headphones", "router-pin": 132},
      {"name": "Headphone 2R", "type": "headphones", "router-pin": 133},
      {"name": "Headphone 3L", "type": "headphones", "router-pin": 134}
    ]
  })",
    R"("enums": {
    "eDEV_KDP_USER_MESSAGE_TYPE": {"type": "uint8", "enumerators": {"eMSG_FLASH_CTRL": 20, "eMSG_FLASH_CTRL_DEFERRED": 21}},
    "eImpedance": {"type": "uint8", "enumerators": {"eLow": 0, "eMedium": 1, "eHigh": 2, "eZeq110": 3, "eInst": 4}}
  },
  "structs": {
    )" + std::string(zeqGroupsStruct)
        + R"(,
    "APP_SPACE": {"members": {
      "gain": {"type": "int8", "offset": 0, "size": 3, "array-shape": [3], "notify-client": 1},
      "console": {"type": "bool", "offset": 3, "size": 1, "array-shape": [1], "notify-client": 1},
      "consoleAmount": {"type": "uint8", "offset": 4, "size": 1, "array-shape": [1], "notify-client": 1},
      "drive": {"type": "bool", "offset": 5, "size": 1, "array-shape": [1], "notify-client": 1},
      "driveAmount": {"type": "uint8", "offset": 6, "size": 1, "array-shape": [1], "notify-client": 1,
        "range": {"min": 0, "max": 10}},
      "impedance": {"type": "eImpedance", "offset": 7, "size": 1, "array-shape": [1], "notify-client": 1},
      "impedancePair": {"type": "eImpedance", "offset": 13, "size": 2, "array-shape": [1, 2], "notify-client": 1},
      "inputType": {"type": "uint8", "offset": 9, "size": 3, "array-shape": [3], "notify-client": 1},
      "velvane": {"type": "bool", "offset": 12, "size": 1, "array-shape": [1], "notify-client": 1},
      "zeqMonitorGroupConfig": {"type": "zeqGroups", "offset": 16, "size": 6, "array-shape": [1], "notify-client": 1},
      "monoSwitch": {"type": "bool", "offset": 22, "size": 1, "array-shape": [1], "notify-client": 1},
      "monoAvailable": {"type": "bool", "offset": 23, "size": 1, "array-shape": [1], "notify-client": 1},
      "headphone1MuteSwitch": {"type": "bool", "offset": 24, "size": 1, "array-shape": [1], "notify-client": 1},
      "headphone2MuteSwitch": {"type": "bool", "offset": 25, "size": 1, "array-shape": [1], "notify-client": 1},
      "selectedZeqInput": {"type": "bool", "offset": 26, "size": 1, "array-shape": [1], "notify-client": 1},
      "consoleAmountRanged": {"type": "uint8", "offset": 27, "size": 1, "array-shape": [1], "range": {"min": 10, "max": 20}},
      "driveAmountUnranged": {"type": "uint8", "offset": 28, "size": 1, "array-shape": [1]},
      "enableStandalone": {"type": "uint8", "offset": 29, "size": 1, "array-shape": [1]},
      "enableMSD": {"type": "uint8", "offset": 30, "size": 1, "array-shape": [1]},
      "audioConfig": {"type": "uint8", "offset": 31, "size": 1, "array-shape": [1], "notify-client": 1,
        "bits": {"dualAdatModeEnabled": 0, "adat2OpticalSpdifInputEnabled": 1, "adat2OpticalSpdifOutputEnabled": 2}}
  }}})");

} // namespace zeqtest
