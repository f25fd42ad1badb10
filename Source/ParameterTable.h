#pragma once

#include "PluginProcessor.h"

#include <iterator>

// Every fact about each of the 26 parameters, one row per index: what hosts
// call it, where it starts, how its value reads as text and what a change of
// it reconfigures. The processor's index-based operations, the panel's
// double-click values, the render tool and the fuzz corpus script all read
// these rows, so a parameter is changed here and nowhere else.
namespace ParameterTable
{
// The processor field that holds a parameter's value.
enum class Field
{
    highFrequency,
    lowFrequency,
    bandSetting, // bandParam[bandRow][band]
    drive,
    shape,
    softKnee,
    tape,
    bypass,
    level
};

// How a value reads as text.
enum class TextKind
{
    upperCrossoverFrequency,
    lowerCrossoverFrequency,
    attackTime,
    releaseTime,
    gainLevel,
    thresholdLevel,
    ratio,
    percent,
    onOff
};

// What has to be set up again after a change; anything else is read by every
// block as it is.
enum class Reconfigures
{
    nothing,
    bandCompressors,    // the compressors of the row's band
    allBandCompressors, // all three bands, bass first
    crossover,
    tapeSections
};

struct Row
{
    const char* name; // also the ID hosts key it by and its saved-state attribute

    // Written as the decimals they are: the processor keeps a float of it and
    // a knob's double-click value is a double of it, and each must be the
    // nearest to the same decimal.
    double startValue;

    Field field;
    int band;    // 0 bass, 1 mid, 2 treble for band settings, else -1
    int bandRow; // OmbrivoxAudioProcessor::BandRow for band settings, else -1
    TextKind text;
    Reconfigures reconfigures;
};

using P = OmbrivoxAudioProcessor;

// clang-format off
inline constexpr Row rows[] = {
    { "HighFrequency",   0.25, Field::highFrequency, -1, -1,             TextKind::upperCrossoverFrequency, Reconfigures::crossover },
    { "LowFrequency",    0.75, Field::lowFrequency,  -1, -1,             TextKind::lowerCrossoverFrequency, Reconfigures::crossover },
    { "BassPre",         0.5,  Field::bandSetting,    0, P::preRow,       TextKind::gainLevel,               Reconfigures::bandCompressors },
    { "BassAttack",      0.2,  Field::bandSetting,    0, P::attackRow,    TextKind::attackTime,              Reconfigures::bandCompressors },
    { "BassRelease",     0.5,  Field::bandSetting,    0, P::releaseRow,   TextKind::releaseTime,             Reconfigures::bandCompressors },
    { "BassThreshold",   0.3,  Field::bandSetting,    0, P::thresholdRow, TextKind::thresholdLevel,          Reconfigures::bandCompressors },
    { "BassRatio",       0.3,  Field::bandSetting,    0, P::ratioRow,     TextKind::ratio,                   Reconfigures::bandCompressors },
    { "BassPost",        0.5,  Field::bandSetting,    0, P::postRow,      TextKind::gainLevel,               Reconfigures::bandCompressors },
    { "MidPre",          0.5,  Field::bandSetting,    1, P::preRow,       TextKind::gainLevel,               Reconfigures::bandCompressors },
    { "MidAttack",       0.1,  Field::bandSetting,    1, P::attackRow,    TextKind::attackTime,              Reconfigures::bandCompressors },
    { "MidRelease",      0.2,  Field::bandSetting,    1, P::releaseRow,   TextKind::releaseTime,             Reconfigures::bandCompressors },
    { "MidThreshold",    0.4,  Field::bandSetting,    1, P::thresholdRow, TextKind::thresholdLevel,          Reconfigures::bandCompressors },
    { "MidRatio",        0.4,  Field::bandSetting,    1, P::ratioRow,     TextKind::ratio,                   Reconfigures::bandCompressors },
    { "MidPost",         0.5,  Field::bandSetting,    1, P::postRow,      TextKind::gainLevel,               Reconfigures::bandCompressors },
    { "TreblePre",       0.5,  Field::bandSetting,    2, P::preRow,       TextKind::gainLevel,               Reconfigures::bandCompressors },
    { "TrebleAttack",    0.1,  Field::bandSetting,    2, P::attackRow,    TextKind::attackTime,              Reconfigures::bandCompressors },
    { "TrebleRelease",   0.1,  Field::bandSetting,    2, P::releaseRow,   TextKind::releaseTime,             Reconfigures::bandCompressors },
    { "TrebleThreshold", 0.25, Field::bandSetting,    2, P::thresholdRow, TextKind::thresholdLevel,          Reconfigures::bandCompressors },
    { "TrebleRatio",     0.5,  Field::bandSetting,    2, P::ratioRow,     TextKind::ratio,                   Reconfigures::bandCompressors },
    { "TreblePost",      0.5,  Field::bandSetting,    2, P::postRow,      TextKind::gainLevel,               Reconfigures::bandCompressors },
    { "Drive",           0.25, Field::drive,         -1, -1,             TextKind::percent,                 Reconfigures::nothing },
    { "Shape",           0.25, Field::shape,         -1, -1,             TextKind::percent,                 Reconfigures::nothing },
    { "SoftKnee",        1.0,  Field::softKnee,      -1, -1,             TextKind::onOff,                   Reconfigures::allBandCompressors },
    { "Tape",            1.0,  Field::tape,          -1, -1,             TextKind::onOff,                   Reconfigures::tapeSections },
    { "Bypass",          0.0,  Field::bypass,        -1, -1,             TextKind::onOff,                   Reconfigures::nothing },
    { "Level",           0.5,  Field::level,         -1, -1,             TextKind::gainLevel,               Reconfigures::nothing },
};
// clang-format on

static_assert (std::size (rows) == P::numParameters, "one row per parameter index");

// The row of an index, or nullptr outside 0-25.
constexpr const Row* find (int index) noexcept
{
    return index >= 0 && index < P::numParameters ? &rows[index] : nullptr;
}

constexpr float startValueOf (const Row& row) noexcept { return static_cast<float> (row.startValue); }

// The processor's named indices and band index law must land on the rows
// that describe them.
static_assert (rows[P::highFrequencyParam].field == Field::highFrequency);
static_assert (rows[P::lowFrequencyParam].field == Field::lowFrequency);
static_assert (rows[P::driveParam].field == Field::drive);
static_assert (rows[P::shapeParam].field == Field::shape);
static_assert (rows[P::softKneeParam].field == Field::softKnee);
static_assert (rows[P::tapeParam].field == Field::tape);
static_assert (rows[P::bypassParam].field == Field::bypass);
static_assert (rows[P::levelParam].field == Field::level);

constexpr bool bandRowsFollowTheIndexLaw()
{
    for (int band = 0; band < P::numBands; ++band)
        for (int bandRow = 0; bandRow < P::numBandRows; ++bandRow)
        {
            const auto& row = rows[P::bandParameterIndex (bandRow, band)];
            if (row.field != Field::bandSetting || row.band != band || row.bandRow != bandRow)
                return false;
        }
    return true;
}

static_assert (bandRowsFollowTheIndexLaw());
} // namespace ParameterTable
