#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

// Setting and reading parameters the way the hosts' adapters do. The legacy
// index-based operations are deprecated in JUCE 7, but they are exactly what
// the adapters call, so the tests call them through the base class too.
namespace parameters
{
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
inline float get (juce::AudioProcessor& p, int index) { return p.getParameter (index); }
inline void set (juce::AudioProcessor& p, int index, float value) { p.setParameter (index, value); }
inline juce::String name (juce::AudioProcessor& p, int index) { return p.getParameterName (index); }
inline juce::String text (juce::AudioProcessor& p, int index) { return p.getParameterText (index); }
inline int count (juce::AudioProcessor& p) { return p.getNumParameters(); }
inline void setNotifyingHost (juce::AudioProcessor& p, int index, float value) { p.setParameterNotifyingHost (index, value); }
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

// The index of the parameter hosts know by this name, as the processor
// reports it. A name no parameter has is a failure of the test (and -1),
// never a silent no-op.
inline int indexOf (juce::AudioProcessor& p, const std::string& parameterName)
{
    for (int i = 0; i < count (p); ++i)
        if (name (p, i) == juce::String (parameterName))
            return i;

    ADD_FAILURE() << "no parameter is called " << parameterName;
    return -1;
}

inline void set (juce::AudioProcessor& p, const std::string& parameterName, float value)
{
    const int index = indexOf (p, parameterName);
    if (index >= 0)
        set (p, index, value);
}

inline float get (juce::AudioProcessor& p, const std::string& parameterName)
{
    const int index = indexOf (p, parameterName);
    return index >= 0 ? get (p, index) : 0.0f;
}

// One parameter set to one value, by the name hosts show.
struct Setting
{
    std::string name;
    float value;
};

using Settings = std::vector<Setting>;

inline void apply (juce::AudioProcessor& p, const Settings& settings)
{
    for (const auto& s : settings)
        set (p, s.name, s.value);
}

// The bands' parameter names start with these, in band order.
inline const std::string bandNames[] = { "Bass", "Mid", "Treble" };

// The same control of all three bands: allBands ("Threshold", 0) sets
// BassThreshold, MidThreshold and TrebleThreshold.
inline Settings allBands (const std::string& control, float value)
{
    Settings out;
    for (const auto& band : bandNames)
        out.push_back ({ band + control, value });
    return out;
}

inline Settings join (std::initializer_list<Settings> parts)
{
    Settings out;
    for (const auto& part : parts)
        out.insert (out.end(), part.begin(), part.end());
    return out;
}
} // namespace parameters
