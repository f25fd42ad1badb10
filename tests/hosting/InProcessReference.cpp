/*
 * Runs the renderer as a child process and turns its files and printed list into values the tests
 * can compare with. Settings become --param arguments; the names in them come from a list that the
 * renderer prints once and that is kept for the rest of the run. Audio and state come back through
 * temporary files, parameter texts through the process output. A failure is recorded in the
 * running test and the call still returns, so callers may go on with zeros or an empty result.
 */
#include "InProcessReference.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>

namespace InProcessReference
{
namespace
{
// Runs the renderer and returns what it printed; a failed run fails the test.
juce::String runRenderer (const juce::StringArray& arguments)
{
    juce::StringArray command { OMBRIVOX_RENDER_TOOL };
    command.addArray (arguments);

    juce::ChildProcess process;
    // Standard error is read along with standard output so that a failure message can quote it. It
    // also means that a warning printed during --list is parsed as a row and rejected by listWith.
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        ADD_FAILURE() << "cannot start " << command.joinIntoString (" ");
        return {};
    }

    // Read before waiting: a renderer that filled the pipe while nobody read it would block and
    // not finish.
    const auto output = process.readAllProcessOutput();
    if (! process.waitForProcessToFinish (60000) || process.getExitCode() != 0)
        ADD_FAILURE() << "the renderer failed: " << command.joinIntoString (" ") << "\n"
                      << output;

    return output;
}

// One "index name value text" row of --list, split into its fields. The text
// is the rest of the line, since texts hold spaces.
struct ListedParameter
{
    // Stays -1 for a row that does not start with a number; no table size equals that, so listWith
    // reports the row.
    int index = -1;
    ParameterText fields;
};

// Each takeField call cuts one word off the front of line, so the order of the calls is the order
// of the columns. "3 Name 0.5 a b" gives index 3, name "Name" and text "a b".
ListedParameter parseListLine (juce::String line)
{
    const auto takeField = [&line] {
        line = line.trimStart();
        const auto field = line.upToFirstOccurrenceOf (" ", false, false);
        line = line.fromFirstOccurrenceOf (" ", false, false);
        return field;
    };

    ListedParameter listed;
    const auto index = takeField();
    // The digit check is needed because getIntValue reads a word without digits as 0, which would
    // let a stray first line pass as parameter 0.
    listed.index = index.containsOnly ("0123456789") && index.isNotEmpty() ? index.getIntValue() : -1;
    listed.fields.name = takeField();
    takeField(); // the value, which the caller set
    listed.fields.text = line.trimStart();
    return listed;
}

std::vector<ParameterText> listWith (const juce::StringArray& settingArguments)
{
    auto arguments = settingArguments;
    arguments.add ("--list");

    std::vector<ParameterText> table;
    // trimEnd removes the last line break, which would otherwise add an empty line that fails the
    // index check.
    for (const auto& line : juce::StringArray::fromLines (runRenderer (arguments).trimEnd()))
    {
        const auto listed = parseListLine (line);
        // Rows must count up from 0 without gaps, so that a position in the table is the parameter
        // index.
        if (listed.index != (int) table.size())
        {
            ADD_FAILURE() << "unexpected line in the renderer's list: \"" << line << "\"";
            return {};
        }
        table.push_back (listed.fields);
    }
    return table;
}

// The renderer takes parameters by name; they come from its own list.
const std::vector<ParameterText>& startList()
{
    // Listing without settings needs no names, so this does not call itself through nameOf. An
    // empty table from a failed run is kept as well.
    static const auto table = listWith ({});
    return table;
}

juce::String nameOf (int index)
{
    const auto& table = startList();
    return index >= 0 && index < (int) table.size() ? table[(size_t) index].name : juce::String();
}

// The shortest decimal text that reads back as exactly the same float.
juce::String exactText (float value)
{
    char text[32] {};
    // to_chars ignores the locale and writes no terminating zero, hence the length taken from
    // result.ptr. 0.45f becomes "0.45".
    const auto result = std::to_chars (std::begin (text), std::end (text), value);
    return juce::String (text, (size_t) (result.ptr - text));
}

juce::StringArray parameterArguments (const Settings& settings)
{
    juce::StringArray arguments;
    for (const auto& [index, value] : settings)
    {
        arguments.add ("--param");
        arguments.add (nameOf (index) + "=" + exactText (value));
    }
    return arguments;
}
} // namespace

