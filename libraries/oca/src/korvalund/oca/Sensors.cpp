/*
 * Holds the latest value of each kind of sensor and announces it to subscribers. Boolean and
 * string sensors stay silent when the value is unchanged, while the numeric ones announce each
 * update. Float and level readings are first forced into the sensor's range.
 */
#include "korvalund/oca/Sensors.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace korvalund::oca::sensors::detail
{

namespace
{
template <class T>
T clampReading(T value, T minimum, T maximum) noexcept
{
    // NaN compares false with both bounds and would pass through clamp unchanged, so it becomes
    // the minimum. In a range of -63 to 0, -80 gives -63 and 3 gives 0.
    if (std::isnan(value))
        return minimum;
    return std::clamp(value, minimum, maximum);
}
} // namespace

OcaBooleanSensorAdapter::OcaBooleanSensorAdapter(std::string role)
    : OcaAdapterBase(std::move(role))
{
}

void OcaBooleanSensorAdapter::update(bool value)
{
    if (value == reading)
        return;
    reading = value;
    announce(aes70::classes::boolean_sensor::reading, reading);
}

// A maximum below the minimum is raised to it, since clamp needs ordered bounds: 5 and 2 become 5
// and 5. The reading starts at the minimum.
OcaFloat32SensorAdapter::OcaFloat32SensorAdapter(std::string role, float minimum, float maximum)
    : OcaAdapterBase(std::move(role))
    , minimum(minimum)
    , maximum(std::max(minimum, maximum))
    , reading(minimum)
{
}

void OcaFloat32SensorAdapter::update(float value)
{
    reading = clampReading(value, minimum, maximum);
    announce(aes70::classes::float32_sensor::reading, reading);
}

OcaLevelSensorAdapter::OcaLevelSensorAdapter(std::string role, utils::Decibels minimum, utils::Decibels maximum)
    : OcaAdapterBase(std::move(role))
    , minimum(minimum.value)
    , maximum(std::max(minimum.value, maximum.value))
    , reading(minimum.value)
{
}

aes70::ranged<float> OcaLevelSensorAdapter::GetReading() const noexcept
{
    return { static_cast<float>(reading), static_cast<float>(minimum), static_cast<float>(maximum) };
}

void OcaLevelSensorAdapter::update(utils::Decibels value)
{
    reading = clampReading(value.value, minimum, maximum);
    announce(aes70::classes::level_sensor::reading, static_cast<float>(reading));
}

// Clamps to the range passed in instead of the sensor's own and announces nothing; the caller gets
// the stored value back as a float. The range must be ordered.
float OcaLevelSensorAdapter::store(utils::Decibels value, Range range) noexcept
{
    reading = clampReading(value.value, range.minimum, range.maximum);
    return static_cast<float>(reading);
}

OcaStringSensorAdapter::OcaStringSensorAdapter(std::string role)
    : OcaAdapterBase(std::move(role))
{
}

void OcaStringSensorAdapter::update(std::string value)
{
    if (value == text)
        return;
    // Moved after the comparison, and announced from the member, as value is empty or unspecified
    // from here on.
    text = std::move(value);
    announce(aes70::classes::string_sensor::string, text);
}

OcaUint32SensorAdapter::OcaUint32SensorAdapter(std::string role)
    : OcaAdapterBase(std::move(role))
{
}

void OcaUint32SensorAdapter::update(std::uint32_t value)
{
    reading = value;
    announce(aes70::classes::uint32_sensor::reading, reading);
}

} // namespace korvalund::oca::sensors::detail
