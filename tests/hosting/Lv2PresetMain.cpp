// Wraps a saved settings block (as `ombrivox-render --save-state` writes it)
// in an LV2 preset, the form in which LV2 hosts keep a plug-in's state, with
// the block encoded as JUCE's LV2 adapter stores it.
//
//   ombrivox-lv2-preset <settings block> <plug-in URI> <state.ttl>
#include <juce_core/juce_core.h>

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: ombrivox-lv2-preset <settings block> <plug-in URI> <state.ttl>\n";
        return 2;
    }

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const juce::String uri (argv[2]);
    juce::MemoryBlock block;

    if (! cwd.getChildFile (argv[1]).loadFileAsData (block) || block.isEmpty())
    {
        std::cerr << "ombrivox-lv2-preset: no settings block in " << argv[1] << "\n";
        return 1;
    }

    const auto text = "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                      "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                      "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n"
                      "<>\n"
                      "\ta pset:Preset ;\n"
                      "\tlv2:appliesTo <"
                      + uri + "> ;\n"
                              "\tstate:state [\n"
                              "\t\t<"
                      + uri + ":StateString> \"" + block.toBase64Encoding() + "\"\n"
                                                                              "\t] .\n";

    if (! cwd.getChildFile (argv[3]).replaceWithText (text, false, false, "\n"))
    {
        std::cerr << "ombrivox-lv2-preset: cannot write " << argv[3] << "\n";
        return 1;
    }

    return 0;
}
