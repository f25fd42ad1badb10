#pragma once

#include "Lettering.h"

// Everything printed on the faceplate: titles, units, ranges and the small
// line drawings, each at the place the editor's widgets expect it.
namespace FaceplateMarkings
{
void draw (juce::Graphics& g, const Lettering& lettering);
}
