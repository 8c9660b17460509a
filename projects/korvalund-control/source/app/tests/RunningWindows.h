#pragma once

// The running content in the application's real windows, moved by their controller: the main
// window holds the content, the preferences and About windows open over it. Message thread only.

#include "RunningContent.h"

#include "app/AboutContent.h"
#include "app/ApplicationWindow.h"
#include "app/PreferencesComponent.h"
#include "app/ToolWindow.h"
#include "app/WindowController.h"

#include <memory>

namespace tamberly::test
{

struct RunningWindows : RunningContent
{
    ~RunningWindows() { closeWindows(); }

    // Once the fixture's own members are there: what the windows show may read them.
    void openWindows()
    {
        model.setAnalyticsConsent(korvalund::analytics::Model::Consent::granted);
        start();
        // The main window takes the content over from the test's own parent.
        parent.removeFromDesktop();
        window = std::make_unique<ApplicationWindow>(model, bus, *content);
        preferencesWindow = std::make_unique<PreferencesWindow>(bus, preferences);
        aboutWindow = std::make_unique<ToolWindow>(bus, aboutContent, juce::String(), Window::about);
        controller = std::make_unique<WindowController>(
            *window, *preferencesWindow, *aboutWindow, model, bus, commands, target);
    }

    void closeWindows()
    {
        controller.reset();
        aboutWindow.reset();
        preferencesWindow.reset();
        window.reset();
    }

    PreferencesComponent preferences { model, bus };
    AboutContent aboutContent { model };
    std::unique_ptr<ApplicationWindow> window;
    std::unique_ptr<PreferencesWindow> preferencesWindow;
    std::unique_ptr<ToolWindow> aboutWindow;
    std::unique_ptr<WindowController> controller;
};

} // namespace tamberly::test
