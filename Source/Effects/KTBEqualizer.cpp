/*
 * Keeps the active sections as a front part of the storage, with numActive marking its end.
 */
#include "KTBEqualizer.h"

void KTBEqualizer::Init (double) noexcept
{
    numActive = 0;
}

void KTBEqualizer::AddFilter (KTBBiquad* filter)
{
    // Inserting at numActive pushes the spare sections back, so the active ones stay contiguous.
    filters.insert (numActive, filter);
    ++numActive;
}

void KTBEqualizer::reserveFilters (int n)
{
    while (filters.size() < n)
        filters.add (new KTBBiquad());
}

KTBBiquad& KTBEqualizer::nextFilter()
{
    if (numActive >= filters.size())
        filters.add (new KTBBiquad());

    auto& filter = *filters.getUnchecked (numActive++);
    filter.reset();
    return filter;
}
