#pragma once

#include <juce_core/juce_core.h>

// Plain-text pictures of everything a host can observe of the plug-in: the
// parameter names, IDs, defaults and texts (also through JUCE's legacy wrapper,
// which is what the format adapters talk to), the saved-state bytes, audio
// rendered for a set of settings, and the panel's children. Each section is
// compared byte for byte with a committed copy, so a refactoring that changes
// any of it fails. Values are written as float bit patterns where the exact
// bits matter.
namespace HostSnapshot
{
juce::String parameters();
juce::String hostWrapper();
juce::String states();
juce::String renders();
juce::String panel();

// The render tool run as a user runs it: its parameter table, saved settings
// and the digests of demo renders.
juce::String renderTool (const juce::File& tool);

// The section names above, in order, and the text of one by name (empty for
// an unknown name).
juce::StringArray sectionNames();
juce::String section (const juce::String& name);
} // namespace HostSnapshot
