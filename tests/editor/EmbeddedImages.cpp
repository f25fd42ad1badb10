/*
 * Ties the pictures published by the widget classes to the pixel sizes and opacity expected of
 * them. One table, built on first use, holds pointers to the compiled-in bytes, not copies. Lookup
 * by name scans it in order, and decoding by name goes through that lookup before reading the
 * bytes into an image. The references handed out point into the static table, so they last for the
 * rest of the run.
 */
#include "EmbeddedImages.h"

#include "Components/KTBMicroSwitch.h"
#include "Components/KTBScreen.h"
#include "Components/KTBSlider.h"
#include "OmbrivoxUI.h"

const std::vector<EmbeddedImage>& embeddedImages()
{
    static const std::vector<EmbeddedImage> images {
        { "miscoswitchOff", KTBMicroSwitch::miscoswitchOff_png, KTBMicroSwitch::miscoswitchOff_pngSize, 32, 32, false },
        { "miscoswitchOn", KTBMicroSwitch::miscoswitchOn_png, KTBMicroSwitch::miscoswitchOn_pngSize, 32, 32, false },
        { "fond", KTBSlider::fond_png, KTBSlider::fond_pngSize, 200, 200, false },
        { "marque", KTBSlider::marque_png, KTBSlider::marque_pngSize, 200, 200, false },
        { "newScreen", KTBScreen::newScreen_png, KTBScreen::newScreen_pngSize, 409, 296, false },
        { "_2_tubeOn", OmbrivoxUI::_2_tubeOn_png, OmbrivoxUI::_2_tubeOn_pngSize, 50, 95, true },
        { "_2_bypassOn", OmbrivoxUI::_2_bypassOn_png, OmbrivoxUI::_2_bypassOn_pngSize, 69, 41, true },
        { "_2_trebSoloOn", OmbrivoxUI::_2_trebSoloOn_png, OmbrivoxUI::_2_trebSoloOn_pngSize, 24, 24, true },
        { "_2_midSoloOn", OmbrivoxUI::_2_midSoloOn_png, OmbrivoxUI::_2_midSoloOn_pngSize, 24, 24, true },
        { "_2_bassSoloOn", OmbrivoxUI::_2_bassSoloOn_png, OmbrivoxUI::_2_bassSoloOn_pngSize, 24, 24, true },
        { "_2_backgroundOff", OmbrivoxUI::_2_backgroundOff_png, OmbrivoxUI::_2_backgroundOff_pngSize, 1214, 334, true },
    };

    return images;
}

const EmbeddedImage& embeddedImage (const juce::String& name)
{
    for (const auto& image : embeddedImages())
        if (name == image.name)
            return image;

    // An unknown name stops here in a debug build. In a release build the first entry comes back,
    // so a misspelt name decodes as miscoswitchOff.
    jassertfalse;
    return embeddedImages().front();
}

juce::Image decode (const EmbeddedImage& image)
{
    return juce::ImageFileFormat::loadFrom (image.data, (size_t) image.size);
}

juce::Image decode (const juce::String& name)
{
    return decode (embeddedImage (name));
}
