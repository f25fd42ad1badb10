// Saving and restoring through each host: the block survives the round trip
// byte for byte, and the host shows the restored values.
#include "HostedPlugin.h"
#include "InProcessReference.h"
#include "ReferenceRender.h"

#include <gtest/gtest.h>

#include <string>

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

juce::uint32 bigEndianAt (const juce::MemoryBlock& block, size_t offset)
{
    if (offset + 4 > block.getSize())
        return 0;

    return juce::ByteOrder::bigEndianInt (static_cast<const char*> (block.getData()) + offset);
}

// The processor's own block inside a VST2 bank ('CcnK' 'FBCh'): the header
// names the plug-in and its version, and the chunk follows at byte 160.
juce::MemoryBlock blockInBank (const juce::MemoryBlock& bank)
{
    EXPECT_EQ (bigEndianAt (bank, 0), juce::ByteOrder::bigEndianInt ("CcnK"));
    EXPECT_EQ (bigEndianAt (bank, 8), juce::ByteOrder::bigEndianInt ("FBCh"));
    EXPECT_EQ (bigEndianAt (bank, 16), 0x4F4D4252u);
    EXPECT_EQ (bigEndianAt (bank, 20), 0x00010100u);

    const auto size = bigEndianAt (bank, 156);
    if (bank.getSize() < 160 + (size_t) size)
        return {};

    return juce::MemoryBlock (static_cast<const char*> (bank.getData()) + 160, size);
}

// What each host keeps around the processor's block: JUCE's VST2 host a
// bank; the VST3 component (which can replace the VST2) the same bank behind
// a 'VstW' header, inside JUCE's VST3 host state, with the VST3 adapter's own
// data (its bypass) after the block; the LV2 adapter the block as JUCE's
// base64 text, inside the LV2 host's state description.
juce::MemoryBlock processorBlockIn (Format format, const juce::MemoryBlock& hostState)
{
    switch (format)
    {
        case Format::vst2:
            return blockInBank (hostState);

        case Format::vst3:
        {
            const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
            juce::MemoryBlock component;

            if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr
                || ! component.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText()))
                return {};

            EXPECT_EQ (bigEndianAt (component, 0), juce::ByteOrder::bigEndianInt ("VstW"));
            const auto headerSize = bigEndianAt (component, 4) + 8;
            return blockInBank (juce::MemoryBlock (static_cast<const char*> (component.getData()) + headerSize,
                                                   component.getSize() - headerSize));
        }

        case Format::lv2:
            break;
    }

    const auto text = hostState.toString().fromFirstOccurrenceOf (":StateString> \"", false, false).upToFirstOccurrenceOf ("\"", false, false);
    juce::MemoryBlock block;
    block.fromBase64Encoding (text);
    return block;
}

class HostedState : public testing::TestWithParam<Format>
{
};

// Every host saves the processor's block as it is, byte for byte.
TEST_P (HostedState, SavesTheProcessorsBlock)
{
    auto instance = HostedPlugin::load (GetParam());
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (44100.0, 64);

    static const char* names[] = { "HighFrequency", "LowFrequency", "BassPre", "BassAttack", "BassRelease", "BassThreshold",
                                   "BassRatio", "BassPost", "MidPre", "MidAttack", "MidRelease", "MidThreshold", "MidRatio",
                                   "MidPost", "TreblePre", "TrebleAttack", "TrebleRelease", "TrebleThreshold", "TrebleRatio",
                                   "TreblePost", "Drive", "Shape", "SoftKnee", "Tape", "Bypass", "Level" };

    for (const auto& [index, value] : ReferenceRender::activeSettings())
        parameterNamed (*instance, names[index]).setValue (value);

    exchangeEvents (*instance);

    juce::MemoryBlock hostState;
    instance->getStateInformation (hostState);
    auto saved = processorBlockIn (GetParam(), hostState);
    const auto expected = InProcessReference::state (ReferenceRender::activeSettings());

    if (GetParam() == Format::vst3 && saved.getSize() > expected.getSize())
    {
        const std::string magic = "JUCEPrivateData";
        const auto* end = static_cast<const char*> (saved.getData()) + saved.getSize();
        EXPECT_EQ (std::string (end - magic.size(), end), magic);
        saved.setSize (expected.getSize());
    }

    EXPECT_EQ (saved, expected);
    instance->releaseResources();
}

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
