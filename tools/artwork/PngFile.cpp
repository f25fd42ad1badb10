/*
 * Encodes an image in memory, checks the header of the result, and only then replaces the file, so
 * a failed encode or check leaves an existing file untouched. An empty string means success;
 * otherwise the text says what failed.
 */
#include "PngFile.h"

namespace PngFile
{
bool isEightBitRgbaNotInterlaced (const void* data, size_t size)
{
    // Signature, then the IHDR chunk: length, type, width, height, bit depth,
    // colour type, compression, filter, interlace.
    static constexpr unsigned char signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };

    // 8 signature bytes, 4 length, 4 type, 13 data and 4 checksum make 33, which also covers every
    // index read below.
    if (size < 33)
        return false;

    const auto* bytes = static_cast<const unsigned char*> (data);

    // The IHDR data starts at byte 16, so depth is at 24, after two 4-byte sizes; colour type 6 is
    // RGBA.
    return std::memcmp (bytes, signature, sizeof (signature)) == 0
           && std::memcmp (bytes + 12, "IHDR", 4) == 0
           && bytes[24] == 8
           && bytes[25] == 6
           && bytes[28] == 0;
}

juce::String write (const juce::Image& image, const juce::File& file)
{
    const auto argb = image.convertedToFormat (juce::Image::ARGB);

    juce::MemoryOutputStream stream;

    if (! juce::PNGImageFormat().writeImageToStream (argb, stream))
        return "cannot encode " + file.getFileName();

    if (! isEightBitRgbaNotInterlaced (stream.getData(), stream.getDataSize()))
        return file.getFileName() + " did not encode as 8-bit RGBA";

    if (! file.replaceWithData (stream.getData(), stream.getDataSize()))
        return "cannot write " + file.getFullPathName();

    return {};
}
}
