// Who the built binaries are to a host, and the parameters a host lists.
#include "HostedPlugin.h"
#include "InProcessReference.h"
#include "ReferenceRender.h"

#include <gtest/gtest.h>

using HostedPlugin::Format;

namespace
{
const juce::StringArray parameterNames { "HighFrequency", "LowFrequency",
                                         "BassPre", "BassAttack", "BassRelease", "BassThreshold", "BassRatio", "BassPost",
                                         "MidPre", "MidAttack", "MidRelease", "MidThreshold", "MidRatio", "MidPost",
                                         "TreblePre", "TrebleAttack", "TrebleRelease", "TrebleThreshold", "TrebleRatio", "TreblePost",
                                         "Drive", "Shape", "SoftKnee", "Tape", "Bypass", "Level" };

class HostedIdentity : public testing::TestWithParam<Format>
{
};

TEST_P (HostedIdentity, DescribesTheProduct)
{
    const auto description = HostedPlugin::describe (GetParam());

    EXPECT_EQ (description.name, "Ombrivox");
    EXPECT_EQ (description.manufacturerName, "ZIVaviro");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);

    switch (GetParam())
    {
        case Format::vst2:
            // JUCE's VST2 host writes the vendor version 0x00010100 in four parts.
            EXPECT_EQ (description.version, "1.1.0.0");
            EXPECT_EQ (description.uniqueId, 0x4F4D4252);
            EXPECT_EQ (description.category, "Effect");
            break;

        case Format::vst3:
            EXPECT_EQ (description.version, "1.1.0");
            EXPECT_EQ (description.category, "Fx");
            break;

        case Format::lv2:
            // JUCE's LV2 host reads no version; the bundle's description
            // carries it (see Lv2Bundle below).
            EXPECT_EQ (description.fileOrIdentifier, "https://www.zivaviro.com/plugins/ombrivox");
            EXPECT_EQ (description.category, "Plugin");
            break;
    }
}

TEST_P (HostedIdentity, IsAnEffectWithoutMidiLatencyTailOrPrograms)
{
    auto instance = HostedPlugin::load (GetParam());
    ASSERT_NE (instance, nullptr);

    EXPECT_EQ (instance->getName(), "Ombrivox");
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_EQ (instance->getLatencySamples(), 0);
    EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);

    // JUCE's VST2 adapter always reports at least one program.
    EXPECT_EQ (instance->getNumPrograms(), GetParam() == Format::vst2 ? 1 : 0);
}

TEST_P (HostedIdentity, ListsTheParametersBesideTheFormatsOwnBypass)
{
    auto instance = HostedPlugin::load (GetParam());
    ASSERT_NE (instance, nullptr);

    const auto own = HostedPlugin::ownParameters (*instance);
    ASSERT_EQ (own.size(), 26);

    juce::StringArray names;
    for (auto* p : own)
        names.add (p->getName (100));

    if (GetParam() == Format::lv2)
    {
        // The LV2 host lists parameters in its own (alphabetical) order.
        auto expected = parameterNames;
        expected.sort (false);
        names.sort (false);
        EXPECT_EQ (names, expected);
    }
    else
    {
        EXPECT_EQ (names, parameterNames);
    }

    // The host's pass-through switch is the format's own, apart from the
    // Bypass parameter: VST3 and LV2 list it, JUCE's VST2 host keeps it
    // apart (the plug-in answers the "bypass" query).
    auto* hostBypass = instance->getBypassParameter();
    ASSERT_NE (hostBypass, nullptr);
    EXPECT_EQ (instance->getParameters().size(), GetParam() == Format::vst2 ? 26 : 27);
    EXPECT_FALSE (own.contains (hostBypass));
}

// The texts the host shows are the processor's own. LV2 has no way to carry
// a plug-in's value texts (JUCE's LV2 host prints the numbers itself), so it
// is compared by value only, after the plug-in has reported its values in a
// processed block.
TEST_P (HostedIdentity, ShowsTheProcessorsNamesTextsAndValues)
{
    auto instance = HostedPlugin::load (GetParam());
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (44100.0, 64);

    const auto& probes = ReferenceRender::textProbeValues();
    std::vector<std::vector<InProcessReference::ParameterText>> expected;
    for (auto value : probes)
        expected.push_back (InProcessReference::textsAt (value));

    const auto own = HostedPlugin::ownParameters (*instance);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    for (int index = 0; index < 26; ++index)
    {
        juce::AudioProcessorParameter* parameter = nullptr;

        for (auto* p : own)
            if (p->getName (100) == parameterNames[index])
                parameter = p;

        ASSERT_NE (parameter, nullptr) << parameterNames[index];

        for (size_t probe = 0; probe < probes.size(); ++probe)
        {
            const auto value = probes[probe];
            ASSERT_EQ (expected[probe].size(), 26u);
            const auto& reference = expected[probe][(size_t) index];
            ASSERT_EQ (parameter->getName (100), reference.name);

            parameter->setValue (value);
            buffer.clear();
            instance->processBlock (buffer, midi);

            // A VST2 host reads the switches back as stored, on or off; the
            // VST3 and LV2 hosts keep the value they sent.
            const bool isSwitch = index == 22 || index == 23 || index == 24;
            const bool readsStored = isSwitch && GetParam() == Format::vst2;
            EXPECT_EQ (parameter->getValue(), readsStored ? (value >= 0.5f ? 1.0f : 0.0f) : value) << reference.name << " at " << value;

            if (GetParam() != Format::lv2)
            {
                EXPECT_EQ (parameter->getCurrentValueAsText(), reference.text) << reference.name << " at " << value;
            }
        }
    }

    instance->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedIdentity, testing::Values (Format::vst2, Format::vst3, Format::lv2),
                          [] (const auto& info) { return HostedPlugin::formatName (info.param).toStdString(); });

// The LV2 bundle's description: an absolute URI, the version, the vendor's
// links, and no IRI that a host would resolve against the bundle's folder
// except the bundle's own files.
TEST (Lv2Bundle, DescribesThePlugInWithAbsoluteIris)
{
    const juce::File bundle (OMBRIVOX_HOSTED_LV2_BUNDLE);
    const auto manifest = bundle.getChildFile ("manifest.ttl").loadFileAsString();
    const auto description = bundle.getChildFile ("dsp.ttl").loadFileAsString();

    EXPECT_EQ (HostedPlugin::lv2Uri(), "https://www.zivaviro.com/plugins/ombrivox");
    EXPECT_TRUE (description.contains ("doap:revision \"1.1.0\""));
    EXPECT_TRUE (description.contains ("lv2:minorVersion 1 ;"));
    EXPECT_TRUE (description.contains ("lv2:microVersion 0 ;"));
    EXPECT_TRUE (description.contains ("foaf:homepage <https://www.zivaviro.com>"));
    EXPECT_TRUE (description.contains ("foaf:mbox <mailto:info@zivaviro.com>"));

    for (const auto& text : { manifest, description })
    {
        for (auto rest = text.fromFirstOccurrenceOf ("<", false, false); rest.isNotEmpty();
             rest = rest.fromFirstOccurrenceOf ("<", false, false))
        {
            const auto iri = rest.upToFirstOccurrenceOf (">", false, false);
            const bool ownFile = iri == "libOmbrivox.so" || iri == "dsp.ttl" || iri == "ui.ttl";
            EXPECT_TRUE (ownFile || iri.startsWith ("http://") || iri.startsWith ("https://") || iri.startsWith ("mailto:"))
                << iri;
        }
    }
}
} // namespace
