/*
 * Resolves a plug-in format to a JUCE hosting object and an identifier, scans the built binary
 * with them and creates instances from the description found. Scanning and loading share one set
 * of hosting formats, so a Formats object must be alive first. A failed scan or load is recorded
 * as a test failure and yields an empty description or a null instance, which callers still have
 * to check for.
 */
#include "HostedPlugin.h"

#include <gtest/gtest.h>

namespace HostedPlugin
{
namespace
{
struct FormatSet
{
    juce::VSTPluginFormat vst2;
    juce::VST3PluginFormat vst3;
    juce::LV2PluginFormat lv2;
};

FormatSet* formats = nullptr;

juce::AudioPluginFormat& formatFor (Format format)
{
    jassert (formats != nullptr);

    switch (format)
    {
        case Format::vst2: return formats->vst2;
        case Format::vst3: return formats->vst3;
        // Leaves the switch for the return below; with no default case, a compiler can warn when a
        // new format is not handled.
        case Format::lv2: break;
    }

    return formats->lv2;
}

juce::String identifierFor (Format format)
{
    switch (format)
    {
        case Format::vst2: return OMBRIVOX_HOSTED_VST2;
        case Format::vst3: return OMBRIVOX_HOSTED_VST3;
        case Format::lv2: break;
    }

    // LV2 plug-ins are identified by URI, not by the path of a binary.
    return lv2Uri();
}
} // namespace

juce::String formatName (Format format)
{
    switch (format)
    {
        case Format::vst2: return "VST2";
        case Format::vst3: return "VST3";
        case Format::lv2: break;
    }

    return "LV2";
}

Formats::Formats()
{
    formats = new FormatSet();
}

Formats::~Formats()
{
    delete formats;
    formats = nullptr;
}

juce::String lv2Uri()
{
    // The manifest's first subject is the plug-in: "<uri>\n\ta lv2:Plugin".
    const auto manifest = juce::File (OMBRIVOX_HOSTED_LV2_BUNDLE).getChildFile ("manifest.ttl").loadFileAsString();
    // The leading newline skips any "<" in mid-line, as in prefix declarations. With no match the
    // result is empty.
    const auto subject = manifest.fromFirstOccurrenceOf ("\n<", false, false).upToFirstOccurrenceOf (">", false, false);
    return subject;
}

juce::PluginDescription describe (Format format)
{
    juce::OwnedArray<juce::PluginDescription> found;
    formatFor (format).findAllTypesForFile (found, identifierFor (format));

    if (found.size() != 1)
    {
        ADD_FAILURE() << formatName (format) << ": " << found.size() << " plug-ins found in " << identifierFor (format);
        return {};
    }

    return *found.getFirst();
}

std::unique_ptr<juce::AudioPluginInstance> load (Format format, double sampleRate, int blockSize)
{
    const auto description = describe (format);
    juce::String error;
    auto instance = formatFor (format).createInstanceFromDescription (description, sampleRate, blockSize, error);

    if (instance == nullptr)
        ADD_FAILURE() << formatName (format) << " did not load: " << error;

    return instance;
}

juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance)
{
    auto all = instance.getParameters();
    // Edits a copy, so the instance keeps its full list; a bypass that is not listed removes
    // nothing.
    all.removeFirstMatchingValue (instance.getBypassParameter());
    return all;
}

std::vector<std::vector<float>> processWhole (juce::AudioProcessor& processor,
                                              const std::vector<std::vector<float>>& signal,
                                              int blockSize)
{
    const int channels = (int) signal.size();
    // The first channel sets the length, so the others must be at least as long.
    const int numSamples = channels > 0 ? (int) signal[0].size() : 0;
    std::vector<std::vector<float>> result ((size_t) channels);
    juce::AudioBuffer<float> buffer (juce::jmax (channels, processor.getTotalNumOutputChannels()), blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const int n = juce::jmin (blockSize, numSamples - start);
        // The last block may be shorter: 24037 samples in blocks of 256 end with one of 229. The
        // allocated memory is reused.
        buffer.setSize (buffer.getNumChannels(), n, false, false, true);
        buffer.clear();

        for (int ch = 0; ch < channels; ++ch)
            buffer.copyFrom (ch, 0, signal[(size_t) ch].data() + start, n);

        processor.processBlock (buffer, midi);
        midi.clear();

        for (int ch = 0; ch < channels; ++ch)
            result[(size_t) ch].insert (result[(size_t) ch].end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + n);
    }

    return result;
}
} // namespace HostedPlugin
