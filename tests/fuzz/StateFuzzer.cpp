// libFuzzer target for the saved-state reader: any bytes a host or a damaged
// project file can hand to setStateInformation. Besides the sanitizers'
// findings, it stops on a broken promise of the reader: a non-finite value
// taken into a parameter, a recorded index outside the set, or a state that
// does not come back the same after a save and a restore.
#include "PluginProcessor.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

    // What was restored saves and restores to the same bytes.
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    OmbrivoxAudioProcessor copy;
    copy.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));

    juce::MemoryBlock again;
    copy.getStateInformation (again);
    check (saved == again);

    for (int i = 0; i < 26; ++i)
    {
        const float a = valueOf (processor, i), b = valueOf (copy, i);
        check (std::memcmp (&a, &b, sizeof (float)) == 0);
    }

    return 0;
}
