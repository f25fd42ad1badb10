/*
 * Turns host calls into settings for a chain of filters, compressors and equalisers, and runs each
 * audio block through that chain. A parameter change goes through setParameter, which stores the
 * value in an atomic field and then calls the setup method that redesigns the objects depending on
 * it. prepareToPlay builds those objects for the current channel count, and processBlock only
 * borrows them: it copies the settings, hands the channels to FastSignalPath and adds one metering
 * record to a ring that the editor polls. Saving and restoring use the same parameter table and
 * the same setParameter path, so a restored project is configured just like a live change. The
 * callback lock ties these together, because the object arrays and numChannels must change as one.
 */
#include "PluginProcessor.h"

#include "NumberText.h"
#include "ParameterTable.h"
#include "PluginIdentity.h"
#include "StateTextGuard.h"

#include <cmath>
#include <cstring>

namespace
{
// Written by getStateInformation and required letter for letter by setStateInformation, so
// changing it makes projects saved earlier load as if they held no state.
constexpr const char* stateTag = "KTBOMBRSETTINGS";
// The marker that JUCE's getXmlFromBinary expects at the start of a block; with another value the
// restore would find no XML.
constexpr juce::uint32 stateMagic = 0x21324356;

// A biquad designed at or above half the sample rate is unstable or
// meaningless. At low sample rates (below about 40 kHz for the top of the
// HighFrequency range, 20 kHz and below for the tape shelf and peak) the design
// frequency is held just below half the rate; at 44.1 kHz and up nothing is
// ever bounded.
constexpr double highestDesignFraction = 0.49;

// Some hosts prepare before they have a sample rate (0 or less). The designs
// and time constants then use the common default rate instead of dividing by
// nothing, which would leave the compressors at +20 dB of gain.
constexpr double fallbackSampleRate = 44100.0;

// At 32 kHz the limit is 15680 Hz, so a crossover asked for at 19953 Hz is designed at 15680. At
// 44.1 kHz the limit is 21609 Hz and the same request passes unchanged.
double boundedDesignFrequency (double frequency, double sampleRate)
{
    const double limit = sampleRate * highestDesignFraction;
    return frequency < limit ? frequency : limit;
}

// Exactly 0.5 counts as on, and NaN compares false and so counts as off.
bool switchIsOn (float value) { return value >= 0.5f; }

// Relaxed order guarantees only that a single value is not torn. Where several fields must agree
// with each other or with the objects built from them, the callback lock provides that.
template <typename T>
T relaxed (const std::atomic<T>& a) { return a.load (std::memory_order_relaxed); }

template <typename T>
void setRelaxed (std::atomic<T>& a, T v) { a.store (v, std::memory_order_relaxed); }
} // namespace

//==============================================================================
OmbrivoxAudioProcessor::OmbrivoxAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    // The fields are filled directly instead of through setParameter: no compressor or filter
    // exists yet to be configured, and lastChangedParameter stays at -1 until a real change
    // arrives.
    for (int i = 0; i < numParameters; ++i)
        storeParameter (i, ParameterTable::startValueOf (ParameterTable::rows[i]));
}

OmbrivoxAudioProcessor::~OmbrivoxAudioProcessor() = default;

const juce::String OmbrivoxAudioProcessor::getName() const { return OMBRIVOX_ID_PLUGIN_NAME; }

// Reads the rate kept by the base class, not the argument of prepareToPlay, so the caller has to
// set the rate details on the processor before preparing it.
double OmbrivoxAudioProcessor::designSampleRate() const
{
    const double sr = getSampleRate();
    return sr > 0.0 ? sr : fallbackSampleRate;
}

