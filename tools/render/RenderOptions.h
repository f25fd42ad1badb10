#pragma once

#include <juce_core/juce_core.h>

// What the command line asks for. Parsing only checks the form of the
// options; names of parameters and files are checked where they are used.
struct RenderOptions
{
    juce::String inputPath;  // empty: no input file (demo or settings only)
    juce::String outputPath; // empty: no render
    bool demo = false;       // render the built-in test signal to outputPath
    int blockSize = 512;
    int bitsPerSample = 0;               // 32 is IEEE float, 16 and 24 are PCM; 0: not given, the format's default
    juce::StringArray parameterSettings; // "Name=value", in command-line order
    juce::String statePath;              // --state
    juce::String saveStatePath;          // --save-state
    bool list = false;
    bool help = false;
};

struct ParsedOptions
{
    RenderOptions options;
    juce::String error; // empty when the command line is well formed
};

ParsedOptions parseRenderOptions (const juce::StringArray& arguments);

juce::String renderUsage();
