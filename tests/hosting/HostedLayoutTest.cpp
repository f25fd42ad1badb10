// The channel layouts each host may choose. JUCE's VST2 host does not ask the
// plug-in before it prepares (it only compares channel counts); the VST2
// plug-in's own answers are checked through its dispatcher (Vst2Effect).
#include "HostedPlugin.h"

#include <gtest/gtest.h>

using HostedPlugin::Format;

namespace
{
using Set = juce::AudioChannelSet;

struct LayoutCase
{
    Set in, out;
    bool acceptedByVst3, acceptedByLv2;
};

class HostedLayout : public testing::TestWithParam<Format>
{
};

TEST_P (HostedLayout, AcceptsOnlyTheTwoChannelConfigurations)
{
    auto instance = HostedPlugin::load (GetParam());
    ASSERT_NE (instance, nullptr);

    // LV2 ports are fixed by the bundle's description: stereo only.
    const LayoutCase cases[] = {
        { Set::stereo(), Set::stereo(), true, true },
        { Set::mono(), Set::mono(), true, false },
        { Set::mono(), Set::stereo(), false, false },
        { Set::stereo(), Set::mono(), false, false },
        { Set::createLCR(), Set::createLCR(), false, false },
        { Set::quadraphonic(), Set::quadraphonic(), false, false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        const bool expected = GetParam() == Format::vst3 ? c.acceptedByVst3 : c.acceptedByLv2;

        EXPECT_EQ (instance->setBusesLayout (layout), expected) << c.in.getDescription() << " in, " << c.out.getDescription() << " out";

        if (expected)
        {
            EXPECT_EQ (instance->getTotalNumInputChannels(), c.in.size());
            EXPECT_EQ (instance->getTotalNumOutputChannels(), c.out.size());
        }
    }
}

// A VST3 host may switch the input bus off; the plug-in then keeps its
// layout and is fed silence. (Silence is not quite silent at the output: the
// saturation's shape adds a small offset that the tape filter's low cut
// then drains.)
TEST (HostedLayoutVst3, ProcessesSilenceWhenTheHostSwitchesTheInputOff)
{
    auto instance = HostedPlugin::load (Format::vst3);
    ASSERT_NE (instance, nullptr);

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (Set::disabled());
    layout.outputBuses.add (Set::stereo());
    ASSERT_TRUE (instance->setBusesLayout (layout));

    instance->prepareToPlay (44100.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;

    for (int i = 0; i < 20; ++i)
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, 256);

        instance->processBlock (buffer, midi);
    }

    instance->releaseResources();
    EXPECT_LT (buffer.getMagnitude (0, 256), 1.0e-4f);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedLayout, testing::Values (Format::vst3, Format::lv2),
                          [] (const auto& info) { return HostedPlugin::formatName (info.param).toStdString(); });
} // namespace
