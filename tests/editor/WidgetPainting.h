#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// Widgets draw headless: JUCE's GUI comes up without a display, and a
// component paints into an ARGB image of its own size, transparent where it
// draws nothing.
class WidgetTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
};

inline juce::Image paint (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}
