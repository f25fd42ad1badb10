#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <locale>

namespace NumberText
{
namespace
{
// The decimal point of the process's global locale, taken once at the first
// formatting so that every later text agrees with the first one.
char decimalPoint()
{
    static const char point = std::use_facet<std::numpunct<char>> (std::locale()).decimal_point();
    return point;
}
} // namespace

juce::String integer (int value)
{
    char digits[16];
    const auto result = std::to_chars (digits, digits + sizeof (digits), value);
    return juce::String (digits, static_cast<size_t> (result.ptr - digits));
}

int truncateToInt (float value) noexcept
{
    if (std::isnan (value))
        return 0;

    if (value >= 2147483648.0f)
        return std::numeric_limits<int>::max();

    if (value <= -2147483648.0f)
        return std::numeric_limits<int>::min();

    return static_cast<int> (value);
}

juce::String nineDigits (double value)
{
    char text[32];
    const auto result = std::to_chars (text, text + sizeof (text), value, std::chars_format::general, 9);
    return juce::String (text, static_cast<size_t> (result.ptr - text));
}

juce::String twoDecimals (float value)
{
    const double x = static_cast<double> (value);

    if (std::isnan (x) || std::abs (x) >= 1.0e20)
        return nineDigits (x);

    // Below 1e20 the count of hundredths reaches 1e22, past every integer
    // type, so its digits are written from the (integral) double itself.
    const double hundredths = std::floor (100.0 * std::abs (x) + 0.5);

    char digits[32];
    const auto result = std::to_chars (digits, digits + sizeof (digits), hundredths, std::chars_format::fixed, 0);
    juce::String whole (digits, static_cast<size_t> (result.ptr - digits));
    whole = whole.paddedLeft ('0', 3);

    juce::String text;
    if (x < 0.0)
        text << "-";

    text << whole.dropLastCharacters (2) << juce::String::charToString (decimalPoint()) << whole.getLastCharacters (2);
    return text;
}

juce::String decibels (float decibelValue, float floor)
{
    if (decibelValue <= floor)
        return "-INF dB";

    juce::String text;
    if (decibelValue >= 0.0f)
        text << "+";

    return text << twoDecimals (decibelValue) << " dB";
}
} // namespace NumberText
