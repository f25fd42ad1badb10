#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The grain of vertically brushed metal: long streaks along y, fine lines
// across x and a little grain, as a field of offsets around zero. Painted
// structure is laid down first and the field then brushed into it, so every
// surface of the plate shares one consistent grain.
class BrushedMetal
{
public:
    BrushedMetal (int width, int height, juce::Random& random);

    // Adds the grain to the pixels of area: depth is the offset in levels
    // for a mid-grey pixel; darker pixels take proportionally less, so black
    // stays black.
    void brush (juce::Image& image, juce::Rectangle<int> area, float depth) const;

    float at (int x, int y) const { return field[(size_t) (y * width + x)]; }

private:
    int width, height;
    std::vector<float> field;
};

// A Gaussian-like blur of an image in place, for glows and soft reflections.
void blurImage (juce::Image& image, float radius);
