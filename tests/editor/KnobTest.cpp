// KTBSlider drawn into an image: the body stretched to the bounds, the
// pointer turned by (value - 0.5) * 270 degrees about the integer centre.

#include "EmbeddedImages.h"
#include "WidgetPainting.h"

#include "Components/KTBSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <climits>

namespace
{
using KnobTest = WidgetTest;

juce::Image paintKnob (int width, int height, double value)
{
    // Set up as the panel sets up its knobs: no text box child over the picture.
    KTBSlider knob;
    knob.setRange (0.0, 1.0);
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    knob.setSize (width, height);
    knob.setValue (value, juce::dontSendNotification);
    return paint (knob);
}

// The body alone, stretched to the bounds: what a knob shows away from its pointer.
juce::Image stretchedBody (int width, int height)
{
    const auto body = decode ("fond");
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.drawImage (body, 0, 0, width, height, 0, 0, body.getWidth(), body.getHeight());
    return image;
}

int difference (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
           + std::abs (a.getBlue() - b.getBlue()) + std::abs (a.getAlpha() - b.getAlpha());
}

// The pointer's pixels: where the knob differs from its bare body.
struct Pointer
{
    juce::Point<double> centroid;
    double extentX = 0, extentY = 0;
    int pixels = 0;
};

Pointer findPointer (const juce::Image& knob, const juce::Image& body)
{
    Pointer pointer;
    double weight = 0;
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;

    for (int y = 0; y < knob.getHeight(); ++y)
    {
        for (int x = 0; x < knob.getWidth(); ++x)
        {
            const auto d = difference (knob.getPixelAt (x, y), body.getPixelAt (x, y));

            if (d == 0)
                continue;

            pointer.centroid += juce::Point<double> (x + 0.5, y + 0.5) * (double) d;
            weight += d;
            ++pointer.pixels;

            if (d > 120)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }
        }
    }

    if (weight > 0)
        pointer.centroid /= weight;

    pointer.extentX = right - left + 1;
    pointer.extentY = bottom - top + 1;
    return pointer;
}

// Clockwise from straight up, in degrees.
double angleAbout (juce::Point<double> pivot, juce::Point<double> p)
{
    return juce::radiansToDegrees (std::atan2 (p.x - pivot.x, pivot.y - p.y));
}

juce::Point<double> rotatedAbout (juce::Point<double> pivot, juce::Point<double> p, double degrees)
{
    const auto a = juce::degreesToRadians (degrees);
    const auto d = p - pivot;
    return pivot + juce::Point<double> (d.x * std::cos (a) - d.y * std::sin (a), d.x * std::sin (a) + d.y * std::cos (a));
}
}

TEST_F (KnobTest, StartsAtTwoHundredSquareWithTheDefaultSlider)
{
    KTBSlider knob;
    EXPECT_EQ (200, knob.getWidth());
    EXPECT_EQ (200, knob.getHeight());
    EXPECT_TRUE (knob.getName().isEmpty());
    EXPECT_EQ (0.0, knob.getValue());
}

TEST_F (KnobTest, PointerTurnsThreeQuartersOfACircleOverTheRange)
{
    const std::array<std::pair<double, double>, 7> valueToDegrees { { { 0.0, -135.0 }, { 0.1, -108.0 }, { 0.25, -67.5 }, { 0.5, 0.0 }, { 0.75, 67.5 }, { 0.9, 108.0 }, { 1.0, 135.0 } } };

    for (auto size : { 66, 84, 200 })
    {
        const auto body = stretchedBody (size, size);
        const juce::Point<double> pivot (size / 2, size / 2);

        for (const auto& [value, degrees] : valueToDegrees)
        {
            SCOPED_TRACE ("size " + juce::String (size) + ", value " + juce::String (value));
            const auto pointer = findPointer (paintKnob (size, size, value), body);
            ASSERT_GT (pointer.pixels, 0);
            EXPECT_NEAR (degrees, angleAbout (pivot, pointer.centroid), 1.5);

            // The line runs from 30 to 67 px out of 200 from the centre: its middle at 48.5.
            EXPECT_NEAR (0.2425 * size, pointer.centroid.getDistanceFrom (pivot), 0.01 * size);
        }
    }
}

TEST_F (KnobTest, BodyIsDrawnWholeAtFullOpacityAwayFromThePointer)
{
    // At its own size the body comes out pixel for pixel.
    const auto knob = paintKnob (200, 200, 0.5);
    const auto body = decode ("fond");
    int differing = 0;

    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (! juce::Rectangle<int> (94, 28, 12, 46).contains (x, y))
                differing += difference (knob.getPixelAt (x, y), body.getPixelAt (x, y)) > 2 ? 1 : 0;

    EXPECT_EQ (0, differing);
}

TEST_F (KnobTest, OddSizedKnobTurnsAboutTheTruncatedHalf)
{
    // A 67 px knob turns about (33, 33), not its true centre (33.5, 33.5).
    // Measured on the pointer's centroid: straight up it only moves with the
    // pivot, so turning it by the angle about each candidate pivot predicts
    // where it lands.
    const int size = 67;
    const auto body = stretchedBody (size, size);
    const auto upright = findPointer (paintKnob (size, size, 0.5), body).centroid;

    for (const auto& [value, degrees] : { std::pair<double, double> { 0.0, -135.0 }, { 1.0, 135.0 }, { 0.75, 67.5 } })
    {
        SCOPED_TRACE (value);
        const auto turned = findPointer (paintKnob (size, size, value), body).centroid;
        const auto aboutTruncated = rotatedAbout ({ 33.0, 33.0 }, upright, degrees);
        const auto aboutCentre = rotatedAbout ({ 33.5, 33.5 }, upright, degrees);

        EXPECT_LT (turned.getDistanceFrom (aboutTruncated), 0.3);
        EXPECT_GT (turned.getDistanceFrom (aboutCentre), 0.5);
    }
}

TEST_F (KnobTest, NonSquareKnobStretchesItsBodyButKeepsThePointersProportions)
{
    const int width = 120, height = 66;
    const auto body = stretchedBody (width, height);
    const juce::Point<double> pivot (60.0, 33.0);

    // The pointer is scaled by the smaller side and centred: the same length
    // upright and lying on its side.
    const auto upright = findPointer (paintKnob (width, height, 0.5), body);
    const auto sideways = findPointer (paintKnob (width, height, 0.5 + 1.0 / 3.0), body);

    EXPECT_NEAR (0.0, angleAbout (pivot, upright.centroid), 1.5);
    EXPECT_NEAR (90.0, angleAbout (pivot, sideways.centroid), 1.5);
    EXPECT_NEAR (0.2425 * height, upright.centroid.getDistanceFrom (pivot), 1.0);
    EXPECT_NEAR (0.2425 * height, sideways.centroid.getDistanceFrom (pivot), 1.0);
    EXPECT_NEAR (upright.extentY, sideways.extentX, 1.0);

    // The body fills the bounds: its face reaches 15% in from each side.
    const auto knob = paintKnob (width, height, 0.5);
    EXPECT_EQ (255, knob.getPixelAt (20, 33).getAlpha());
    EXPECT_EQ (255, knob.getPixelAt (99, 33).getAlpha());
    EXPECT_EQ (255, knob.getPixelAt (60, 11).getAlpha());
    EXPECT_EQ (0, knob.getPixelAt (0, 0).getAlpha());
}
