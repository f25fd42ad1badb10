/*
 * Builds the plate in layers on one ARGB image. Opaque surfaces go down first, the grain is then
 * brushed straight into their pixels, and seams, recess, shadows, screws, logo, labels and
 * controls are painted over it, so they stay free of streaks. Each helper draws in plate pixels
 * and covers what came before, so the order of calls in render is part of the picture. A single
 * seeded generator makes the grain first and turns the screws afterwards. The lit flag reaches
 * only the grille, the toggle lever, the LED lens and the solo keys.
 */
#include "Faceplate.h"

#include "BrushedMetal.h"
#include "FaceplateMarkings.h"
#include "Hardware.h"
#include "PanelLayout.h"
#include "VentGrille.h"

namespace Faceplate
{
namespace
{
// One seed for the whole plate; changing it changes every streak.
constexpr juce::int64 seed = 0x4f4d4252;

// Laid under everything; the surfaces join without a break, so it stays visible only outside the
// ears' rounded corners.
const juce::Colour gap (0xff0a0a0b);
const juce::Colour bandMetal (0xff55575b);
const juce::Colour middleMetal (0xff727478);
const juce::Colour marginMetal (0xff3b3c3f);
const juce::Colour bezelMetal (0xff4b4c50);
const juce::Colour blackStrip (0xff141416);
const juce::Colour plateMetal (0xff9a9ca0);

// Band area rows: header, treble, middle, bass, bottom.
constexpr int bandLeft = 63, bandRight = 606;
// Six edges make five strips: strip i runs from rowEdges[i] to rowEdges[i + 1]. Strip 2, from 126
// to 206, is the middle one. paintSurfaces and paintSeams pick it out by index, and the bezel's
// lighter band repeats it as y 126 and height 80, so a change here has to be made there too.
constexpr std::array<int, 6> rowEdges { 0, 46, 126, 206, 287, PanelLayout::height };
constexpr int stripLeft = 1053, stripRight = 1150;
// Starts at the strip's right edge and lies on the right ear. The mark, name and rule in paintLogo
// have fixed positions of their own and do not follow this rectangle.
const juce::Rectangle<int> logoPlate { 1150, 116, 64, 104 };

// Light from a softbox above: every surface a little brighter at its top.
void fillLit (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour base, float spread)
{
    // Both ends share x 0, so the shade depends on height alone; the base colour itself appears
    // about halfway down.
    g.setGradientFill ({ base.brighter (spread), 0.0f, area.getY(), base.darker (spread), 0.0f, area.getBottom(), false });
    g.fillRect (area);
}

void paintSurfaces (juce::Graphics& g)
{
    g.fillAll (gap);

    // Rack ears, with rounded outer corners.
    juce::Path leftEar, rightEar;
    // The four flags stand for top left, top right, bottom left and bottom right, so each ear is
    // round on the outside and meets its neighbour with square corners.
    leftEar.addRoundedRectangle (0.0f, 0.0f, (float) bandLeft, (float) PanelLayout::height, 8.0f, 8.0f, true, false, true, false);
    rightEar.addRoundedRectangle ((float) stripRight, 0.0f, (float) (PanelLayout::width - stripRight), (float) PanelLayout::height,
                                  8.0f, 8.0f, false, true, false, true);

    for (auto* ear : { &leftEar, &rightEar })
    {
        // Restores the clip after each ear. Without it the second ear would be clipped to its
        // overlap with the first, which is empty, and nothing painted later would show.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (*ear);
        fillLit (g, ear->getBounds(), marginMetal, 0.25f);
    }

    for (size_t row = 0; row + 1 < rowEdges.size(); ++row)
    {
        const juce::Rectangle<float> area ((float) bandLeft, (float) rowEdges[row],
                                           (float) (bandRight - bandLeft), (float) (rowEdges[row + 1] - rowEdges[row]));
        fillLit (g, area, row == 2 ? middleMetal : bandMetal, 0.12f);
    }

    // The display's bezel; the middle strip's lighter band runs on through its sides.
    fillLit (g, { (float) bandRight, 0.0f, (float) (stripLeft - bandRight), (float) PanelLayout::height }, bezelMetal, 0.2f);
    // Must follow the bezel fill, which would otherwise cover it.
    fillLit (g, { (float) bandRight, 126.0f, (float) (stripLeft - bandRight), 80.0f }, middleMetal, 0.12f);

    fillLit (g, { (float) stripLeft, 0.0f, (float) (stripRight - stripLeft), (float) PanelLayout::height }, blackStrip, 0.3f);

    // Must follow the right ear for the same reason.
    fillLit (g, logoPlate.toFloat(), plateMetal, 0.15f);

    // A broad soft highlight across the top of the band area.
    g.setGradientFill ({ juce::Colours::white.withAlpha (0.07f), 330.0f, -40.0f,
                         juce::Colours::white.withAlpha (0.0f), 330.0f, 240.0f, true });
    // The gradient is radial, centred 40 px above the plate with a radius of 280 px. At x 330 on
    // the top edge 40 of those 280 px are used up, leaving an alpha of 0.07 * 240 / 280 = 0.06; it
    // reaches zero at y 240.
    g.fillRect (juce::Rectangle<int> (bandLeft, 0, bandRight - bandLeft, PanelLayout::height));
}

void paintSeams (juce::Graphics& g)
{
    // A groove is a dark line with a light one right beside it, one pixel to the right or below,
    // where the far edge would catch the light.
    auto seam = [&g] (float x0, float y0, float x1, float y1, bool vertical) {
        g.setColour (juce::Colours::black.withAlpha (0.75f));
        g.drawLine (x0, y0, x1, y1, 1.0f);
        g.setColour (juce::Colours::white.withAlpha (0.13f));

        if (vertical)
            g.drawLine (x0 + 1.0f, y0, x1 + 1.0f, y1, 1.0f);
        else
            g.drawLine (x0, y0 + 1.0f, x1, y1 + 1.0f, 1.0f);
    };

    // Grooves between the band strips; the middle strip's run on across the bezel's sides.
    for (size_t row = 1; row + 1 < rowEdges.size(); ++row)
    {
        // The half pixel centres the 1 px line on a pixel row: edge 46 gives y 46.5, which fills
        // row 46 exactly instead of greying two rows.
        const auto y = (float) rowEdges[row] + 0.5f;
        seam ((float) bandLeft, y, (float) bandRight, y, false);

        // Edges 2 and 3 are the top and bottom of the middle strip. The left piece stops at x 619,
        // where the display's bevel begins; the right one starts at 1041, a pixel inside the
        // bevel, which is painted later and hides that end.
        if (row == 2 || row == 3)
        {
            seam ((float) bandRight, y, 619.0f, y, false);
            seam (1041.0f, y, (float) stripLeft, y, false);
        }
    }

    for (auto x : { bandLeft, bandRight, stripLeft, stripRight })
        seam ((float) x - 0.5f, 0.0f, (float) x - 0.5f, (float) PanelLayout::height, true);

    // The logo plate is a piece of its own, set into the ear.
    const auto plate = logoPlate.toFloat();
    // A dark rim, then light just inside the top and left and shade along the bottom, so the plate
    // seems to stand slightly proud.
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawRect (plate, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    g.drawLine (plate.getX() + 1.0f, plate.getY() + 1.5f, plate.getRight(), plate.getY() + 1.5f, 1.0f);
    g.drawLine (plate.getX() + 1.5f, plate.getY() + 1.0f, plate.getX() + 1.5f, plate.getBottom() - 1.0f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.3f));
    g.drawLine (plate.getX() + 1.0f, plate.getBottom() - 1.5f, plate.getRight(), plate.getBottom() - 1.5f, 1.0f);
}

void paintDisplayRecess (juce::Graphics& g)
{
    // A sloped bevel down to the glass: darker where it faces away from the
    // light. The window itself is pure black; the screen draws on it.
    const juce::Rectangle<float> window (627.0f, 20.0f, 407.0f, 294.0f);
    const auto outer = window.expanded (8.0f);

    juce::Path outerPath;
    outerPath.addRoundedRectangle (outer, 6.0f);
    // Drawn before the rings, which cover all of it but the part spreading outside the bevel.
    juce::DropShadow (juce::Colours::black.withAlpha (0.5f), 4, { 0, 1 }).drawForPath (g, outerPath);

    // Each pass fills a whole rounded rectangle 1 px smaller than the last, so only a 1 px border
    // of each stays visible. The corner radius shrinks from 6 to 3.2, close to the 3 of the glass.
    for (int i = 0; i < 8; ++i)
    {
        const auto t = (float) i / 7.0f;
        juce::Path ring;
        ring.addRoundedRectangle (outer.reduced ((float) i), 6.0f - 0.4f * (float) i);
        // The outermost ring is dark at the top and light at the bottom; towards the glass the two
        // ends draw together. All rings span the same outer height, so their shades line up.
        g.setGradientFill ({ juce::Colour (0xff0c0c0e).interpolatedWith (juce::Colour (0xff1c1c1f), t), 0.0f, outer.getY(),
                             juce::Colour (0xff3a3b3f).interpolatedWith (juce::Colour (0xff141416), t), 0.0f, outer.getBottom(), false });
        g.fillPath (ring);
    }

    g.setColour (juce::Colours::white.withAlpha (0.2f));
    juce::Path lip;
    lip.addRoundedRectangle (outer.expanded (0.5f), 6.5f);
    // The shift of 0.6 px down moves the light line clear of the bevel at the bottom and onto its
    // edge at the top.
    g.strokePath (lip, juce::PathStrokeType (0.8f), juce::AffineTransform::translation (0.0f, 0.6f));

    juce::Path glass;
    glass.addRoundedRectangle (window, 3.0f);
    g.setColour (juce::Colours::black);
    g.fillPath (glass);
}

void paintKnobShadows (juce::Graphics& g)
{
    // The knobs carry their own faces; the plate darkens under them so they
    // stand off the metal. Darkest about 16 px below each centre.
    juce::Path shadows;

    auto addShadow = [&shadows] (juce::Point<int> knob) {
        // The layout gives a knob's top left corner; 33 px each way leads to its centre. For a
        // knob at y 100 the centre is 133 and the ellipse runs from 135 to 163, with its middle at
        // 149.
        const auto centre = knob.toFloat() + juce::Point<float> (33.0f, 33.0f);
        shadows.addEllipse (centre.x - 20.0f, centre.y + 16.0f - 14.0f, 40.0f, 28.0f);
    };

    for (size_t row = 0; row < PanelLayout::bandRowY.size(); ++row)
        for (auto x : PanelLayout::bandColumnX[row])
            addShadow ({ x, PanelLayout::bandRowY[row] });

    for (auto knob : PanelLayout::crossoverKnobs)
        addShadow (knob);

    // The ellipses only shape the blur and are never filled themselves. As they share one path,
    // neighbouring shadows do not add up to a darker patch where they overlap.
    juce::DropShadow (juce::Colours::black.withAlpha (0.6f), 10, {}).drawForPath (g, shadows);
}

void paintScrews (juce::Graphics& g, juce::Random& random)
{
    // Takes one number per screw, up to a quarter turn. The angles follow the order of the loops
    // below, so a screw inserted in the middle changes the angle of all those after it.
    auto turn = [&random] { return random.nextFloat() * juce::MathConstants<float>::halfPi; };

    for (auto centre : { juce::Point<float> (28.0f, 44.0f), juce::Point<float> (28.0f, 287.0f),
                         juce::Point<float> (1183.0f, 47.0f), juce::Point<float> (1183.0f, 285.0f) })
        Hardware::screw (g, centre, 9.0f, turn());

    for (auto centre : { juce::Point<float> (72.5f, 57.5f), juce::Point<float> (598.5f, 57.5f),
                         juce::Point<float> (72.5f, 137.5f), juce::Point<float> (542.5f, 137.5f),
                         juce::Point<float> (72.5f, 276.5f), juce::Point<float> (598.5f, 276.5f) })
        Hardware::screw (g, centre, 4.5f, turn());

    for (auto centre : { juce::Point<float> (1061.5f, 9.5f), juce::Point<float> (1142.5f, 9.5f),
                         juce::Point<float> (1061.5f, 324.5f), juce::Point<float> (1142.5f, 324.5f) })
        Hardware::screw (g, centre, 4.0f, turn());
}

void paintLogo (juce::Graphics& g, const Lettering& lettering)
{
    // The maker's mark, stamped into the lighter plate: a ringed Z over the name.
    const juce::Point<float> centre (1182.0f, 150.0f);
    const juce::Colour stamp (0xff2c2d31);

    // The light copy goes first, shifted right and down, and the dark shape then hides all but its
    // lower right rim, which makes the shape look pressed in.
    auto emboss = [&g, stamp] (const juce::Path& shape) {
        g.setColour (juce::Colours::white.withAlpha (0.45f));
        g.fillPath (shape, juce::AffineTransform::translation (0.5f, 0.7f));
        g.setColour (stamp);
        g.fillPath (shape);
    };

    juce::Path ring;
    ring.addEllipse (centre.x - 15.0f, centre.y - 15.0f, 30.0f, 30.0f);
    // emboss fills what it gets, so the circle is first turned into a 2 px band; the bare ellipse
    // would come out as a solid disc.
    juce::Path ringOutline;
    juce::PathStrokeType (2.0f).createStrokedPath (ringOutline, ring);
    emboss (ringOutline);

    auto mark = lettering.fitted ("Z", juce::Rectangle<float> (20.0f, 16.0f).withCentre (centre), false);
    juce::Path markOutline;
    juce::PathStrokeType (0.6f).createStrokedPath (markOutline, mark);
    // Thickens the letter by 0.3 px on each side. Joined into one path, both parts get their
    // highlight before any of the dark stamp is laid.
    mark.addPath (markOutline);
    emboss (mark);

    // A wave across the Z: the maker makes sound.
    juce::Path wave;
    // Steps of 1 px from 12 px left of the centre to 12 px right, with a period of 12 steps: two
    // full waves, 2.2 px high either way.
    for (int i = 0; i <= 24; ++i)
    {
        const auto x = centre.x - 12.0f + (float) i;
        const auto y = centre.y + 2.2f * std::sin ((float) i * juce::MathConstants<float>::twoPi / 12.0f);

        if (i == 0)
            wave.startNewSubPath (x, y);
        else
            wave.lineTo (x, y);
    }

    juce::Path waveOutline;
    juce::PathStrokeType (1.0f).createStrokedPath (waveOutline, wave);
    g.setColour (juce::Colour (0xff9a9ca0));
    // Clears a 2.4 px channel through the letter in the plate's base colour; the 1 px wave stamped
    // into it keeps 0.7 px of space on each side.
    g.strokePath (wave, juce::PathStrokeType (2.4f));
    emboss (waveOutline);

    emboss (lettering.fitted ("ZIVaviro", { 1158.0f, 179.0f, 48.0f, 8.0f }, true));

    juce::Path rule;
    rule.addRectangle (1160.0f, 192.0f, 44.0f, 0.8f);
    emboss (rule);
}
}

juce::Image render (bool lit, const Lettering& lettering)
{
    // Seeded afresh on each call, so the lit and unlit plates draw the same numbers in the same
    // order. A draw that depended on lit would shift the ones after it and make the pictures
    // differ everywhere.
    juce::Random random (seed);
    const BrushedMetal grain (PanelLayout::width, PanelLayout::height, random);

    // The format must stay ARGB, because brush reads and writes the pixels as PixelARGB.
    juce::Image plate (juce::Image::ARGB, PanelLayout::width, PanelLayout::height, true);

    {
        // Closed before brush opens the pixels directly, so no drawing is still pending then.
        juce::Graphics g (plate);
        paintSurfaces (g);
    }

    // The five areas adjoin without overlapping, so no pixel is brushed twice. Depth scales with
    // brightness: per unit of grain the black strip's base colour moves 9 * 62 / 384, about 1.5
    // levels, and the band metal's 6 * 263 / 384, about 4.1.
    grain.brush (plate, { 0, 0, bandLeft, PanelLayout::height }, 7.0f);
    grain.brush (plate, { bandLeft, 0, bandRight - bandLeft, PanelLayout::height }, 6.0f);
    grain.brush (plate, { bandRight, 0, stripLeft - bandRight, PanelLayout::height }, 5.0f);
    grain.brush (plate, { stripLeft, 0, stripRight - stripLeft, PanelLayout::height }, 9.0f);
    grain.brush (plate, { stripRight, 0, PanelLayout::width - stripRight, PanelLayout::height }, 7.0f);

    juce::Graphics g (plate);
    paintSeams (g);
    paintDisplayRecess (g);
    paintKnobShadows (g);
    // Uses the generator where the grain left it, so a change in the grain's size or number of
    // draws also turns the screws.
    paintScrews (g, random);
    paintLogo (g, lettering);
    FaceplateMarkings::draw (g, lettering);

    // Overlays are cut from the lit plate by these bounds, so a change made by lit outside them
    // would never reach an overlay.
    VentGrille::draw (g, lit, PanelLayout::overlays[0].bounds().toFloat());

    // Bypass: a bat-handle toggle with its LED, inside the bypass key's bounds.
    const juce::Point<float> pivot (114.5f, 311.5f);
    const juce::Point<float> led (156.5f, 311.5f);
    // The mount and the bezel look the same in both states; the lever and the lens go over them
    // and change with lit.
    Hardware::toggleMount (g, pivot);
    Hardware::toggleLever (g, pivot, lit);
    Hardware::ledBezel (g, led);
    Hardware::ledLens (g, led, lit);

    // The keys' glow stays 2 px inside their buttons, so the lit keys' edges
    // match the plate exactly.
    for (int key = 2; key < 5; ++key)
    {
        // The clip is restored on each pass; otherwise the second key would be cut to the first
        // one's area and vanish.
        const auto bounds = PanelLayout::overlayBounds (key);
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (bounds.reduced (2));
        Hardware::soloKey (g, bounds.toFloat().getCentre(), lit, lettering);
    }

    return plate;
}
}
