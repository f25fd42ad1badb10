/*
 * Settles the output format, then pulls the source block by block through the processor into a
 * temporary file, and replaces the target as its last step. A failure before that step returns at
 * once and leaves the target untouched. Lifetimes carry the order: the writer must be gone before
 * finish closes the file, and the file must be closed before the temporary is moved.
 */
#include "FileRender.h"

#include "CheckedOutputFile.h"
#include "OutputFormat.h"

namespace
{
// Exit code 2 marks a mistake in the chosen format or sample size, 1 whatever goes wrong
// afterwards.
RenderResult failure (const juce::String& message, int exitCode) { return { message, exitCode, {} }; }
} // namespace

RenderResult renderToFile (OmbrivoxAudioProcessor& processor, const RenderSource& source,
                           const juce::File& output, int blockSize, int requestedBits)
{
    const auto choice = chooseOutputFormat (output, requestedBits);
    if (choice.error.isNotEmpty())
        return failure (choice.error, 2);

    auto& format = *choice.output.format;

    if (output.isDirectory())
        return failure ("cannot write " + output.getFullPathName() + ": it is a directory", 1);

    // Declared before file, so that on an early return the file is closed first and the temporary
    // can then delete itself.
    juce::TemporaryFile temporary (output);
    const auto diskFull = failure ("cannot write " + output.getFullPathName() + " (disk full?)", 1);

    CheckedOutputFile file (temporary.getFile());
    if (file.openError().isNotEmpty())
        return failure ("cannot write " + output.getFullPathName() + ": " + file.openError(), 1);

    {
        auto stream = file.createStreamForWriter();
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), source.sampleRate,
                                                                                 static_cast<unsigned int> (source.numChannels),
                                                                                 choice.output.bitsPerSample, {},
                                                                                 choice.output.qualityIndex));
        // The unique_ptr still owns the stream here, so returning frees it; release comes only
        // once a writer exists to delete it.
        if (writer == nullptr)
            return failure ("cannot write " + format.getFormatName() + " at " + juce::String (source.sampleRate) + " Hz with "
                                + juce::String (source.numChannels) + " channels",
                            1);
        stream.release(); // the writer owns it now

        // The host's part: channel counts, rate and block size, then prepare.
        processor.setPlayConfigDetails (source.numChannels, source.numChannels, source.sampleRate, blockSize);
        processor.prepareToPlay (source.sampleRate, blockSize);

        juce::AudioBuffer<float> buffer (source.numChannels, blockSize);
        juce::MidiBuffer midi;

        for (juce::int64 position = 0; position < source.lengthInSamples; position += blockSize)
        {
            // The last block may be short: 1000 samples in blocks of 512 go out as 512 and then
            // 488.
            const auto numSamples = static_cast<int> (juce::jmin<juce::int64> (blockSize, source.lengthInSamples - position));
            // Borrows buffer's channel memory without copying, so the read, the processing and the
            // writing all work on the same samples in place.
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), source.numChannels, numSamples);

            if (! source.read (block, numSamples, position))
                return failure ("cannot read the input at sample " + juce::String (position), 1);

            {
                const juce::ScopedLock sl (processor.getCallbackLock());
                processor.processBlock (block, midi);
            }

            if (! writer->writeFromAudioSampleBuffer (block, 0, numSamples))
                return diskFull;
        }

        processor.releaseResources();
    } // the writer finishes its header or its last frames here

    if (! file.finish())
        return diskFull;

    if (! temporary.overwriteTargetFileWithTemporary())
        return failure ("cannot replace " + output.getFullPathName(), 1);

    return { {}, 0, choice.output.description };
}
