// ombrivox-render: the plug-in's processing without a host. Runs a sound file
// (or a built-in demo signal) through OmbrivoxAudioProcessor in blocks and
// writes the result, with the settings taken from a saved state and --param.
#include "AudioFileFormats.h"
#include "DemoSignal.h"
#include "FileRender.h"
#include "ParameterSettings.h"
#include "RenderOptions.h"

#include <iostream>

namespace
{
constexpr int exitFileError = 1;
constexpr int exitUsageError = 2;

// The demo's rate: the most common one in production.
constexpr double demoSampleRate = 48000.0;

// Returns the exit code it was given, so a caller can print the message and leave in one
// statement. Messages go to stderr, which keeps stdout for the --list table, the help text and the
// final report.
int fail (const juce::String& message, int exitCode)
{
    std::cerr << "ombrivox-render: " << message << std::endl;
    return exitCode;
}

// A relative path is resolved against the working directory, while an absolute one passes through
// getChildFile as it is.
juce::File fileFromArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// Describes the demo or the input file as one RenderSource, so renderToFile needs no knowledge of
// where the samples come from. The reader and demo buffer are declared out here because
// source.read captures them by reference and is called after the branch that filled them has
// ended.
int render (OmbrivoxAudioProcessor& processor, const RenderOptions& options)
{
    const auto output = fileFromArgument (options.outputPath);
    RenderSource source;
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::AudioBuffer<float> demo;
    juce::String fromWhat;

    if (options.demo)
    {
        demo = makeDemoSignal (demoSampleRate);
        source.numChannels = demo.getNumChannels();
        source.sampleRate = demoSampleRate;
        source.lengthInSamples = demo.getNumSamples();
        // The cast to int loses nothing for positions inside the demo, whose length is itself an
        // int. The copy has no range check of its own, so the caller must stay within
        // lengthInSamples and numChannels.
        source.read = [&demo] (juce::AudioBuffer<float>& buffer, int numSamples, juce::int64 position) {
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                buffer.copyFrom (ch, 0, demo, ch, static_cast<int> (position), numSamples);
            return true;
        };
        fromWhat = "the demo signal";
    }
    else
    {
        const auto input = fileFromArgument (options.inputPath);
        if (! input.existsAsFile())
            return fail ("cannot read " + input.getFullPathName() + ": no such file", exitFileError);

        juce::AudioFormatManager formats;
        AudioFileFormats::registerReadableFormats (formats);
        // The caller owns the reader that createReaderFor returns, and gets null when no
        // registered format can open the file.
        reader.reset (formats.createReaderFor (input));

        if (reader == nullptr)
            return fail ("cannot read " + input.getFullPathName() + ": not a WAV, AIFF, FLAC or Ogg Vorbis file this tool can read", exitFileError);

        // The file was readable here, so this counts as a bad request (2) and not as a file error
        // (1).
        if (reader->numChannels != 1 && reader->numChannels != 2)
            return fail (input.getFileName() + " has " + juce::String (reader->numChannels)
                             + " channels; Ombrivox processes mono or stereo only",
                         exitUsageError);

        // Written as a negated comparison so that NaN is refused too; a test for <= 0 would let it
        // through.
        if (! (reader->sampleRate > 0.0))
            return fail (input.getFileName() + " has no usable sample rate", exitFileError);

        source.numChannels = static_cast<int> (reader->numChannels);
        source.sampleRate = reader->sampleRate;
        source.lengthInSamples = reader->lengthInSamples;
        // Passes on the reader's own success flag, so a failed read reaches renderToFile.
        source.read = [&reader] (juce::AudioBuffer<float>& buffer, int numSamples, juce::int64 position) {
            return reader->read (&buffer, 0, numSamples, position, true, true);
        };
        fromWhat = input.getFileName();
    }

    const auto result = renderToFile (processor, source, output, options.blockSize, options.bitsPerSample);
    if (result.error.isNotEmpty())
        return fail (result.error, result.exitCode);

    std::cout << "rendered " << fromWhat << " (" << source.numChannels << " ch, " << source.sampleRate << " Hz, "
              << source.lengthInSamples << " samples) to " << output.getFullPathName() << " as "
              << result.writtenAs << std::endl;
    return 0;
}
} // namespace

// Parsing and --help finish before the processor is built, so a malformed command line costs no
// set-up and touches no file.
int main (int argc, char* argv[])
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    const auto parsed = parseRenderOptions (arguments);
    if (parsed.error.isNotEmpty())
    {
        std::cerr << "ombrivox-render: " << parsed.error << " (ombrivox-render --help lists the options)" << std::endl;
        return exitUsageError;
    }

    const auto& options = parsed.options;
    if (options.help)
    {
        std::cout << renderUsage();
        return 0;
    }

    // One processor serves all the steps below, so the list, the saved block and the render all
    // start from the same settings.
    OmbrivoxAudioProcessor processor;

    // The saved state first, then each --param in command-line order.
    if (options.statePath.isNotEmpty())
        if (const auto error = ParameterSettings::loadState (processor, fileFromArgument (options.statePath)); error.isNotEmpty())
            return fail (error, exitFileError);

    // The first setting that is refused ends the run, before anything is listed, saved or
    // rendered.
    for (const auto& setting : options.parameterSettings)
        if (const auto error = ParameterSettings::applySetting (processor, setting); error.isNotEmpty())
            return fail (error, exitUsageError);

    // Listing does not end the run: --list together with IN OUT prints the table and then renders.
    if (options.list)
        std::cout << ParameterSettings::listParameters (processor);

    // Saving comes before the render, so the settings file stays in place even if the render then
    // fails.
    if (options.saveStatePath.isNotEmpty())
        if (const auto error = ParameterSettings::saveState (processor, fileFromArgument (options.saveStatePath)); error.isNotEmpty())
            return fail (error, exitFileError);

    if (options.outputPath.isEmpty())
        return 0;

    return render (processor, options);
}
