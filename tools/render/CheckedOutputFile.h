#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// A file that a JUCE audio writer fills, with every failed write seen.
// The writers own and delete the stream they are given and ignore the
// result of some of its writes (the header they go back to, the last frames
// an encoder gives when it is finished), so their own results cannot say
// whether the file is whole, least of all for compressed formats. This
// keeps the file itself and hands the writer a stand-in stream that passes
// everything on to it and notes any write or seek that fell short.
class CheckedOutputFile
{
public:
    explicit CheckedOutputFile (const juce::File& file);

    // Why the file could not be opened, or empty when it is open.
    juce::String openError() const { return error; }

    // The writer's stream. It must be deleted, with the writer, before finish.
    std::unique_ptr<juce::OutputStream> createStreamForWriter();

    // Flushes the file to the disk and closes it. True when every write and
    // seek succeeded and the flush reported no error.
    bool finish();

private:
    std::unique_ptr<juce::FileOutputStream> file;
    juce::String error;
    bool anyCallFailed = false;

    JUCE_DECLARE_NON_COPYABLE (CheckedOutputFile)
};