//==============================================================================
void OmbrivoxAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // Keeps a block from running while the arrays are half rebuilt. JUCE's critical section is
    // re-entrant, so the setup methods called below can take the same lock again.
    const juce::ScopedLock sl (getCallbackLock());

    // Set before the setup calls because they loop up to numChannels and index the arrays
    // unchecked. The count and the array sizes must always match.
    numChannels = juce::jmax (0, getTotalNumInputChannels());
    const int n = numChannels;
    const auto rate = static_cast<float> (sampleRate > 0.0 ? sampleRate : fallbackSampleRate);

    compressors.clear();
    // Stored band by band, so the compressor of a band and channel is at band * n + channel. In
    // stereo 0 and 1 are the bass, 2 and 3 the mid, 4 and 5 the treble.
    for (int i = 0; i < 3 * n; ++i)
        compressors.add (new KTBCompression())->Init (rate);

    setupComp (0);
    setupComp (1);
    setupComp (2);

    crossoverFilters.clear();
    // The first n filters become the low-passes and the next n the high-passes: in stereo 0 and 1,
    // then 2 and 3.
    for (int i = 0; i < 2 * n; ++i)
        crossoverFilters.add (new KTBBiquad());
    setupEq();

    finalEqs.clear();
    // Six is the number of sections setupFinalEq adds with the tape on. Keep the two in step when
    // a section is added or removed.
    for (int i = 0; i < n; ++i)
        finalEqs.add (new KTBEqualizer())->reserveFilters (6);
    setupFinalEq();
}

void OmbrivoxAudioProcessor::releaseResources()
{
    const juce::ScopedLock sl (getCallbackLock());

    numChannels = 0;
    compressors.clear();
    crossoverFilters.clear();
    finalEqs.clear();
}

bool OmbrivoxAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();

    // Each channel is processed in place, so input and output must have the same layout. A
    // disabled main bus is refused too, being neither mono nor stereo.
    if (in != out)
        return false;

    return in == juce::AudioChannelSet::mono() || in == juce::AudioChannelSet::stereo();
}

//==============================================================================
void OmbrivoxAudioProcessor::setupComp (int band)
{
    const juce::ScopedLock sl (getCallbackLock());

    const auto rate = static_cast<float> (designSampleRate());
    const bool knee = relaxed (softKnee);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        // Unchecked access, so band must be 0 to 2. For the treble on the second channel of a
        // stereo pair the index is 2 * 2 + 1 = 5.
        auto* comp = compressors.getUnchecked (band * numChannels + ch);
        comp->setPre (relaxed (bandParam[preRow][band]));
        comp->setAttack (relaxed (bandParam[attackRow][band]));
        comp->setRelease (relaxed (bandParam[releaseRow][band]));
        comp->setTreshold (relaxed (bandParam[thresholdRow][band]));
        comp->setRatio (relaxed (bandParam[ratioRow][band]));
        comp->setPost (relaxed (bandParam[postRow][band]));
        comp->Init (rate);
        comp->setSoftKnee (knee);
    }
}

void OmbrivoxAudioProcessor::setupEq()
{
    const juce::ScopedLock sl (getCallbackLock());

    const double sr = designSampleRate();
    // Each control covers half of valToFreq's range: the low crossover runs from about 20 to 631
    // Hz and the high one from 631 to 19953 Hz. They can meet at 631 Hz but not cross while both
    // parameters stay within 0 to 1.
    const double low = boundedDesignFrequency (valToFreq (relaxed (lowFrequency) * 0.5f), sr);
    const double high = boundedDesignFrequency (valToFreq (relaxed (highFrequency) * 0.5f + 0.5f), sr);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        crossoverFilters.getUnchecked (ch)->makeLowPass (sr, low);
        crossoverFilters.getUnchecked (numChannels + ch)->makeHighPass (sr, high);
    }
}

void OmbrivoxAudioProcessor::setupFinalEq()
{
    const juce::ScopedLock sl (getCallbackLock());

    const auto fs = static_cast<float> (designSampleRate());
    const auto sr = static_cast<double> (fs);
    const bool tapeOn = relaxed (tape);

    for (int k = 0; k < numChannels; ++k)
    {
        // Init runs whether the tape is on or off. With the tape off the equaliser then gets no
        // sections from here.
        auto* eq = finalEqs.getUnchecked (k);
        eq->Init (sr);

        if (! tapeOn)
            continue;

        // The tape colour: a subsonic cut, a low bump, a dip in the low mids, a
        // soft top and a presence lift, each a deviation added to the input.
        eq->nextFilter().makeHighPass (sr, 18.0);
        eq->nextFilter().makeBandPass (sr, 24.0, 1.5, 1.23f);
        eq->nextFilter().makeBandPass (sr, 62.0, 3.0, 1.05f);
        // The value is a float widened to double, which differs slightly from the double 0.1.
        // Writing a plain double literal would shift the filter's coefficients a little; the same
        // goes for the two factors below.
        eq->nextFilter().makeBandPass (sr, 250.0, static_cast<double> (0.1f), 0.9f);
        eq->nextFilter().makeHighShelf (sr, boundedDesignFrequency (10000.0, sr), static_cast<double> (0.3f), 0.5f);
        eq->nextFilter().makeBandPass (sr, boundedDesignFrequency (7000.0, sr), static_cast<double> (0.4f), 1.11f);
    }
}

