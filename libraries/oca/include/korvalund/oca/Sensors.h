#pragma once

// The sensor adapters and the object types built on them. Phones only read them; the program
// updates them. Boolean and string readings are announced on change, numeric readings (levels
// for every meter frame among them) on every update.

#include "aes70/LeafClasses.h"
#include "korvalund/oca/AdapterObject.h"
#include "korvalund/oca/OcaAdapterBase.h"
#include "utils/Level.h"

#include <cstdint>
#include <limits>
#include <string>

namespace korvalund::oca::sensors
{

namespace detail
{

class OcaBooleanSensorAdapter : public OcaAdapterBase
{
public:
    explicit OcaBooleanSensorAdapter(std::string role);

    bool GetReading() const noexcept { return reading; }
    void update(bool value);

private:
    bool reading = false;
};

class OcaFloat32SensorAdapter : public OcaAdapterBase
{
public:
    OcaFloat32SensorAdapter(std::string role, float minimum, float maximum);

    aes70::ranged<float> GetReading() const noexcept { return { reading, minimum, maximum }; }
    void update(float value);

private:
    float minimum;
    float maximum;
    float reading;
};

class OcaLevelSensorAdapter : public OcaAdapterBase
{
public:
    OcaLevelSensorAdapter(std::string role, utils::Decibels minimum, utils::Decibels maximum);

    struct Range
    {
        double minimum = 0.0;
        double maximum = 0.0;
    };

    aes70::ranged<float> GetReading() const noexcept;
    void update(utils::Decibels value);
    Range getRange() const noexcept { return { minimum, maximum }; }
    // For a writer that announces the reading itself and keeps the range at hand (this
    // adapter's own): stores the value's reading, and returns it as update announces it.
    float store(utils::Decibels value, Range range) noexcept;

private:
    double minimum;
    double maximum;
    double reading;
};

class OcaStringSensorAdapter : public OcaAdapterBase
{
public:
    explicit OcaStringSensorAdapter(std::string role);

    const std::string& GetString() const noexcept { return text; }
    void update(std::string value);

private:
    std::string text;
};

class OcaUint32SensorAdapter : public OcaAdapterBase
{
public:
    explicit OcaUint32SensorAdapter(std::string role);

    aes70::ranged<std::uint32_t> GetReading() const noexcept
    {
        return { reading, 0, std::numeric_limits<std::uint32_t>::max() };
    }
    void update(std::uint32_t value);

private:
    std::uint32_t reading = 0;
};

} // namespace detail

using BooleanSensor = AdapterObject<aes70::device::OcaBooleanSensor<detail::OcaBooleanSensorAdapter>>;
using FloatSensor = AdapterObject<aes70::device::OcaFloat32Sensor<detail::OcaFloat32SensorAdapter>>;
using LevelSensor = AdapterObject<aes70::device::OcaLevelSensor<detail::OcaLevelSensorAdapter>>;
using StringSensor = AdapterObject<aes70::device::OcaStringSensor<detail::OcaStringSensorAdapter>>;
using Uint32Sensor = AdapterObject<aes70::device::OcaUint32Sensor<detail::OcaUint32SensorAdapter>>;

} // namespace korvalund::oca::sensors
