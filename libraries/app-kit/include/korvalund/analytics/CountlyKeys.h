/*
 * Gives the analytics code one shared set of compile-time texts, mostly keys but also a few
 * values; they are plain char pointers, so == between two of them compares addresses, not
 * characters.
 */
#pragma once

// The key texts of the analytics records and of the service's wire format.

namespace korvalund::analytics::countlyKeys
{

inline constexpr const char* sdkVersionTag = "sdk_version";
// A value, not a key, unlike its neighbours.
inline constexpr const char* sdkVersion = "16.02";
inline constexpr const char* appKeyTag = "app_key";
inline constexpr const char* deviceIdTag = "device_id";
inline constexpr const char* userDetailsTag = "user_details";
inline constexpr const char* metricsTag = "metrics";
inline constexpr const char* crashTag = "crash";
inline constexpr const char* methodTag = "method";
inline constexpr const char* durationKey = "dur";
inline constexpr const char* sumKey = "sum";
inline constexpr const char* countKey = "count";
inline constexpr const char* segmentationKey = "segmentation";
// Marks a segmentation key among an event's tags. Turning a tag back into a key removes every
// occurrence, so a key that holds this text itself does not survive: "a_seg_b" becomes
// "_seg_a_seg_b" and comes back as "ab".
inline constexpr const char* segmentationPrefix = "_seg_";
inline constexpr const char* failureSegmentation = "failure_reason";
inline constexpr const char* starRatingEventName = "[CLY]_star_rating";
inline constexpr const char* ratingKey = "rating";
inline constexpr const char* platformKey = "platform";
inline constexpr const char* appVersionKey = "app_version";
inline constexpr const char* commentKey = "comment";
inline constexpr const char* emailKey = "email";
inline constexpr const char* crashNameKey = "_name";
inline constexpr const char* crashNonFatalKey = "_nonFatal";
inline constexpr const char* crashStackTraceKey = "_error";
inline constexpr const char* crashRunningTime = "_run";
inline constexpr const char* metricPlatformKey = "_os";
inline constexpr const char* metricOsVersionKey = "_os_version";
inline constexpr const char* metricDeviceKey = "_device";
inline constexpr const char* metricResolutionKey = "_resolution";
// Differs from appVersionKey only by the leading underscore; the two are separate keys.
inline constexpr const char* metricAppVersionKey = "_app_version";
// Not among the names listed for the crash metrics, unlike the other metric keys here.
inline constexpr const char* metricLangKey = "_lang";
inline constexpr const char* metricCpuKey = "_cpu";

} // namespace korvalund::analytics::countlyKeys
