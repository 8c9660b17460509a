// The least a JUCE program does to show a window: what the application's start-up is compared
// with. Built like the application (same modules, same flags), so the difference is our own work.

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{

struct Content : juce::Component
{
    Content() { setSize(1000, 700); }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colours::darkgrey);
        g.setColour(juce::Colours::white);
        g.drawText("Bare window", getLocalBounds(), juce::Justification::centred);
    }
};

class BareWindow : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Bare JUCE Window"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise(const juce::String&) override
    {
        window = std::make_unique<juce::DocumentWindow>(
            getApplicationName(), juce::Colours::black, juce::DocumentWindow::allButtons);
        window->setUsingNativeTitleBar(true);
        window->setContentOwned(new Content(), true);
        window->centreWithSize(window->getWidth(), window->getHeight());
        window->setVisible(true);
    }

    void shutdown() override { window.reset(); }

private:
    std::unique_ptr<juce::DocumentWindow> window;
};

} // namespace

START_JUCE_APPLICATION(BareWindow)
