#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class OmbrivoxAudioProcessor;

// The panel's display. A click anywhere steps through four views: the logo,
// the bands' level history ("GRAPH"), their transfer curves ("COMPRESSION")
// and their saturation curves ("DRIVE"). The three live views repaint ten
// times a second. Every view ends with its title and the hint, then the name
// and value of the parameter changed last follow, and the glass reflection,
// drawn by the one child button that takes every click, lies over it all.
class KTBScreen : public juce::Component,
                  public juce::Timer,
                  public juce::Button::Listener
{
public:
    explicit KTBScreen (OmbrivoxAudioProcessor* processor);
    ~KTBScreen() override;

    void mouseUp (const juce::MouseEvent& event) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    void buttonClicked (juce::Button* button) override;

    void paintLogo (juce::Graphics& g);
    void paintGraph (juce::Graphics& g);
    void paintComp (juce::Graphics& g);
    void paintDrive (juce::Graphics& g);
    void paintCurve (juce::Graphics& g, float* values, int count, float width, float height);

    // 0 logo, 1 graph, 2 compression, 3 drive.
    int getDisplayMode() const noexcept { return displayMode; }

    static const char* newScreen_png;
    static const int newScreen_pngSize;

private:
    void paintTitleAndHint (juce::Graphics& g, const juce::String& title);
    void paintLastChangedParameter (juce::Graphics& g);
    bool anyBandSoloed() const;
    bool bandIsShown (int band, bool anySolo) const;
    static void paintCentreCross (juce::Graphics& g, float w, float h);

    OmbrivoxAudioProcessor* processor;
    std::unique_ptr<juce::Image> historyImage;
    int displayMode;
    std::unique_ptr<juce::ImageButton> modeButton;
};
