// The render tool as a user runs it: the built program on small generated
// files, its output against the processor run in-process, and its errors.
#include "AudioFileFormats.h"
#include "ParameterTestSupport.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

using namespace ParameterTestSupport;

namespace
{
// The outcome of one child process. exitCode keeps -1 if the process could not be started, which
// matches none of the codes the tests expect (0, 1 or 2), so a missing program shows up as a
// failed exit code check.
struct ToolRun
{
    int exitCode = -1;
    juce::String output; // stdout and stderr together
};

ToolRun runCommand (const juce::StringArray& command)
{
    juce::ChildProcess child;
    ToolRun run;
    // Both streams go into one string, so a test can look for a message without knowing which
    // stream the tool wrote it to.
    if (child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        // The output is drained before the wait. A child that fills the pipe blocks until somebody
        // reads it, so waiting first could stall both sides. The minute allowed below therefore
        // starts only once the output has ended.
        run.output = child.readAllProcessOutput();
        child.waitForProcessToFinish (60000);
        run.exitCode = static_cast<int> (child.getExitCode());
    }
    return run;
}

ToolRun runTool (const juce::StringArray& arguments)
{
    // The arguments travel as separate array entries, not as one command line, so a path or value
    // with spaces in it needs no quoting.
    juce::StringArray command { OMBRIVOX_RENDER_TOOL };
    command.addArray (arguments);
    return runCommand (command);
}

// The tool with files limited to a few kilobytes, as on a full disk: writes
// past the limit fail with EFBIG instead of the signal that would kill it.
ToolRun runToolOnAFullDisk (const juce::StringArray& arguments)
{
    // The word after the script becomes $0 and the remaining ones "$@", so the shell runs the tool
    // with its arguments unchanged. The file size limit and the ignored signal both survive exec,
    // and because exec replaces the shell, the exit code collected is the tool's own.
    juce::StringArray command { "/bin/sh", "-c", "ulimit -f 8 && trap '' XFSZ && exec \"$0\" \"$@\"", OMBRIVOX_RENDER_TOOL };
    command.addArray (arguments);
    return runCommand (command);
}

juce::AudioBuffer<float> silence (int channels, int numSamples)
{
    // A new AudioBuffer has undefined contents, so it must be cleared to be silent.
    juce::AudioBuffer<float> buffer (channels, numSamples);
    buffer.clear();
    return buffer;
}

// bits is ignored for Ogg Vorbis.
void writeAudio (const juce::File& file, const juce::AudioBuffer<float>& buffer, double rate, int bits)
{
    // JUCE opens an existing file for output at its end. Without the deletion, a second call for
    // the same name, as in the loop over bit depths, would append to the old file.
    file.deleteFile();
    std::unique_ptr<juce::AudioFormat> format;
    // Any extension not named in this chain is written as WAV.
    if (file.hasFileExtension ("aif;aiff"))
        format = std::make_unique<juce::AiffAudioFormat>();
    else if (file.hasFileExtension ("flac"))
        format = AudioFileFormats::makeFlac();
    else if (file.hasFileExtension ("ogg"))
        format = AudioFileFormats::makeOggVorbis();
    else
        format = std::make_unique<juce::WavAudioFormat>();

    auto stream = file.createOutputStream();
    ASSERT_NE (stream, nullptr);
    // The writer takes over the stream only if it is created. Until that is known the unique_ptr
    // keeps ownership, so a failed creation still frees the stream.
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), rate,
                                                                              static_cast<unsigned int> (buffer.getNumChannels()),
                                                                              bits, {}, 0));
    // A fatal assertion leaves only this function. The calling test carries on, with the failure
    // already recorded.
    ASSERT_NE (writer, nullptr);
    // The writer owns the stream from here on, and keeping it in both places would delete it
    // twice. The writer's destructor completes the file, so it can be read as soon as this
    // function returns.
    stream.release();
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()));
}

// A decoded file together with how it was stored. For a file that cannot be opened it stays at
// zero channels and zero samples, which the callers' checks on channel and sample counts catch.
struct Audio
{
    juce::AudioBuffer<float> buffer;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    bool usesFloat = false;
    juce::String formatName;
};

