// Audio through the built binaries: the same samples as the processor
// in-process.
#include "HostedPlugin.h"
#include "InProcessReference.h"
#include "ReferenceRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

using HostedPlugin::Format;

namespace
{
// Sets the active settings through the host's parameter objects, by name,
// since hosts may list the parameters in their own order.
void applyActiveSettings (juce::AudioPluginInstance& instance)
{
    static const char* names[] = { "HighFrequency", "LowFrequency", "BassPre", "BassAttack", "BassRelease", "BassThreshold",
                                   "BassRatio", "BassPost", "MidPre", "MidAttack", "MidRelease", "MidThreshold", "MidRatio",
                                   "MidPost", "TreblePre", "TrebleAttack", "TrebleRelease", "TrebleThreshold", "TrebleRatio",
                                   "TreblePost", "Drive", "Shape", "SoftKnee", "Tape", "Bypass", "Level" };
    const auto parameters = HostedPlugin::ownParameters (instance);

    for (const auto& [index, value] : ReferenceRender::activeSettings())
        for (auto* p : parameters)
            if (p->getName (100) == names[index])
                p->setValueNotifyingHost (value);
}

juce::AudioProcessor::BusesLayout layoutOf (int channels)
{
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    return layout;
}

struct Cycle
{
    double rate;
    int block;
    int channels;
};

class HostedAudio : public testing::TestWithParam<Format>
{
};

// One instance switched on and off with other rates, block sizes and channel
// counts gives, in every cycle, the samples of a processor prepared afresh
// in-process: each prepare starts from rest with the new configuration.
TEST_P (HostedAudio, GivesTheInProcessSamplesInEveryPrepareCycle)
{
    auto instance = HostedPlugin::load (GetParam(), 48000.0, 256);
    ASSERT_NE (instance, nullptr);

    // LV2 plug-ins have a fixed set of ports: this one is stereo only.
    const bool stereoOnly = GetParam() == Format::lv2;
    const Cycle cycles[] = { { 48000.0, 256, 2 }, { 48000.0, 256, 1 }, { 96000.0, 64, 2 }, { 22050.0, 100, 1 }, { 44100.0, 512, 2 } };
    bool settingsApplied = false;

    for (const auto& cycle : cycles)
    {
        if (stereoOnly && cycle.channels != 2)
            continue;

        SCOPED_TRACE (testing::Message() << cycle.rate << " Hz, blocks of " << cycle.block << ", " << cycle.channels << " channels");
        ASSERT_TRUE (instance->setBusesLayout (layoutOf (cycle.channels)));
        instance->prepareToPlay (cycle.rate, cycle.block);

        if (! std::exchange (settingsApplied, true))
            applyActiveSettings (*instance);

        const int numSamples = (int) cycle.rate / 2 + 37;
        const auto signal = ReferenceRender::testSignal (cycle.channels, numSamples, cycle.rate);
        const auto hosted = HostedPlugin::processWhole (*instance, signal, cycle.block);
        instance->releaseResources();

        const auto expected = InProcessReference::render (ReferenceRender::activeSettings(), signal, cycle.rate, cycle.block);

        for (int ch = 0; ch < cycle.channels; ++ch)
        {
            const auto& h = hosted[(size_t) ch];
            const auto& e = expected[(size_t) ch];
            const auto firstDifference = std::mismatch (h.begin(), h.end(), e.begin()).first - h.begin();
            EXPECT_GT (*std::max_element (e.begin(), e.end()), 0.05f) << "channel " << ch << " is silent";
            ASSERT_EQ (firstDifference, numSamples) << "channel " << ch << ": " << h[(size_t) firstDifference]
                                                    << " instead of " << e[(size_t) firstDifference];
        }
    }
}

// A host that hands over infinity or NaN gets what silence there would give,
// and a huge finite sample leaves every output finite, in the built binary as
// in-process.
TEST_P (HostedAudio, NonFiniteSamplesActAsSilenceAndHugeOnesStayFinite)
{
    auto instance = HostedPlugin::load (GetParam(), 48000.0, 256);
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->setBusesLayout (layoutOf (2)));

    const int numSamples = 24000;
    const auto signal = ReferenceRender::testSignal (2, numSamples, 48000.0);
    const auto render = [&instance] (const std::vector<std::vector<float>>& input) {
        instance->prepareToPlay (48000.0, 256);
        auto output = HostedPlugin::processWhole (*instance, input, 256);
        instance->releaseResources();
        return output;
    };

    auto silenced = signal, disturbed = signal;
    silenced[0][1000] = silenced[1][1000] = silenced[1][5000] = 0.0f;
    disturbed[0][1000] = std::numeric_limits<float>::infinity();
    disturbed[1][1000] = -std::numeric_limits<float>::infinity();
    disturbed[1][5000] = std::numeric_limits<float>::quiet_NaN();
    const auto expected = render (silenced);
    const auto hosted = render (disturbed);
    for (size_t ch = 0; ch < 2; ++ch)
        EXPECT_EQ (std::memcmp (hosted[ch].data(), expected[ch].data(), (size_t) numSamples * sizeof (float)), 0) << "channel " << ch;

    auto huge = signal;
    huge[0][1000] = std::numeric_limits<float>::max();
    huge[1][1000] = 1.0e30f;
    huge[1][2000] = 1.0e19f;
    for (const auto& channel : render (huge))
        EXPECT_TRUE (std::all_of (channel.begin(), channel.end(), [] (float v) { return std::isfinite (v); }));
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedAudio, testing::Values (Format::vst2, Format::vst3, Format::lv2),
                          [] (const auto& info) { return HostedPlugin::formatName (info.param).toStdString(); });
} // namespace
