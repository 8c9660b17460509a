#pragma once

// A frame that a window paints reaches the X server in the turn of the message thread that painted
// it. The framework writes a frame's image into Xlib's output buffer and leaves it there; Xlib sends
// its buffer only when it is full, or when something next reads the connection or waits for the
// server. On a window whose meters move and that nothing else touches, that was the framework's
// pointer check a tenth of a second later, so the meters stepped at ten frames a second and a
// change that no input followed (a phone, MIDI, the device) reached the screen that late.
//
// The framework asks a window's look and feel for each frame's graphics context (the kit's look
// and feel tells the flush there); once the callback that paints has returned, and with it the
// framework's writing of the frame's image, the buffer is sent, once for all that the turn painted.
// Events that Xlib read while it sent are handed to the framework at once. Without a display it
// does nothing. Message thread only.

namespace korvalund
{

class FrameFlush
{
public:
    // A window is painting a frame: its image goes to the server once the running callback returns.
    static void afterThisCallback();
};

} // namespace korvalund