Audio readAudio (const juce::File& file)
{
    juce::AudioFormatManager formats;
    AudioFileFormats::registerReadableFormats (formats);
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    Audio audio;
    if (reader == nullptr)
        return audio;

    audio.buffer.setSize (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
    // The read converts integer samples to float, so the buffer holds floats whatever the file
    // stores. The bit depth and the float flag below describe the file itself.
    reader->read (&audio.buffer, 0, static_cast<int> (reader->lengthInSamples), 0, true, true);
    audio.sampleRate = reader->sampleRate;
    audio.bitsPerSample = static_cast<int> (reader->bitsPerSample);
    audio.usesFloat = reader->usesFloatingPointData;
    audio.formatName = reader->getFormatName();
    return audio;
}

// What the tool must produce: the processor, prepared as a host prepares it,
// run over the input in blocks of the given size.
juce::AudioBuffer<float> processInProcess (const juce::AudioBuffer<float>& input, double rate, int blockSize,
                                           const parameters::Settings& settings)
{
    OmbrivoxAudioProcessor p;
    parameters::apply (p, settings);

    const int channels = input.getNumChannels();
    prepare (p, channels, rate, blockSize);
    // The input is copied, then processed in place, so the caller can still compare against its
    // own untouched buffer.
    juce::AudioBuffer<float> out (input);

    for (int start = 0; start < out.getNumSamples(); start += blockSize)
    {
        // This buffer refers to out's memory from start onwards instead of copying it, so
        // processing the block writes straight into out. The last block is whatever remains: 5000
        // samples in blocks of 300 make 16 full blocks and one of 200.
        juce::AudioBuffer<float> block (out.getArrayOfWritePointers(), channels, start,
                                        juce::jmin (blockSize, out.getNumSamples() - start));
        processLocked (p, block);
    }

    return out;
}

juce::AudioBuffer<float> testSignal (int channels, int numSamples, double rate)
{
    // The third length is the remainder, not another quarter, so that the three add up to
    // numSamples despite integer division. 4410 samples split into 2205, 1102 and 1103.
    return bandTones (channels, rate, numSamples / 2, numSamples / 4, numSamples - numSamples / 2 - numSamples / 4);
}

::testing::AssertionResult sameSamples (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected)
{
    // The shapes are compared first because the loops below index both buffers by the size of the
    // first.
    if (actual.getNumChannels() != expected.getNumChannels() || actual.getNumSamples() != expected.getNumSamples())
        return ::testing::AssertionFailure() << actual.getNumChannels() << " x " << actual.getNumSamples() << " samples, not "
                                             << expected.getNumChannels() << " x " << expected.getNumSamples();

    // The bytes are compared, not the values: 0.0 and -0.0 count as different, and a NaN matches
    // one with the same bits. The first difference ends the search and is reported with its
    // position.
    for (int ch = 0; ch < actual.getNumChannels(); ++ch)
        for (int i = 0; i < actual.getNumSamples(); ++i)
            if (std::memcmp (actual.getReadPointer (ch) + i, expected.getReadPointer (ch) + i, sizeof (float)) != 0)
                return ::testing::AssertionFailure() << "channel " << ch << " sample " << i << ": " << actual.getSample (ch, i)
                                                     << " instead of " << expected.getSample (ch, i);
    return ::testing::AssertionSuccess();
}

// The bit rate an Ogg Vorbis file's identification header names: the
// encoder's target, which the actual rate follows only loosely.
int nominalBitRate (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    const auto* bytes = static_cast<const char*> (data.getData());
    const auto* end = bytes + data.getSize();
    // The hex escape ends at the v, which is no hex digit, so this is the byte 1 followed by six
    // letters. The search uses these seven bytes and leaves out the string's terminating zero.
    const char signature[] = "\x01vorbis";
    const auto* header = std::search (bytes, end, signature, signature + 7);

    // signature, version (4 bytes), channels (1), rate (4), maximum (4), nominal (4)
    constexpr int nominalOffset = 7 + 4 + 1 + 4 + 4;
    // One test covers two cases. A signature that is not found makes header equal to end, a
    // distance of 0, and a truncated header leaves fewer than the 24 bytes needed (20 up to the
    // field and 4 for the field). Both give 0, which cannot pass for the expected rate.
    if (end - header < nominalOffset + 4)
        return 0;
    return static_cast<int> (juce::ByteOrder::littleEndianInt (header + nominalOffset));
}

// GoogleTest builds a new fixture for every test, so each one starts with an empty directory, and
// the destructor removes it with all that the test and the tool put there.
struct RenderTool : ::testing::Test
{
    RenderTool()
    {
        // CTest runs these cases in parallel processes; a unique name keeps
        // one case from picking, and later deleting, another's directory.
        directory = juce::File::getSpecialLocation (juce::File::tempDirectory)
                        .getChildFile ("ombrivox-render-test-" + juce::Uuid().toString());
        directory.createDirectory();
    }

    ~RenderTool() override { directory.deleteRecursively(); }

    juce::File file (const char* name) const { return directory.getChildFile (name); }

    // Every path given to the tool is absolute.
    ToolRun run (const juce::StringArray& arguments) const { return runTool (arguments); }

    // Names of all files and directories directly inside the test's directory. The first pass
    // skips hidden entries and the second takes just those starting with a dot, so no name is
    // listed twice.
    juce::StringArray filesInDirectory() const
    {
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator (directory, false, "*", juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
            names.add (entry.getFile().getFileName());
        // Hidden files too: nothing may be left behind.
        for (const auto& entry : juce::RangedDirectoryIterator (directory, false, ".*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getFileName());
        // Directory order is unspecified. Sorting, with case respected, lets callers compare
        // against a literal list, which must itself be in sorted order.
        names.sort (false);
        return names;
    }

    juce::File directory;
};
} // namespace

TEST_F (RenderTool, RendersExactlyWhatTheProcessorGives)
{
    // 32-bit float files carry the samples without rounding on the way in and out, which is what
    // allows a byte comparison at the end. The block size of 300 does not divide 5000, so the
    // short last block is covered as well.
    const auto input = testSignal (2, 5000, 44100.0);
    writeAudio (file ("in.wav"), input, 44100.0, 32);

    const auto result = run ({ file ("in.wav").getFullPathName(), file ("out.wav").getFullPathName(),
                               "--block", "300", "--param", "Drive=0.6", "--param", "Tape=0" });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    const auto out = readAudio (file ("out.wav"));
    EXPECT_TRUE (out.usesFloat);
    EXPECT_EQ (out.bitsPerSample, 32);
    EXPECT_EQ (out.sampleRate, 44100.0);
    ASSERT_EQ (out.buffer.getNumChannels(), 2);
    ASSERT_EQ (out.buffer.getNumSamples(), 5000);

    const auto expected = processInProcess (input, 44100.0, 300, { { "Drive", 0.6f }, { "Tape", 0.0f } });
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (std::memcmp (out.buffer.getReadPointer (ch), expected.getReadPointer (ch), sizeof (float) * 5000), 0) << ch;
}

TEST_F (RenderTool, MonoAndPcmFormats)
{
    const auto input = testSignal (1, 3000, 48000.0);
    writeAudio (file ("mono.aiff"), input, 48000.0, 24);
    // The expected result starts from the file as read back, not from the generated signal,
    // because storing it at 24 bits has already rounded the samples.
    const auto stored = readAudio (file ("mono.aiff")).buffer;
    // No --block is passed below, so this also pins the tool's default block size to 512.
    const auto expected = processInProcess (stored, 48000.0, 512, {});

    for (int bits : { 16, 24 })
    {
        const auto name = "out" + juce::String (bits) + ".wav";
        const auto result = run ({ file ("mono.aiff").getFullPathName(), directory.getChildFile (name).getFullPathName(),
                                   "--bits", juce::String (bits) });
        ASSERT_EQ (result.exitCode, 0) << result.output;

        const auto out = readAudio (directory.getChildFile (name));
        EXPECT_FALSE (out.usesFloat);
        EXPECT_EQ (out.bitsPerSample, bits);
        EXPECT_EQ (out.sampleRate, 48000.0);
        ASSERT_EQ (out.buffer.getNumChannels(), 1);
        ASSERT_EQ (out.buffer.getNumSamples(), 3000);

        // One quantisation step at this depth, as full scale spans 2.0 from -1 to 1: 2 / 65536,
        // about 0.00003, for 16 bits and 2 / 16777216, about 0.00000012, for 24.
        const float step = 2.0f / static_cast<float> (1 << bits);
        // PCM cannot hold values beyond full scale, so the expected sample is clipped before the
        // comparison. ASSERT stops at the first miss instead of reporting up to 3000 of them.
        for (int i = 0; i < 3000; ++i)
            ASSERT_NEAR (out.buffer.getSample (0, i), juce::jlimit (-1.0f, 1.0f, expected.getSample (0, i)), step) << bits << " " << i;
    }

    // AIFF out, which holds PCM only.
    const auto aiff = run ({ file ("mono.aiff").getFullPathName(), file ("out.aif").getFullPathName(), "--bits", "24" });
    ASSERT_EQ (aiff.exitCode, 0) << aiff.output;
    EXPECT_EQ (readAudio (file ("out.aif")).bitsPerSample, 24);
}

TEST_F (RenderTool, FlacInGivesWhatTheSameWavGives)
{
    // Loud enough to clip, so that full-scale codes are read back too.
    auto input = testSignal (2, 6000, 44100.0);
    input.applyGain (1.5f);

    for (int bits : { 16, 24 })
    {
        writeAudio (file ("in.wav"), input, 44100.0, bits);
        writeAudio (file ("in.flac"), input, 44100.0, bits);
        // Confirms that the FLAC file really has the depth under test, since the comparison below
        // means little if the two inputs were stored differently.
        ASSERT_EQ (readAudio (file ("in.flac")).bitsPerSample, bits);

        const auto fromWav = run ({ file ("in.wav").getFullPathName(), file ("from-wav.wav").getFullPathName(), "--param", "Drive=0.8" });
        const auto fromFlac = run ({ file ("in.flac").getFullPathName(), file ("from-flac.wav").getFullPathName(), "--param", "Drive=0.8" });
        ASSERT_EQ (fromWav.exitCode, 0) << fromWav.output;
        ASSERT_EQ (fromFlac.exitCode, 0) << fromFlac.output;
        EXPECT_TRUE (fromFlac.output.contains ("in.flac (2 ch, 44100 Hz, 6000 samples)")) << fromFlac.output;

        // Both renders are written without --bits, so as 32-bit float. No rounding on output can
        // hide a difference between the two decoded inputs.
        EXPECT_TRUE (sameSamples (readAudio (file ("from-flac.wav")).buffer, readAudio (file ("from-wav.wav")).buffer)) << bits;
    }
}

TEST_F (RenderTool, FlacOutHoldsWhatThePcmWavOutHolds)
{
    // The processed signal goes past full scale, where both must clip alike.
    auto input = testSignal (2, 6000, 48000.0);
    input.applyGain (1.5f);
    writeAudio (file ("in.wav"), input, 48000.0, 32);

    struct Case
    {
        juce::StringArray flacBits;
        int bits;
    };
    // The first row passes no --bits and so pins the default depth of a FLAC output, 24. The other
    // two ask for a depth explicitly.
    const Case cases[] = { { {}, 24 }, { { "--bits", "24" }, 24 }, { { "--bits", "16" }, 16 } };

    for (const auto& c : cases)
    {
        juce::StringArray toFlac { file ("in.wav").getFullPathName(), file ("out.flac").getFullPathName(), "--param", "Level=1" };
        toFlac.addArray (c.flacBits);
        const auto flac = run (toFlac);
        ASSERT_EQ (flac.exitCode, 0) << flac.output;
        EXPECT_TRUE (flac.output.contains ("as " + juce::String (c.bits) + "-bit FLAC")) << flac.output;

        // The WAV run needs its depth spelled out even where the FLAC run leaves it to the
        // default, because a WAV output defaults to 32-bit float.
        const auto wav = run ({ file ("in.wav").getFullPathName(), file ("out.wav").getFullPathName(), "--param", "Level=1",
                                "--bits", juce::String (c.bits) });
        ASSERT_EQ (wav.exitCode, 0) << wav.output;

        const auto decoded = readAudio (file ("out.flac"));
        // The name comes from the reader that accepted the file, so this fails if the tool wrote
        // some other format under a .flac name.
        EXPECT_EQ (decoded.formatName, "FLAC file");
        EXPECT_EQ (decoded.bitsPerSample, c.bits);
        EXPECT_EQ (decoded.sampleRate, 48000.0);
        EXPECT_TRUE (sameSamples (decoded.buffer, readAudio (file ("out.wav")).buffer)) << c.flacBits.joinIntoString (" ");
    }
}

TEST_F (RenderTool, ReadsAndWritesOggVorbis)
{
    // A small Ogg file in: the tool must process exactly what it decodes to.
    writeAudio (file ("small.ogg"), testSignal (2, 4410, 44100.0), 44100.0, 32);
    // Vorbis does not return the samples it was given, so the in-process run below starts from the
    // decoded file and not from the generated signal.
    const auto decoded = readAudio (file ("small.ogg"));
    ASSERT_EQ (decoded.buffer.getNumChannels(), 2);
    ASSERT_EQ (decoded.buffer.getNumSamples(), 4410);

    const auto result = run ({ file ("small.ogg").getFullPathName(), file ("out.wav").getFullPathName(), "--block", "256" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (sameSamples (readAudio (file ("out.wav")).buffer, processInProcess (decoded.buffer, 44100.0, 256, {})));

    // Ogg out: lossy, so it is held to the float render within the codec's error.
    const auto input = testSignal (2, 44100, 44100.0);
    writeAudio (file ("in.wav"), input, 44100.0, 32);
    const auto ogg = run ({ file ("in.wav").getFullPathName(), file ("out.ogg").getFullPathName() });
    ASSERT_EQ (ogg.exitCode, 0) << ogg.output;
    EXPECT_TRUE (ogg.output.contains ("as Ogg Vorbis at quality 6")) << ogg.output;
    // The message above shows only what the tool says. The rate in the file's own header shows
    // that the quality setting reached the encoder.
    EXPECT_EQ (nominalBitRate (file ("out.ogg")), 192000);

    const auto lossy = readAudio (file ("out.ogg"));
    EXPECT_EQ (lossy.formatName, "Ogg-Vorbis file");
    EXPECT_EQ (lossy.sampleRate, 44100.0);
    ASSERT_EQ (lossy.buffer.getNumChannels(), 2);
    ASSERT_EQ (lossy.buffer.getNumSamples(), 44100);

    const auto expected = processInProcess (input, 44100.0, 512, {});
    for (int ch = 0; ch < 2; ++ch)
    {
        // The error energy is held against the signal energy for each channel separately, so a
        // good channel cannot make up for a bad one. A ratio of 1/1000 is 10 * log10 (1000) = 30
        // dB.
        double error = 0.0, signal = 0.0;
        for (int i = 0; i < 44100; ++i)
        {
            error += juce::square (static_cast<double> (lossy.buffer.getSample (ch, i) - expected.getSample (ch, i)));
            signal += juce::square (static_cast<double> (expected.getSample (ch, i)));
        }
        EXPECT_LT (error, signal * 1.0e-3) << "channel " << ch; // better than 30 dB
    }
}

TEST_F (RenderTool, AFailedWriteIsReportedAndLeavesTheOutputAlone)
{
    writeAudio (file ("in.wav"), testSignal (2, 88200, 44100.0), 44100.0, 32);

    for (const char* name : { "out.wav", "out.flac", "out.ogg" })
    {
        // Each of these outputs is larger than the limit the failing run gets.
        const auto wholeFile = directory.getChildFile (juce::String ("whole-") + name);
        // An unlimited run first shows that this format renders at all and how large its output
        // gets. Without the size check, a file small enough to fit under the limit would make the
        // failing run below succeed.
        const auto whole = run ({ file ("in.wav").getFullPathName(), wholeFile.getFullPathName() });
        ASSERT_EQ (whole.exitCode, 0) << whole.output;
        ASSERT_GT (wholeFile.getSize(), 16 * 1024) << name;

        // Recognisable contents stand in for a user's earlier file. They must still be there after
        // the failed run, so the tool may not truncate or delete the target before its output is
        // complete.
        file (name).replaceWithText ("precious");
        const auto result = runToolOnAFullDisk ({ file ("in.wav").getFullPathName(), file (name).getFullPathName() });
        EXPECT_EQ (result.exitCode, 1) << name << "\n"
                                       << result.output;
        EXPECT_TRUE (result.output.contains ("(disk full?)")) << name << "\n"
                                                              << result.output;
        EXPECT_EQ (file (name).loadFileAsString(), "precious") << name;
    }

    // The complete listing, hidden names included, shows that the failed runs left no partial or
    // temporary file beside the outputs.
    EXPECT_EQ (filesInDirectory(), juce::StringArray ({ "in.wav", "out.flac", "out.ogg", "out.wav",
                                                        "whole-out.flac", "whole-out.ogg", "whole-out.wav" }));
}

// The plug-in binaries never read a file; a codec library among their
// dependencies would be loaded into every host for nothing.
TEST_F (RenderTool, OnlyTheRendererLinksTheCodecLibraries)
{
    // Returns the dynamic section of a binary as readelf prints it, which names its direct
    // dependencies and not what those libraries load in turn. The checks are EXPECT because a
    // fatal assertion cannot be used in a function that returns a value.
    const auto dependencies = [] (const juce::String& binary) {
        const auto result = runCommand ({ "readelf", "-d", binary });
        EXPECT_EQ (result.exitCode, 0) << binary << "\n"
                                       << result.output;
        // Guards the negative checks further down: text without any dependency entry would contain
        // no codec either and would pass them for the wrong reason.
        EXPECT_TRUE (result.output.contains ("(NEEDED)")) << binary << "\n"
                                                          << result.output;
        return result.output;
    };

    const char* codecs[] = { "libFLAC", "libvorbis", "libvorbisenc", "libvorbisfile", "libogg" };

    // The check finds them where they are.
    const auto renderer = dependencies (OMBRIVOX_RENDER_TOOL);
    // readelf prints a dependency as [libogg.so.0]. Including the bracket and the .so makes the
    // match exact, so libvorbis is not found merely because libvorbisenc is there.
    for (const char* codec : codecs)
        EXPECT_TRUE (renderer.contains ("[" + juce::String (codec) + ".so")) << codec;

    for (const char* plugin : { OMBRIVOX_VST2_BINARY, OMBRIVOX_VST3_BINARY, OMBRIVOX_LV2_BINARY, OMBRIVOX_STANDALONE_BINARY })
    {
        const auto needed = dependencies (plugin);
        for (const char* codec : codecs)
            EXPECT_FALSE (needed.contains ("[" + juce::String (codec) + ".so")) << plugin << " needs " << codec;
    }
}

TEST_F (RenderTool, DemoSignal)
{
    const auto result = run ({ "--demo", file ("demo.wav").getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    const auto demo = readAudio (file ("demo.wav"));
    ASSERT_EQ (demo.buffer.getNumChannels(), 2);
    EXPECT_EQ (demo.sampleRate, 48000.0);
    EXPECT_TRUE (demo.usesFloat);
    // At least one second at the expected rate.
    EXPECT_GE (demo.buffer.getNumSamples(), 48000);

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto range = demo.buffer.findMinMax (ch, 0, demo.buffer.getNumSamples());
        EXPECT_GT (range.getEnd(), 0.05f);
        EXPECT_LT (range.getEnd(), 1.5f);
        // A NaN can slip through the minimum and maximum comparisons, but one NaN or infinite
        // sample makes the whole sum of squares, and so the RMS level, non-finite.
        EXPECT_TRUE (std::isfinite (demo.buffer.getRMSLevel (ch, 0, demo.buffer.getNumSamples())));
    }
}

TEST_F (RenderTool, ListsTheSettingsWithoutAFile)
{
    const auto result = run ({ "--list", "--param", "Drive=0.3", "--param", "Tape=0.2" });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    // The trailing newline is trimmed so that it does not count as an additional empty line.
    auto lines = juce::StringArray::fromLines (result.output.trimEnd());
    // One line per parameter. This has to be fatal because the loop and the checks after it index
    // the lines directly.
    ASSERT_EQ (lines.size(), 26) << result.output;

    OmbrivoxAudioProcessor p;
    set (p, "Drive", 0.3f);
    set (p, "Tape", 0.2f);

    for (int i = 0; i < 26; ++i)
    {
        juce::StringArray fields;
        // The columns are separated by runs of spaces, which give empty tokens between the fields.
        // Dropping those leaves the index, the name, the value and then the display text.
        fields.addTokens (lines[i], " ", "");
        fields.removeEmptyStrings();
        ASSERT_GE (fields.size(), 4) << lines[i];
        EXPECT_EQ (fields[0].getIntValue(), i);
        EXPECT_EQ (fields[1], name (p, i));
        // The printed value must convert back to exactly the float the processor holds. Nine
        // significant digits, as in 0.300000012 for 0.3f, are enough to identify any float.
        EXPECT_EQ (static_cast<float> (fields[2].getDoubleValue()), get (p, i)) << lines[i];
        // The display text may contain spaces, as "30 %" does, so everything from the fourth field
        // on is joined again.
        EXPECT_EQ (fields.joinIntoString (" ", 3), text (p, i));
    }

    EXPECT_TRUE (lines[20].contains ("0.300000012")) << lines[20];
    EXPECT_TRUE (lines[20].endsWith ("30 %"));
    EXPECT_TRUE (lines[23].endsWith ("OFF"));
}

TEST_F (RenderTool, SavesAndLoadsStates)
{
    const auto state = file ("settings.state");
    ASSERT_EQ (run ({ "--save-state", state.getFullPathName(), "--param", "BassRatio=0.9", "--param", "Bypass=1" }).exitCode, 0);

    OmbrivoxAudioProcessor p;
    set (p, "BassRatio", 0.9f);
    set (p, "Bypass", 1.0f);
    juce::MemoryBlock saved;
    ASSERT_TRUE (state.loadFileAsData (saved));
    // The file must match the processor's own saved state byte for byte, with nothing added around
    // it by the tool.
    EXPECT_EQ (saved, save (p));

    // The state first, then --param, whatever their order on the line.
    const auto listed = run ({ "--param", "Drive=0.75", "--state", state.getFullPathName(), "--list" });
    ASSERT_EQ (listed.exitCode, 0) << listed.output;
    const auto lines = juce::StringArray::fromLines (listed.output);
    // 0.9 has no exact float, and the nearest one prints as 0.899999976. This value and the ON
    // below come from the state file, as neither parameter is on this command line.
    EXPECT_TRUE (lines[6].contains ("0.899999976")) << lines[6];
    EXPECT_TRUE (lines[24].endsWith ("ON")) << lines[24];
    // Drive was not set when the state was saved. Had the state been applied after --param, it
    // would have put the saved value back over 0.75.
    EXPECT_TRUE (lines[20].contains ("0.75")) << lines[20];

    // A render with the state: Bypass on passes the input through.
    const auto input = testSignal (2, 1000, 44100.0);
    writeAudio (file ("in.wav"), input, 44100.0, 32);
    ASSERT_EQ (run ({ file ("in.wav").getFullPathName(), file ("dry.wav").getFullPathName(), "--state", state.getFullPathName() }).exitCode, 0);
    const auto dry = readAudio (file ("dry.wav"));
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (std::memcmp (dry.buffer.getReadPointer (ch), input.getReadPointer (ch), sizeof (float) * 1000), 0);

    // Replacing a state file.
    ASSERT_EQ (run ({ "--save-state", state.getFullPathName() }).exitCode, 0);
    OmbrivoxAudioProcessor defaults;
    // loadFileAsData appends to the block it is given, so without the reset the old state would
    // still stand in front of the new one.
    saved.reset();
    ASSERT_TRUE (state.loadFileAsData (saved));
    EXPECT_EQ (saved, save (defaults));
}

TEST_F (RenderTool, ErrorsAndTheirExitCodes)
{
    const auto input = testSignal (2, 500, 44100.0);
    writeAudio (file ("in.wav"), input, 44100.0, 32);
    writeAudio (file ("three.wav"), silence (3, 100), 44100.0, 16);
    for (const char* noise : { "noise.wav", "noise.flac", "noise.ogg" })
        file (noise).replaceWithText ("this is not a sound file");
    file ("bad.state").replaceWithText ("not a state");
    const auto in = file ("in.wav").getFullPathName();
    const auto out = file ("out.wav").getFullPathName();

    struct Case
    {
        juce::StringArray arguments;
        int exitCode;
        const char* message;
    };
    // The exit codes fall into two groups. 2 means a request the tool will not carry out as asked:
    // bad options, bad values, or an unsuitable channel count or output format. 1 means a file
    // that is missing, cannot be understood or cannot be written. The numeric cases also cover
    // trailing characters ("12ab"), an empty value, and "nan", which C's number parsing would
    // accept.
    const Case cases[] = {
        { {}, 2, "nothing to do" },
        { { "--frobnicate" }, 2, "unknown option --frobnicate" },
        { { in }, 2, "needs an output file" },
        { { in, out, "extra" }, 2, "too many files" },
        { { in, out, "--block" }, 2, "--block needs a value" },
        { { in, out, "--block", "0" }, 2, "--block takes" },
        { { in, out, "--block", "-4" }, 2, "--block takes" },
        { { in, out, "--block", "12ab" }, 2, "--block takes" },
        { { in, out, "--bits", "8" }, 2, "--bits takes 16, 24 or 32" },
        { { "--demo", out, in }, 2, "takes no input file" },
        { { in, out, "--param", "Loudness=0.5" }, 2, "unknown parameter \"Loudness\"" },
        { { in, out, "--param", "drive=0.5" }, 2, "unknown parameter \"drive\"" },
        { { in, out, "--param", "Drive=loud" }, 2, "\"loud\" is not a number" },
        { { in, out, "--param", "Drive=" }, 2, "is not a number" },
        { { in, out, "--param", "Drive=nan" }, 2, "is not a number" },
        { { in, out, "--param", "Drive" }, 2, "takes Name=value" },
        { { in, out, "--param", "Drive=1.5" }, 2, "not from 0 to 1" },
        { { file ("three.wav").getFullPathName(), out }, 2, "has 3 channels" },
        { { in, file ("out.aiff").getFullPathName() }, 2, "16- or 24-bit" },
        { { in, file ("out.flac").getFullPathName(), "--bits", "32" }, 2, "a FLAC file holds 16- or 24-bit samples only" },
        { { in, file ("out.ogg").getFullPathName(), "--bits", "24" }, 2, "leave --bits out" },
        { { in, file ("out.mp3").getFullPathName() }, 2, ".wav, .aif, .aiff, .flac or .ogg" },
        { { file ("missing.wav").getFullPathName(), out }, 1, "no such file" },
        { { file ("noise.wav").getFullPathName(), out }, 1, "not a WAV, AIFF, FLAC or Ogg Vorbis file" },
        { { file ("noise.flac").getFullPathName(), out }, 1, "not a WAV, AIFF, FLAC or Ogg Vorbis file" },
        { { file ("noise.ogg").getFullPathName(), out }, 1, "not a WAV, AIFF, FLAC or Ogg Vorbis file" },
        { { in, directory.getChildFile ("no/such/dir/out.wav").getFullPathName() }, 1, "cannot write" },
        { { in, directory.getFullPathName() }, 1, "is a directory" },
        { { "--state", file ("bad.state").getFullPathName(), "--list" }, 1, "holds no Ombrivox settings" },
        { { "--state", file ("none.state").getFullPathName(), "--list" }, 1, "no such file" },
    };

    for (const auto& c : cases)
    {
        const auto result = run (c.arguments);
        EXPECT_EQ (result.exitCode, c.exitCode) << c.arguments.joinIntoString (" ") << "\n"
                                                << result.output;
        EXPECT_TRUE (result.output.contains (c.message)) << c.arguments.joinIntoString (" ") << "\n"
                                                         << result.output;
        // No failing run may create an output. All cases share one directory, so a file left by
        // one of them would also fail the cases after it.
        for (const char* name : { "out.wav", "out.flac", "out.ogg" })
            EXPECT_FALSE (file (name).exists()) << c.arguments.joinIntoString (" ");
    }

    // Errors about parameters list the valid names.
    const auto unknown = run ({ "--list", "--param", "Loudness=1" });
    for (const char* n : { "HighFrequency", "BassPre", "TrebleRatio", "SoftKnee", "Level" })
        EXPECT_TRUE (unknown.output.contains (n)) << n;
}

TEST_F (RenderTool, AnExistingOutputIsReplacedOnlyOnSuccess)
{
    const auto input = testSignal (2, 800, 44100.0);
    writeAudio (file ("in.wav"), input, 44100.0, 32);
    writeAudio (file ("three.wav"), silence (3, 100), 44100.0, 16);
    file ("out.wav").replaceWithText ("precious");

    // The input is at fault in this run and the parameter in the next. In both, the existing
    // output must keep its contents.
    EXPECT_EQ (run ({ file ("three.wav").getFullPathName(), file ("out.wav").getFullPathName() }).exitCode, 2);
    EXPECT_EQ (run ({ file ("in.wav").getFullPathName(), file ("out.wav").getFullPathName(), "--param", "Nope=1" }).exitCode, 2);
    EXPECT_EQ (file ("out.wav").loadFileAsString(), "precious");
    EXPECT_EQ (filesInDirectory(), juce::StringArray ({ "in.wav", "out.wav", "three.wav" }));

    const auto result = run ({ file ("in.wav").getFullPathName(), file ("out.wav").getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    // An unreadable file would give 0 samples here, so 800 shows that the placeholder text has
    // been replaced by audio.
    EXPECT_EQ (readAudio (file ("out.wav")).buffer.getNumSamples(), 800);
    EXPECT_EQ (filesInDirectory(), juce::StringArray ({ "in.wav", "out.wav", "three.wav" }));

    // Rendering a file onto itself replaces it with the processed audio.
    ASSERT_EQ (run ({ file ("in.wav").getFullPathName(), file ("in.wav").getFullPathName(), "--param", "Bypass=1" }).exitCode, 0);
    // With Bypass on, the result must equal the original samples exactly. That can only hold if
    // the tool has not destroyed the input before reading it, although both paths are the same.
    const auto same = readAudio (file ("in.wav"));
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (std::memcmp (same.buffer.getReadPointer (ch), input.getReadPointer (ch), sizeof (float) * 800), 0);
}

TEST_F (RenderTool, Help)
{
    // Asking for help counts as success, whereas running the tool with no arguments is an error
    // with exit code 2.
    const auto result = run ({ "--help" });
    EXPECT_EQ (result.exitCode, 0);
    for (const char* option : { "--block", "--bits", "--demo", "--param", "--state", "--save-state", "--list" })
        EXPECT_TRUE (result.output.contains (option)) << option;
}