// A logarithmic scale over three decades, 10^(3v + 1.3): 0 gives about 20 Hz, 0.5 about 631 Hz and
// 1 about 19953 Hz. Equal steps of v therefore multiply the frequency by equal factors.
float OmbrivoxAudioProcessor::valToFreq (float v) const
{
    const float exponent = 3.0f * v + 1.3f;
    return static_cast<float> (std::pow (10.0, static_cast<double> (exponent)));
}

float OmbrivoxAudioProcessor::sigmoid (float x, float driveAmount, float shapeAmount, float scale) const
{
    // The base curve equals tanh (5 * (drive + 0.01) * x). The added 0.01 keeps a slope at zero
    // drive; without it the curve would be flat zero, and the callers that divide by its value at
    // 0.6 would divide by zero.
    const float t = ((driveAmount + 0.01f) * -10.0f) * x;
    const auto base = static_cast<float> (2.0 / (std::exp (static_cast<double> (t)) + 1.0) - 1.0);

    float bump = 0.0f;
    if (shapeAmount > 0.0f)
    {
        // A bell centred on x = -1 with a height of shape * drive / 5. It lifts mainly the
        // negative half of the curve, which makes the saturation asymmetric, and it is not
        // multiplied by scale.
        const float xPlusOne = x + 1.0f;
        const double square = static_cast<double> (xPlusOne) * static_cast<double> (xPlusOne);
        bump = static_cast<float> (std::exp (-5.0 * square) / 5.0 * static_cast<double> (shapeAmount) * static_cast<double> (driveAmount));
    }

    return base * scale + bump;
}

float OmbrivoxAudioProcessor::bandDriveFactor (int band) noexcept
{
    if (band == 0)
        return 0.6f;
    if (band == 1)
        return 0.8f;
    return 1.0f;
}

