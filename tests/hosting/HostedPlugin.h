#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <ostream>

// The built plug-in binaries, loaded through JUCE's own hosting classes as a
// host application loads them. The paths come from the build.
namespace HostedPlugin
{
enum class Format
{
    vst2,
    vst3,
    lv2
};

juce::String formatName (Format format);

// Keeps the three hosting formats alive for the program's run; create one on
// the message thread after JUCE is initialised, before any test loads. The
// LV2 host finds the built bundle through ~/.lv2 (see HostingMain).
class Formats
{
public:
    Formats();
    ~Formats();

    JUCE_DECLARE_NON_COPYABLE (Formats)
};

// The description of the built binary in the given format, as the host's scan
// gives it.
juce::PluginDescription describe (Format format);

// A fresh instance of the built binary; fails the calling test if it does
// not load.
std::unique_ptr<juce::AudioPluginInstance> load (Format format, double sampleRate = 44100.0, int blockSize = 512);

// The plug-in's own parameters in index order: everything the host lists
// except the format's own bypass switch.
juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance);

// The LV2 URI that the built bundle's manifest declares.
juce::String lv2Uri();

// Processes the whole signal in blocks of blockSize (channel after channel,
// as InProcessReference::render takes it) and returns the output in the same layout.
std::vector<std::vector<float>> processWhole (juce::AudioProcessor& processor,
                                              const std::vector<std::vector<float>>& signal,
                                              int blockSize);
} // namespace HostedPlugin

inline std::ostream& operator<< (std::ostream& os, HostedPlugin::Format format)
{
    return os << HostedPlugin::formatName (format);
}
