// JUCE's FLAC and Ogg Vorbis classes, built against the system's libFLAC and
// libvorbis. The plug-in's library compiles JUCE's audio formats with both
// codecs switched off, since a plug-in never reads a file and must not load
// codec libraries into a host. This file compiles just the two codec classes
// on top of that library, so a program that links it holds exactly one copy
// of everything else in JUCE's audio formats.
//
// The switches must be on before any JUCE header is read here: they decide
// whether juce_audio_formats.h declares the two classes.
#undef JUCE_USE_FLAC
#define JUCE_USE_FLAC 1
#undef JUCE_USE_OGGVORBIS
#define JUCE_USE_OGGVORBIS 1

#include "AudioFileFormats.h"

#include <juce_audio_formats/codecs/juce_FlacAudioFormat.cpp>
#include <juce_audio_formats/codecs/juce_OggVorbisAudioFormat.cpp>

namespace AudioFileFormats
{
void registerReadableFormats (juce::AudioFormatManager& formats)
{
    formats.registerFormat (new juce::WavAudioFormat(), true);
    formats.registerFormat (new juce::AiffAudioFormat(), false);
    formats.registerFormat (new juce::FlacAudioFormat(), false);
    formats.registerFormat (new juce::OggVorbisAudioFormat(), false);
}

std::unique_ptr<juce::AudioFormat> makeFlac() { return std::make_unique<juce::FlacAudioFormat>(); }
std::unique_ptr<juce::AudioFormat> makeOggVorbis() { return std::make_unique<juce::OggVorbisAudioFormat>(); }
} // namespace AudioFileFormats
