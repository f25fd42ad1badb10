/*
 * Splits each channel into three bands, compresses and saturates each one, sums them and, with
 * tape on, colours the sum with an equaliser, while gathering one metering record per block.
 * Parameter changes are stored in Processor and pushed straight into the compressors and filters,
 * which prepare must have sized first. For each sample a compressor updates its input detector,
 * moves its gain reduction a limited step towards the target, applies the gain and then measures
 * its output. Levels, thresholds and reductions share the logarithmic 0 to 1 scale set by
 * logLevel.
 */
#include "ReferenceEngine.h"

#include <algorithm>
#include <cmath>

namespace reference
{
namespace
{
constexpr double pi = 3.141592653589793;
constexpr double twoPi = 6.283185307179586;
constexpr double sqrt2 = 1.4142135623730951;

double boundedDesignFrequency (double frequency, double sampleRate)
{
    // Stays just below half the sample rate, where the tangent in the filter designs blows up:
    // 21609 Hz at 44100 Hz.
    const double limit = sampleRate * 0.49;
    return frequency < limit ? frequency : limit;
}

float valToFreq (float v)
{
    // Maps 0 to 1 onto roughly 20 Hz to 20 kHz logarithmically, as 10^1.3 is 20 and 10^4.3 is
    // 19953.
    const float exponent = 3.0f * v + 1.3f;
    return static_cast<float> (std::pow (10.0, static_cast<double> (exponent)));
}
} // namespace

float logLevel (float x)
{
    // An input of 1 gives 1, 0.5 gives 0.827, and e^-4 (about 0.018) or less gives 0. Zero becomes
    // minus infinity and clamps to 0, while a NaN fails the first comparison and comes out as 1.
    float v = static_cast<float> (std::log (static_cast<double> (x)));
    v = v * 0.25f + 1.0f;
    v = (v < 1.0f) ? v : 1.0f;
    v = (0.0f < v) ? v : 0.0f;
    return v;
}

//==============================================================================
RMS::RMS (float sampleRate) : timeConstant (0.02f), rmsLevel (1.0e-5f), squareFloor (1.0e-5f)
{
    init (sampleRate);
}

void RMS::init (float sampleRate)
{
    const float p = sampleRate * timeConstant;
    coefficient = static_cast<float> ((1.0 - std::exp (-1.0 / static_cast<double> (p))) * 0.5);
}

void RMS::run (float x)
{
    const float s = (squareFloor < x * x) ? x * x : squareFloor;
    // For a steady s this settles where s / rmsLevel equals rmsLevel, at the square root of s,
    // without taking a root. The floor keeps the level above zero so the division stays finite,
    // and it also stands in for a NaN input.
    rmsLevel = rmsLevel + coefficient * (s / rmsLevel - rmsLevel);
}

//==============================================================================
Compression::Compression() = default;

void Compression::init (float rate)
{
    sampleRate = static_cast<double> (rate);
    // A step is the most the reduction may move in one sample. An attack of 0.101 at 44100 Hz
    // gives about 0.0000584, so going from 0 to 1 takes 0.39 s. The running reduction and detector
    // levels are kept.
    attackStep = static_cast<float> (2.6 / static_cast<double> (attack * 10.0f * rate));
    releaseStep = 2.6f / (release * 50.0f * rate);
    inRMS.init (rate);
    outRMS.init (rate);
}

void Compression::setAttack (float v)
{
    // The offset keeps the divisor in init above zero when v is 0.
    attack = v + 0.001f;
    init (static_cast<float> (sampleRate));
}

void Compression::setRelease (float v)
{
    release = v + 0.005f;
    init (static_cast<float> (sampleRate));
}

void Compression::setRatio (float v)
{
    ratio = v;
    init (static_cast<float> (sampleRate));
}

float Compression::sinusoid (float x) const
{
    if (x <= 0.0f)
        return 0.0f;
    if (x >= 1.0f)
        return 1.0f;
    // Rises from 0 to 1 along half a sine period with flat ends: 0.25 gives 0.146 and 0.5 gives
    // 0.5.
    return static_cast<float> (std::sin (static_cast<double> (x - 0.5f) * pi) * 0.5 + 0.5);
}

float Compression::getGainReduction (float level) const
{
    if (level < treshold)
        return 0.0f;

    if (softKnee)
    {
        // Near 1 the division below would run towards infinity.
        if (treshold > 0.99f)
            return 0.0f;
        const float u = (level - treshold) * (1.0f / (1.0f - treshold));
        // With threshold 0.4, ratio 0.4 and level 0.7, u is 0.5 and the result 0.12, the same as
        // the hard knee gives there; the two also meet at level 1.
        return sinusoid (u) * (1.0f - treshold) * ratio;
    }

    const float above = level - treshold;
    return ((0.0f < above) ? above : 0.0f) * ratio;
}

float Compression::run (float x)
{
    const float xin = (pre * x) * 2.0f;
    inRMS.run (xin);

    const float target = getGainReduction (inRMS.getLogLevel());
    const float rising = reduction + attackStep;
    // Together with the falling limit this holds the new reduction between one release step below
    // and one attack step above the previous one.
    const float limitedUp = (target < rising) ? target : rising;
    const float falling = reduction - releaseStep;
    const float r = (falling < limitedUp) ? limitedUp : falling;

    // A reduction of 0.12 is -4.8 dB, a gain of 0.575. Adding and subtracting 1 rounds the float,
    // so cancelling the pair could change the last bits.
    gain = static_cast<float> (std::pow (10.0, static_cast<double> ((((r / -2.0f + 1.0f) - 1.0f) * 80.0f) / 20.0f)));
    reduction = r;

    const float out = ((gain * xin) * post) * 2.0f;
    outRMS.run (out);
    return out;
}

//==============================================================================
void Biquad::setCoefficients (double c0, double c1, double c2, double a0, double c4, double c5)
{
    // Scales the set so that a0 becomes 1, as process assumes. The filter's history is left alone,
    // so retuning does not restart it.
    const double a = 1.0 / a0;
    b0 = static_cast<float> (c0 * a);
    b1 = static_cast<float> (c1 * a);
    b2 = static_cast<float> (c2 * a);
    a1 = static_cast<float> (c4 * a);
    a2 = static_cast<float> (c5 * a);
}

void Biquad::makeLowPass (double sampleRate, double frequency)
{
    // Second-order Butterworth design by the bilinear transform, with a gain of 1 at 0 Hz.
    const double w = 1.0 / std::tan (pi * frequency / sampleRate);
    const double w2 = w * w;
    const double g = 1.0 / (1.0 + sqrt2 * w + w2);
    setCoefficients (g, g * 2.0, g, 1.0, g * 2.0 * (1.0 - w2), g * (1.0 - sqrt2 * w + w2));
}

void Biquad::makeHighPass (double sampleRate, double frequency)
{
    const double w = std::tan (pi * frequency / sampleRate);
    const double w2 = w * w;
    const double g = 1.0 / (1.0 + sqrt2 * w + w2);
    setCoefficients (g, g * -2.0, g, 1.0, g * 2.0 * (w2 - 1.0), g * (1.0 - sqrt2 * w + w2));
}

void Biquad::makeBandPass (double sampleRate, double centreFrequency, double q, float gainFactor)
{
    const double A = std::max (0.0f, gainFactor);
    const double omega = (twoPi * std::max (centreFrequency, 2.0)) / sampleRate;
    const double alpha = std::sin (omega) * 0.5 / q;
    const double c2 = -2.0 * std::cos (omega);
    // This is a peak rather than a true band-pass: the gain is A * A at the centre and 1 far away
    // from it, so a factor of 1.23 lifts the centre by 1.51.
    setCoefficients (1.0 + alpha * A, c2, 1.0 - alpha * A, 1.0 + alpha / A, c2, 1.0 - alpha / A);
}

void Biquad::makeHighShelf (double sampleRate, double cutOffFrequency, double q, float gainFactor)
{
    const double A = std::max (0.0f, gainFactor);
    const double omega = (twoPi * std::max (cutOffFrequency, 2.0)) / sampleRate;
    const double k = std::cos (omega);
    const double beta = std::sin (omega) * std::sqrt (A) / q;
    // The gain stays 1 at 0 Hz and reaches A * A at the top, so a factor of 0.5 ends at 0.25.
    setCoefficients (A * ((A + 1.0) + (A - 1.0) * k + beta),
                     A * -2.0 * ((A - 1.0) + (A + 1.0) * k),
                     A * ((A + 1.0) + (A - 1.0) * k - beta),
                     (A + 1.0) - (A - 1.0) * k + beta,
                     2.0 * ((A - 1.0) - (A + 1.0) * k),
                     (A + 1.0) - (A - 1.0) * k - beta);
}

float Biquad::process (float x)
{
    float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // Snaps tiny outputs to zero so that decaying tails do not linger as denormals. The negated
    // form also catches NaN, which would otherwise circulate through y1 and y2 for good.
    if (! (static_cast<double> (y) < -1.0e-8 || static_cast<double> (y) > 1.0e-8))
        y = 0.0f;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

float Equalizer::run (float x)
{
    float result = x;
    // The filters act in parallel: each one sees the original x and adds only its difference.
    // Gains of 1.2 and 0.9 give 1.1, not 1.08, and an empty list returns x.
    for (auto& f : filters)
        result = (f.process (x) - x) + result;
    return result;
}

//==============================================================================
Processor::Processor()
{
    constexpr float defaults[6][3] = { { 0.5f, 0.5f, 0.5f }, { 0.2f, 0.1f, 0.1f }, { 0.5f, 0.2f, 0.1f },
                                       { 0.3f, 0.4f, 0.25f }, { 0.3f, 0.4f, 0.5f }, { 0.5f, 0.5f, 0.5f } };
    for (int row = 0; row < 6; ++row)
        for (int band = 0; band < 3; ++band)
            bandParam[row][band] = defaults[row][band];
}

void Processor::prepare (double rate, int channels)
{
    sampleRate = rate;
    numChannels = channels;
    // Fresh objects clear all running state. Each list must have its size before the setup call
    // that fills it in.
    compressors.assign (static_cast<size_t> (3 * channels), Compression());
    for (auto& c : compressors)
        c.init (static_cast<float> (rate));
    setupComp (0);
    setupComp (1);
    setupComp (2);
    crossoverFilters.assign (static_cast<size_t> (2 * channels), Biquad());
    setupEq();
    finalEqs.assign (static_cast<size_t> (channels), Equalizer());
    setupFinalEq();
}

void Processor::setupComp (int band)
{
    for (int ch = 0; ch < numChannels; ++ch)
    {
        // Grouped by band, then channel; processBlock relies on the same layout.
        auto& c = compressors[static_cast<size_t> (band * numChannels + ch)];
        c.pre = bandParam[0][band];
        c.setAttack (bandParam[1][band]);
        c.setRelease (bandParam[2][band]);
        c.treshold = bandParam[3][band];
        c.setRatio (bandParam[4][band]);
        c.post = bandParam[5][band];
        c.init (static_cast<float> (sampleRate));
        c.softKnee = softKnee;
    }
}

void Processor::setupEq()
{
    const double low = boundedDesignFrequency (valToFreq (lowFrequency * 0.5f), sampleRate);
    const double high = boundedDesignFrequency (valToFreq (highFrequency * 0.5f + 0.5f), sampleRate);
    for (int ch = 0; ch < numChannels; ++ch)
    {
        crossoverFilters[static_cast<size_t> (ch)].makeLowPass (sampleRate, low);
        crossoverFilters[static_cast<size_t> (numChannels + ch)].makeHighPass (sampleRate, high);
    }
}

void Processor::setupFinalEq()
{
    // Rounds the rate to float first, and the 0.1f style constants below are widened from float,
    // so the coefficients carry those roundings.
    const auto sr = static_cast<double> (static_cast<float> (sampleRate));
    for (auto& eq : finalEqs)
    {
        // Rebuilding the list also clears the filters' history. With tape off it stays empty.
        eq.filters.clear();
        if (! tape)
            continue;
        eq.filters.resize (6);
        eq.filters[0].makeHighPass (sr, 18.0);
        eq.filters[1].makeBandPass (sr, 24.0, 1.5, 1.23f);
        eq.filters[2].makeBandPass (sr, 62.0, 3.0, 1.05f);
        eq.filters[3].makeBandPass (sr, 250.0, static_cast<double> (0.1f), 0.9f);
        eq.filters[4].makeHighShelf (sr, boundedDesignFrequency (10000.0, sr), static_cast<double> (0.3f), 0.5f);
        eq.filters[5].makeBandPass (sr, boundedDesignFrequency (7000.0, sr), static_cast<double> (0.4f), 1.11f);
    }
}

void Processor::setParameter (int index, float value)
{
    const bool on = value >= 0.5f;
    switch (index)
    {
        case 0: highFrequency = value; setupEq(); return;
        case 1: lowFrequency = value; setupEq(); return;
        case 20: drive = value; return;
        case 21: shape = value; return;
        case 22: softKnee = on; setupComp (0); setupComp (1); setupComp (2); return;
        case 23: tape = on; setupFinalEq(); return;
        case 24: bypass = on; return;
        case 25: level = value; return;
        default: break;
    }
    if (index >= 2 && index < 20)
    {
        const int p = index - 2;
        // Six parameters per band in the row order setupComp reads: index 9 gives p = 7, which is
        // row 1 (attack) of band 1.
        bandParam[p % 6][p / 6] = value;
        setupComp (p / 6);
    }
}

float Processor::sigmoid (float x, float driveAmount, float shapeAmount, float scale) const
{
    // The base equals tanh (5 * (drive + 0.01) * x). The 0.01 keeps a slope at zero drive; without
    // it the base would be 0 and the normalisation in processBlock would divide by zero.
    const float t = ((driveAmount + 0.01f) * -10.0f) * x;
    const auto base = static_cast<float> (2.0 / (std::exp (static_cast<double> (t)) + 1.0) - 1.0);
    float bump = 0.0f;
    if (shapeAmount > 0.0f)
    {
        const float xPlusOne = x + 1.0f;
        const double square = static_cast<double> (xPlusOne) * static_cast<double> (xPlusOne);
        // A bell centred on x = -1 that peaks at shape * drive / 5, so it bends the negative side
        // more than the positive. It is not scaled.
        bump = static_cast<float> (std::exp (-5.0 * square) / 5.0 * static_cast<double> (shapeAmount) * static_cast<double> (driveAmount));
    }
    return base * scale + bump;
}

DisplayData Processor::processBlock (float* const* io, int numBufferChannels, int numSamples, bool& hasRecord)
{
    hasRecord = false;
    DisplayData record;
    for (int b = 0; b < 3; ++b)
        record.gainLevel[b] = 1.0f;

    if (bypass)
        return record;
    hasRecord = true;

    float bandDrive[3], bandNorm[3];
    bool heard[3];
    constexpr float driveFactor[3] = { 0.6f, 0.8f, 1.0f };
    for (int b = 0; b < 3; ++b)
    {
        bandDrive[b] = b == 2 ? drive : drive * driveFactor[b];
        // Makes a band value of 0.6 come out as 0.6 at any drive, before the bump. At drive 0.25
        // the base is 0.653 and the factor 0.919.
        bandNorm[b] = 0.6f / sigmoid (0.6f, bandDrive[b], 0.0f, 1.0f);
    }
    const bool anySolo = solo[0] || solo[1] || solo[2];
    for (int b = 0; b < 3; ++b)
        heard[b] = ! anySolo || solo[b];

    const int channels = std::min (numChannels, numBufferChannels);
    const auto n = static_cast<size_t> (numSamples);
    std::vector<float> low (n), mid (n), high (n);

    for (int ch = 0; ch < channels; ++ch)
    {
        float* x = io[ch];
        std::copy (x, x + n, low.begin());
        std::copy (x, x + n, mid.begin());
        std::copy (x, x + n, high.begin());

        for (auto& v : low)
            v = crossoverFilters[static_cast<size_t> (ch)].process (v);
        for (auto& v : high)
            v = crossoverFilters[static_cast<size_t> (numChannels + ch)].process (v);
        // Taking the middle as the remainder makes the three bands add up to the input again,
        // apart from rounding.
        for (size_t i = 0; i < n; ++i)
            mid[i] = (mid[i] - low[i]) - high[i];

        Compression* comp[3] = { &compressors[static_cast<size_t> (ch)],
                                 &compressors[static_cast<size_t> (numChannels + ch)],
                                 &compressors[static_cast<size_t> (2 * numChannels + ch)] };

        for (size_t i = 0; i < n; ++i)
        {
            // Muted bands still run on zeros, so their detectors and reductions keep moving while
            // another band is soloed.
            const float in[3] = { heard[0] ? low[i] : 0.0f, heard[1] ? mid[i] : 0.0f, heard[2] ? high[i] : 0.0f };
            float out[3];
            for (int b = 0; b < 3; ++b)
                out[b] = comp[b]->run (in[b]);

            const float s = (sigmoid (out[0], bandDrive[0], shape, bandNorm[0])
                             + sigmoid (out[1], bandDrive[1], shape, bandNorm[1]))
                            + sigmoid (out[2], bandDrive[2], shape, bandNorm[2]);
            const float t = tape ? finalEqs[static_cast<size_t> (ch)].run (s) : s;
            x[i] = (level * t) * 2.0f;

            for (int b = 0; b < 3; ++b)
            {
                // Peaks are kept over all samples and channels, and the gain keeps its lowest
                // value, so the record shows the strongest reduction.
                record.inLevel[b] = std::max (record.inLevel[b], comp[b]->inRMS.getLogLevel());
                record.outLevel[b] = std::max (record.outLevel[b], comp[b]->outRMS.getLogLevel());
                record.gainLevel[b] = std::min (record.gainLevel[b], comp[b]->getLevel());
            }
        }
    }

    // Buffer channels beyond the prepared ones have no filters or compressors and are silenced.
    for (int ch = numChannels; ch < numBufferChannels; ++ch)
        std::fill (io[ch], io[ch] + n, 0.0f);

    return record;
}
} // namespace reference
