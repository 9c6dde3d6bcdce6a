// Waiting for an answer on the user-interface thread without freezing the
// window: it keeps repainting, takes no input meanwhile and shows a busy
// cursor.
#pragma once

#include <functional>

namespace larkspur {

// Waits in a local event loop until `done` or `timeoutMs` passed; returns
// `done()`.
bool WaitWithoutInput(const std::function<bool()>& done, int timeoutMs);

} // namespace larkspur
