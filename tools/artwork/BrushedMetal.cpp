#include "BrushedMetal.h"

namespace
{
// Roughly normal noise from a sum of uniforms: cheap, and exactly
// reproducible from the seed.
float gaussian (juce::Random& random)
{
    return random.nextFloat() + random.nextFloat() + random.nextFloat() + random.nextFloat() - 2.0f;
}

// Running mean over a window, wrapping around, along one column.
void smoothColumn (std::vector<float>& values, int window)
{
    const auto n = (int) values.size();
    std::vector<float> out (values.size());
    float sum = 0.0f;

    for (int i = -window / 2; i <= window / 2; ++i)
        sum += values[(size_t) ((i + n) % n)];

    for (int i = 0; i < n; ++i)
    {
        out[(size_t) i] = sum / (float) (window + 1);
        sum -= values[(size_t) ((i - window / 2 + n) % n)];
        sum += values[(size_t) ((i + window / 2 + 1) % n)];
    }

    values.swap (out);
}
}

BrushedMetal::BrushedMetal (int w, int h, juce::Random& random)
    : width (w), height (h), field ((size_t) (w * h))
{
    // Each column gets a tone of its own, and neighbours share part of it,
    // so the lines have varied widths rather than one-pixel stripes.
    std::vector<float> columnTone ((size_t) w);
    float wide = 0.0f;

    for (auto& tone : columnTone)
    {
        wide = wide * 0.6f + gaussian (random) * 0.4f;
        tone = 0.5f * gaussian (random) + 0.6f * wide;
    }

    std::vector<float> streak ((size_t) h);

    for (int x = 0; x < w; ++x)
    {
        for (auto& s : streak)
            s = gaussian (random);

        // Two passes of a long window make streaks that fade in and out.
        smoothColumn (streak, 40);
        smoothColumn (streak, 40);

        for (int y = 0; y < h; ++y)
            field[(size_t) (y * w + x)] = columnTone[(size_t) x] + 3.5f * streak[(size_t) y] + 0.15f * gaussian (random);
    }
}

void BrushedMetal::brush (juce::Image& image, juce::Rectangle<int> area, float depth) const
{
    area = area.getIntersection ({ width, height }).getIntersection (image.getBounds());
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            auto* p = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y));
            const auto level = (p->getRed() + p->getGreen() + p->getBlue()) / (3.0f * 128.0f);
            const auto offset = depth * juce::jmin (level, 1.5f) * at (x, y);

            auto shift = [offset] (juce::uint8 v) {
                return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt ((float) v + offset));
            };

            p->setARGB (p->getAlpha(), shift (p->getRed()), shift (p->getGreen()), shift (p->getBlue()));
        }
    }
}

void blurImage (juce::Image& image, float radius)
{
    auto kernelSize = juce::jmax (3, 2 * (int) std::ceil (radius * 1.5f) + 1);
    juce::ImageConvolutionKernel kernel (kernelSize);
    kernel.createGaussianBlur (radius);
    kernel.applyToImage (image, image, image.getBounds());
}
