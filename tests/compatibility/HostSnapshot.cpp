/*
 * Drives fresh plug-in processors, their panel and the command-line render tool through fixed
 * inputs and writes what comes back as text. The small helpers turn floats, byte blocks and
 * digests into hex, so the section functions can print exact bits, and render() feeds a repeatable
 * signal through one processor and reduces its output to a hash per channel. section() picks a
 * section function by name, while renderTool() stands apart because it needs the path of an
 * executable. The text must depend on nothing that varies between runs, so inputs are constants,
 * noise has a fixed seed and temporary paths are replaced.
 */
#include "HostSnapshot.h"

#include "Components/KTBMicroSwitch.h"
#include "Components/KTBScreen.h"
#include "Components/KTBSlider.h"
#include "NumberText.h"
#include "OmbrivoxUI.h"
#include "PluginProcessor.h"

#include <juce_audio_processors/format_types/juce_LegacyAudioParameter.cpp>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// The snapshot writes its own facts and talks to the processor only through
// the operations a host calls, so it does not move when the plug-in's tables do.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
float valueOf (juce::AudioProcessor& p, int index) { return p.getParameter (index); }
// These wrappers keep the calls to JUCE's deprecated index-based parameter functions in one place,
// inside the suppressed warning. They pass the index on unchecked, so an out-of-range one reaches
// the processor as it is.
void setValue (juce::AudioProcessor& p, int index, float value) { p.setParameter (index, value); }
juce::String nameOf (juce::AudioProcessor& p, int index) { return p.getParameterName (index); }
juce::String textOf (juce::AudioProcessor& p, int index) { return p.getParameterText (index); }
int countOf (juce::AudioProcessor& p) { return p.getNumParameters(); }
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

constexpr int hostedParameters = 26;

// Indices a host may send, also outside the set: the neighbours of both ends
// and the extremes of int.
const int probedIndices[] = { std::numeric_limits<int>::min(), -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                              14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 1000,
                              std::numeric_limits<int>::max() };

// Values across the range, around every switch and text threshold, and the
// out-of-range and non-finite values a careless host may send.
const float probedValues[] = { 0.0f, 1.0e-7f, 0.001f, 0.0049f, 0.05f, 0.0999f, 0.1f, 0.123456789f, 0.2f,
                               0.25f, 0.3333333f, 0.4999f, 0.5f, 0.5001f, 0.6f, 0.75f, 0.8f, 0.9f,
                               0.99f, 0.9998f, 0.9999f, 1.0f, -0.0f, -0.25f, 1.5f, 2.0f,
                               std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity() };

// Widening from an unsigned 32-bit value keeps the upper half zero, so the result has exactly
// eight digits. 1.0f, for example, comes out as 3f800000.
juce::String hex32 (std::uint32_t bits) { return juce::String::toHexString ((juce::int64) bits).paddedLeft ('0', 8); }

// Copies the representation instead of converting the number, so values that compare equal or
// print alike stay apart: 0.0f gives 00000000 and -0.0f gives 80000000. NaN payloads show as well.
juce::String bitsOf (float value)
{
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return hex32 (bits);
}

juce::String floatText (float value) { return bitsOf (value) + " (" + NumberText::nineDigits ((double) value) + ")"; }

juce::String hexOf (const juce::MemoryBlock& block)
{
    juce::String out;
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    for (size_t i = 0; i < block.getSize(); ++i)
    {
        out << juce::String::toHexString (bytes[i]).paddedLeft ('0', 2);
        // Breaks after each 32 bytes and after the last one, but not twice when they coincide: 64
        // bytes give two lines, 65 give three. An empty block gives an empty string.
        if (i % 32 == 31 || i + 1 == block.getSize())
            out << "\n";
    }
    return out;
}

// FNV-1a over raw bytes. Passing an earlier result as the hash argument continues it, so hashing a
// buffer in pieces gives the same value as hashing it in one go; render() relies on this to digest
// block by block.
std::uint64_t fnv1a (const void* data, size_t size, std::uint64_t hash = 0xcbf29ce484222325ull)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    return hash;
}

juce::String hex64 (std::uint64_t value)
{
    return hex32 ((std::uint32_t) (value >> 32)) + hex32 ((std::uint32_t) value);
}

