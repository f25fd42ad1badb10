#include "OutputFormat.h"

#include "AudioFileFormats.h"

namespace
{
// Without --bits, the sample size that keeps everything the processor gives:
// float where the format holds it, otherwise FLAC's largest.
constexpr int floatBits = 32;
constexpr int largestFlacBits = 24;

// Vorbis quality 6: transparent for most material, and about 192 kbps for
// stereo at 44.1 or 48 kHz (the rate JUCE names it by); less at lower rates
// or in mono, since Vorbis holds a quality rather than a bit rate.
constexpr const char* oggQualityName = "192 kbps";

enum class Kind
{
    wav,
    aiff,
    flac,
    ogg,
    unknown
};

Kind kindOf (const juce::File& output)
{
    if (output.hasFileExtension ("aif;aiff"))
        return Kind::aiff;
    if (output.hasFileExtension ("flac"))
        return Kind::flac;
    if (output.hasFileExtension ("ogg"))
        return Kind::ogg;
    if (output.hasFileExtension ("wav") || output.getFileExtension().isEmpty())
        return Kind::wav;
    return Kind::unknown;
}

juce::String pcmDescription (int bits, const char* formatName)
{
    return (bits == floatBits ? juce::String ("32-bit float") : juce::String (bits) + "-bit") + " " + formatName;
}

OutputFormatChoice failure (const juce::String& message) { return { {}, message }; }
} // namespace

OutputFormatChoice chooseOutputFormat (const juce::File& output, int requestedBits)
{
    OutputFormatChoice choice;
    auto& out = choice.output;

    switch (kindOf (output))
    {
        case Kind::wav:
            out.format = std::make_unique<juce::WavAudioFormat>();
            out.bitsPerSample = requestedBits != 0 ? requestedBits : floatBits;
            out.description = pcmDescription (out.bitsPerSample, "WAV");
            break;

        case Kind::aiff:
            // No default of its own: AIFF holds no float, and the user picks the size.
            out.format = std::make_unique<juce::AiffAudioFormat>();
            out.bitsPerSample = requestedBits != 0 ? requestedBits : floatBits;
            if (! out.format->getPossibleBitDepths().contains (out.bitsPerSample))
                return failure ("an " + out.format->getFormatName() + " holds 16- or 24-bit samples only: give --bits 16 or --bits 24");
            out.description = pcmDescription (out.bitsPerSample, "AIFF");
            break;

        case Kind::flac:
            out.format = AudioFileFormats::makeFlac();
            out.bitsPerSample = requestedBits != 0 ? requestedBits : largestFlacBits;
            if (! out.format->getPossibleBitDepths().contains (out.bitsPerSample))
                return failure ("a FLAC file holds 16- or 24-bit samples only: give --bits 16 or --bits 24, or leave --bits out for 24");
            // Index 0 leaves libFLAC at its own default compression level.
            out.qualityIndex = 0;
            out.description = pcmDescription (out.bitsPerSample, "FLAC");
            break;

        case Kind::ogg:
            if (requestedBits != 0)
                return failure ("an Ogg Vorbis file has no sample size to choose: leave --bits out");
            out.format = AudioFileFormats::makeOggVorbis();
            out.bitsPerSample = out.format->getPossibleBitDepths().getFirst();
            out.qualityIndex = juce::jmax (0, out.format->getQualityOptions().indexOf (oggQualityName));
            out.description = "Ogg Vorbis at quality " + juce::String (out.qualityIndex);
            break;

        case Kind::unknown:
            return failure ("cannot write " + output.getFileName() + ": the output is written as .wav, .aif, .aiff, .flac or .ogg");
    }

    return choice;
}
