/*
 * Turns the detector's log level into a wanted reduction, moves the held reduction towards it by
 * at most one step per sample, and applies the result as gain. Run feeds the input detector before
 * it computes the gain and the output detector after the post gain. The steps depend on the rate,
 * attack and release, so Init has to run again when one of them changes.
 */
#include "KTBCompression.h"

#include <cmath>

namespace
{
constexpr double pi = 3.141592653589793;
constexpr float defaultRate = 44100.0f;
} // namespace

KTBCompression::KTBCompression() noexcept
    : pre (0.5f),
      attack (0.01f),
      release (1.0f),
      treshold (0.8f),
      ratio (0.5f),
      post (0.5f),
      softKnee (false),
      gain (1.0f),
      // Placeholders until the owner's first Init.
      attackStep (-0.1f),
      releaseStep (0.1f),
      sampleRate (44100.0),
      inRMS (defaultRate),
      outRMS (defaultRate),
      reduction (0.0f)
{
}

void KTBCompression::Init (float rate) noexcept
{
    sampleRate = static_cast<double> (rate);
    // The largest rise of the reduction per sample: at 44100 Hz the initial attack of 0.01 gives
    // 2.6 / 4410, about 0.00059.
    attackStep = static_cast<float> (2.6 / static_cast<double> (attack * 10.0f * rate));
    releaseStep = 2.6f / (release * 50.0f * rate);
    inRMS.Init (rate);
    outRMS.Init (rate);
}

void KTBCompression::setAttack (float v) noexcept
{
    // The offset keeps the step finite at a setting of 0.
    attack = v + 0.001f;
    Init (static_cast<float> (sampleRate));
}

void KTBCompression::setRelease (float v) noexcept
{
    release = v + 0.005f;
    Init (static_cast<float> (sampleRate));
}

void KTBCompression::setRatio (float v) noexcept
{
    ratio = v;
    Init (static_cast<float> (sampleRate));
}

float KTBCompression::sinusoid (float x) const noexcept
{
    if (x <= 0.0f)
        return 0.0f;

    if (x >= 1.0f)
        return 1.0f;

    return static_cast<float> (std::sin (static_cast<double> (x - 0.5f) * pi) * 0.5 + 0.5);
}

float KTBCompression::getGainReduction (float level) const noexcept
{
    if (level < treshold)
        return 0.0f;

    if (softKnee)
    {
        // Keeps the division by 1 - threshold away from zero.
        if (treshold > 0.99f)
            return 0.0f;

        // Maps the range from threshold to 1 onto 0 to 1. With threshold 0.8, ratio 0.5 and level
        // 0.9, u is 0.5 and the reduction 0.05, the same as the hard knee gives there; the two
        // also meet at level 1.
        const float u = (level - treshold) * (1.0f / (1.0f - treshold));
        return sinusoid (u) * (1.0f - treshold) * ratio;
    }

    const float above = level - treshold;
    return ((0.0f < above) ? above : 0.0f) * ratio;
}

float KTBCompression::Run (float x) noexcept
{
    const float xin = preGained (pre, x);
    inRMS.Run (xin);

    const float level = inRMS.getLogLevel();
    const float target = getGainReduction (level);

    // Holds the new reduction between reduction - releaseStep and reduction + attackStep: from 0
    // towards 0.05, the first sample gets only to about 0.00059.
    const float rising = reduction + attackStep;
    const float limitedUp = (target < rising) ? target : rising;
    const float falling = reduction - releaseStep;
    const float r = (falling < limitedUp) ? limitedUp : falling;

    // Works out as 10^(-2r): r = 0.1 gives about 0.631, which is -4 dB.
    gain = static_cast<float> (std::pow (10.0, static_cast<double> ((((r / -2.0f + 1.0f) - 1.0f) * 80.0f) / 20.0f)));
    reduction = r;

    // The doubling makes a post setting of 0.5 unity, as preGained does for pre.
    const float out = ((gain * xin) * post) * 2.0f;
    outRMS.Run (out);
    return out;
}
