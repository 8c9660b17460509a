#pragma once

// The main dialog host over a themed window on the display, as the application window holds it:
// its dialogs open as in the running program and clicks reach them through the window's peer.

#include "ThemedWindow.h"
#include "ui/modal/MainModalHost.h"

#include "testsupport/Process.h"

#include <memory>
#include <string>

namespace tamberly::test
{

// A host over the model as it stands now, covering the whole window, and the window shown.
inline std::unique_ptr<MainModalHost> showDialogHost(
    ThemedWindow& window, const Model& model, const korvalund::ActionDispatcher& dispatcher)
{
    auto host = std::make_unique<MainModalHost>(model, dispatcher);
    window.setBounds(0, 0, 900, 700);
    window.addChildComponent(*host);
    host->setBounds(window.getLocalBounds());
    window.addToDesktop(0);
    window.setVisible(true);
    return host;
}

// What a camera reads from the component as it paints now: dark modules on the dialog's light
// plate, read by the system's reader as any scanner reads them, without looking for inverted
// codes. Empty when it finds no code.
inline std::string readQrCodeIn(juce::Component& component)
{
    testsupport::TemporaryDirectory folder;
    const auto shot = juce::File(juce::String(folder.path().string())).getChildFile("window.png");
    {
        juce::FileOutputStream out(shot);
        juce::PNGImageFormat png;
        if (! out.openedOk()
            || ! png.writeImageToStream(component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f), out))
            return {};
    }
    const auto read = testsupport::runProcess({ "zbarimg", "--quiet", "--raw", shot.getFullPathName().toStdString() });
    return juce::String(read.output).trim().toStdString();
}

} // namespace tamberly::test
