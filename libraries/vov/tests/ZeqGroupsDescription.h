#pragma once

// The record type of the Zeq Zenth's monitor-group configuration as a description declares it,
// for tests that write their own descriptions: six flags, one byte each, in the order main,
// alternate, alternate 2, each active then enabled.

namespace zeqtest
{

inline constexpr const char* zeqGroupsStruct = R"("zeqGroups": {"members": {
      "mainActive": {"type": "bool", "offset": 0, "size": 1}, "mainEnabled": {"type": "bool", "offset": 1, "size": 1},
      "altActive": {"type": "bool", "offset": 2, "size": 1}, "altEnabled": {"type": "bool", "offset": 3, "size": 1},
      "alt2Active": {"type": "bool", "offset": 4, "size": 1}, "alt2Enabled": {"type": "bool", "offset": 5, "size": 1}}})";

} // namespace zeqtest