//==============================================================================
void OmbrivoxAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Leaves the buffer exactly as it came and adds no metering record, so the ring stands still
    // during bypass.
    if (relaxed (bypass))
        return;

    // Settings are read once, so that the whole block runs with one set.
    FastSignalPath::BlockSettings settings;
    const float driveAmount = relaxed (drive);

    for (int b = 0; b < numBands; ++b)
    {
        settings.bandDrive[b] = driveAmount * bandDriveFactor (b);
        // The factor that brings the curve's value at 0.6 back to 0.6, so that raising the drive
        // bends the curve without a large jump in level. At zero drive the curve gives about 0.03
        // there and the factor is about 20; for the treble at full drive it gives about 0.995 and
        // the factor is about 0.603.
        settings.bandNorm[b] = 0.6f / sigmoid (0.6f, settings.bandDrive[b], 0.0f, 1.0f);
    }

    // With no solo set every band is heard; as soon as one is set, only the soloed bands are.
    const bool anySolo = relaxed (solo[0]) || relaxed (solo[1]) || relaxed (solo[2]);
    for (int b = 0; b < numBands; ++b)
        settings.heard[b] = ! anySolo || relaxed (solo[b]);

    settings.shape = relaxed (shape);
    settings.level = relaxed (level);
    settings.tape = relaxed (tape);

    // Never touch channels the buffer does not have.
    const int channels = juce::jmin (numChannels, buffer.getNumChannels());
    const int numSamples = buffer.getNumSamples();
    // Shared by all channel groups, so a block yields one record however many channels it has.
    FastSignalPath::BlockMeter meter;

    // Channels run in pairs, side by side.
    for (int first = 0; first < channels; first += FastSignalPath::maxChannels)
    {
        FastSignalPath::Channel group[FastSignalPath::maxChannels];
        // The last group is smaller when the channels do not fill it: a mono buffer gives a single
        // group of one.
        const int count = juce::jmin (FastSignalPath::maxChannels, channels - first);

        for (int k = 0; k < count; ++k)
        {
            const int ch = first + k;
            auto& c = group[k];
            // These pointers are borrowed from the buffer and the arrays. They hold only for this
            // block, while the caller's lock keeps prepareToPlay and releaseResources out.
            c.samples = buffer.getWritePointer (ch);
            c.lowPass = crossoverFilters.getUnchecked (ch);
            c.highPass = crossoverFilters.getUnchecked (numChannels + ch);
            for (int b = 0; b < numBands; ++b)
                c.compressors[b] = compressors.getUnchecked (b * numChannels + ch);
            c.equaliser = finalEqs.getUnchecked (ch);
        }

        fastPath.processChannels (group, count, numSamples, settings, meter);
    }

    DisplayData record;
    for (int b = 0; b < numBands; ++b)
    {
        // Silence at unity gain, set before the meter writes its results so that the record has no
        // undefined fields.
        record.inLevel[b] = 0.0f;
        record.outLevel[b] = 0.0f;
        record.gainLevel[b] = 1.0f;
    }
    meter.writeTo (record);
    appendDisplayRecord (record);

    const int outputs = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());
    // Output channels beyond the processed ones may hold leftovers from the host, so they are
    // silenced. With nothing prepared this covers every output.
    for (int ch = numChannels; ch < outputs; ++ch)
        buffer.clear (ch, 0, numSamples);
}

void OmbrivoxAudioProcessor::appendDisplayRecord (const DisplayData& record) noexcept
{
    // The slot after the newest record holds the oldest one, which is overwritten; 249 wraps to 0.
    // A relaxed load is enough because this method is the only writer of the index.
    const int k = (writeIndex.load (std::memory_order_relaxed) + 1) % ringSize;
    displayRing[k].store (record);
    // Must come after the record is stored: a reader that sees the new index through its acquire
    // load then also sees the complete record.
    writeIndex.store (k, std::memory_order_release);
}

//==============================================================================
const juce::String OmbrivoxAudioProcessor::getInputChannelName (int channelIndex) const { return NumberText::integer (channelIndex + 1); }
const juce::String OmbrivoxAudioProcessor::getOutputChannelName (int channelIndex) const { return NumberText::integer (channelIndex + 1); }
bool OmbrivoxAudioProcessor::isInputChannelStereoPair (int) const { return true; }
bool OmbrivoxAudioProcessor::isOutputChannelStereoPair (int) const { return true; }
bool OmbrivoxAudioProcessor::acceptsMidi() const { return false; }
bool OmbrivoxAudioProcessor::producesMidi() const { return false; }
double OmbrivoxAudioProcessor::getTailLengthSeconds() const { return 0.0; }

int OmbrivoxAudioProcessor::getNumPrograms() { return 0; }
int OmbrivoxAudioProcessor::getCurrentProgram() { return 0; }
void OmbrivoxAudioProcessor::setCurrentProgram (int) {}
const juce::String OmbrivoxAudioProcessor::getProgramName (int) { return {}; }
void OmbrivoxAudioProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
juce::String OmbrivoxAudioProcessor::parameterName (int index)
{
    const auto* row = ParameterTable::find (index);
    return row != nullptr ? row->name : juce::String();
}

int OmbrivoxAudioProcessor::getNumParameters() { return numParameters; }

const juce::String OmbrivoxAudioProcessor::getParameterName (int index) { return parameterName (index); }

juce::String OmbrivoxAudioProcessor::getParameterID (int index)
{
    // Hosts that key parameters by an ID (LV2 symbols, for one) need IDs that
    // are unique and start with a letter; the names are both.
    const auto* row = ParameterTable::find (index);
    return row != nullptr ? juce::String (row->name) : NumberText::integer (index);
}

