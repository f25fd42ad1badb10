#include "ScreenTestSupport.h"
#include "ParameterAccess.h"

namespace
{
using Screenshots = ScreenTest;

// Writes a PNG of each view, with audio running, into the directory named by
// OMBRIVOX_SCREENSHOT_DIR (the README's pictures live in docs/):
//   OMBRIVOX_SCREENSHOT_DIR=docs build/tests/ombrivox_screen_tests --gtest_filter='Screenshots.*'
// The screen is not opaque: the faceplate shows through it on the panel, so
// the pictures put the faceplate's part behind it where the image exists.
TEST_F (Screenshots, WriteEveryViewWithAudioRunning)
{
    const auto directory = juce::SystemStats::getEnvironmentVariable ("OMBRIVOX_SCREENSHOT_DIR", {});
    if (directory.isEmpty())
        GTEST_SKIP() << "set OMBRIVOX_SCREENSHOT_DIR to write the screenshots";

    const auto outputDir = juce::File::getCurrentWorkingDirectory().getChildFile (directory);
    ASSERT_TRUE (outputDir.createDirectory());

    const auto faceplate = juce::ImageFileFormat::loadFrom (juce::File (OMBRIVOX_RESOURCE_DIR).getChildFile ("_2_backgroundOff.png"));
    const juce::Rectangle<int> screenOnPanel (626, 19, screenWidth, screenHeight);

    prepare();
    parameters::set (processor, "Drive", 0.6f);

    const char* names[] = { "screen-logo.png", "screen-graph.png", "screen-compression.png", "screen-drive.png" };

    for (int mode = 0; mode < 4; ++mode)
    {
        showView (mode);

        // About 9 blocks per 100 ms repaint at 44.1 kHz, with the levels
        // swelling and falling like a phrase of music.
        for (int repaint = 0; repaint < 60; ++repaint)
        {
            const float swell = 0.5f + 0.45f * std::sin ((float) repaint * 0.35f);
            feed (9, 0.6f * swell, 0.4f * (1.0f - swell) + 0.1f, 0.25f * swell + 0.05f);
            if (mode == 1)
                renderView();
        }

        juce::Image picture (juce::Image::ARGB, screenWidth, screenHeight, true);
        {
            juce::Graphics g (picture);
            if (faceplate.isValid())
                g.drawImage (faceplate, 0, 0, screenWidth, screenHeight,
                             screenOnPanel.getX(), screenOnPanel.getY(), screenWidth, screenHeight);
            else
                g.fillAll (juce::Colours::black);
            screen->paintEntireComponent (g, false);
        }

        const auto file = outputDir.getChildFile (names[mode]);
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        juce::PNGImageFormat png;
        ASSERT_TRUE (png.writeImageToStream (picture, stream));
    }
}
} // namespace
