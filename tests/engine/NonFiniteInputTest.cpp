// No input sample may leave a band's compression off: a sample that is not
// finite enters the signal path as silence, and a huge finite one can neither
// drive a detector, a gain or a filter section to infinity or NaN nor keep the
// output away from its undisturbed level for long. Checked on the objects
// themselves and on the processor in every form this processor runs.

#include "EngineTestSupport.h"

#include "Effects/KTBBiquad.h"
#include "Effects/KTBCompression.h"
#include "Effects/SignalPathFormSeam.h"

#include <limits>
#include <memory>
#include <string>

namespace
{
using enginetest::Channels;

constexpr float largest = std::numeric_limits<float>::max();
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr double rate = 48000.0;

const float hugeSamples[] = { 1.0e19f, 1.0e30f, largest, -largest, infinity, -infinity };

//==============================================================================
TEST (HugeInputObjects, CompressorDetectorsStayFiniteAndPositiveAndRecover)
{
    for (const float huge : hugeSamples)
    {
        SCOPED_TRACE (huge);
        KTBCompression c;
        c.Init (static_cast<float> (rate));
        c.setTreshold (0.3f);

        for (int i = 0; i < 4800; ++i)
            c.Run (0.3f * std::sin (0.13f * static_cast<float> (i)));
        const float output = c.Run (huge);

        for (const auto& detector : { c.getInRMS(), c.getOutRMS() })
        {
            EXPECT_TRUE (std::isfinite (detector.getRMSLevel()));
            EXPECT_GT (detector.getRMSLevel(), 0.0f);
        }
        EXPECT_TRUE (std::isfinite (c.getGain()));
        EXPECT_FALSE (std::isnan (output));

        // The detector falls back to the tone's level within seconds.
        for (int i = 0; i < 48000 * 6; ++i)
            c.Run (0.3f * std::sin (0.13f * static_cast<float> (i)));
        EXPECT_LT (c.getInRMS().getRMSLevel(), 1.0f);
    }
}

TEST (HugeInputObjects, SectionsFlushAnOverflowInsteadOfKeepingIt)
{
    for (const float huge : hugeSamples)
    {
        SCOPED_TRACE (huge);
        KTBBiquad highPass;
        highPass.makeHighPass (rate, 1500.0);

        // Two huge samples of opposite sign overflow the sum of the terms.
        bool allFinite = true;
        for (const float x : { huge, -huge, 0.5f, 0.25f, 0.0f, 0.0f })
            allFinite = allFinite && std::isfinite (highPass.processSingleSampleRaw (std::isfinite (x) ? x : 0.0f));

        EXPECT_TRUE (allFinite);
        for (const float state : { highPass.x1, highPass.x2, highPass.y1, highPass.y2 })
            EXPECT_TRUE (std::isfinite (state));
    }
}

//==============================================================================
// The processor on each form: 48 kHz stereo, a 0.3 tone at 1 kHz at default
// settings, blocks of 512.
class NonFiniteInput : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        const auto* form = signalpathforms::find (GetParam());
        if (form == nullptr)
            GTEST_SKIP() << "this processor does not run the " << GetParam() << " form";
        scopedForm = std::make_unique<signalpathforms::ScopedForm> (*form);
    }

    static Channels render (const Channels& input)
    {
        OmbrivoxAudioProcessor p;
        enginetest::prepare (p, 2, rate, 512);
        return enginetest::runInBlocks (p, input, { 512 });
    }

    static Channels toneInBoth (double seconds)
    {
        const auto t = enginetest::tone (1000.0, 0.3, rate, static_cast<int> (seconds * rate));
        return { t, t };
    }

    std::unique_ptr<signalpathforms::ScopedForm> scopedForm;
};

INSTANTIATE_TEST_SUITE_P (Forms, NonFiniteInput, ::testing::Values ("Avx512", "Avx2", "StandardLibrary"),
                          [] (const ::testing::TestParamInfo<const char*>& info) { return std::string (info.param); });

TEST_P (NonFiniteInput, SampleThatIsNotFiniteGivesWhatZeroThereGives)
{
    const auto tone = toneInBoth (1.0);
    constexpr int at = 12345;

    for (const float bad : { infinity, -infinity, std::numeric_limits<float>::quiet_NaN() })
        for (const bool bothChannels : { false, true })
        {
            SCOPED_TRACE (testing::Message() << bad << (bothChannels ? " in both channels" : " in the left channel"));
            auto disturbed = tone, silenced = tone;
            for (size_t ch = 0; ch < (bothChannels ? 2u : 1u); ++ch)
            {
                disturbed[ch][at] = bad;
                silenced[ch][at] = 0.0f;
            }
            EXPECT_TRUE (enginetest::identical (render (disturbed), render (silenced)));
        }
}

TEST_P (NonFiniteInput, HugeSampleKeepsEveryOutputFiniteAndTheLevelComesBack)
{
    constexpr int at = static_cast<int> (rate / 2);
    const auto tone = toneInBoth (6.0);
    const auto undisturbed = render (tone);
    const int back = at + static_cast<int> (5.0 * rate);
    const int window = static_cast<int> (rate / 50);

    for (const float huge : { 1.0e19f, 1.0e30f, largest })
    {
        SCOPED_TRACE (huge);
        auto input = tone;
        input[0][at] = huge;
        input[1][at] = -huge;
        const auto output = render (input);

        for (const auto& channel : output)
            EXPECT_TRUE (std::all_of (channel.begin(), channel.end(), [] (float v) { return std::isfinite (v); }));

        // Every 20 ms window from 5 s after the sample on holds the tone
        // within 0.1 dB of the undisturbed output.
        for (size_t ch = 0; ch < 2; ++ch)
            for (int from = back; from + window <= static_cast<int> (tone[0].size()); from += window)
            {
                const double level = enginetest::toneAmplitude (output[ch], 1000.0, rate, from, from + window);
                const double expected = enginetest::toneAmplitude (undisturbed[ch], 1000.0, rate, from, from + window);
                ASSERT_NEAR (enginetest::toDecibels (level / expected), 0.0, 0.1) << "channel " << ch << " at " << from;
            }
    }
}
} // namespace