// The single map from index to field, shared by reading and storing. At most one of the two
// pointers is set, and the callers test both, so an unknown index reads as 0 and stores nothing.
OmbrivoxAudioProcessor::ParameterField OmbrivoxAudioProcessor::fieldOf (int index)
{
    const auto* row = ParameterTable::find (index);
    if (row == nullptr)
        return {};

    using Field = ParameterTable::Field;
    switch (row->field)
    {
        case Field::highFrequency: return { &highFrequency, nullptr };
        case Field::lowFrequency: return { &lowFrequency, nullptr };
        case Field::bandSetting: return { &bandParam[row->bandRow][row->band], nullptr };
        case Field::drive: return { &drive, nullptr };
        case Field::shape: return { &shape, nullptr };
        case Field::softKnee: return { nullptr, &softKnee };
        case Field::tape: return { nullptr, &tape };
        case Field::bypass: return { nullptr, &bypass };
        case Field::level: return { &level, nullptr };
    }
    return {};
}

float OmbrivoxAudioProcessor::getParameter (int index)
{
    const auto field = fieldOf (index);

    if (field.number != nullptr)
        return relaxed (*field.number);
    // Switches read back as exactly 0 or 1 whatever value turned them on, so 0.7 is saved and
    // shown as 1.
    if (field.onOff != nullptr)
        return relaxed (*field.onOff) ? 1.0f : 0.0f;
    return 0.0f;
}

void OmbrivoxAudioProcessor::storeParameter (int index, float value)
{
    const auto field = fieldOf (index);

    if (field.number != nullptr)
        setRelaxed (*field.number, value);
    else if (field.onOff != nullptr)
        setRelaxed (*field.onOff, switchIsOn (value));
}

void OmbrivoxAudioProcessor::setParameter (int index, float value)
{
    // Held over both the store and the redesign, so a block never runs with a new value next to
    // filters or compressors designed for the old one.
    const juce::ScopedLock sl (getCallbackLock());

    storeParameter (index, value);

    if (const auto* row = ParameterTable::find (index))
    {
        using Reconfigures = ParameterTable::Reconfigures;
        switch (row->reconfigures)
        {
            case Reconfigures::bandCompressors: setupComp (row->band); break;
            case Reconfigures::allBandCompressors:
                for (int band = 0; band < numBands; ++band)
                    setupComp (band);
                break;
            case Reconfigures::crossover: setupEq(); break;
            case Reconfigures::tapeSections: setupFinalEq(); break;
            // Suits the settings that processBlock reads afresh for each block, such as the drive
            // and the level.
            case Reconfigures::nothing: break;
        }
    }

    setRelaxed (lastChangedParameter, index);
}

float OmbrivoxAudioProcessor::getParameterDefaultValue (int index)
{
    const auto* row = ParameterTable::find (index);
    return row != nullptr ? ParameterTable::startValueOf (*row) : 0.0f;
}

