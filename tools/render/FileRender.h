#pragma once

#include "PluginProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>

// Where the samples come from: a sound file or the built-in demo. read fills
// the first numSamples of each channel of the buffer from the source position.
struct RenderSource
{
    int numChannels = 0;
    double sampleRate = 0.0;
    juce::int64 lengthInSamples = 0;
    std::function<bool (juce::AudioBuffer<float>& buffer, int numSamples, juce::int64 position)> read;
};

struct RenderResult
{
    juce::String error; // empty on success
    int exitCode = 0;
    juce::String writtenAs; // on success, the output's format, e.g. "24-bit FLAC"
};

// Runs the whole source through the processor in blocks, as a host would,
// and writes the result to output in the format its ending names (see
// OutputFormat.h); requestedBits is 0 when --bits was not given. The output
// file is written beside the target first and moved over it only once
// everything has been written.
RenderResult renderToFile (OmbrivoxAudioProcessor& processor, const RenderSource& source,
                           const juce::File& output, int blockSize, int requestedBits);
