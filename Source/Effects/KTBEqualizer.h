#pragma once

#include "KTBBiquad.h"

#include <juce_core/juce_core.h>

// A parallel equaliser: every section sees the same input and the result is
// the input plus the sum of each section's deviation from it, so boosts and
// cuts add instead of multiplying as in a cascade.
//
// The sections' storage outlives Init: Init only empties the active list, and
// nextFilter() hands back a zeroed section from the storage, so rebuilding the
// list (which hosts may trigger on the audio thread through automation)
// allocates nothing once reserveFilters has run.
class KTBEqualizer
{
public:
    KTBEqualizer() = default;

    // Empties the list. The caller then adds sections designed for the rate.
    void Init (double sampleRate) noexcept;

    // Appends a section the caller designed; the equaliser owns it from now on.
    void AddFilter (KTBBiquad* filter);

    // Makes sure at least n sections exist in storage (call off the audio thread).
    void reserveFilters (int n);

    // Appends the next stored section to the list, with zero state, for the
    // caller to design. Allocates only if reserveFilters was not called first.
    KTBBiquad& nextFilter();

    int getNumFilters() const noexcept { return numActive; }
    KTBBiquad& getFilter (int index) noexcept { return *filters.getUnchecked (index); }

    float Run (float x) noexcept
    {
        float result = x;

        for (int i = 0; i < numActive; ++i)
        {
            const float y = filters.getUnchecked (i)->processSingleSampleRaw (x);
            result = (y - x) + result;
        }

        return result;
    }

private:
    juce::OwnedArray<KTBBiquad> filters;
    int numActive = 0;

    JUCE_LEAK_DETECTOR (KTBEqualizer)
};
