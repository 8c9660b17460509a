/*
 * Gathers facts about the system, the application and the screen under Countly's metric keys and
 * packs them as one JSON text into a request parameter. The operating system's name is split to
 * give both platform and version. The screen area depends on the calling thread, so metrics
 * gathered away from the message thread carry an empty one.
 */
#include "korvalund/analytics/AnalyticsMetrics.h"

#include "korvalund/analytics/CountlyDestination.h"
#include "korvalund/analytics/CountlyKeys.h"
#include "korvalund/platform/Language.h"
#include "korvalund/platform/ProjectInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvalund::analytics::metrics
{

namespace
{

// The name up to its last blank, and the rest; a name without a blank is both.
std::pair<juce::String, juce::String> splitOsName()
{
    const auto name = juce::SystemStats::getOperatingSystemName();
    const auto blank = name.lastIndexOfChar(' ');
    if (blank < 0)
        return { name, name };
    // For "Windows 11" the blank is at index 7, which gives "Windows" and "11".
    return { name.substring(0, blank), name.substring(blank + 1) };
}

} // namespace

juce::var getMetricsAsJson()
{
    auto* object = new juce::DynamicObject();
    // The var takes a counted reference to the object at once, so the raw pointer must not be
    // deleted by hand.
    juce::var json(object);
    object->setProperty(countlyKeys::metricPlatformKey, splitOsName().first);
    object->setProperty(countlyKeys::metricOsVersionKey, getOsVersion());
    object->setProperty(countlyKeys::metricDeviceKey, getDeviceDescription());
    object->setProperty(countlyKeys::metricResolutionKey, getScreenArea());
    object->setProperty(countlyKeys::metricAppVersionKey, getProjectVersion());
    object->setProperty(countlyKeys::metricLangKey, getDisplayLanguage());
    return json;
}

juce::StringPairArray getMetrics()
{
    juce::StringPairArray parameters(true);
    parameters.set(countlyKeys::metricsTag, jsonToTransmittableString(getMetricsAsJson()));
    return parameters;
}

juce::String getPlatformName()
{
    return splitOsName().first;
}

juce::String getOsVersion()
{
    return splitOsName().second;
}

juce::String getDeviceDescription()
{
    return juce::SystemStats::getDeviceDescription();
}

juce::String getScreenArea()
{
    // The displays belong to the message thread. On any other thread, or before a message manager
    // exists, the area stays empty.
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return {};
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display == nullptr)
        return {};
    // Includes taskbars and counts logical pixels, so a display scaled to 200 % reports half its
    // physical width and height.
    const auto area = display->totalArea;
    return juce::String(static_cast<double>(area.getWidth())) + "x"
        + juce::String(static_cast<double>(area.getHeight()));
}

juce::String getDisplayLanguage()
{
    return getSystemDisplayLanguage();
}

juce::String getCpuModel()
{
    return juce::SystemStats::getCpuModel();
}

} // namespace korvalund::analytics::metrics
