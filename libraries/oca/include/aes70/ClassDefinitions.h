/*
 * Pins down numbers that go over the wire as compile-time constants, one stateless struct for each
 * class. The level in a method or property ID is the tree level that defines it, and for a struct
 * with an `id` it equals the number of fields there: five fields in `boolean_actuator`, so its
 * setting is at level 5. A call starts at the leaf class and is handed down until a class answers
 * its level; OcaRoot ends the chain with NotImplemented. Methods and properties are numbered
 * separately, so equal pairs such as { 4, 1 } do not clash.
 */
#pragma once

// The identities of the standard leaf classes that the system serves: each class ID, and the
// method and property IDs that its dispatch answers. Written once here; the class templates
// dispatch on them and the tests address the objects through them.

#include "aes70/Types.h"

#include <array>
#include <cstdint>

namespace aes70::classes
{

// Has no `id` because these are inherited by the leaves below it. OcaWorker spells the same
// numbers out as literals, so a change here must be made there too.
struct worker
{
    static constexpr OcaMethodID get_enabled { 2, 1 };
    static constexpr OcaMethodID set_enabled { 2, 2 };
    static constexpr OcaPropertyID enabled { 2, 1 };
};

// OcaSensor adds no dispatch of its own: a { 3, 1 } that a leaf does not answer ends as
// NotImplemented.
struct sensor
{
    static constexpr OcaMethodID get_reading_state { 3, 1 };
};

struct boolean_actuator
{
    static constexpr std::array<std::uint16_t, 5> id { 1, 1, 1, 1, 1 };
    static constexpr OcaMethodID get_setting { 5, 1 };
    static constexpr OcaMethodID set_setting { 5, 2 };
    static constexpr OcaPropertyID setting { 5, 1 };
};

// The states are 1 and 2, so a bool written as 0 or 1 is not a valid substitute.
struct mute
{
    static constexpr std::array<std::uint16_t, 4> id { 1, 1, 1, 2 };
    static constexpr OcaMethodID get_state { 4, 1 };
    static constexpr OcaMethodID set_state { 4, 2 };
    static constexpr OcaPropertyID state { 4, 1 };
    static constexpr std::uint8_t muted = 1;
    static constexpr std::uint8_t unmuted = 2;
};

// The underscore is needed because `switch` is a keyword.
struct switch_
{
    static constexpr std::array<std::uint16_t, 4> id { 1, 1, 1, 4 };
    static constexpr OcaMethodID get_position { 4, 1 };
    static constexpr OcaMethodID set_position { 4, 2 };
    static constexpr OcaMethodID get_position_names { 4, 5 };
    static constexpr OcaMethodID get_position_enableds { 4, 9 };
    static constexpr OcaPropertyID position { 4, 1 };
    static constexpr OcaPropertyID position_enableds { 4, 3 };
};

struct gain
{
    static constexpr std::array<std::uint16_t, 4> id { 1, 1, 1, 5 };
    static constexpr OcaMethodID get_gain { 4, 1 };
    static constexpr OcaMethodID set_gain { 4, 2 };
    // C++ forbids a static member named like its class, hence the suffix.
    static constexpr OcaPropertyID gain_property { 4, 1 };
};

struct pan_balance
{
    static constexpr std::array<std::uint16_t, 4> id { 1, 1, 1, 6 };
    static constexpr OcaMethodID get_position { 4, 1 };
    static constexpr OcaMethodID set_position { 4, 2 };
    static constexpr OcaPropertyID position { 4, 1 };
};

struct uint32_actuator
{
    static constexpr std::array<std::uint16_t, 5> id { 1, 1, 1, 1, 8 };
    static constexpr OcaMethodID get_setting { 5, 1 };
    static constexpr OcaMethodID set_setting { 5, 2 };
    static constexpr OcaPropertyID setting { 5, 1 };
};

struct string_actuator
{
    static constexpr std::array<std::uint16_t, 5> id { 1, 1, 1, 1, 12 };
    static constexpr OcaMethodID get_setting { 5, 1 };
    static constexpr OcaMethodID set_setting { 5, 2 };
    static constexpr OcaMethodID get_max_len { 5, 3 };
    static constexpr OcaPropertyID setting { 5, 1 };
    // Characters. Longer texts are refused: the published maximum is what the phone relies on.
    static constexpr std::uint16_t max_len = 256;
};

struct boolean_sensor
{
    static constexpr std::array<std::uint16_t, 5> id { 1, 1, 2, 1, 1 };
    static constexpr OcaMethodID get_reading { 5, 1 };
    static constexpr OcaPropertyID reading { 5, 1 };
};

struct uint32_sensor
{
    static constexpr std::array<std::uint16_t, 5> id { 1, 1, 2, 1, 8 };
    static constexpr OcaMethodID get_reading { 5, 1 };
    static constexpr OcaPropertyID reading { 5, 1 };
};

struct float32_sensor
{
    static constexpr std::array<std::uint16_t, 5> id { 1, 1, 2, 1, 10 };
    static constexpr OcaMethodID get_reading { 5, 1 };
    static constexpr OcaPropertyID reading { 5, 1 };
};

struct string_sensor
{
    static constexpr std::array<std::uint16_t, 5> id { 1, 1, 2, 1, 12 };
    static constexpr OcaMethodID get_string { 5, 1 };
    static constexpr OcaPropertyID string { 5, 1 };
};

// Sits directly under the sensor class, one level above the basic sensors, so its reading is at
// level 4 and not 5.
struct level_sensor
{
    static constexpr std::array<std::uint16_t, 4> id { 1, 1, 2, 2 };
    static constexpr OcaMethodID get_reading { 4, 1 };
    static constexpr OcaPropertyID reading { 4, 1 };
};

struct block
{
    static constexpr std::array<std::uint16_t, 3> id { 1, 1, 3 };
    // OcaBlock matches this pair as a literal. Its reply takes 2 bytes plus 8 + 2 x fields for
    // each member: a single boolean actuator gives 2 + 18 = 20.
    static constexpr OcaMethodID get_members { 3, 5 };
    static constexpr OcaPropertyID members { 3, 2 };
};

// Managers descend from OcaRoot without OcaWorker, so the enabled flag is read at { 3, 11 }; the
// worker's { 2, 1 } is not answered by the manager templates.
struct device_manager
{
    static constexpr std::array<std::uint16_t, 3> id { 1, 3, 1 };
    static constexpr OcaMethodID get_oca_version { 3, 1 };
    static constexpr OcaMethodID get_device_name { 3, 4 };
    static constexpr OcaMethodID get_model_description { 3, 6 };
    static constexpr OcaMethodID get_enabled { 3, 11 };
    static constexpr std::uint16_t oca_version = 2;
};

} // namespace aes70::classes
