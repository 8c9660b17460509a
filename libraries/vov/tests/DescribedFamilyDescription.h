#pragma once

// A device of the families that describe themselves (tolvane and zq) as tests describe it, for
// the families' own tests and for the tests that build them through the strategy factory.

#include "../../kdp/tests/DescriptionText.h"

#include <fmt/format.h>

#include <string>

namespace describedtest
{

// Inputs 128, 129 and 384 are elements 0, 1 and 2 of the mixer arrays; the mixes are 768 and
// 770. Offsets: inputLevelsDb [0, 3), inputMuteStates [3, 6), inputPans [6, 9) (int8 when the pan
// range is signed, else uint8), versions at 10 and 12, enableStandalone 14.
inline std::string describedDevice(const std::string& productName, const std::string& panMember)
{
    return kdptest::descriptionText(fmt::format(R"({{
    "product-name": "{}",
    "clocks": [{{"name": "Internal", "id": 41}}],
    "sources": [
      {{"name": "Analogue 1", "type": "analogue", "router-pin": 128}},
      {{"name": "Analogue 2", "type": "analogue", "router-pin": 129}},
      {{"name": "USB 1", "type": "host", "router-pin": 384}},
      {{"name": "Mixer 1", "type": "mixer", "router-pin": 768, "mixer-output-index": 0}},
      {{"name": "Mixer 2", "type": "mixer", "router-pin": 769, "mixer-output-index": 1}},
      {{"name": "Mixer 3", "type": "mixer", "router-pin": 770, "mixer-output-index": 2}},
      {{"name": "Mixer 4", "type": "mixer", "router-pin": 771, "mixer-output-index": 3}}
    ],
    "destinations": [{{"name": "Line 1", "type": "analogue", "router-pin": 128}}],
    "mixes": [
      {{"name": "Mix A", "mixer-source-left": "Mixer 1", "mixer-source-right": "Mixer 2"}},
      {{"name": "Mix B", "mixer-source-left": "Mixer 3", "mixer-source-right": "Mixer 4"}}
    ]
  }})",
                                        productName),
        R"("enums": {
    "eDEV_KDP_USER_MESSAGE_TYPE": {"type": "uint8", "enumerators": {"eMSG_FLASH_CTRL": 20, "eMSG_FLASH_CTRL_DEFERRED": 21}}
  },
  "structs": {"APP_SPACE": {"members": {
      "inputLevelsDb": {"type": "int8", "offset": 0, "size": 3, "array-shape": [3]},
      "inputMuteStates": {"type": "bool", "offset": 3, "size": 3, "array-shape": [3]},
      )" + panMember
            + R"(
      "versionMajor": {"type": "uint8", "offset": 10, "size": 1},
      "versionMinor": {"type": "uint8", "offset": 11, "size": 1},
      "versionStageRelease": {"type": "uint8", "offset": 12, "size": 1},
      "versionBuildNr": {"type": "uint8", "offset": 13, "size": 1},
      "enableStandalone": {"type": "uint8", "offset": 14, "size": 1, "array-shape": [1]}
  }}})");
}

inline std::string pans(const std::string& type, const std::string& range)
{
    return fmt::format(R"("inputPans": {{"type": "{}", "offset": 6, "size": 3, "array-shape": [3]{}}},)", type, range);
}

inline const std::string zeroToHundred = pans("uint8", R"(, "range": {"min": 0, "max": 100})");

} // namespace describedtest
