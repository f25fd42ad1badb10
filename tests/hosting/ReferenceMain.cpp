// The in-process side of the hosting tests: runs OmbrivoxAudioProcessor as
// the plug-in binaries do and writes what a host should see from them, so that
// the hosting program (which links a host build of JUCE and cannot link the
// processor too) can compare.
//
//   ombrivox-hosting-reference render <file> <channels> <rate> <block> <samples>
//       the test signal processed with the active settings, as raw float32,
//       channel after channel
//   ombrivox-hosting-reference texts <file>
//       "index<TAB>value<TAB>name<TAB>text" lines for every parameter at the
//       probe values
//   ombrivox-hosting-reference state <file>
//       the state block after the active settings
//   ombrivox-hosting-reference silent-lv2-state <file> <uri>
//       an LV2 state file (as LV2 hosts save them, the block in the form
//       JUCE's LV2 adapter stores it) whose Level is 0
#include "PluginProcessor.h"
#include "ReferenceRender.h"

#include <iostream>

namespace
{
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

void applyActiveSettings (juce::AudioProcessor& processor)
{
    for (const auto& [index, value] : ReferenceRender::activeSettings())
        processor.setParameter (index, value);
}

bool render (const juce::File& file, int channels, double rate, int block, int numSamples)
{
    OmbrivoxAudioProcessor processor;
    applyActiveSettings (processor);
    processor.setPlayConfigDetails (channels, channels, rate, block);
    processor.prepareToPlay (rate, block);

    const auto signal = ReferenceRender::testSignal (channels, numSamples, rate);
    juce::AudioBuffer<float> buffer (channels, block);
    juce::MidiBuffer midi;
    juce::MemoryBlock out;

    std::vector<std::vector<float>> result ((size_t) channels);

    for (int start = 0; start < numSamples; start += block)
    {
        const int n = juce::jmin (block, numSamples - start);
        buffer.setSize (channels, n, false, false, true);

        for (int ch = 0; ch < channels; ++ch)
            buffer.copyFrom (ch, 0, signal[(size_t) ch].data() + start, n);

        processor.processBlock (buffer, midi);

        for (int ch = 0; ch < channels; ++ch)
            result[(size_t) ch].insert (result[(size_t) ch].end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + n);
    }

    processor.releaseResources();

    for (const auto& channel : result)
        out.append (channel.data(), channel.size() * sizeof (float));

    return file.replaceWithData (out.getData(), out.getSize());
}

bool texts (const juce::File& file)
{
    OmbrivoxAudioProcessor processor;
    juce::String lines;

    for (int index = 0; index < processor.getNumParameters(); ++index)
    {
        for (auto value : ReferenceRender::textProbeValues())
        {
            processor.setParameter (index, value);
            lines << index << "\t" << juce::String (value, 4) << "\t" << processor.getParameterName (index)
                  << "\t" << processor.getParameterText (index) << "\n";
        }
    }

    return file.replaceWithText (lines, false, false, "\n");
}

bool state (const juce::File& file)
{
    OmbrivoxAudioProcessor processor;
    applyActiveSettings (processor);
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return file.replaceWithData (block.getData(), block.getSize());
}

bool silentLv2State (const juce::File& file, const juce::String& uri)
{
    OmbrivoxAudioProcessor processor;
    processor.setParameter (OmbrivoxAudioProcessor::levelParam, 0.0f);
    juce::MemoryBlock block;
    processor.getStateInformation (block);

    const auto text = "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                      "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                      "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n"
                      "<>\n"
                      "\ta pset:Preset ;\n"
                      "\tlv2:appliesTo <" + uri + "> ;\n"
                      "\tstate:state [\n"
                      "\t\t<" + uri + ":StateString> \"" + block.toBase64Encoding() + "\"\n"
                      "\t] .\n";

    return file.replaceWithText (text, false, false, "\n");
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::StringArray args (argv + 1, argc - 1);
    const auto command = args[0];
    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (args[1]));

    bool ok = false;

    if (command == "render" && args.size() == 6)
        ok = render (file, args[2].getIntValue(), args[3].getDoubleValue(), args[4].getIntValue(), args[5].getIntValue());
    else if (command == "texts" && args.size() == 2)
        ok = texts (file);
    else if (command == "state" && args.size() == 2)
        ok = state (file);
    else if (command == "silent-lv2-state" && args.size() == 3)
        ok = silentLv2State (file, args[2]);
    else
        std::cerr << "usage: ombrivox-hosting-reference render|texts|state|silent-lv2-state <file> [channels rate block samples]\n";

    return ok ? 0 : 1;
}
