// What the hosts see: JUCE's format wrappers do not call the processor's
// parameter operations directly. For a processor without managed parameters
// they build their own parameter objects through LegacyAudioParametersWrapper
// and call getName, getValue, setValue and getCurrentValueAsText on those.
// The class lives in a source file of JUCE's module, which the wrappers
// include the same way.
#include "ParameterTestSupport.h"

#include <juce_audio_processors/format_types/juce_LegacyAudioParameter.cpp>

#include <gtest/gtest.h>

using namespace ParameterTestSupport;

namespace
{
struct HostView
{
    OmbrivoxAudioProcessor processor;
    juce::LegacyAudioParametersWrapper wrapper { processor, false };
};
} // namespace

TEST (HostParameters, TheWrapperServesTheProcessorsOwnTwentySix)
{
    HostView host;
    EXPECT_FALSE (host.wrapper.isUsingManagedParameters());
    EXPECT_TRUE (host.processor.getParameters().isEmpty());
    ASSERT_EQ (host.wrapper.getNumParameters(), 26);
    EXPECT_EQ (host.wrapper.getParamForIndex (26), nullptr);

    for (int i = 0; i < 26; ++i)
    {
        auto* param = host.wrapper.getParamForIndex (i);
        ASSERT_NE (param, nullptr);
        EXPECT_TRUE (juce::LegacyAudioParameter::isLegacy (param));
        EXPECT_EQ (juce::LegacyAudioParameter::getParamIndex (host.processor, param), i);

        EXPECT_EQ (param->getName (1024), name (host.processor, i)) << i;
        EXPECT_EQ (param->getName (128), name (host.processor, i)) << i;
        EXPECT_EQ (bitsOf (param->getValue()), bitsOf (get (host.processor, i))) << i;
        EXPECT_EQ (param->getCurrentValueAsText(), text (host.processor, i)) << i;
        EXPECT_TRUE (param->isAutomatable());
        EXPECT_FALSE (param->isMetaParameter());
    }
}

TEST (HostParameters, ShortNamesAreCutFromTheFullName)
{
    HostView host;
    auto* highFrequency = host.wrapper.getParamForIndex (0);
    EXPECT_EQ (highFrequency->getName (8), "HighFreq");
    EXPECT_EQ (highFrequency->getName (4), "High");
    EXPECT_EQ (host.wrapper.getParamForIndex (25)->getName (4), "Leve");
}

TEST (HostParameters, AHostSetReachesSetParameter)
{
    HostView host;
    prepare (host.processor, 2, 48000.0, 128);

    struct Case
    {
        int index;
        float value;
        float reads;
        const char* text;
    };
    const Case cases[] = {
        { 20, 0.29f, 0.29f, "29 %" },
        { 3, 0.2f, 0.2f, "201 ms" },
        { 16, 0.1f, 0.1f, "505 ms" },
        { 6, 0.99f, 0.99f, "100.00:1" },
        { 23, 0.49f, 0.0f, "OFF" },
        { 22, 0.5f, 1.0f, "ON" },
        { 25, 0.0f, 0.0f, "-INF dB" },
        { 0, 1.0f, 1.0f, "19953 Hz" },
    };

    for (const auto& c : cases)
    {
        auto* param = host.wrapper.getParamForIndex (c.index);
        param->setValue (c.value);

        EXPECT_EQ (host.processor.getLastChangedParameter(), c.index);
        EXPECT_EQ (bitsOf (get (host.processor, c.index)), bitsOf (c.reads)) << c.index;
        EXPECT_EQ (bitsOf (param->getValue()), bitsOf (c.reads)) << c.index;
        EXPECT_EQ (param->getCurrentValueAsText(), c.text) << c.index;
    }

    // The notifying paths, the wrapper's and the editor's, end in the same
    // setParameter.
    host.wrapper.getParamForIndex (21)->setValueNotifyingHost (0.75f);
    EXPECT_EQ (get (host.processor, 21), 0.75f);
    EXPECT_EQ (host.processor.getLastChangedParameter(), 21);

    setNotifyingHost (host.processor, 9, 0.625f);
    EXPECT_EQ (get (host.processor, 9), 0.625f);
    EXPECT_EQ (host.processor.getLastChangedParameter(), 9);
}

TEST (HostParameters, ChangesMadeOnTheProcessorShowThroughTheWrapper)
{
    HostView host;
    set (host.processor, 11, 0.0f);
    set (host.processor, 24, 1.0f);

    EXPECT_EQ (host.wrapper.getParamForIndex (11)->getValue(), 0.0f);
    EXPECT_EQ (host.wrapper.getParamForIndex (11)->getCurrentValueAsText(), "-40.00 dB");
    EXPECT_EQ (host.wrapper.getParamForIndex (24)->getValue(), 1.0f);
    EXPECT_EQ (host.wrapper.getParamForIndex (24)->getCurrentValueAsText(), "ON");
}

// A host's "reset to default" reads the wrapper's default, which must be the
// start value, not 0 (a Level of 0 would silence the track).
TEST (HostParameters, DefaultsAreTheStartValues)
{
    HostView host;
    OmbrivoxAudioProcessor fresh;

    for (int i = 0; i < 26; ++i)
    {
        auto* param = host.wrapper.getParamForIndex (i);
        ASSERT_NE (param, nullptr);
        EXPECT_EQ (param->getDefaultValue(), fresh.getParameter (i)) << i;
    }

    EXPECT_EQ (host.wrapper.getParamForIndex (25)->getDefaultValue(), 0.5f);
    EXPECT_EQ (host.wrapper.getParamForIndex (24)->getDefaultValue(), 0.0f);
}