const juce::String OmbrivoxAudioProcessor::getParameterText (int index)
{
    const float v = getParameter (index);

    // An index outside the set reads its 0.0 as a percentage.
    const auto* row = ParameterTable::find (index);
    const auto kind = row != nullptr ? row->text : ParameterTable::TextKind::percent;

    using TextKind = ParameterTable::TextKind;
    switch (kind)
    {
        case TextKind::upperCrossoverFrequency:
        case TextKind::lowerCrossoverFrequency:
        {
            // The frequencies setupEq designs the crossover at.
            const float u = kind == TextKind::upperCrossoverFrequency ? v * 0.5f + 0.5f : v * 0.5f;
            const float f = valToFreq (u);
            // Rounds to the nearest hertz, so the lowest setting, 19.95 Hz, reads "20 Hz".
            return NumberText::integer (NumberText::truncateToInt (std::floor (f + 0.5f))) + " Hz";
        }

        case TextKind::onOff:
            return v != 0.0f ? "ON" : "OFF";

        case TextKind::percent:
            // Truncates instead of rounding: 0.999 reads "99 %", and 100 appears only at the very
            // top.
            return NumberText::integer (NumberText::truncateToInt (v * 100.0f)) + " %";

        case TextKind::attackTime:
            // Runs from 1 ms at 0 to 1001 ms at 1; the release below runs from 5 to 5005 ms.
            return NumberText::integer (NumberText::truncateToInt (v * 1000.0f + 1.0f)) + " ms";

        case TextKind::releaseTime:
            return NumberText::integer (NumberText::truncateToInt (v * 5000.0f + 5.0f)) + " ms";

        case TextKind::thresholdLevel:
            // Maps 0 to 1 onto -40 to 0 dB, with 0.5 at -20 dB.
            return NumberText::decibels (((v - 1.0f) * 80.0f) / 2.0f, -100.0f);

        case TextKind::ratio:
            // The ratio is 1 / (1 - v): 0.5 gives 2:1 and 0.75 gives 4:1. The top is caught first
            // because v = 1 would divide by zero.
            if (v >= 0.9999f)
                return "+Inf:1";
            return NumberText::twoDecimals (1.0f / (1.0f - v)) + ":1";

        case TextKind::gainLevel:
        {
            // The control spans a linear gain of 0 to 2, so 0.5 is 0 dB and 1 is about +6 dB. Zero
            // gain has no logarithm and is set to the -100 dB floor.
            const float g = v * 2.0f;
            const float dB = g > 0.0f ? juce::jmax (-100.0f, std::log10 (g) * 20.0f) : -100.0f;
            return NumberText::decibels (dB, -100.0f);
        }
    }
    return {};
}

//==============================================================================
void OmbrivoxAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement xml (stateTag);

    // The table names are the keys that setStateInformation looks up, so renaming a row makes
    // older projects lose that value. Solo flags are not parameters and are not saved.
    for (int i = 0; i < numParameters; ++i)
        xml.setAttribute (ParameterTable::rows[i].name, NumberText::nineDigits (static_cast<double> (getParameter (i))));

    const auto text = xml.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    // Points into text, which must stay alive and unchanged until the copy below. The length does
    // not count the terminator.
    const auto utf8 = text.toRawUTF8();
    const auto length = static_cast<juce::uint32> (text.getNumBytesAsUTF8());

    // Magic and text length (little-endian), the text, its terminator and one
    // reserved byte, both zero. The block may arrive holding an older state,
    // and setSize zeroes only space it adds, so it is cleared as a whole.
    destData.setSize (static_cast<size_t> (length) + 10);
    destData.fillWith (0);
    auto* bytes = static_cast<juce::uint8*> (destData.getData());

    for (int i = 0; i < 4; ++i)
    {
        // Shifting out one byte at a time gives the same little-endian layout on every machine.
        bytes[i] = static_cast<juce::uint8> (stateMagic >> (8 * i));
        bytes[4 + i] = static_cast<juce::uint8> (length >> (8 * i));
    }

    std::memcpy (bytes + 8, utf8, length);
}

void OmbrivoxAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A rejected block, here or at the tag check below, leaves all current settings as they are.
    if (! StateTextGuard::isSafeToParse (data, sizeInBytes))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    // hasTagName would also take the tag in another case; the tag is exact.
    if (xml == nullptr || xml->getTagName() != stateTag)
        return;

    for (int i = 0; i < numParameters; ++i)
    {
        const juce::String name (ParameterTable::rows[i].name);

        // A parameter missing from the state keeps its present value and is not reset to its
        // default.
        if (! xml->hasAttribute (name))
            continue;

        // A damaged project must not feed NaN or infinity into the signal
        // path; an exponent too long for JUCE's reader gives no usable value.
        if (StateTextGuard::hasOversizedExponent (xml->getStringAttribute (name)))
            continue;

        // Narrowed before the check because a number such as 1e300 is finite as a double but
        // becomes infinity as a float.
        const auto value = static_cast<float> (xml->getDoubleAttribute (name));
        if (! std::isfinite (value))
            continue;

        // Takes the lock and redesigns for each parameter separately, so an audio block may run
        // between two restored values.
        setParameter (i, value);

        // The LV2 adapter learns parameter values only from change messages;
        // without one, its host keeps showing the values from before the
        // restore. The other adapters re-read the values themselves, and a
        // VST2 host must not receive automation during a chunk load.
        if (wrapperType == wrapperType_LV2)
            sendParamChangeMessageToListeners (i, getParameter (i));
    }
}

