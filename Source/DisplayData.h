#pragma once

#include <atomic>

// One metering record per processed block, for each band (0 bass, 1 mid,
// 2 treble), all on the log-level scale: the highest compressor input level,
// the highest output level and the lowest gain (1 = no reduction).
struct DisplayData
{
    float inLevel[3] = { 0.0f, 0.0f, 0.0f };
    float outLevel[3] = { 0.0f, 0.0f, 0.0f };
    float gainLevel[3] = { 0.0f, 0.0f, 0.0f };
};

// A slot of the metering ring. The audio thread writes it while the editor may
// be copying it, so every value is stored and loaded whole.
struct DisplaySlot
{
    std::atomic<float> inLevel[3] {};
    std::atomic<float> outLevel[3] {};
    std::atomic<float> gainLevel[3] {};

    void store (const DisplayData& d) noexcept
    {
        for (int b = 0; b < 3; ++b)
        {
            inLevel[b].store (d.inLevel[b], std::memory_order_relaxed);
            outLevel[b].store (d.outLevel[b], std::memory_order_relaxed);
            gainLevel[b].store (d.gainLevel[b], std::memory_order_relaxed);
        }
    }

    DisplayData load() const noexcept
    {
        DisplayData d;
        for (int b = 0; b < 3; ++b)
        {
            d.inLevel[b] = inLevel[b].load (std::memory_order_relaxed);
            d.outLevel[b] = outLevel[b].load (std::memory_order_relaxed);
            d.gainLevel[b] = gainLevel[b].load (std::memory_order_relaxed);
        }
        return d;
    }
};
