#include "korvalund/widgets/WindowUtilities.h"

#include "korvalund/platform/XlibConnection.h"

#include <atomic>
#include <exception>
#include <memory>
#include <stdexcept>

namespace korvalund
{

void setUsingIntegratedTitleBar(juce::DocumentWindow& window)
{
    // The window manager draws the title bar and handles dragging and double clicks on it.
    juce::ignoreUnused(window);
}

juce::BorderSize<int> getNativeFrameSize(const juce::Component& component)
{
    if (auto* peer = component.getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            return *frame;
    return {};
}

void bringToFront(juce::Component& window)
{
    window.toFront(true);
    xlibConnection::raise(window);
}

void giveKeyboardTo(juce::Component& control)
{
    control.grabKeyboardFocus();
    if (auto* window = control.getTopLevelComponent())
        bringToFront(*window);
}

namespace messageManager
{

namespace
{

constexpr int waitSliceMilliseconds = 50;

// Shared with the posted call, which may outlive a caller that gave up waiting.
struct Invocation
{
    std::function<void()> function;
    juce::WaitableEvent done;
    std::exception_ptr exception;
    std::atomic<bool> ran { false };
};

} // namespace

void invoke(const std::function<void()>& function)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager != nullptr && messageManager->isThisTheMessageThread())
    {
        // Waiting here would wait for ever: the posted call could only run after this returns.
        function();
        return;
    }
    if (messageManager == nullptr)
        throw std::runtime_error("no message loop to run the function on");

    auto invocation = std::make_shared<Invocation>();
    invocation->function = function;
    const auto posted = juce::MessageManager::callAsync(
        [invocation]
        {
            try
            {
                if (! invocation->function)
                    throw std::bad_function_call();
                invocation->function();
            }
            catch (...)
            {
                invocation->exception = std::current_exception();
            }
            invocation->ran = true;
            invocation->done.signal();
        });
    if (! posted)
        throw std::runtime_error("the function could not be posted to the message thread");

    while (! invocation->done.wait(waitSliceMilliseconds))
    {
        auto* current = juce::MessageManager::getInstanceWithoutCreating();
        if (current == nullptr || current->hasStopMessageBeenSent())
        {
            // One last look: the call may have run just as the loop stopped.
            if (invocation->done.wait(waitSliceMilliseconds))
                break;
            throw std::runtime_error("the message loop stopped before the function ran");
        }
    }
    if (invocation->exception)
        std::rethrow_exception(invocation->exception);
}

} // namespace messageManager

} // namespace korvalund
