#pragma once

#include <juce_core/juce_core.h>

// The number texts hosts and the screen show. They are written here rather than
// with juce::String's own conversions so that they come out the same whatever
// the JUCE release, the compiler's library or the host's locale.
namespace NumberText
{
// Decimal digits of an int, "-" in front when negative.
juce::String integer (int value);

// A float converted to int by truncation toward zero; NaN reads 0 and values
// beyond the int range saturate, so no text formula can overflow.
int truncateToInt (float value) noexcept;

// Two decimals, rounded half up on the widened value, "-" in front of every
// negative value (also -0.001, which reads -0.00). Magnitudes of 1e20 and more
// and NaN fall back to "%.9g".
juce::String twoDecimals (float value);

// "-INF dB" at or below the floor, otherwise a sign, two decimals and " dB".
juce::String decibels (float decibelValue, float floor);

// printf's "%.9g" with a full stop as decimal point in every locale: nine
// significant digits, enough to give every float back exactly.
juce::String nineDigits (double value);
} // namespace NumberText
