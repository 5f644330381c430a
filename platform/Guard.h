#pragma once

#include <functional>

// The house guard: no exception leaves a slot or an event handler. An exception is reported as the
// original default handler did (an error box with its message); the silent abort is dropped.
void RunGuarded(const std::function<void()>& body);

// Runs the body, then the closing step, even when the body throws.
template <class Body, class Finally> void withFinally(Body body, Finally finally)
{
    try {
        body();
    } catch (...) {
        finally();
        throw;
    } finally();
}
