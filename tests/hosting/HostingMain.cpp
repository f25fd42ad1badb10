#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    // JUCE's LV2 host always reads the user's ~/.lv2; an installed copy of the
    // plug-in there would share the built bundle's URI. Run in an empty home
    // so that only the build's bundle answers to it.
    char homeTemplate[] = "/tmp/ombrivox-hosting-home-XXXXXX";
    const char* home = mkdtemp (homeTemplate);

    if (home != nullptr)
        setenv ("HOME", home, 1);

    testing::InitGoogleTest (&argc, argv);

    int result = 1;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        const HostedPlugin::Formats formats;
        result = RUN_ALL_TESTS();
    }

    if (home != nullptr)
        juce::File (home).deleteRecursively();

    return result;
}
