// libFuzzer target for the saved-state reader: any bytes a host or a damaged
// project file can hand to setStateInformation. Besides the sanitizers'
// findings, it stops on a broken promise of the reader: a non-finite value
// taken into a parameter, a recorded index outside the set, or a state that
// does not come back after a save and a restore.
#include "PluginProcessor.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace
{
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
float valueOf (juce::AudioProcessor& p, int index) { return p.getParameter (index); }
juce::String textOf (juce::AudioProcessor& p, int index) { return p.getParameterText (index); }
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

void check (bool promise)
{
    if (! promise)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t> (std::numeric_limits<int>::max()))
        return 0;

    OmbrivoxAudioProcessor processor;
    processor.setStateInformation (data, static_cast<int> (size));

    const int last = processor.getLastChangedParameter();
    check (last >= -1 && last < 26);

    for (int i = 0; i < 26; ++i)
    {
        check (std::isfinite (valueOf (processor, i)));
        textOf (processor, i); // every text formula on whatever value came in
    }

    // What was restored saves and restores to the same values, and from then
    // on to the same bytes. (JUCE's number reader reads "-0" as +0, so a
    // negative zero from a damaged block comes back as a positive one: equal
    // in value, written "0" by the next save.)
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    OmbrivoxAudioProcessor copy;
    copy.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    check (copy.getLastChangedParameter() == 25);

    for (int i = 0; i < 26; ++i)
        check (valueOf (processor, i) == valueOf (copy, i));

    juce::MemoryBlock once, twice;
    copy.getStateInformation (once);

    OmbrivoxAudioProcessor again;
    again.setStateInformation (once.getData(), static_cast<int> (once.getSize()));
    again.getStateInformation (twice);
    check (once == twice);

    return 0;
}
