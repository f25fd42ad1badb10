#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// How OUT is written: the format its ending asks for, with the sample size
// from --bits or the format's own default.
struct OutputFormat
{
    std::unique_ptr<juce::AudioFormat> format;
    int bitsPerSample = 0;    // what the writer is given
    int qualityIndex = 0;     // into format->getQualityOptions()
    juce::String description; // as the success line names it, e.g. "24-bit FLAC"
};

struct OutputFormatChoice
{
    OutputFormat output;
    juce::String error; // empty when OUT and --bits go together; a command-line mistake otherwise
};

// requestedBits is 0 when no --bits was given.
OutputFormatChoice chooseOutputFormat (const juce::File& output, int requestedBits);
