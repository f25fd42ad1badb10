// The editor of each built binary, opened and closed by a host: the host
// shows the plug-in's window inside one of its own, lets it run its timers
// and paint for a while, then closes it, twice, and closes the instance.
// Needs a display (the hosting tests run under xvfb-run when there is none).
#include "HostedPlugin.h"

#include <gtest/gtest.h>

using HostedPlugin::Format;

namespace
{
class HostedEditor : public testing::TestWithParam<Format>
{
};

TEST_P (HostedEditor, OpensAndClosesInAHostWindow)
{
    auto instance = HostedPlugin::load (GetParam());
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());

    instance->prepareToPlay (44100.0, 256);

    for (int opening = 0; opening < 2; ++opening)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (instance->getActiveEditor(), editor.get());

        {
            juce::DocumentWindow window ("Host", juce::Colours::black, 0, false);
            window.setContentNonOwned (editor.get(), true);
            window.setVisible (true);

            // Audio keeps running while the window is open, as in a host.
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;

            for (int i = 0; i < 10; ++i)
            {
                buffer.clear();
                instance->processBlock (buffer, midi);
                juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
            }

            EXPECT_EQ (editor->getWidth(), 1214);
            EXPECT_EQ (editor->getHeight(), 334);

            window.clearContentComponent();
        }

        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_EQ (instance->getActiveEditor(), nullptr);
    }

    instance->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedEditor, testing::Values (Format::vst2, Format::vst3, Format::lv2),
                          [] (const auto& info) { return HostedPlugin::formatName (info.param).toStdString(); });
} // namespace
