#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

int main (int argc, char** argv)
{
    // JUCE's LV2 host reads the plug-ins of the standard folders (~/.lv2 and
    // the system's) when it starts, but not LV2_PATH, and reading a folder
    // again later leaks. Run in an empty home whose ~/.lv2 holds only the
    // built bundle, so that the host finds this build's bundle and never an
    // installed copy of the same URI.
    char homeTemplate[] = "/tmp/ombrivox-hosting-home-XXXXXX";
    const char* home = mkdtemp (homeTemplate);

    if (home != nullptr)
    {
        setenv ("HOME", home, 1);
        const auto lv2Folder = std::string (home) + "/.lv2";
        mkdir (lv2Folder.c_str(), 0700);
        symlink (OMBRIVOX_HOSTED_LV2_BUNDLE, (lv2Folder + "/Ombrivox.lv2").c_str());
    }

    testing::InitGoogleTest (&argc, argv);

    // A desktop's window manager creates the atoms of its protocols; JUCE
    // only looks them up, and without them sends requests with an invalid
    // atom. JUCE's own X error handler ignores the errors, but a plug-in's
    // copy of JUCE may have put the default handler back, which then ends
    // the process. Under a bare virtual display, create the atoms as a window
    // manager would, and hold the connection so that they survive.
    Display* atomKeeper = std::getenv ("DISPLAY") != nullptr ? XOpenDisplay (nullptr) : nullptr;

    if (atomKeeper != nullptr)
        for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                                  "_NET_WM_PING", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN",
                                  "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
                                  "_NET_WM_ALLOWED_ACTIONS", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS" })
            XInternAtom (atomKeeper, name, False);

    int result = 1;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        const HostedPlugin::Formats formats;
        result = RUN_ALL_TESTS();
    }

    if (home != nullptr)
        juce::File (home).deleteRecursively();

    if (atomKeeper != nullptr)
        XCloseDisplay (atomKeeper);

    return result;
}
