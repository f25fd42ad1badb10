// Saving and restoring through each host: the block survives the round trip
// byte for byte, and the host shows the restored values.
#include "HostedPlugin.h"
#include "ReferenceRender.h"

#include <gtest/gtest.h>

using HostedPlugin::Format;

namespace
{
juce::AudioProcessorParameter& parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* p : HostedPlugin::ownParameters (instance))
        if (p->getName (100) == name)
            return *p;

    throw std::runtime_error (("no parameter " + name).toStdString());
}

// LV2 carries parameter changes in both directions as events of a processed
// block, so the LV2 host and plug-in agree only after one. (JUCE's LV2 host
// also makes a new plug-in instance in every prepareToPlay and moves the
// state over; the values the restored instance reports arrive the same way.)
void exchangeEvents (juce::AudioPluginInstance& instance)
{
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    instance.processBlock (buffer, midi);
}

class HostedState : public testing::TestWithParam<Format>
{
};

TEST_P (HostedState, RoundTripGivesTheSameBlockAndShowsTheRestoredValues)
{
    juce::MemoryBlock saved;
    {
        auto source = HostedPlugin::load (GetParam());
        ASSERT_NE (source, nullptr);
        source->prepareToPlay (44100.0, 64);
        parameterNamed (*source, "Level").setValue (0.25f);
        parameterNamed (*source, "MidRatio").setValue (0.8f);
        parameterNamed (*source, "Tape").setValue (0.0f);
        exchangeEvents (*source);
        source->getStateInformation (saved);
        source->releaseResources();
    }

    auto target = HostedPlugin::load (GetParam());
    ASSERT_NE (target, nullptr);
    target->prepareToPlay (44100.0, 64);
    exchangeEvents (*target);
    ASSERT_EQ (parameterNamed (*target, "Level").getValue(), 0.5f);

    target->setStateInformation (saved.getData(), (int) saved.getSize());

    if (GetParam() == Format::lv2)
        exchangeEvents (*target);

    EXPECT_EQ (parameterNamed (*target, "Level").getValue(), 0.25f);
    EXPECT_EQ (parameterNamed (*target, "MidRatio").getValue(), 0.8f);
    EXPECT_EQ (parameterNamed (*target, "Tape").getValue(), 0.0f);

    juce::MemoryBlock again;
    target->getStateInformation (again);
    EXPECT_EQ (again, saved);
    target->releaseResources();
}

// The plug-in takes parameter and state calls before its first prepare and
// after a release. Through LV2 a parameter set reaches the plug-in only with
// the next processed block; a state restore needs none.
TEST_P (HostedState, TakesParameterAndStateCallsWhileNotPrepared)
{
    auto instance = HostedPlugin::load (GetParam());
    ASSERT_NE (instance, nullptr);
    const bool eventsOnlyWhenProcessing = GetParam() == Format::lv2;

    juce::MemoryBlock initial;
    instance->getStateInformation (initial);

    auto& level = parameterNamed (*instance, "Level");
    level.setValue (0.3f);
    EXPECT_EQ (level.getValue(), 0.3f);

    juce::MemoryBlock beforePrepare;
    instance->getStateInformation (beforePrepare);
    EXPECT_EQ (beforePrepare == initial, eventsOnlyWhenProcessing);

    instance->prepareToPlay (48000.0, 128);
    exchangeEvents (*instance);
    instance->releaseResources();

    juce::MemoryBlock prepared;
    instance->getStateInformation (prepared);
    EXPECT_NE (prepared, initial);

    // After the release: restore the first state, then save again.
    instance->setStateInformation (initial.getData(), (int) initial.getSize());
    juce::MemoryBlock restored;
    instance->getStateInformation (restored);
    EXPECT_EQ (restored, initial);

    if (! eventsOnlyWhenProcessing)
    {
        EXPECT_EQ (level.getValue(), 0.5f);
    }

    // A damaged or empty block changes nothing.
    const char junk[] = "not a state";
    instance->setStateInformation (junk, (int) sizeof (junk));
    instance->setStateInformation (junk, 0);
    juce::MemoryBlock afterJunk;
    instance->getStateInformation (afterJunk);
    EXPECT_EQ (afterJunk, initial);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedState, testing::Values (Format::vst2, Format::vst3, Format::lv2),
                          [] (const auto& info) { return HostedPlugin::formatName (info.param).toStdString(); });
} // namespace