//==============================================================================
bool OmbrivoxAudioProcessor::getSolo (int band) const
{
    if (band < 0 || band >= numBands)
        return false;
    return relaxed (solo[band]);
}

void OmbrivoxAudioProcessor::setSolo (int band, bool on)
{
    if (band < 0 || band >= numBands)
        return;

    const juce::ScopedLock sl (getCallbackLock());
    setRelaxed (solo[band], on);
}

int OmbrivoxAudioProcessor::getNewDataCount (bool markRead)
{
    // lastReadIndex is a plain int, so only one thread may mark records as read.
    const int newest = writeIndex.load (std::memory_order_acquire);
    // Adding ringSize keeps the difference positive across the wrap: newest 3 and last read 248
    // give 5. The count stays within 0 to 249, so 250 unread records look like none.
    const int n = (newest + ringSize - lastReadIndex) % ringSize;

    if (markRead)
        lastReadIndex = newest;

    return n;
}

DisplayData OmbrivoxAudioProcessor::getDisplayData (int position) const
{
    const int newest = writeIndex.load (std::memory_order_acquire);
    // Position 0 is the oldest slot and ringSize - 1 the newest: with newest at 3, position 0
    // reads slot 4 and position 249 reads slot 3. The 64-bit sum cannot overflow for a large
    // position, and a negative remainder is moved back into range on the next line.
    const int slot = static_cast<int> ((static_cast<juce::int64> (newest) + 1 + position) % ringSize);
    return displayRing[slot < 0 ? slot + ringSize : slot].load();
}

void OmbrivoxAudioProcessor::getCompGraph (float* values, int count, int band, float& in, float& out) const
{
    // An unknown band leaves values, in and out untouched, so the caller should initialise them.
    if (band < 0 || band >= numBands)
        return;

    {
        // The lock covers only the use of the compressors, which prepareToPlay could otherwise
        // delete in mid-loop. It is released before the ring is read, since the ring needs no
        // lock.
        const juce::ScopedLock sl (getCallbackLock());

        // Without a compressor the curve comes from a stand-in set up from the
        // band's settings as setupComp would set up the real one, so the curve
        // does not jump when the compressor comes into being.
        KTBCompression standIn;
        const KTBCompression* comp = &standIn;

        if (numChannels > 0)
        {
            // The band's first channel stands for all of them, as setupComp gives every channel
            // the same settings.
            comp = compressors.getUnchecked (band * numChannels);
        }
        else
        {
            standIn.setTreshold (relaxed (bandParam[thresholdRow][band]));
            standIn.setRatio (relaxed (bandParam[ratioRow][band]));
            standIn.setSoftKnee (relaxed (softKnee));
        }

        for (int i = 0; i < count; ++i)
        {
            // Inputs run from 0 up to just below 1; with a count of 100 the last is 0.99. The
            // point plotted is the input less the reduction at that level.
            const float x = static_cast<float> (i) / static_cast<float> (count);
            values[i] = x - comp->getGainReduction (x);
        }
    }

    // The last position is the newest record.
    const auto newest = getDisplayData (ringSize - 1);
    in = newest.inLevel[band];
    out = newest.outLevel[band];
}

void OmbrivoxAudioProcessor::getDriveGraph (float* values, int count, int band) const
{
    const float d = relaxed (drive) * bandDriveFactor (band);
    const float s = relaxed (shape);
    const float norm = 0.6f / sigmoid (0.6f, d, s, 1.0f);

    for (int i = 0; i < count; ++i)
    {
        // Spreads the points over -1 to just below 1, and the next line maps the output from -1..1
        // to 0..1. With a count of 200, point 160 is x = 0.6, which norm brings to 0.6 and which
        // is plotted at 0.8.
        const float x = (static_cast<float> (i) / static_cast<float> (count) - 0.5f) * 2.0f;
        values[i] = sigmoid (x, d, s, 1.0f) * norm * 0.5f + 0.5f;
    }
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The entry point that JUCE's format adapters call for each instance; the caller owns the
    // returned object and deletes it.
    return new OmbrivoxAudioProcessor();
}
