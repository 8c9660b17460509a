#pragma once

// What the process writes to standard error while a capture lives, kept instead of shown: the
// file descriptor itself is redirected, so what C libraries print (alsa-lib, Xlib) is caught too.

#include <string>

namespace testsupport
{

class StandardErrorCapture
{
public:
    StandardErrorCapture();
    ~StandardErrorCapture();
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    // Everything written so far.
    std::string text() const;

private:
    int saved = -1;
    int file = -1;
};

} // namespace testsupport
