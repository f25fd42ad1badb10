#pragma once

#include "KTBRMS.h"

#include <juce_core/juce_core.h>

// The dynamics stage of one band of one channel: pre gain, RMS detector,
// static gain computer (hard or soft knee), attack/release slew of the
// reduction, gain, post gain, and an output meter. Setters never reset the
// running state, so moving a knob never clicks.
class KTBCompression
{
public:
    KTBCompression() noexcept;

    // Stores the rate and recomputes the attack/release steps and both
    // detectors' weights; levels, reduction and gain carry on.
    void Init (float sampleRate) noexcept;

    void setPre (float v) noexcept { pre = v; }
    void setAttack (float v) noexcept;
    void setRelease (float v) noexcept;
    void setTreshold (float v) noexcept { treshold = v; }
    void setRatio (float v) noexcept;
    void setPost (float v) noexcept { post = v; }
    void setSoftKnee (bool on) noexcept { softKnee = on; }

    float Run (float x) noexcept;

    // The static curve: the reduction wanted at a log level.
    float getGainReduction (float level) const noexcept;
    float sinusoid (float x) const noexcept;

    float getLevel() const noexcept { return ktbLogLevel (gain); }
    KTBRMS getInRMS() const noexcept { return inRMS; }
    KTBRMS getOutRMS() const noexcept { return outRMS; }

    float getReduction() const noexcept { return reduction; }
    float getGain() const noexcept { return gain; }
    float getAttackStep() const noexcept { return attackStep; }
    float getReleaseStep() const noexcept { return releaseStep; }

    float getPre() const noexcept { return pre; }
    float getTreshold() const noexcept { return treshold; }
    float getRatio() const noexcept { return ratio; }
    bool isSoftKnee() const noexcept { return softKnee; }
    float getPost() const noexcept { return post; }

    // What one Run leaves for the next: the optimised signal path takes it at
    // the start of a chunk, runs the same arithmetic over the chunk and hands
    // it back.
    struct State
    {
        float inLevel;
        float reduction;
        float gain;
        float outLevel;
    };

    State getState() const noexcept { return { inRMS.getRMSLevel(), reduction, gain, outRMS.getRMSLevel() }; }
    void setState (const State& state) noexcept
    {
        inRMS.setRMSLevel (state.inLevel);
        reduction = state.reduction;
        gain = state.gain;
        outRMS.setRMSLevel (state.outLevel);
    }

    // The pre-gained sample, stopped at the largest float either way: a sample
    // near the largest float, doubled, would otherwise reach infinity (and the
    // gain times infinity the output).
    static float preGained (float pre, float x) noexcept
    {
        return KTBRMS::stoppedAtLargestFloat ((pre * x) * 2.0f);
    }

private:
    float pre;
    float attack;
    float release;
    float treshold;
    float ratio;
    float post;
    bool softKnee;
    float gain;
    float attackStep;
    float releaseStep;
    double sampleRate;
    KTBRMS inRMS;
    KTBRMS outRMS;
    // One unit of reduction is 40 dB of gain.
    float reduction;

    JUCE_LEAK_DETECTOR (KTBCompression)
};