juce::MemoryBlock saved (juce::AudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// One line of 26 bit patterns in index order, separated by single spaces and without a line break,
// so callers can append to it.
juce::String allValues (juce::AudioProcessor& p)
{
    juce::String out;
    for (int i = 0; i < hostedParameters; ++i)
        out << bitsOf (valueOf (p, i)) << (i + 1 < hostedParameters ? " " : "");
    return out;
}

// The parameters whose values differ from a fresh processor's, as
// "index=bits"; "none" where a set stored nothing.
juce::String changedValues (juce::AudioProcessor& p)
{
    // A new processor is built on each call as the reference for the starting values.
    OmbrivoxAudioProcessor fresh;
    juce::String out;
    for (int i = 0; i < hostedParameters; ++i)
        if (bitsOf (valueOf (p, i)) != bitsOf (valueOf (fresh, i)))
            out << (out.isEmpty() ? "" : " ") << i << "=" << bitsOf (valueOf (p, i));
    return out.isEmpty() ? juce::String ("none") : out;
}

void prepare (juce::AudioProcessor& p, int channels, double sampleRate, int blockSize)
{
    // The channel layout, rate and block size are set before prepareToPlay, the order a host uses,
    // so the processor can already query them while it prepares.
    p.setPlayConfigDetails (channels, channels, sampleRate, blockSize);
    p.prepareToPlay (sampleRate, blockSize);
}

// A mix the compressors and the saturation have work with: two tones, noise
// from a fixed generator and a loud burst every quarter second.
struct TestSignal
{
    // Both fields carry on from block to block, so one TestSignal must serve a whole render; a new
    // one would restart the signal.
    std::uint32_t seed = 12345;
    int position = 0;

    float next (int channel)
    {
        // Advances the generator once per sample and channel, wrapping modulo 2^32 by unsigned
        // arithmetic. The channels therefore get different noise, and a mono render sees another
        // sequence than the first channel of a stereo one.
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly, so the noise lies from -0.1 up to but not
        // including 0.1.
        const float noise = ((float) (seed >> 8) / 16777216.0f - 0.5f) * 0.2f;
        const float t = (float) position;
        const float tones = 0.4f * std::sin (t * 0.031f + (float) channel) + 0.2f * std::sin (t * 0.0021f);
        // The spacing is counted in frames: 11025 frames are a quarter second at 44100 Hz but
        // about 115 ms at 96000 Hz. Frame 0 lies inside a burst, so each render starts loud.
        const float burst = (position % 11025) < 600 ? 1.6f : 1.0f;
        return (tones + noise) * burst;
    }

    void fill (juce::AudioBuffer<float>& buffer)
    {
        // Frames are the outer loop so that the channels draw their noise interleaved. That makes
        // the signal independent of how it is cut into blocks.
        for (int i = 0; i < buffer.getNumSamples(); ++i, ++position)
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                buffer.setSample (ch, i, next (ch));
    }
};

struct Change
{
    // Counted from 0 and applied before that block is processed. A number past the last block of
    // the render would have no effect.
    int atBlock;
    int index; // -1 to -3: solo of band -index - 1
    float value;
};

struct RenderCase
{
    const char* name;
    int channels;
    double sampleRate;
    // Must not be empty: render() takes its maximum and uses its size as a divisor.
    std::vector<int> blockSizes; // cycled
    int totalFrames;
    std::vector<std::pair<int, float>> settings;
    std::vector<Change> changes;
    bool throughState = false; // settings reach a second processor as a saved state
};

// Applies the settings, prepares, then processes the signal block by block. The result holds a
// heading, up to six first samples per channel, a digest per channel over the full length and the
// display levels at the end.
juce::String render (const RenderCase& c)
{
    OmbrivoxAudioProcessor first;
    for (const auto& [index, value] : c.settings)
        setValue (first, index, value);

    OmbrivoxAudioProcessor second;
    auto* processor = &first;
    if (c.throughState)
    {
        // The settings go in before prepare() on both routes. Here the second processor never sees
        // a setParameter call for them, so what it renders depends on what the saved block carried
        // over.
        const auto block = saved (first);
        second.setStateInformation (block.getData(), (int) block.getSize());
        processor = &second;
    }

    // Preparing for the largest size in the cycle keeps each later block within what the processor
    // was told to expect.
    const int largest = *std::max_element (c.blockSizes.begin(), c.blockSizes.end());
    prepare (*processor, c.channels, c.sampleRate, largest);

    TestSignal signal;
    // Starts each channel at the same value as the default of fnv1a(), so the chained result
    // equals a single hash over the channel's whole output.
    std::vector<std::uint64_t> hashes ((size_t) c.channels, 0xcbf29ce484222325ull);
    juce::String firstSamples;
    juce::MidiBuffer midi;
    int done = 0;

    for (int blockNumber = 0; done < c.totalFrames; ++blockNumber)
    {
        for (const auto& change : c.changes)
        {
            if (change.atBlock != blockNumber)
                continue;
            // Negative indices mean solo here: -1 with value 1.0 turns band 0 on, -3 turns band 2
            // on, and a value below 0.5 turns the band off.
            if (change.index < 0)
                processor->setSolo (-change.index - 1, change.value >= 0.5f);
            else
                setValue (*processor, change.index, change.value);
        }

        // The last block is cut to fit. With sizes 1, 17, 256, 100, 3 and 12000 frames, 31 full
        // cycles cover 11687; then 1, 17 and 256 leave 39, so the 100 becomes 39.
        const int n = juce::jmin (c.blockSizes[(size_t) blockNumber % c.blockSizes.size()], c.totalFrames - done);
        juce::AudioBuffer<float> buffer (c.channels, n);
        signal.fill (buffer);
        {
            // Held around processBlock as JUCE's own hosting wrappers do, and released before the
            // results are read.
            const juce::ScopedLock sl (processor->getCallbackLock());
            processor->processBlock (buffer, midi);
        }

        for (int ch = 0; ch < c.channels; ++ch)
        {
            hashes[(size_t) ch] = fnv1a (buffer.getReadPointer (ch), sizeof (float) * (size_t) n, hashes[(size_t) ch]);
            // True for the first block alone. These samples make an early difference readable
            // where the hash only tells that something changed; a first block of one frame yields
            // one sample.
            if (done == 0)
            {
                firstSamples << "  ch" << ch << " first:";
                for (int i = 0; i < juce::jmin (6, n); ++i)
                    firstSamples << " " << bitsOf (buffer.getSample (ch, i));
                firstSamples << "\n";
            }
        }
        done += n;
    }

    juce::String out;
    out << c.name << ": " << c.channels << " ch, " << NumberText::nineDigits (c.sampleRate) << " Hz, "
        << c.totalFrames << " frames\n"
        << firstSamples;
    for (int ch = 0; ch < c.channels; ++ch)
        out << "  ch" << ch << " fnv1a64: " << hex64 (hashes[(size_t) ch]) << "\n";

    const auto display = processor->getDisplayData (OmbrivoxAudioProcessor::ringSize - 1);
    out << "  newest display:";
    for (int b = 0; b < 3; ++b)
        out << " " << bitsOf (display.inLevel[b]) << "/" << bitsOf (display.outLevel[b]) << "/" << bitsOf (display.gainLevel[b]);
    out << "\n";
    return out;
}

// The first match wins, so a component that fits several of these types gets the earliest name.
// Reordering the checks can change the snapshot.
juce::String kindOf (juce::Component& c)
{
    if (dynamic_cast<KTBSlider*> (&c) != nullptr)
        return "KTBSlider";
    if (dynamic_cast<KTBScreen*> (&c) != nullptr)
        return "KTBScreen";
    if (dynamic_cast<KTBMicroSwitch*> (&c) != nullptr)
        return "KTBMicroSwitch";
    if (dynamic_cast<juce::ImageButton*> (&c) != nullptr)
        return "ImageButton";
    if (dynamic_cast<juce::Label*> (&c) != nullptr)
        return "Label";
    return "other";
}

// Children come in the panel's own child order, which is also their stacking order from back to
// front. Adding, removing or reordering one shifts the position numbers of those after it.
juce::String describeChildren (OmbrivoxUI& panel)
{
    juce::String out;
    int position = 0;
    for (auto* c : panel.getChildren())
    {
        const auto b = c->getBounds();
        out << position++ << " " << kindOf (*c) << " \"" << c->getName() << "\" " << b.getX() << "," << b.getY() << ","
            << b.getWidth() << "," << b.getHeight() << (c->isVisible() ? " visible" : " hidden")
            << (c->getWantsKeyboardFocus() ? " focus" : " nofocus") << " alpha " << bitsOf (c->getAlpha());

        // The checks from here on are independent, so one component can collect several parts. An
        // ImageButton is also a Button and gets both its toggle state and its image size.
        if (auto* slider = dynamic_cast<juce::Slider*> (c))
        {
            out << " value " << floatText ((float) slider->getValue()) << " style " << (int) slider->getSliderStyle()
                << " range " << NumberText::nineDigits (slider->getMinimum()) << "-" << NumberText::nineDigits (slider->getMaximum())
                << " step " << NumberText::nineDigits (slider->getInterval()) << " reset "
                << (slider->isDoubleClickReturnEnabled() ? NumberText::nineDigits (slider->getDoubleClickReturnValue()) : juce::String ("none"));
        }
        if (auto* button = dynamic_cast<juce::Button*> (c))
            out << " toggle " << (button->getToggleState() ? "on" : "off") << (button->getClickingTogglesState() ? " clicktoggles" : "");
        if (auto* imageButton = dynamic_cast<juce::ImageButton*> (c))
        {
            const auto image = imageButton->getNormalImage();
            out << " image " << image.getWidth() << "x" << image.getHeight();
        }
        if (auto* label = dynamic_cast<juce::Label*> (c))
            out << " text \"" << label->getText() << "\" font " << NumberText::nineDigits (label->getFont().getHeight())
                << (label->getFont().isBold() ? " bold" : "") << " justification " << label->getJustificationType().getFlags()
                << " colour " << label->findColour (juce::Label::textColourId).toString();
        out << "\n";
    }
    return out;
}
} // namespace

