// The processor's optimised signal path must give exactly the samples and the
// metering records of the straightforward one, for long and varied material,
// every block size a host may send and a table of settings that reaches every
// branch of the gain computer, the saturation and the equaliser.

#include "Effects/SignalPathFormSeam.h"
#include "ParameterAccess.h"
#include "PluginProcessor.h"
#include "ReferenceComparison.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using parameters::allBands;
using parameters::bandNames;
using parameters::join;

// Host block sizes, from single samples to blocks far beyond the prepared size,
// including empty blocks.
const std::vector<int> hostBlockSizes { 1, 2, 3, 5, 16, 31, 64, 100, 128, 255, 256, 257, 480, 511, 512, 513,
                                        1000, 1024, 2047, 2048, 4095, 4096, 0, 7, 1 };

// A run of the comparison, with the length and loudness of its material.
struct Case : reference::Case
{
    double seconds = 10.0;
    float peak = 1.0f; // the material's loudest segments; 1 is full scale
};

Case makeCase (const std::string& name, double sampleRate, int channels, int preparedBlock, double seconds,
               parameters::Settings settings, std::vector<int> soloBands = {}, float peak = 1.0f)
{
    Case c;
    c.name = name;
    c.sampleRate = sampleRate;
    c.channels = channels;
    c.preparedBlock = preparedBlock;
    c.settings = std::move (settings);
    c.soloBands = std::move (soloBands);
    c.blockSizes = hostBlockSizes;
    c.seconds = seconds;
    c.peak = peak;
    return c;
}

void renderAndCompare (const Case& c, std::uint64_t seed)
{
    reference::compareWithReference (c, testsignal::programme (c.channels, c.sampleRate, c.seconds, seed, c.peak));
}

std::vector<Case> cases()
{
    std::vector<Case> list;

    list.push_back (makeCase ("Defaults48k", 48000.0, 2, 512, 30.0, {}));
    list.push_back (makeCase ("Defaults44k", 44100.0, 2, 512, 30.0, {}));
    list.push_back (makeCase ("TapeOff48k", 48000.0, 2, 512, 20.0, { { "Tape", 0.0f } }));
    list.push_back (makeCase ("HardKnee44k", 44100.0, 2, 256, 20.0, { { "SoftKnee", 0.0f } }));

    // Every band compressing all the time, with a strong asymmetric saturation.
    list.push_back (makeCase ("AllCompressSoft48k", 48000.0, 2, 512, 20.0,
                              join ({ allBands ("Threshold", 0.0f), { { "Shape", 0.8f }, { "Drive", 0.9f } } })));
    list.push_back (makeCase ("AllCompressHardTapeOff44k", 44100.0, 2, 512, 20.0,
                              join ({ allBands ("Threshold", 0.0f), allBands ("Ratio", 1.0f), { { "SoftKnee", 0.0f }, { "Tape", 0.0f }, { "Shape", 1.0f }, { "Drive", 1.0f } } })));

    // Nothing ever compresses; Shape 0 keeps silence exactly silent.
    list.push_back (makeCase ("NeverCompressShape0", 48000.0, 2, 512, 15.0,
                              join ({ allBands ("Threshold", 1.0f), { { "Shape", 0.0f }, { "Drive", 0.0f } } })));

    // Extreme ratios and the fastest and slowest time constants.
    list.push_back (makeCase ("ExtremeRatiosAndTimes44k", 44100.0, 2, 512, 20.0,
                              { { "BassRatio", 0.0f }, { "MidRatio", 1.0f }, { "TrebleRatio", 1.0f }, { "BassAttack", 0.0f }, { "BassRelease", 0.0f }, { "MidAttack", 1.0f }, { "MidRelease", 1.0f }, { "TrebleAttack", 0.0f }, { "TrebleRelease", 1.0f }, { "BassThreshold", 0.05f }, { "MidThreshold", 0.0f } }));

    // Thresholds at and above the soft knee's cut-off, and hot pre gains.
    list.push_back (makeCase ("KneeCutOffAndHotPre48k", 48000.0, 2, 512, 15.0,
                              join ({ { { "BassThreshold", 0.995f }, { "MidThreshold", 0.99f }, { "TrebleThreshold", 0.98f } },
                                      allBands ("Pre", 1.0f),
                                      allBands ("Post", 1.0f),
                                      { { "Level", 1.0f } } }),
                              {}, 2.0f));
    list.push_back (makeCase ("KneeCutOffHard48k", 48000.0, 2, 512, 10.0,
                              join ({ { { "BassThreshold", 0.995f }, { "MidThreshold", 0.99f }, { "TrebleThreshold", 0.9999f }, { "SoftKnee", 0.0f } },
                                      allBands ("Pre", 1.0f) }),
                              {}, 4.0f));

    list.push_back (makeCase ("SoloMid", 48000.0, 2, 512, 10.0, {}, { 1 }));
    list.push_back (makeCase ("SoloBassTrebleShape0", 44100.0, 2, 512, 10.0, { { "Shape", 0.0f } }, { 0, 2 }));

    list.push_back (makeCase ("CrossoverExtremesLevel0", 44100.0, 2, 512, 10.0,
                              { { "LowFrequency", 0.0f }, { "HighFrequency", 1.0f }, { "Level", 0.0f }, { "Drive", 0.0f } }));
    list.push_back (makeCase ("CrossoversMeet", 48000.0, 2, 512, 10.0,
                              { { "LowFrequency", 1.0f }, { "HighFrequency", 0.0f }, { "BassPre", 0.0f }, { "TreblePost", 0.0f } }));

    {
        auto flushing = makeCase ("DenormalsFlushed48k", 48000.0, 2, 512, 10.0, { { "Shape", 0.5f }, { "BassThreshold", 0.0f } });
        flushing.flushDenormals = true;
        list.push_back (flushing);
    }
    list.push_back (makeCase ("Mono44k", 44100.0, 1, 512, 20.0, { { "Shape", 0.6f } }));
    list.push_back (makeCase ("SmallPreparedBlock", 48000.0, 2, 64, 15.0, { { "BassThreshold", 0.1f } }));
    list.push_back (makeCase ("LargePreparedBlock", 44100.0, 2, 4096, 15.0, {}));
    list.push_back (makeCase ("UnknownPreparedBlock", 48000.0, 2, 0, 10.0, {}));

    // Settings moving while audio runs, every half second: every change lands
    // between blocks.
    auto moving = makeCase ("Automation", 48000.0, 2, 512, 40.0, {});
    for (int k = 0; k < 80; ++k)
    {
        reference::Automation a { 24000L * k, {} };
        const float v = static_cast<float> ((k * 37) % 101) / 100.0f;
        a.settings.push_back ({ bandNames[k % 3] + "Threshold", v });
        a.settings.push_back ({ bandNames[(k + 1) % 3] + "Ratio", 1.0f - v });
        if (k % 4 == 0)
            a.settings.push_back ({ "SoftKnee", (k / 4) % 2 == 0 ? 0.0f : 1.0f });
        if (k % 6 == 0)
            a.settings.push_back ({ "Tape", (k / 6) % 2 == 0 ? 0.0f : 1.0f });
        if (k % 5 == 0)
            a.settings.push_back ({ "Shape", (k % 10 == 0) ? 0.0f : v });
        if (k % 7 == 0)
            a.settings.push_back ({ "Bypass", (k / 7) % 2 == 0 ? 1.0f : 0.0f });
        if (k % 3 == 0)
            a.settings.push_back ({ "Drive", v });
        if (k % 9 == 0)
            a.settings.push_back ({ bandNames[k % 3] + "Attack", v });
        if (k % 11 == 0)
            a.settings.push_back ({ "LowFrequency", v });
        if (k % 8 == 0)
            a.toggleSolo = (k / 8) % 3;
        moving.automation.push_back (a);
    }
    list.push_back (moving);

    return list;
}

