#include "CheckedOutputFile.h"

namespace
{
class PassThroughStream : public juce::OutputStream
{
public:
    PassThroughStream (juce::OutputStream& targetStream, bool& failureFlag)
        : target (targetStream), failed (failureFlag) {}

    void flush() override { target.flush(); }
    juce::int64 getPosition() override { return target.getPosition(); }
    bool setPosition (juce::int64 newPosition) override { return note (target.setPosition (newPosition)); }
    bool write (const void* data, size_t numBytes) override { return note (target.write (data, numBytes)); }

private:
    bool note (bool succeeded)
    {
        failed = failed || ! succeeded;
        return succeeded;
    }

    juce::OutputStream& target;
    bool& failed;
};

// A buffered FileOutputStream reports a short write only on the write that
// happens to flush its buffer, and not at all when its final flush falls short.
constexpr size_t unbuffered = 0;
} // namespace

CheckedOutputFile::CheckedOutputFile (const juce::File& f)
    : file (f.createOutputStream (unbuffered))
{
    if (file == nullptr)
        error = "cannot create a file there";
}

std::unique_ptr<juce::OutputStream> CheckedOutputFile::createStreamForWriter()
{
    jassert (file != nullptr);
    return std::make_unique<PassThroughStream> (*file, anyCallFailed);
}

bool CheckedOutputFile::finish()
{
    if (file == nullptr)
        return false;

    file->flush();
    const bool whole = ! anyCallFailed && file->getStatus().wasOk();
    file.reset();
    return whole;
}
