/*
 * Moves parameter values between the processor and the command line or a settings file, with
 * single values given on the normalised 0 to 1 scale. The functions that can fail return an error
 * text, empty on success, and applySetting checks name, number and range before it touches the
 * processor. Parameters are addressed by their row in ParameterTable::rows, so the table's order
 * must match the processor's parameter indices.
 */
#include "ParameterSettings.h"

#include "NumberText.h"
#include "ParameterTable.h"

#include <charconv>
#include <cmath>
#include <iterator>

namespace
{
// The index-based parameter calls are deprecated in JUCE; these three wrappers keep the silenced
// warning to this one place.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
float valueOf (juce::AudioProcessor& p, int index) { return p.getParameter (index); }
juce::String textOf (juce::AudioProcessor& p, int index) { return p.getParameterText (index); }
void setValue (juce::AudioProcessor& p, int index, float value) { p.setParameter (index, value); }
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

juce::String validNames()
{
    juce::StringArray names;
    for (const auto& row : ParameterTable::rows)
        names.add (row.name);
    return "the parameters are: " + names.joinIntoString (", ");
}

// The index of the parameter a host shows under this name, or -1.
int indexNamed (const juce::String& name)
{
    for (int i = 0; i < (int) std::size (ParameterTable::rows); ++i)
        if (name == ParameterTable::rows[i].name)
            return i;
    return -1;
}

// The whole text must be a finite decimal number, written with a full stop
// whatever the locale.
bool parseNumber (const juce::String& text, double& value)
{
    const std::string s = text.toStdString();
    if (s.empty())
        return false;

    const auto* first = s.data();
    const auto* last = s.data() + s.size();
    // from_chars accepts a leading minus but not a plus, so the plus is stepped over: +0.5 reads
    // as 0.5.
    if (*first == '+')
        ++first;

    const auto result = std::from_chars (first, last, value);
    // Stopping short of last refuses text such as 0.5x. from_chars also reads inf and nan, and a
    // nan would pass applySetting's range test, where both comparisons are false for it.
    return result.ec == std::errc() && result.ptr == last && std::isfinite (value);
}
} // namespace

namespace ParameterSettings
{
juce::String loadState (OmbrivoxAudioProcessor& processor, const juce::File& file)
{
    juce::MemoryBlock block;
    if (! file.existsAsFile())
        return "cannot read settings " + file.getFullPathName() + ": no such file";

    if (! file.loadFileAsData (block))
        return "cannot read settings " + file.getFullPathName();

    // The settings are loaded first, into a processor no parameter has been
    // set on yet: a block it takes records the last parameter it set.
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));

    // setStateInformation returns nothing, so this index is the sign that the block was taken; on
    // a processor already changed, it could not tell a foreign file from a good one.
    if (processor.getLastChangedParameter() < 0)
        return file.getFullPathName() + " holds no Ombrivox settings";

    return {};
}

juce::String saveState (OmbrivoxAudioProcessor& processor, const juce::File& file)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);

    juce::TemporaryFile temporary (file);
    if (! temporary.getFile().replaceWithData (block.getData(), block.getSize()))
        return "cannot write settings " + file.getFullPathName();

    if (! temporary.overwriteTargetFileWithTemporary())
        return "cannot replace " + file.getFullPathName();

    return {};
}

juce::String applySetting (OmbrivoxAudioProcessor& processor, const juce::String& setting)
{
    if (! setting.containsChar ('='))
        return "--param takes Name=value, not \"" + setting + "\"; " + validNames();

    // Split at the first equals sign: a=b=1 gives the name a and the value text b=1, which
    // parseNumber would refuse.
    const auto name = setting.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto valueText = setting.fromFirstOccurrenceOf ("=", false, false).trim();

    const int index = indexNamed (name);
    if (index < 0)
        return "unknown parameter \"" + name + "\"; " + validNames();

    double value = 0.0;
    if (! parseNumber (valueText, value))
        return "--param " + name + ": \"" + valueText + "\" is not a number; " + validNames();

    // Hosts send normalised values; anything else means a mistake.
    if (value < 0.0 || value > 1.0)
        return "--param " + name + ": " + valueText + " is not from 0 to 1 (all values are normalised)";

    setValue (processor, index, static_cast<float> (value));
    return {};
}

juce::String listParameters (OmbrivoxAudioProcessor& processor)
{
    juce::String table;
    // The number shown is on the scale applySetting takes; the last column is the processor's own
    // wording of it.
    for (int i = 0; i < (int) std::size (ParameterTable::rows); ++i)
        table << juce::String (i).paddedLeft (' ', 2) << "  "
              << juce::String (ParameterTable::rows[i].name).paddedRight (' ', 16)
              << NumberText::nineDigits (static_cast<double> (valueOf (processor, i))).paddedRight (' ', 13)
              << textOf (processor, i) << "\n";
    return table;
}
} // namespace ParameterSettings