namespace HostSnapshot
{
// Tries 29 values on each of 32 indices, 928 combinations, and records what each one stores, reads
// back and shows as text.
juce::String parameters()
{
    juce::String out;
    OmbrivoxAudioProcessor fresh;
    out << "count " << countOf (fresh) << "\n";

    for (const int index : probedIndices)
    {
        out << "index " << index << " name \"" << nameOf (fresh, index) << "\" id \"" << fresh.getParameterID (index)
            << "\" default " << floatText (fresh.getParameterDefaultValue (index)) << " start "
            << floatText (valueOf (fresh, index)) << " text \"" << textOf (fresh, index) << "\"\n";

        for (const float value : probedValues)
        {
            // A processor of its own for each combination keeps earlier sets from showing in the
            // last-changed index or in the list of changed values.
            OmbrivoxAudioProcessor p;
            setValue (p, index, value);
            // Listing all changed parameters, not just the one addressed, reveals a set that
            // spills over to another index or an out-of-range index that stores something.
            out << "  set " << bitsOf (value) << " -> " << bitsOf (valueOf (p, index)) << " \"" << textOf (p, index)
                << "\" last " << p.getLastChangedParameter() << " changed " << changedValues (p) << "\n";
        }
    }
    return out;
}

juce::String hostWrapper()
{
    juce::String out;
    OmbrivoxAudioProcessor processor;
    juce::LegacyAudioParametersWrapper wrapper { processor, false };
    // Wraps the same processor a second time, now asking for the legacy IDs, so both forms of each
    // ID can be printed side by side.
    juce::LegacyAudioParametersWrapper forcedIds { processor, true };

    out << "managed " << (wrapper.isUsingManagedParameters() ? "yes" : "no") << " count " << wrapper.getNumParameters() << "\n";

    for (int i = 0; i < wrapper.getNumParameters(); ++i)
    {
        auto* param = wrapper.getParamForIndex (i);
        out << i << " id \"" << juce::LegacyAudioParameter::getParamID (param, false) << "\" forced \""
            << juce::LegacyAudioParameter::getParamID (forcedIds.getParamForIndex (i), true) << "\" name";
        // Decreasing limits record how each name is shortened when a host has little room, down to
        // a single character.
        for (const int length : { 1024, 16, 8, 4, 1 })
            out << " \"" << param->getName (length) << "\"";
        out << " label \"" << param->getLabel() << "\" default " << floatText (param->getDefaultValue()) << " steps "
            << param->getNumSteps() << (param->isDiscrete() ? " discrete" : "") << (param->isBoolean() ? " boolean" : "")
            << (param->isAutomatable() ? " automatable" : "") << (param->isMetaParameter() ? " meta" : "")
            << (param->isOrientationInverted() ? " inverted" : "") << " category " << (int) param->getCategory()
            << " version hint " << param->getVersionHint() << "\n";

        for (const float value : { 0.0f, 0.3f, 0.5f, 0.9999f, 1.0f })
        {
            // The value is read back through the wrapper and not echoed, so rounding or clamping
            // on the way would show in the text.
            param->setValue (value);
            out << "  value " << bitsOf (value) << " reads " << bitsOf (param->getValue()) << " text \""
                << param->getCurrentValueAsText() << "\" short \"" << param->getText (param->getValue(), 4)
                << "\" parsed " << bitsOf (param->getValueForText ("0.42")) << "\n";
        }
        // Both wrappers and the remaining parameters share one processor, so this one goes back to
        // its default before the next is examined.
        param->setValue (param->getDefaultValue());
    }
    return out;
}

// Works in two halves: states saved by a processor and read back by another, then hand-built
// blocks given to a processor that has saved nothing.
juce::String states()
{
    juce::String out;

    struct StateCase
    {
        const char* name;
        std::vector<std::pair<int, float>> settings;
    };
    // Parameters not named in a case keep their starting values. The out-of-range cases record
    // whatever the processor does with such input and expect no particular result.
    const StateCase cases[] = {
        { "defaults", {} },
        { "every parameter moved", { { 0, 0.123456789f }, { 1, 0.987654321f }, { 2, 0.0f }, { 3, 1.0f }, { 4, 1.0e-7f }, { 5, 0.3333333f }, { 6, 0.9999f }, { 7, 0.75f }, { 8, 0.1f }, { 9, 0.2f }, { 10, 0.3f }, { 11, 0.6f }, { 12, 0.7f }, { 13, 0.8f }, { 14, 0.9f }, { 15, 0.05f }, { 16, 0.95f }, { 17, 0.01f }, { 18, 0.0f }, { 19, 1.0f }, { 20, 0.66f }, { 21, 0.77f }, { 22, 0.0f }, { 23, 0.0f }, { 24, 1.0f }, { 25, 0.0f } } },
        { "switches on their thresholds", { { 22, 0.4999f }, { 23, 0.5f }, { 24, 0.5001f } } },
        { "values out of range", { { 0, 1.5f }, { 3, -0.25f }, { 25, 2.0f }, { 20, -0.0f } } },
        { "indices out of range", { { -1, 0.9f }, { 26, 0.9f }, { 1000, 0.1f } } },
    };

    for (const auto& c : cases)
    {
        OmbrivoxAudioProcessor p;
        for (const auto& [index, value] : c.settings)
            setValue (p, index, value);

        // Taken once and used for the dump, the restore and the comparison, so these three speak
        // of the same bytes.
        const auto block = saved (p);
        out << "state \"" << c.name << "\" " << (int) block.getSize() << " bytes, last " << p.getLastChangedParameter() << "\n"
            << hexOf (block);

        // What a second processor reads back from it, and saves again.
        OmbrivoxAudioProcessor restored;
        // The restore goes into a new processor, so a value that the block fails to carry shows up
        // as a difference from the settings above.
        restored.setStateInformation (block.getData(), (int) block.getSize());
        out << "  restored " << allValues (restored) << " last " << restored.getLastChangedParameter() << "\n"
            << "  saved again " << (saved (restored) == block ? "identical" : "DIFFERENT") << "\n";
    }

    // Blocks a host may hold from elsewhere: partial, odd and damaged texts.
    const char* texts[] = {
        "<KTBOMBRSETTINGS Drive=\"0.75\" Level=\"0.125\"/>",
        "<KTBOMBRSETTINGS HighFrequency=\"1e3\" BassRatio=\"-0.5\" Tape=\"0.49\" SoftKnee=\"nan\" Shape=\"0.5x\" MidPost=\"inf\"/>",
        "<KTBOMBRSETTINGS Bypass=\"1\" Unknown=\"0.3\" bypass=\"0\"/>",
        "<ktbombrsettings Drive=\"0.75\"/>",
        "<KTBOMBRSETTINGS><Drive>0.9</Drive></KTBOMBRSETTINGS>",
    };

    for (const char* text : texts)
    {
        const auto length = (juce::uint32) std::strlen (text);
        juce::MemoryBlock block;
        // Four fixed bytes, then the text length with its low byte first: 31 characters give 1f 00
        // 00 00. The upper two length bytes are fixed at zero, so a text must stay shorter than
        // 65536 bytes.
        const juce::uint8 header[8] = { 0x56, 0x43, 0x32, 0x21, (juce::uint8) length, (juce::uint8) (length >> 8), 0, 0 };
        block.append (header, sizeof (header));
        block.append (text, length);
        // The text is appended without its terminator, so these zeros end it. They are not counted
        // in the length field.
        const juce::uint8 tail[2] = { 0, 0 };
        block.append (tail, sizeof (tail));

        // Starting from a new processor, parameters that the text does not set are not coloured by
        // the text before it.
        OmbrivoxAudioProcessor p;
        p.setStateInformation (block.getData(), (int) block.getSize());
        out << "restore " << text << "\n  reads " << allValues (p) << " last " << p.getLastChangedParameter() << "\n";
    }
    return out;
}

juce::String renders()
{
    // Index 24 is left out; it is the one the case named "bypassed" sets to 1.
    const std::vector<std::pair<int, float>> moved = {
        { 0, 0.6f }, { 1, 0.3f }, { 2, 0.7f }, { 3, 0.05f }, { 4, 0.3f }, { 5, 0.15f }, { 6, 0.8f }, { 7, 0.6f }, { 8, 0.4f }, { 9, 0.02f }, { 10, 0.05f }, { 11, 0.2f }, { 12, 0.9f }, { 13, 0.45f }, { 14, 0.65f }, { 15, 0.01f }, { 16, 0.02f }, { 17, 0.1f }, { 18, 0.9999f }, { 19, 0.55f }, { 20, 0.9f }, { 21, 0.7f }, { 22, 0.0f }, { 23, 0.0f }, { 25, 0.6f }
    };

    // The case through a saved state uses blocks of 333 frames where its direct counterpart uses
    // 512, so their digests need not agree. In the automation case blocks alternate between 256
    // and 128 frames, 192 on average: change block 70 starts at frame 13440 of 22050, so each
    // listed change takes effect before the render ends.
    const RenderCase cases[] = {
        { "defaults", 2, 44100.0, { 512 }, 22050, {}, {} },
        { "defaults mono, uneven blocks", 1, 48000.0, { 1, 17, 256, 100, 3 }, 12000, {}, {} },
        { "every parameter moved", 2, 44100.0, { 512 }, 22050, moved, {} },
        { "every parameter moved, through a saved state", 2, 44100.0, { 333 }, 22050, moved, {}, true },
        { "bypassed", 2, 44100.0, { 512 }, 4096, { { 24, 1.0f } }, {} },
        { "low sample rate", 2, 22050.0, { 256 }, 11025, { { 0, 1.0f }, { 1, 0.0f } }, {} },
        { "high sample rate", 2, 96000.0, { 1024 }, 24000, { { 20, 1.0f }, { 21, 0.0f } }, {} },
        { "automation between blocks", 2, 44100.0, { 256, 128 }, 22050, {}, { { 4, 0, 0.9f }, { 8, 1, 0.1f }, { 12, 6, 0.9f }, { 16, 22, 0.0f }, { 20, 23, 0.0f }, { 24, 20, 1.0f }, { 28, 21, 0.9f }, { 32, 25, 0.2f }, { 36, 24, 1.0f }, { 40, 24, 0.0f }, { 44, 17, 0.0f }, { 48, 23, 1.0f }, { 52, -1, 1.0f }, { 60, -1, 0.0f }, { 64, -2, 1.0f }, { 66, -3, 1.0f }, { 70, -2, 0.0f } } },
    };

    juce::String out;
    for (const auto& c : cases)
        out << render (c);
    return out;
}

juce::String panel()
{
    // The panel's children need a GUI session; a caller may already hold one.
    const juce::ScopedJuceInitialiser_GUI gui;

    juce::String out;
    // Declared ahead of the panel and the editor, which both work on it, so that it is destroyed
    // after them.
    OmbrivoxAudioProcessor processor;
    {
        OmbrivoxUI ui (&processor);
        out << "panel " << ui.getWidth() << "x" << ui.getHeight() << ", as created\n"
            << describeChildren (ui);

        // These go to the processor and not to the panel's controls, as host automation would, so
        // the second description shows what the panel picks up from there.
        const std::pair<int, float> moved[] = { { 0, 0.61f }, { 1, 0.12f }, { 5, 0.9f }, { 9, 0.33f }, { 14, 0.05f }, { 19, 0.95f }, { 20, 0.7f }, { 21, 0.4f }, { 22, 0.0f }, { 23, 0.0f }, { 24, 1.0f }, { 25, 0.8f } };
        for (const auto& [index, value] : moved)
            setValue (processor, index, value);
        processor.setSolo (0, true);
        processor.setSolo (2, true);

        // Called directly, so the result does not depend on a timer or a running message loop.
        ui.updateUI();
        out << "after a poll of moved settings\n"
            << describeChildren (ui);
    }

    // The editor window around the panel.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    out << "editor " << editor->getWidth() << "x" << editor->getHeight() << " resizable "
        << (editor->isResizable() ? "yes" : "no") << " children " << editor->getNumChildComponents() << "\n";
    return out;
}

// Runs the tool as separate processes that share one temporary folder. The order matters: the
// state file written by one run is the input of a later one, and the folder goes away at the end.
juce::String renderTool (const juce::File& tool)
{
    // createTempFile only picks an unused name, so the folder still has to be created.
    const auto directory = juce::File::createTempFile ("ombrivox-snapshot");
    directory.createDirectory();

    const auto run = [&] (const juce::StringArray& arguments) {
        juce::StringArray command { tool.getFullPathName() };
        command.addArray (arguments);
        juce::ChildProcess child;
        // A tool that cannot start becomes part of the text, so the comparison with the golden
        // copy reports it.
        if (! child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return juce::String ("cannot start the tool\n");
        // The output is drained before waiting; a child blocked on a full pipe would otherwise
        // never exit. Standard error is captured too and takes part in the comparison.
        auto output = child.readAllProcessOutput();
        child.waitForProcessToFinish (60000);
        // Paths of the temporary folder vary from run to run.
        return output.replace (directory.getFullPathName(), "DIR") + "exit " + juce::String (child.getExitCode()) + "\n";
    };

    // Size and hash stand in for the content of large files. An unreadable file gives "missing",
    // which keeps the remaining steps running.
    const auto fileDigest = [] (const juce::File& file) {
        juce::MemoryBlock data;
        if (! file.loadFileAsData (data))
            return juce::String ("missing\n");
        return juce::String ((int) data.getSize()) + " bytes, fnv1a64 " + hex64 (fnv1a (data.getData(), data.getSize())) + "\n";
    };

    // The common options are copied for each run below, so what one run adds does not leak into
    // the next.
    const juce::StringArray moved { "--param", "Drive=0.9", "--param", "Tape=0", "--param", "BassRatio=0.75",
                                    "--param", "HighFrequency=0.123456789", "--param", "Level=0.3" };
    const auto state = directory.getChildFile ("moved.state");
    const auto demo = directory.getChildFile ("demo.wav");
    const auto movedDemo = directory.getChildFile ("moved-demo.wav");

    juce::String out;
    out << "--list\n"
        << run ({ "--list" });

    auto movedList = moved;
    movedList.add ("--list");
    out << "moved --list\n"
        << run (movedList);

    auto save = moved;
    save.addArray ({ "--save-state", state.getFullPathName() });
    // C++17 evaluates the operands of << from left to right, so the tool has finished before its
    // file is digested. Splitting or reordering this chain must keep that order.
    out << "moved --save-state\n"
        << run (save) << fileDigest (state);

    juce::MemoryBlock stateBytes;
    // If the file is absent the block stays empty and the dump adds nothing; the digest above
    // already says "missing".
    state.loadFileAsData (stateBytes);
    out << hexOf (stateBytes);

    // None of the moved options are passed here, so the table shows what the tool recovers from
    // the file alone.
    out << "--state moved --list\n"
        << run ({ "--state", state.getFullPathName(), "--list" });
    out << "--demo\n"
        << run ({ "--demo", demo.getFullPathName() }) << fileDigest (demo);

    auto movedRender = moved;
    movedRender.addArray ({ "--block", "100", "--demo", movedDemo.getFullPathName() });
    out << "moved --demo\n"
        << run (movedRender) << fileDigest (movedDemo);

    // Comes after the last digest, since each of them reads a file in this folder.
    directory.deleteRecursively();
    return out;
}

// These names also serve as golden file names and must match the comparisons in section(). A name
// added here alone would give an empty text.
juce::StringArray sectionNames() { return { "parameters", "host-wrapper", "states", "renders", "panel" }; }

juce::String section (const juce::String& name)
{
    if (name == "parameters")
        return parameters();
    if (name == "host-wrapper")
        return hostWrapper();
    if (name == "states")
        return states();
    if (name == "renders")
        return renders();
    if (name == "panel")
        return panel();
    return {};
}
} // namespace HostSnapshot
