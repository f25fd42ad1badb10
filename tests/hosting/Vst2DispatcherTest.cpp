// The VST2 binary as a VST 2.4 host sees it: entry point, the effect
// structure and the dispatcher's answers, called directly, with a host
// callback of our own that records what the plug-in sends back.
#include "HostedPlugin.h"
#include "InProcessReference.h"
#include "ReferenceRender.h"

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace
{
// Loads the plug-in binary and holds one effect made by its entry point. effect stays null if
// loading fails or the entry point refuses, so a test has to check it before calling anything that
// goes through dispatch.
class OwnVst2Host
{
public:
    explicit OwnVst2Host (bool answerVersion = true)
    {
        // Both are set before the entry point runs, because the plug-in asks for the host version
        // from inside it, when effect does not exist yet. With two hosts alive, the one
        // constructed last receives the callbacks.
        current = this;
        answersVersion = answerVersion;
        // RTLD_NOW makes an unresolved symbol fail here instead of at a later call; RTLD_LOCAL
        // keeps the plug-in's symbols out of the lookup for libraries loaded afterwards.
        library = dlopen (OMBRIVOX_HOSTED_VST2, RTLD_NOW | RTLD_LOCAL);

        if (library == nullptr)
        {
            ADD_FAILURE() << dlerror();
            return;
        }

        using Entry = AEffect* (*) (audioMasterCallback);
        auto entry = reinterpret_cast<Entry> (dlsym (library, "VSTPluginMain"));

        if (entry == nullptr)
        {
            ADD_FAILURE() << "no VSTPluginMain";
            return;
        }

        effect = entry (&callback);

        if (effect != nullptr)
            dispatch (effOpen);
    }

    ~OwnVst2Host()
    {
        // The effect is closed while its code is still loaded; after dlclose the dispatcher
        // pointer could point to unmapped memory. current is cleared last, so that callbacks made
        // during closing still find a host.
        if (effect != nullptr)
            dispatch (effClose);

        if (library != nullptr)
            dlclose (library);

        current = nullptr;
    }

    VstIntPtr dispatch (int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    juce::String text (int opcode, int index = 0)
    {
        // The zeroed buffer makes an opcode that writes nothing read as an empty string, and its
        // size leaves room for texts longer than the short limits of the VST2 interface.
        char buffer[256] = {};
        dispatch (opcode, index, 0, buffer);
        return juce::String::fromUTF8 (buffer);
    }

    VstIntPtr canDo (const char* what) { return dispatch (effCanDo, 0, 0, const_cast<char*> (what)); }

    void resume (float rate, int block)
    {
        // Rate travels in the float argument and block size in the value argument. Both are given
        // before the switch-on, which prepares the plug-in with them.
        dispatch (effSetSampleRate, 0, 0, nullptr, rate);
        dispatch (effSetBlockSize, 0, block);
        dispatch (effMainsChanged, 0, 1);
    }

    void suspend() { dispatch (effMainsChanged, 0, 0); }

    // Created by the plug-in's entry point and given up through effClose, not deleted here.
    AEffect* effect = nullptr;
    // Counts audioMasterAutomate calls; tests expect it to stay 0 when the host itself sets
    // parameters or loads a chunk.
    int automationMessages = 0;

private:
    static VstIntPtr callback (AEffect*, int opcode, int, VstIntPtr, void*, float)
    {
        // With two hosts, destroying the first one clears current while the other effect is still
        // open; its callbacks then get 0.
        if (current == nullptr)
            return 0;

        switch (opcode)
        {
            case audioMasterVersion: return current->answersVersion ? kVstVersion : 0;
            case audioMasterAutomate: ++current->automationMessages; return 0;
            default: return 0;
        }
    }

    // Static because the callback is a plain function and, during the entry point, has no effect
    // from which to find its host.
    static inline OwnVst2Host* current = nullptr;
    bool answersVersion = true;
    void* library = nullptr;
};

// A speaker arrangement as the interface defines it, with room for the 8
// speakers that hosts and JUCE assume.
VstSpeakerArrangement arrangement (int type, int channels)
{
    // Zeroing also gives the speaker entries a defined content, since only the type and the
    // channel count are filled in.
    VstSpeakerArrangement a;
    std::memset (&a, 0, sizeof (a));
    a.type = type;
    a.numChannels = channels;
    return a;
}

// The input arrangement goes as an address in the integer argument, the output one as the pointer.
// Both are copies that live until the call returns. The result is 1 for an accepted layout and 0
// for a refused one.
VstIntPtr setArrangement (OwnVst2Host& host, VstSpeakerArrangement in, VstSpeakerArrangement out)
{
    return host.dispatch (effSetSpeakerArrangement, 0, (VstIntPtr) &in, &out);
}

TEST (Vst2Entry, RefusesAHostThatAnswersNoVersion)
{
    // The callback answers the version query with 0, and the entry point must then return null.
    // The destructor skips effClose in that case but still unloads the library.
    OwnVst2Host host (false);
    EXPECT_EQ (host.effect, nullptr);
}

TEST (Vst2Effect, DeclaresItsIdentityInTheEffectStructure)
{
    OwnVst2Host host;
    ASSERT_NE (host.effect, nullptr);
    const auto& e = *host.effect;

    EXPECT_EQ (e.magic, 0x56737450);    // 'VstP'
    // HostedStateTest expects this ID and the version below in the header of a saved bank, so a
    // change here has to be made there too.
    EXPECT_EQ (e.uniqueID, 0x4F4D4252); // 'OMBR'
    EXPECT_EQ (e.version, 0x00010100);
    EXPECT_EQ (e.numParams, 26);
    EXPECT_EQ (e.numInputs, 2);
    EXPECT_EQ (e.numOutputs, 2);
    EXPECT_EQ (e.initialDelay, 0);
    EXPECT_NE (e.processReplacing, nullptr);

    EXPECT_NE (e.flags & effFlagsCanReplacing, 0);
    EXPECT_NE (e.flags & effFlagsProgramChunks, 0);
    EXPECT_EQ (e.flags & effFlagsIsSynth, 0);
    EXPECT_EQ (e.flags & effFlagsCanDoubleReplacing, 0);
    EXPECT_NE (e.flags & effFlagsHasEditor, 0);

    // JUCE 7 reports at least one program, and marks an effect without a tail
    // as silent in silence.
    EXPECT_EQ (e.numPrograms, 1);
    EXPECT_NE (e.flags & effFlagsNoSoundInStop, 0);
}

TEST (Vst2Effect, AnswersTheIdentityQueries)
{
    OwnVst2Host host;
    ASSERT_NE (host.effect, nullptr);

    EXPECT_EQ (host.text (effGetEffectName), "Ombrivox");
    EXPECT_EQ (host.text (effGetProductString), "Ombrivox");
    EXPECT_EQ (host.text (effGetVendorString), "ZIVaviro");
    EXPECT_EQ (host.dispatch (effGetVendorVersion), 0x00010100);
    EXPECT_EQ (host.dispatch (effGetVstVersion), 2400);
    EXPECT_EQ (host.dispatch (effGetPlugCategory), kPlugCategEffect);
    EXPECT_EQ (host.dispatch (effGetProgram), 0);
    // The temporary array lives until the end of the full expression, so the plug-in has a valid
    // buffer during the call.
    EXPECT_EQ (host.dispatch (effGetProgramNameIndexed, 0, 0, std::array<char, 64>().data()), 0);
}

TEST (Vst2Effect, AnswersTheCapabilityQueries)
{
    OwnVst2Host host;
    ASSERT_NE (host.effect, nullptr);

    // In VST2, 1 means yes, -1 means no and 0 means that the plug-in does not know the query.
    const std::pair<const char*, VstIntPtr> answers[] = {
        { "receiveVstEvents", -1 }, { "receiveVstMidiEvent", -1 }, { "receiveVstMidiEvents", -1 }, { "sendVstEvents", -1 }, { "sendVstMidiEvent", -1 }, { "sendVstMidiEvents", -1 }, { "receiveVstTimeInfo", 1 }, { "conformsToWindowRules", 1 }, { "openCloseAnyThread", -1 },
        // JUCE 7's own additions.
        { "supportsViewDpiScaling", 1 },
        { "bypass", 1 },
        { "hasCockosExtensions", (VstIntPtr) (juce::int32) 0xbeef0000 },
        // Anything else has no answer.
        { "offline", 0 },
        { "midiProgramNames", 0 },
        { "MPE", 0 },
        { "noRealTime", 0 },
        { "", 0 }
    };

    for (const auto& [query, answer] : answers)
        EXPECT_EQ (host.canDo (query), answer) << query;
}

TEST (Vst2Effect, NamesAndTextsEveryParameterAsTheProcessorDoes)
{
    OwnVst2Host host;
    ASSERT_NE (host.effect, nullptr);

    // The tables are fetched per probe value, not per parameter: 8 values take 8 listing runs for
    // the 8 x 26 = 208 comparisons.
    const auto& probes = ReferenceRender::textProbeValues();
    std::vector<std::vector<InProcessReference::ParameterText>> expected;
    for (auto value : probes)
        expected.push_back (InProcessReference::textsAt (value));

    for (int index = 0; index < 26; ++index)
    {
        for (size_t probe = 0; probe < probes.size(); ++probe)
        {
            const auto value = probes[probe];
            // Guards the indexing below: a failed renderer run gives an empty table.
            ASSERT_EQ (expected[probe].size(), 26u);
            const auto& reference = expected[probe][(size_t) index];

            host.effect->setParameter (host.effect, index, value);
            EXPECT_EQ (host.text (effGetParamName, index), reference.name);
            EXPECT_EQ (host.text (effGetParamDisplay, index), reference.text) << reference.name << " at " << value;
            EXPECT_EQ (host.text (effGetParamLabel, index), "");
        }
    }
}

TEST (Vst2Effect, StoresWhatTheHostSets)
{
    OwnVst2Host host;
    ASSERT_NE (host.effect, nullptr);
    auto* e = host.effect;

    e->setParameter (e, 25, 0.3f);
    // Exact comparison is intended: 0.3f has to come back as the same float, without a trip
    // through the parameter's display range.
    EXPECT_EQ (e->getParameter (e, 25), 0.3f);

    // Switches store on or off.
    e->setParameter (e, 23, 0.7f);
    EXPECT_EQ (e->getParameter (e, 23), 1.0f);
    e->setParameter (e, 23, 0.2f);
    EXPECT_EQ (e->getParameter (e, 23), 0.0f);

    // A host's own sets are not sent back to it as automation.
    EXPECT_EQ (host.automationMessages, 0);
}

TEST (Vst2Effect, AcceptsOnlyOneInOneOutAndTwoInTwoOut)
{
    OwnVst2Host host;
    ASSERT_NE (host.effect, nullptr);

    const auto mono = arrangement (kSpeakerArrMono, 1);
    const auto stereo = arrangement (kSpeakerArrStereo, 2);
    const auto user3 = arrangement (kSpeakerArrUserDefined, 3);

    EXPECT_EQ (setArrangement (host, mono, stereo), 0);
    EXPECT_EQ (setArrangement (host, stereo, mono), 0);
    EXPECT_EQ (setArrangement (host, user3, user3), 0);
    EXPECT_EQ (setArrangement (host, stereo, user3), 0);
    EXPECT_EQ (setArrangement (host, stereo, stereo), 1);
    // Mono has to be the last accepted layout. The refused request below asks for one input and
    // two outputs, so an output side taken over by mistake would show as 2 channels instead of 1.
    EXPECT_EQ (setArrangement (host, mono, mono), 1);

    // A refused request leaves the accepted layout in place.
    EXPECT_EQ (setArrangement (host, mono, stereo), 0);
    VstSpeakerArrangement* in = nullptr;
    VstSpeakerArrangement* out = nullptr;
    // The plug-in answers by storing pointers to its arrangements in in and out, so the addresses
    // of the two pointers are passed.
    host.dispatch (effGetSpeakerArrangement, 0, (VstIntPtr) &in, &out);
    ASSERT_NE (in, nullptr);
    ASSERT_NE (out, nullptr);
    EXPECT_EQ (in->numChannels, 1);
    EXPECT_EQ (out->numChannels, 1);
}

// Mono prepared through the dispatcher processes one channel: the second
// output the host offers stays as it was given.
TEST (Vst2Effect, MonoProcessesOneChannel)
{
    OwnVst2Host host;
    ASSERT_NE (host.effect, nullptr);
    // The layout is agreed before resume, since switching on prepares the plug-in for the channels
    // it has then.
    ASSERT_EQ (setArrangement (host, arrangement (kSpeakerArrMono, 1), arrangement (kSpeakerArrMono, 1)), 1);
    host.resume (48000.0f, 64);

    // spareOut starts at 7 so that both processed audio and a cleared channel would be noticed;
    // with 0, clearing would go unseen.
    std::vector<float> in (64, 0.25f), out (64, 0.0f), spareIn (64, 0.0f), spareOut (64, 7.0f);
    float* inputs[] = { in.data(), spareIn.data() };
    float* outputs[] = { out.data(), spareOut.data() };
    host.effect->processReplacing (host.effect, inputs, outputs, 64);
    host.suspend();

    EXPECT_NE (out[63], 0.0f);
    EXPECT_EQ (spareOut[0], 7.0f);
}

TEST (Vst2Effect, ChunkIsTheProcessorsStateAndLoadsWithoutAutomation)
{
    const auto reference = InProcessReference::state (ReferenceRender::activeSettings());

    OwnVst2Host source;
    ASSERT_NE (source.effect, nullptr);

    for (const auto& [index, value] : ReferenceRender::activeSettings())
        source.effect->setParameter (source.effect, index, value);

    // 0 asks for the whole bank and 1 for the current program; both have to give the bare
    // processor block, without the bank header that a host puts around it.
    for (int programOnly : { 0, 1 })
    {
        void* data = nullptr;
        const auto size = source.dispatch (effGetChunk, programOnly, 0, &data);
        ASSERT_NE (data, nullptr);
        // MemoryBlock copies the bytes at once, so the comparison does not depend on how long the
        // plug-in keeps its chunk memory.
        EXPECT_EQ (juce::MemoryBlock (data, (size_t) size), reference) << "program chunk " << programOnly;
    }

    // Constructed after source, so it is now current and the automation count checked below
    // belongs to it.
    OwnVst2Host target;
    ASSERT_NE (target.effect, nullptr);
    target.dispatch (effSetChunk, 0, (VstIntPtr) reference.getSize(), const_cast<void*> (reference.getData()));

    // Exact equality holds for the switches too, because the active settings give them just 0 or
    // 1.
    for (const auto& [index, value] : ReferenceRender::activeSettings())
        EXPECT_EQ (target.effect->getParameter (target.effect, index), value) << index;

    EXPECT_EQ (target.automationMessages, 0);

    // An empty chunk changes nothing.
    target.dispatch (effSetChunk, 0, 0, const_cast<void*> (reference.getData()));
    // 0.45 is the Level from the loaded settings. A new instance has 0.5, so a reset to the
    // defaults would be noticed.
    EXPECT_EQ (target.effect->getParameter (target.effect, 25), 0.45f);
}

// A host may switch the plug-in on and off many times, with other rates and
// block sizes, and process before switching it on.
TEST (Vst2Effect, SurvivesSwitchingOnAndOffAndProcessingUnprepared)
{
    OwnVst2Host host;
    ASSERT_NE (host.effect, nullptr);

    // 512 samples cover the largest block used below. Input and output are the same arrays, so
    // each pass works in place on what the previous one left.
    std::vector<float> left (512, 0.5f), right (512, -0.5f);
    float* channels[] = { left.data(), right.data() };

    // Processing before the first switch-on prepares first.
    host.effect->processReplacing (host.effect, channels, channels, 128);
    EXPECT_TRUE (std::isfinite (left[127]));

    const std::pair<float, int> settings[] = { { 44100.0f, 512 }, { 96000.0f, 32 }, { 22050.0f, 100 }, { 192000.0f, 512 } };

    for (const auto& [rate, block] : settings)
    {
        host.resume (rate, block);
        host.effect->processReplacing (host.effect, channels, channels, block);
        // Looks at the last sample of the block just processed, for example index 31 for a block
        // of 32; a NaN or infinity carried along in the signal would fail it.
        EXPECT_TRUE (std::isfinite (left[(size_t) block - 1])) << rate;
        host.suspend();
        // Parameter and chunk calls are made while switched off, between two preparations, and
        // must still work there.
        host.effect->setParameter (host.effect, 0, 0.9f);
        void* data = nullptr;
        EXPECT_GT (host.dispatch (effGetChunk, 0, 0, &data), 0);
    }
}
} // namespace