class FastPathEquality : public ::testing::TestWithParam<Case>
{
};

TEST_P (FastPathEquality, EverySampleAndRecordMatchTheStraightforwardPath)
{
    renderAndCompare (GetParam(), std::hash<std::string>() (GetParam().name));
}

INSTANTIATE_TEST_SUITE_P (Settings, FastPathEquality, ::testing::ValuesIn (cases()),
                          [] (const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// Processors without AVX2 take the standard library path for every
// transcendental step; it must give the same floats too. (The main table runs
// on the widest form this processor has.)
class StandardLibraryPathEquality : public ::testing::TestWithParam<Case>
{
protected:
    signalpathforms::ScopedForm form { *signalpathforms::find ("StandardLibrary") };
};

TEST_P (StandardLibraryPathEquality, EverySampleAndRecordMatchTheStraightforwardPath)
{
    ASSERT_STREQ (signalpathforms::active().name, "StandardLibrary");
    renderAndCompare (GetParam(), std::hash<std::string>() (GetParam().name) + 1);
}

std::vector<Case> standardLibraryCases()
{
    std::vector<Case> list;
    for (auto& c : cases())
        if (c.name == "Defaults48k" || c.name == "HardKnee44k" || c.name == "AllCompressSoft48k"
            || c.name == "NeverCompressShape0" || c.name == "SoloMid" || c.name == "Automation")
            list.push_back (c);
    return list;
}

INSTANTIATE_TEST_SUITE_P (Settings, StandardLibraryPathEquality, ::testing::ValuesIn (standardLibraryCases()),
                          [] (const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// Processors with AVX2 but without AVX-512 take the four-lane form.
class FourLanePathEquality : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        const auto* avx2 = signalpathforms::find ("Avx2");
        if (avx2 == nullptr)
            GTEST_SKIP() << "this processor has no AVX2 and FMA";
        form = std::make_unique<signalpathforms::ScopedForm> (*avx2);
    }

    std::unique_ptr<signalpathforms::ScopedForm> form;
};

TEST_P (FourLanePathEquality, EverySampleAndRecordMatchTheStraightforwardPath)
{
    ASSERT_STREQ (signalpathforms::active().name, "Avx2");
    renderAndCompare (GetParam(), std::hash<std::string>() (GetParam().name) + 2);
}

INSTANTIATE_TEST_SUITE_P (Settings, FourLanePathEquality, ::testing::ValuesIn (standardLibraryCases()),
                          [] (const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// A buffer with fewer channels than were prepared is processed for the
// channels it has, the same way in both paths.
TEST (FastPathEqualityEdges, BufferWithFewerChannelsThanPrepared)
{
    reference::Case c;
    c.name = "one channel of two";
    c.sampleRate = 48000.0;
    c.channels = 2;
    c.bufferChannels = 1;
    c.blockSizes = { 700 };
    reference::compareWithReference (c, testsignal::programme (1, 48000.0, 2.0, 99));
}
} // namespace
