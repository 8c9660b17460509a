#pragma once

namespace testsupport
{

// What the window system still owes the framework: the framework's requests are sent and answered
// (a window shown, the keyboard focus given to one), and the events they bring (its exposure, the
// focus moving in or out) handed to the framework, as a user's pause before the next move lets
// them come. Without a display it does nothing. Message thread.
void settleWindowSystem();

} // namespace testsupport
