#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A window for tests that need JUCE's real mouse dispatch without a display.
//
// JUCE turns a peer's raw mouse events into component calls: it finds the
// component under the pointer by hit testing and stacking order, counts
// double-clicks, and calls mouseDown, mouseDrag, mouseUp, mouseDoubleClick and
// mouseWheelMove. A native peer needs an X server; this window's peer is a
// stand-in that only keeps its bounds, so tests feed events through the same
// ComponentPeer entry points an X11 peer uses and run anywhere. Like a
// native peer it paints what components ask to repaint, on the message
// thread, into a framebuffer that stands for the window's pixels.
//
// One path of JUCE's still needs X: a velocity-mode drag hides the pointer,
// which without a display crashes the test program. The panel's knobs never
// use that mode; a test that made them would fail that way.
class HeadlessWindow : public juce::Component
{
public:
    // The content is placed at the window's origin and the window sized to it.
    explicit HeadlessWindow (juce::Component& content);
    ~HeadlessWindow() override;

    juce::ComponentPeer& peer() const;

    // What the window shows, after painting whatever is still pending.
    juce::Image framebuffer() const;

protected:
    juce::ComponentPeer* createNewPeer (int styleFlags, void* nativeWindowToAttachTo) override;
};

// Synthetic mouse input in window coordinates, with its own clock so that
// JUCE's double-click detection sees exactly the timing a test asks for.
class SyntheticMouse
{
public:
    explicit SyntheticMouse (HeadlessWindow& window);
    ~SyntheticMouse();

    void press (juce::Point<float> position);
    void dragTo (juce::Point<float> position);
    void release();

    // Press and release in place, well apart in time from any earlier click.
    void click (juce::Point<float> position);

    // Two clicks 50 ms apart, within JUCE's double-click time.
    void doubleClick (juce::Point<float> position);

    // One wheel event with no button held.
    void wheel (juce::Point<float> position, float deltaX, float deltaY);

    // Modifier keys held during the following events.
    void holdKeys (juce::ModifierKeys keys);

private:
    void send (juce::Point<float> position, juce::ModifierKeys buttons);
    juce::int64 nextTime (juce::int64 step);

    HeadlessWindow& window;
    juce::Point<float> lastPosition;
    juce::int64 lastTime = 0;
    bool buttonDown = false;
};
