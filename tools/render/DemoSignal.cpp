/*
 * Computes each sample from its time in seconds, so pitch, tempo and length hold at whatever rate
 * is asked for, and carries only the noise generator's state from one sample to the next.
 */
#include "DemoSignal.h"

#include <cmath>

namespace
{
constexpr double lengthSeconds = 4.0;
constexpr double beatSeconds = 0.25;
// The last second is quieter, so the compressors are heard letting go.
constexpr double quietFrom = 3.0;
constexpr double quietGain = 0.25;

double decay (double timeSinceHit, double seconds) { return std::exp (-timeSinceHit / seconds); }
} // namespace

juce::AudioBuffer<float> makeDemoSignal (double sampleRate)
{
    const auto numSamples = static_cast<int> (lengthSeconds * sampleRate);
    juce::AudioBuffer<float> buffer (2, numSamples);
    juce::Random random (20240101); // the same demo every time

    const double twoPi = juce::MathConstants<double>::twoPi;
    const double bassNotes[] = { 55.0, 55.0, 82.41, 73.42 };
    const double chord[] = { 220.0, 277.18, 329.63 };

    for (int i = 0; i < numSamples; ++i)
    {
        const double t = i / sampleRate;
        const auto beat = static_cast<int> (t / beatSeconds);
        const double sinceBeat = t - beat * beatSeconds;
        const double bar = std::fmod (t, 2.0);

        // The note index advances every two beats, in step with the envelope's restart every 0.5
        // s: at t = 1.3 the beat is 5, 5 / 2 gives 2, and 82.41 Hz sounds 0.3 s into its decay.
        const double bass = 0.45 * std::sin (twoPi * bassNotes[(beat / 2) % 4] * t) * decay (std::fmod (t, 0.5), 0.35);

        double mid = 0.0;
        for (double f : chord)
            mid += 0.09 * std::sin (twoPi * f * t);
        mid *= bar < 1.0 ? 1.0 : 0.5;

        // Drawn once per sample and shared by both channels, so the hits differ between them only
        // in level.
        const double hit = (random.nextDouble() * 2.0 - 1.0) * 0.35 * decay (sinceBeat, 0.03);
        const double gain = t < quietFrom ? 1.0 : quietGain;

        // The chord a little left, the hits a little right.
        buffer.setSample (0, i, static_cast<float> (gain * (bass + 1.1 * mid + 0.8 * hit)));
        buffer.setSample (1, i, static_cast<float> (gain * (bass + 0.9 * mid + 1.2 * hit)));
    }

    return buffer;
}
