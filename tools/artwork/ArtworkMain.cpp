// Draws every picture of the editor and writes them as PNGs.
//
//     ombrivox-artwork <output directory>
//
// The pictures depend on nothing but this code, fixed seeds and one named
// font file, so running it again gives the same files byte for byte; the
// PNGs in Resources/ are its output, committed so the build needs no font.

#include "Faceplate.h"
#include "GlassReflection.h"
#include "Knob.h"
#include "Lettering.h"
#include "PanelLayout.h"
#include "PngFile.h"
#include "SlideSwitch.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: ombrivox-artwork <output directory>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;

    const auto directory = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));

    if (! directory.createDirectory())
    {
        std::cerr << "cannot create " << directory.getFullPathName() << "\n";
        return 1;
    }

    const Lettering lettering;

    if (! lettering.isValid())
    {
        std::cerr << "cannot load the font " << Lettering::fontFile << " (Debian package fonts-dejavu-core)\n";
        return 1;
    }

    const auto unlit = Faceplate::render (false, lettering);
    const auto lit = Faceplate::render (true, lettering);

    std::vector<std::pair<juce::String, juce::Image>> pictures {
        { "_2_backgroundOff", unlit },
        { "fond", Knob::renderBody() },
        { "marque", Knob::renderPointer() },
        { "miscoswitchOff", SlideSwitch::render (false) },
        { "miscoswitchOn", SlideSwitch::render (true) },
        { "newScreen", GlassReflection::render() },
    };

    for (const auto& overlay : PanelLayout::overlays)
        pictures.emplace_back (overlay.name, lit.getClippedImage (overlay.bounds()).createCopy());

    for (const auto& [name, image] : pictures)
    {
        const auto error = PngFile::write (image, directory.getChildFile (name + ".png"));

        if (error.isNotEmpty())
        {
            std::cerr << error << "\n";
            return 1;
        }
    }

    return 0;
}
