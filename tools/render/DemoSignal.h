#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A few seconds of stereo material that shows what the plug-in does: a bass
// line, a mid-range chord and noise hits, loud then quiet, so that every
// band's compressor attacks and releases.
juce::AudioBuffer<float> makeDemoSignal (double sampleRate);
