#include "CheckedOutputFile.h"

#include <cstring>
#include <utility>

namespace
{
// JUCE's FileOutputStream reports a short write only when it is the write
// that overflows its buffer, and not at all when flushing the buffer before
// a seek or at the end falls short. So the file is opened unbuffered, where
// every write's result is exact, and the stand-in does the buffering.
constexpr size_t unbuffered = 0;
constexpr size_t bufferSize = 65536;

class WriterStream : public juce::OutputStream
{
public:
    WriterStream (juce::OutputStream& targetStream, bool& failureFlag)
        : target (targetStream), failed (failureFlag), buffer (bufferSize) {}

    // The writer deletes its stream after its last write.
    ~WriterStream() override { sendBuffered(); }

    void flush() override
    {
        sendBuffered();
        target.flush();
    }

    juce::int64 getPosition() override { return target.getPosition() + static_cast<juce::int64> (numBuffered); }

    bool setPosition (juce::int64 newPosition) override
    {
        sendBuffered();
        return note (target.setPosition (newPosition));
    }

    bool write (const void* data, size_t numBytes) override
    {
        if (numBuffered + numBytes > bufferSize && ! sendBuffered())
            return false;

        if (numBytes >= bufferSize)
            return note (target.write (data, numBytes));

        std::memcpy (buffer.get() + numBuffered, data, numBytes);
        numBuffered += numBytes;
        return true;
    }

private:
    bool sendBuffered()
    {
        const auto numBytes = std::exchange (numBuffered, size_t { 0 });
        return numBytes == 0 || note (target.write (buffer.get(), numBytes));
    }

    bool note (bool succeeded)
    {
        failed = failed || ! succeeded;
        return succeeded;
    }

    juce::OutputStream& target;
    bool& failed;
    juce::HeapBlock<char> buffer;
    size_t numBuffered = 0;
};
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
    return std::make_unique<WriterStream> (*file, anyCallFailed);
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
