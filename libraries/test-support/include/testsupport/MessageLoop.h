#pragma once

#include <chrono>
#include <functional>

namespace juce
{
class Component;
class File;
} // namespace juce

namespace testsupport
{

// Drives the JUCE message loop on the calling (message) thread until the condition holds or the
// time-out passes. Returns whether the condition held.
bool runMessageLoopUntil(
    const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Runs the message loop until every message posted before this call has been delivered.
void drainMessageLoop(std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Writes a PNG of the component as it paints now. With KC_SCREENSHOT_DIR set, a relative name
// is placed there; returns whether the file was written.
bool saveScreenshot(juce::Component& component, const juce::File& file);

// Shows the component in a window of its own on the (Xvfb) display, runs the message loop for the
// given time so that layouts, animations and asynchronous repaints settle, writes its PNG as
// saveScreenshot does and takes the window down again. Returns whether the file was written.
bool showAndSaveScreenshot(juce::Component& component, const juce::File& file,
    std::chrono::milliseconds settle = std::chrono::milliseconds(300));

} // namespace testsupport
