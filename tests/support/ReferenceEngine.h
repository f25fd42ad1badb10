/*
 * Carries audio through a three-band chain in float arithmetic: two crossover filters split a
 * channel, each band is compressed and saturated, and the sum may pass through the tape equaliser
 * before the output level is applied. Processor owns all filter and compressor state, laid out per
 * band and per prepared channel. Its prepare must run before audio, since it sizes that state;
 * setters called earlier only store values, because their loops find no channels yet. Later
 * setters recompute coefficients between blocks, and processBlock then works in place and folds
 * the levels into a Record. The order of operations is part of the result: regrouping a sum or
 * widening a type changes the output bits.
 */
#pragma once

// A deliberately plain, second implementation of the engine's arithmetic,
// written from the design notes and not from the production sources: every
// step rounds to float or double exactly where the engine is meant to, so the
// production classes can be compared against it bit for bit. It allocates
// freely and is slow; it is only ever run by the tests.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace ref
{
constexpr double pi = 3.141592653589793;
constexpr double twoPi = 6.283185307179586;
constexpr double sqrt2 = 1.4142135623730951;

//==============================================================================
// clamp (ln (x) / 4 + 1, 0, 1): the logarithm in double, the rest in float.
inline float logLevel (float x)
{
    // An x of 1 gives 1, and anything at or below e^-4 (about 0.018) gives 0, including x = 0,
    // whose logarithm is minus infinity.
    float v = (float) std::log ((double) x);
    v = v * 0.25f + 1.0f;
    // The argument order decides what a NaN becomes: the comparison fails, std::min returns its
    // first argument, and the result is 1.
    v = std::min (1.0f, v);
    v = std::max (0.0f, v);
    return v;
}

//==============================================================================
struct Rms
{
    float timeConstant = 0.02f;
    float coefficient = 0.0f;
    float squareFloor = 1.0e-5f;
    float level = 1.0e-5f;

    // The level is an RMS estimate that starts near zero and is updated once per sample by run.
    explicit Rms (float rate) { init (rate); }

    // Only the coefficient changes here; level survives, so a control moved during playback does
    // not restart the measurement.
    void init (float rate)
    {
        const float p = rate * timeConstant;
        // At 44100 Hz p is 882 samples, giving about 0.000567. The halving offsets the update in
        // run, whose correction is about twice the distance to the root when level is close to it.
        coefficient = (float) ((1.0 - std::exp (-1.0 / (double) p)) * 0.5);
    }

    void run (float x)
    {
        // The floor keeps level above zero, so the division below is always defined. With silence
        // the level settles at the root of 1e-5, about 0.0032, which logLevel shows as 0.
        const float s = std::max (squareFloor, x * x);
        // The correction vanishes when level squared equals s, so level follows the root of the
        // smoothed square without calling sqrt.
        level = level + coefficient * (s / level - level);
    }
};

//==============================================================================
struct Compressor
{
    float pre = 0.5f, attack = 0.01f, release = 1.0f, treshold = 0.8f, ratio = 0.5f, post = 0.5f;
    bool softKnee = false;
    // The steps here are only initial values; init derives the real ones from the times and the
    // sample rate.
    float gain = 1.0f, attackStep = -0.1f, releaseStep = 0.1f;
    double sampleRate = 44100.0;
    Rms in { 44100.0f }, out { 44100.0f };
    float reduction = 0.0f;

    // Every time control funnels through here. The running reduction and both RMS levels are kept,
    // so the gain does not jump when a control moves.
    void init (float rate)
    {
        sampleRate = (double) rate;
        const float attackProduct = attack * 10.0f * rate;
        // Divided in double and then rounded, whereas the release below divides in float; the two
        // can round differently, so they must not be unified. An attack of 0.101 at 44100 Hz gives
        // about 0.0000584 per sample.
        attackStep = (float) (2.6 / (double) attackProduct);
        releaseStep = 2.6f / (release * 50.0f * rate);
        in.init (rate);
        out.init (rate);
    }

    void setAttack (float v)
    {
        // The offset keeps the step finite when the control is at 0; setRelease does the same with
        // its own offset.
        attack = v + 0.001f;
        init ((float) sampleRate);
    }
    void setRelease (float v)
    {
        release = v + 0.005f;
        init ((float) sampleRate);
    }
    void setRatio (float v)
    {
        ratio = v;
        init ((float) sampleRate);
    }

    static float sinusoid (float x)
    {
        if (x <= 0.0f)
            return 0.0f;
        if (x >= 1.0f)
            return 1.0f;
        // Half a sine period eases between the two ends: 0.25 gives about 0.146, 0.5 gives 0.5.
        const float centred = x - 0.5f;
        return (float) (std::sin ((double) centred * pi) * 0.5 + 0.5);
    }

    // Works on the 0 to 1 scale of logLevel, not on amplitude. With treshold 0.4, ratio 0.3 and l
    // = 0.9 the hard knee gives 0.5 * 0.3 = 0.15; the soft knee gives about 0.933 * 0.6 * 0.3 =
    // 0.168.
    float gainReduction (float l) const
    {
        if (l < treshold)
            return 0.0f;

        if (softKnee)
        {
            // Stops the division below from blowing up as treshold nears 1.
            if (treshold > 0.99f)
                return 0.0f;
            const float u = (l - treshold) * (1.0f / (1.0f - treshold));
            return sinusoid (u) * (1.0f - treshold) * ratio;
        }

        return std::max (0.0f, l - treshold) * ratio;
    }

    float run (float x)
    {
        const float xin = (pre * x) * 2.0f;
        in.run (xin);
        const float target = gainReduction (logLevel (in.level));
        // Moves the reduction toward the target by at most attackStep upwards or releaseStep
        // downwards per sample, which is what gives attack and release their durations.
        const float r = std::max (reduction - releaseStep, std::min (reduction + attackStep, target));
        float e = r / -2.0f;
        // Adding and subtracting 1 is not a no-op in float: it drops low bits of e, so a tiny
        // reduction gives a gain of exactly 1. Simplifying it away changes the output.
        e = e + 1.0f;
        e = e - 1.0f;
        // A reduction of 1 stands for 40 dB: r = 0.15 makes e -0.075, then -6 dB, then -0.3, and a
        // gain of about 0.501.
        e = e * 80.0f;
        e = e / 20.0f;
        gain = (float) std::pow (10.0, (double) e);
        reduction = r;
        const float o = ((gain * xin) * post) * 2.0f;
        // The output level is measured after the post gain and feeds only the metering; the gain
        // itself depends on the input level alone.
        out.run (o);
        return o;
    }
};

//==============================================================================
struct Section
{
    float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    // Normalises by a0 in double and rounds once per coefficient. The sample history is untouched,
    // so a section can be retuned while audio runs.
    void store (double c0, double c1, double c2, double a0, double c4, double c5)
    {
        const double inv = 1.0 / a0;
        b0 = (float) (c0 * inv);
        b1 = (float) (c1 * inv);
        b2 = (float) (c2 * inv);
        a1 = (float) (c4 * inv);
        a2 = (float) (c5 * inv);
    }

    void lowPass (double sr, double f)
    {
        // Bilinear second-order Butterworth with unity gain at 0 Hz. For f = sr / 4 the tangent is
        // 1, so b0 is about 0.293 and a1 is 0. f must stay below sr / 2.
        const double w = 1.0 / std::tan (pi * f / sr);
        const double g = 1.0 / (1.0 + sqrt2 * w + w * w);
        store (g, 2.0 * g, g, 1.0, 2.0 * g * (1.0 - w * w), g * (1.0 - sqrt2 * w + w * w));
    }

    void highPass (double sr, double f)
    {
        const double n = std::tan (f * pi / sr);
        const double d = 1.0 / (sqrt2 * n + 1.0 + n * n);
        store (d, -2.0 * d, d, 1.0, 2.0 * d * (n * n - 1.0), d * (1.0 - sqrt2 * n + n * n));
    }

    void peak (double fs, double f, double q, float g)
    {
        // The gain at the centre frequency is A squared, so 1.23 boosts by about 1.51 (3.6 dB). g
        // must be above 0, because alpha is divided by A.
        const double A = (double) std::max (0.0f, g);
        const double w = twoPi * std::max (f, 2.0) / fs;
        const double alpha = std::sin (w) * 0.5 / q;
        store (1.0 + alpha * A, -2.0 * std::cos (w), 1.0 - alpha * A, 1.0 + alpha / A, -2.0 * std::cos (w), 1.0 - alpha / A);
    }

    void highShelf (double fs, double f, double q, float g)
    {
        // Gain is 1 at 0 Hz and A squared at half the sample rate; 0.5 therefore ends at a
        // quarter, about -12 dB.
        const double A = (double) std::max (0.0f, g);
        const double w = twoPi * std::max (f, 2.0) / fs;
        const double k = std::cos (w);
        const double beta = std::sin (w) * std::sqrt (A) / q;
        store (A * ((A + 1.0) + (A - 1.0) * k + beta),
               -2.0 * A * ((A - 1.0) + (A + 1.0) * k),
               A * ((A + 1.0) + (A - 1.0) * k - beta),
               (A + 1.0) - (A - 1.0) * k + beta,
               2.0 * ((A - 1.0) - (A + 1.0) * k),
               (A + 1.0) - (A - 1.0) * k - beta);
    }

    float step (float x)
    {
        // One product is added per statement to pin the rounding order of the five terms.
        float y = b0 * x;
        y = y + b1 * x1;
        y = y + b2 * x2;
        y = y - a1 * y1;
        y = y - a2 * y2;
        const double wide = (double) y;
        // Outputs within 1e-8 of zero are flushed before entering the history, so decaying tails
        // end. The negated comparisons also catch NaN, which becomes 0 and is not fed back.
        if (! (wide < -1.0e-8) && ! (wide > 1.0e-8))
            y = 0.0f;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    // Magnitude of the stored (float) coefficients' response at f.
    double magnitudeAt (double f, double sr) const
    {
        const double w = twoPi * f / sr;
        const double c1 = std::cos (w), s1 = std::sin (w), c2 = std::cos (2 * w), s2 = std::sin (2 * w);
        const double nr = b0 + b1 * c1 + b2 * c2, ni = -(b1 * s1 + b2 * s2);
        const double dr = 1.0 + a1 * c1 + a2 * c2, di = -(a1 * s1 + a2 * s2);
        return std::sqrt ((nr * nr + ni * ni) / (dr * dr + di * di));
    }

    // Complex response (real, imaginary) of the stored coefficients at f.
    void responseAt (double f, double sr, double& re, double& im) const
    {
        // The phase is needed as well as the magnitude because parallel sections are added as
        // complex numbers in summedMagnitudeAt.
        const double w = twoPi * f / sr;
        const double c1 = std::cos (w), s1 = std::sin (w), c2 = std::cos (2 * w), s2 = std::sin (2 * w);
        const double nr = b0 + b1 * c1 + b2 * c2, ni = -(b1 * s1 + b2 * s2);
        const double dr = 1.0 + a1 * c1 + a2 * c2, di = -(a1 * s1 + a2 * s2);
        const double den = dr * dr + di * di;
        re = (nr * dr + ni * di) / den;
        im = (ni * dr - nr * di) / den;
    }
};

// The six tape sections, designed as the equaliser designs them.
inline std::vector<Section> tapeSections (double sampleRate)
{
    // The rate passes through float first, so a rate float cannot hold exactly is rounded before
    // the design. The casts from 0.1f, 0.3f and 0.4f below keep their float rounding error for the
    // same reason.
    const double fs = (double) (float) sampleRate;
    std::vector<Section> s (6);
    s[0].highPass (fs, 18.0);
    s[1].peak (fs, 24.0, 1.5, 1.23f);
    s[2].peak (fs, 62.0, 3.0, 1.05f);
    s[3].peak (fs, 250.0, (double) 0.1f, 0.9f);
    s[4].highShelf (fs, 10000.0, (double) 0.3f, 0.5f);
    s[5].peak (fs, 7000.0, (double) 0.4f, 1.11f);
    return s;
}

// Parallel equaliser: the input plus every section's deviation from it.
inline float runSummed (std::vector<Section>& sections, float x)
{
    float result = x;
    for (auto& s : sections)
    {
        // Each section hears the original x, not the previous section's result, so deviations add
        // up: two gains of 1.5 make 2.0, not 2.25. An empty list returns x unchanged.
        const float y = s.step (x);
        result = (y - x) + result;
    }
    return result;
}

// Magnitude of 1 + sum (H_i - 1), from the stored coefficients.
inline double summedMagnitudeAt (const std::vector<Section>& sections, double f, double sr)
{
    double re = 1.0, im = 0.0;
    for (auto& s : sections)
    {
        double r, i;
        s.responseAt (f, sr, r, i);
        re += r - 1.0;
        im += i;
    }
    return std::sqrt (re * re + im * im);
}

//==============================================================================
inline float valToFreq (float v)
{
    // Maps 0 to about 20 Hz and 1 to about 19953 Hz, three decades on a logarithmic scale.
    const float e = 3.0f * v + 1.3f;
    return (float) std::pow (10.0, (double) e);
}

inline float sigmoid (float x, float drive, float shape, float scale)
{
    // The curve is an odd S-shape through zero that steepens with drive. The added 0.01 keeps it
    // from going flat at zero drive, which would make the division in blockSettings fail.
    const float t = ((drive + 0.01f) * -10.0f) * x;
    const float base = (float) (2.0 / (std::exp ((double) t) + 1.0) - 1.0);
    float bump = 0.0f;
    if (shape > 0.0f)
    {
        // The bump is a bell centred on x = -1, so it treats the two polarities differently. Its
        // peak is shape * drive / 5, for instance 0.0125 when both are 0.25, and scale does not
        // apply to it.
        const float xp = x + 1.0f;
        const double sq = (double) xp * (double) xp;
        double b = std::exp (-5.0 * sq);
        b = b / 5.0;
        b = b * (double) shape;
        b = b * (double) drive;
        bump = (float) b;
    }
    return base * scale + bump;
}

//==============================================================================
struct Record
{
    // Levels start at 0 because they are folded with max, gains at 1 because they are folded with
    // min.
    float in[3] { 0, 0, 0 }, out[3] { 0, 0, 0 }, gain[3] { 1, 1, 1 };
};

// The names hosts show for the parameters, by index: the reference's own
// copy, so that a test setting a parameter by name reaches the same control
// here as in the processor only if the processor's names are right.
inline const char* const parameterNames[26] = {
    "HighFrequency", "LowFrequency",
    "BassPre", "BassAttack", "BassRelease", "BassThreshold", "BassRatio", "BassPost",
    "MidPre", "MidAttack", "MidRelease", "MidThreshold", "MidRatio", "MidPost",
    "TreblePre", "TrebleAttack", "TrebleRelease", "TrebleThreshold", "TrebleRatio", "TreblePost",
    "Drive", "Shape", "SoftKnee", "Tape", "Bypass", "Level"
};

inline int parameterIndex (const std::string& name)
{
    for (int i = 0; i < 26; ++i)
        if (name == parameterNames[i])
            return i;
    // setParameter ignores this value, so an unknown name changes nothing.
    return -1;
}

// The whole per-block signal path at sample rates where no design frequency
// needs bounding (44.1 kHz and above).
struct Processor
{
    // Parameter fields, by parameter index.
    float params[26] {};
    bool solo[3] { false, false, false };
    int n = 0;
    double sr = 0.0;
    // Indexed band * n + channel. The crossovers hold n low-pass sections followed by n high-pass
    // ones, and tapes has one list per channel.
    std::vector<Compressor> comps;
    std::vector<Section> crossovers;
    std::vector<std::vector<Section>> tapes;

    Processor()
    {
        // Rows are controls and columns are bands, the transpose of params. Row 1 of band 1 lands
        // at 2 + 6 + 1 = 9, MidAttack, with 0.1.
        const float band[6][3] = { { 0.5f, 0.5f, 0.5f }, { 0.2f, 0.1f, 0.1f }, { 0.5f, 0.2f, 0.1f }, { 0.3f, 0.4f, 0.25f }, { 0.3f, 0.4f, 0.5f }, { 0.5f, 0.5f, 0.5f } };
        params[0] = 0.25f;
        params[1] = 0.75f;
        for (int b = 0; b < 3; ++b)
            for (int row = 0; row < 6; ++row)
                params[2 + b * 6 + row] = band[row][b];
        params[20] = 0.25f;
        params[21] = 0.25f;
        params[22] = 1.0f;
        params[23] = 1.0f;
        params[24] = 0.0f;
        params[25] = 0.5f;
    }

    bool on (int index) const { return params[index] >= 0.5f; }

    void prepare (double rate, int channels)
    {
        sr = rate;
        n = channels;
        // Fresh objects discard all levels and reductions from earlier audio; the filters below
        // are replaced for the same reason.
        comps.assign ((size_t) (3 * n), Compressor());
        for (auto& c : comps)
            c.init ((float) sr);
        for (int b = 0; b < 3; ++b)
            setupComp (b);
        crossovers.assign ((size_t) (2 * n), Section());
        setupEq();
        tapes.assign ((size_t) n, {});
        setupTape();
    }

    // Rewrites all of a band's controls from params whichever one changed, on every channel, while
    // the compressors' running state carries on.
    void setupComp (int band)
    {
        for (int ch = 0; ch < n; ++ch)
        {
            auto& c = comps[(size_t) (band * n + ch)];
            const float* p = params + 2 + band * 6;
            c.pre = p[0];
            c.setAttack (p[1]);
            c.setRelease (p[2]);
            c.treshold = p[3];
            c.setRatio (p[4]);
            c.post = p[5];
            c.init ((float) sr);
            c.softKnee = on (22);
        }
    }

    void setupEq()
    {
        for (int ch = 0; ch < n; ++ch)
        {
            // The halved ranges meet at about 631 Hz, so for controls within 0 to 1 the low-pass
            // never sits above the high-pass. The defaults give about 266 Hz and 1496 Hz.
            crossovers[(size_t) ch].lowPass (sr, valToFreq (params[1] * 0.5f));
            crossovers[(size_t) (n + ch)].highPass (sr, valToFreq (params[0] * 0.5f + 0.5f));
        }
    }

    void setupTape()
    {
        // Builds new sections, so setting Tape clears the equaliser's history even if the value is
        // the same as before.
        for (auto& t : tapes)
            t = on (23) ? tapeSections (sr) : std::vector<Section>();
    }

    void setParameter (int index, float value)
    {
        if (index < 0 || index > 25)
            return;
        // Switches are stored as exactly 0 or 1; other values are stored as given, without
        // clamping.
        params[index] = (index >= 22 && index <= 24) ? (value >= 0.5f ? 1.0f : 0.0f) : value;

        // Drive, Shape, Bypass and Level need no branch because they are read from params while a
        // block is processed.
        if (index <= 1)
            setupEq();
        else if (index <= 19)
            setupComp ((index - 2) / 6);
        else if (index == 22)
            for (int b = 0; b < 3; ++b)
                setupComp (b);
        else if (index == 23)
            setupTape();
    }

    void setParameter (const std::string& name, float value) { setParameter (parameterIndex (name), value); }

    void setSolo (int band, bool isSoloed) { solo[band] = isSoloed; }

    // What every sample of a block shares: each band's drive and saturation
    // scale, and which bands are heard under the solo flags.
    struct BlockSettings
    {
        float drive[3], norm[3];
        bool heard[3];
    };

    BlockSettings blockSettings() const
    {
        BlockSettings s;
        const float drive = params[20];
        const float factor[3] = { 0.6f, 0.8f, 1.0f };
        for (int b = 0; b < 3; ++b)
        {
            s.drive[b] = b == 2 ? drive : drive * factor[b];
            // Scales the curve so that an input of 0.6 leaves at 0.6 whatever the drive, before
            // any bump. A drive of 0.25 gives about 0.6 / 0.653 = 0.919.
            s.norm[b] = 0.6f / sigmoid (0.6f, s.drive[b], 0.0f, 1.0f);
        }

        const bool anySolo = solo[0] || solo[1] || solo[2];
        for (int b = 0; b < 3; ++b)
            s.heard[b] = ! anySolo || solo[b];
        return s;
    }

    // One prepared channel's samples, in place; folds its levels into rec.
    void processChannel (int ch, float* io, size_t numSamples, const BlockSettings& s, Record& rec)
    {
        // The three copies are taken before io is overwritten.
        std::vector<float> low (io, io + numSamples), mid = low, high = low;
        for (auto& v : low)
            v = crossovers[(size_t) ch].step (v);
        for (auto& v : high)
            v = crossovers[(size_t) (n + ch)].step (v);
        // The middle band is what the two filters leave over, so the bands add back to the input
        // apart from rounding.
        for (size_t i = 0; i < numSamples; ++i)
            mid[i] = (mid[i] - low[i]) - high[i];

        for (size_t i = 0; i < numSamples; ++i)
        {
            // A band that is not heard is zeroed before its compressor, which therefore keeps
            // running and releases as it would in silence.
            const float bandIn[3] = { s.heard[0] ? low[i] : 0.0f, s.heard[1] ? mid[i] : 0.0f, s.heard[2] ? high[i] : 0.0f };
            float sat[3];
            for (int b = 0; b < 3; ++b)
            {
                auto& c = comps[(size_t) (b * n + ch)];
                sat[b] = sigmoid (c.run (bandIn[b]), s.drive[b], params[21], s.norm[b]);
            }
            const float sum = (sat[0] + sat[1]) + sat[2];
            const float t = on (23) ? runSummed (tapes[(size_t) ch], sum) : sum;
            // Level 0.5 is unity gain.
            io[i] = (params[25] * t) * 2.0f;

            // Read after run, so the record holds the loudest levels and the deepest gain dip over
            // all samples and processed channels. The gain goes through logLevel too: 0.501 is
            // recorded as about 0.827.
            for (int b = 0; b < 3; ++b)
            {
                auto& c = comps[(size_t) (b * n + ch)];
                rec.in[b] = std::max (rec.in[b], logLevel (c.in.level));
                rec.out[b] = std::max (rec.out[b], logLevel (c.out.level));
                rec.gain[b] = std::min (rec.gain[b], logLevel (c.gain));
            }
        }
    }

    // Processes channels[0..numBufferChannels-1] in place; returns the block's
    // metering record. Bypass leaves everything alone (and appends nothing,
    // which the caller checks separately).
    Record process (std::vector<std::vector<float>>& buffer, int numOutputs)
    {
        Record rec;
        // While bypassed, no filter or compressor advances; they resume from the state they had.
        if (on (24))
            return rec;

        const auto settings = blockSettings();
        const int channels = std::min (n, (int) buffer.size());
        for (int ch = 0; ch < channels; ++ch)
            processChannel (ch, buffer[(size_t) ch].data(), buffer[(size_t) ch].size(), settings, rec);

        for (int ch = n; ch < std::min (numOutputs, (int) buffer.size()); ++ch)
            std::fill (buffer[(size_t) ch].begin(), buffer[(size_t) ch].end(), 0.0f);

        return rec;
    }

    // The same path over a host-style block: numSamples of each of
    // numBufferChannels channels, in place. Channels beyond the prepared ones
    // are silenced. hasRecord tells whether the block appends a metering
    // record: a bypassed block leaves the buffer untouched and appends none.
    Record processBlock (float* const* channels, int numBufferChannels, int numSamples, bool& hasRecord)
    {
        // Set on both paths, so the caller can tell a bypassed block's default Record from a
        // measured one.
        hasRecord = ! on (24);
        if (! hasRecord)
            return {};

        Record rec;
        const auto settings = blockSettings();
        const auto count = (size_t) numSamples;
        // With fewer buffer channels than prepared, the remaining channels' state simply stays
        // where it was.
        for (int ch = 0; ch < std::min (n, numBufferChannels); ++ch)
            processChannel (ch, channels[ch], count, settings, rec);

        for (int ch = n; ch < numBufferChannels; ++ch)
            std::fill (channels[ch], channels[ch] + count, 0.0f);

        return rec;
    }
};
} // namespace ref