std::vector<std::vector<float>> render (const Settings& settings, const std::vector<std::vector<float>>& signal,
                                        double sampleRate, int blockSize)
{
    const int channels = (int) signal.size();
    // The first channel sets the length; the others must be at least as long, since that many
    // samples are copied from each.
    const int numSamples = channels > 0 ? (int) signal[0].size() : 0;
    const juce::TemporaryFile input (".wav");
    const juce::TemporaryFile output (".wav");
    std::vector<std::vector<float>> result ((size_t) channels, std::vector<float> ((size_t) numSamples));
    juce::WavAudioFormat wav;

    // 32-bit float files carry every sample exactly, both ways.
    {
        // The writer must be gone before the renderer starts, because its destructor completes the
        // file; the enclosing block sees to that.
        juce::AudioBuffer<float> audio (channels, numSamples);
        for (int ch = 0; ch < channels; ++ch)
            audio.copyFrom (ch, 0, signal[(size_t) ch].data(), numSamples);

        auto stream = input.getFile().createOutputStream();
        std::unique_ptr<juce::AudioFormatWriter> writer (
            stream != nullptr ? wav.createWriterFor (stream.get(), sampleRate, (unsigned int) channels, 32, {}, 0) : nullptr);
        if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (audio, 0, numSamples))
        {
            ADD_FAILURE() << "cannot write the renderer's input " << input.getFile().getFullPathName();
            return result;
        }
        stream.release(); // the writer owns it now
    }

    auto arguments = parameterArguments (settings);
    arguments.addArray ({ "--block", juce::String (blockSize), input.getFile().getFullPathName(), output.getFile().getFullPathName() });
    runRenderer (arguments);

    auto stream = output.getFile().createInputStream();
    // The stream can be released here since the true argument makes createReaderFor delete it when
    // no reader can be made.
    std::unique_ptr<juce::AudioFormatReader> reader (stream != nullptr ? wav.createReaderFor (stream.release(), true) : nullptr);
    if (reader == nullptr || (int) reader->numChannels != channels || reader->lengthInSamples != numSamples)
    {
        ADD_FAILURE() << "the renderer's output " << output.getFile().getFullPathName() << " is not "
                      << channels << " channels of " << numSamples << " samples";
        return result;
    }

    juce::AudioBuffer<float> audio (channels, numSamples);
    reader->read (&audio, 0, numSamples, 0, true, true);
    for (int ch = 0; ch < channels; ++ch)
        std::copy (audio.getReadPointer (ch), audio.getReadPointer (ch) + numSamples, result[(size_t) ch].begin());

    return result;
}

juce::MemoryBlock state (const Settings& settings)
{
    // The temporary file is deleted when this function returns, so the block is loaded into memory
    // first.
    const juce::TemporaryFile file (".state");
    auto arguments = parameterArguments (settings);
    arguments.addArray ({ "--save-state", file.getFile().getFullPathName() });
    runRenderer (arguments);

    juce::MemoryBlock block;
    if (! file.getFile().loadFileAsData (block))
        ADD_FAILURE() << "the renderer wrote no state to " << file.getFile().getFullPathName();
    return block;
}

std::vector<ParameterText> textsAt (float value)
{
    // One run sets all parameters to the same value, so a whole table of texts costs a single
    // renderer start.
    Settings all;
    for (int index = 0; index < (int) startList().size(); ++index)
        all.emplace_back (index, value);

    return listWith (parameterArguments (all));
}
} // namespace InProcessReference
