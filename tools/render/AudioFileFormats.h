#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// The sound file formats the renderer reads and writes. WAV and AIFF come
// with the plug-in's own library; FLAC and Ogg Vorbis are compiled for the
// renderer alone (see AudioFileFormats.cpp), so only it links their codecs.
namespace AudioFileFormats
{
// WAV (the default for a file of unknown kind), AIFF, FLAC and Ogg Vorbis.
void registerReadableFormats (juce::AudioFormatManager& formats);

std::unique_ptr<juce::AudioFormat> makeFlac();
std::unique_ptr<juce::AudioFormat> makeOggVorbis();
} // namespace AudioFileFormats
