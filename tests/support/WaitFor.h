#pragma once
// Waits for a condition with the event loop running, so that sockets, shells
// and timers of the code under test make progress; false after the limit.
// Every wait of the tests is bounded this way.

#include <functional>

bool waitFor(const std::function<bool()>& done, int milliseconds = 10000);
