#pragma once

#include "SignalPathForms.h"

// For the tests and the benchmark: every form this processor can run, and a
// way to run the signal path on one of them. Never used by the plug-in.
namespace signalpathforms
{
// The forms this processor supports (within the build's cap), widest first;
// the first is the one the signal path picks by itself.
int numSupported() noexcept;
const SignalPathForm& supported (int index) noexcept;

// The supported form of that name, or nullptr.
const SignalPathForm* find (const char* name) noexcept;

// Runs the signal path on a form until the scope ends.
class ScopedForm
{
public:
    explicit ScopedForm (const SignalPathForm& form) noexcept;
    ~ScopedForm();
    ScopedForm (const ScopedForm&) = delete;
    ScopedForm& operator= (const ScopedForm&) = delete;

private:
    const SignalPathForm* previous;
};
} // namespace signalpathforms
