#pragma once

#include <juce_core/juce_core.h>

// JUCE's XML reader is not safe on every byte sequence: on some damaged texts
// it reads past the end of its copy, overflows the stack or never returns. A
// saved state is one element with attributes, so the few forms that trouble
// the reader are taken as damaged before it sees them.
namespace StateTextGuard
{
// Looks at the text that AudioProcessor::getXmlFromBinary would parse from the
// block (the bytes after the header, at most the stored length of them, up
// to the first zero byte). True when the reader may be given it; also true
// when getXmlFromBinary reads no text at all.
bool isSafeToParse (const void* data, int sizeInBytes);

// JUCE's number reader (getDoubleAttribute) overflows an int on an exponent of
// ten digits or more. True when the number at the start of the text, as that
// reader sees it, has such an exponent: it stands for no usable value.
bool hasOversizedExponent (const juce::String& number);
} // namespace StateTextGuard
