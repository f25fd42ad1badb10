#include "FileRender.h"

namespace
{
RenderResult failure (const juce::String& message, int exitCode) { return { message, exitCode }; }
} // namespace

std::unique_ptr<juce::AudioFormat> outputFormatFor (const juce::File& output)
{
    if (output.hasFileExtension ("aif;aiff"))
        return std::make_unique<juce::AiffAudioFormat>();

    if (output.hasFileExtension ("wav") || output.getFileExtension().isEmpty())
        return std::make_unique<juce::WavAudioFormat>();

    return nullptr;
}

RenderResult renderToFile (OmbrivoxAudioProcessor& processor, const RenderSource& source,
                           const juce::File& output, int blockSize, int bitsPerSample)
{
    const auto format = outputFormatFor (output);
    if (format == nullptr)
        return failure ("cannot write " + output.getFileName() + ": the output is written as .wav, .aif or .aiff", 2);

    if (! format->getPossibleBitDepths().contains (bitsPerSample))
        return failure ("an " + format->getFormatName() + " holds 16- or 24-bit samples only: give --bits 16 or --bits 24", 2);

    if (output.isDirectory())
        return failure ("cannot write " + output.getFullPathName() + ": it is a directory", 1);

    juce::TemporaryFile temporary (output);
    const auto& temporaryFile = temporary.getFile();

    {
        auto stream = temporaryFile.createOutputStream();
        if (stream == nullptr || stream->failedToOpen())
            return failure ("cannot write " + output.getFullPathName() + ": " + (stream != nullptr ? stream->getStatus().getErrorMessage() : juce::String ("cannot create a file there")), 1);

        std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), source.sampleRate,
                                                                                  static_cast<unsigned int> (source.numChannels),
                                                                                  bitsPerSample, {}, 0));
        if (writer == nullptr)
            return failure ("cannot write " + format->getFormatName() + " at " + juce::String (source.sampleRate) + " Hz with "
                                + juce::String (source.numChannels) + " channels", 1);
        stream.release(); // the writer owns it now

        // The host's part: channel counts, rate and block size, then prepare.
        processor.setPlayConfigDetails (source.numChannels, source.numChannels, source.sampleRate, blockSize);
        processor.prepareToPlay (source.sampleRate, blockSize);

        juce::AudioBuffer<float> buffer (source.numChannels, blockSize);
        juce::MidiBuffer midi;

        for (juce::int64 position = 0; position < source.lengthInSamples; position += blockSize)
        {
            const auto numSamples = static_cast<int> (juce::jmin<juce::int64> (blockSize, source.lengthInSamples - position));
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), source.numChannels, numSamples);

            if (! source.read (block, numSamples, position))
                return failure ("cannot read the input at sample " + juce::String (position), 1);

            {
                const juce::ScopedLock sl (processor.getCallbackLock());
                processor.processBlock (block, midi);
            }

            if (! writer->writeFromAudioSampleBuffer (block, 0, numSamples))
                return failure ("cannot write " + output.getFullPathName() + " (disk full?)", 1);
        }

        processor.releaseResources();
    } // the writer finishes the header and closes the file here

    // Errors while closing are not reported by the stream: check that every
    // sample reached the file.
    const auto dataBytes = source.lengthInSamples * source.numChannels * (bitsPerSample / 8);
    if (temporaryFile.getSize() < dataBytes)
        return failure ("cannot write " + output.getFullPathName() + " (disk full?)", 1);

    if (! temporary.overwriteTargetFileWithTemporary())
        return failure ("cannot replace " + output.getFullPathName(), 1);

    return {};
}
