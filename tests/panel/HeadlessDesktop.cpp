/*
 * Gives tests a window held entirely in memory and a mouse to drive it. Constructing the window
 * puts it on JUCE's desktop, which obtains the peer from createNewPeer; component repaints then
 * gather as dirty rectangles and reach the image from the message loop or when the framebuffer is
 * read. The mouse sends its events through that same peer and must be destroyed before the window,
 * because its destructor may still send a release.
 */
#include "HeadlessDesktop.h"

namespace
{
// A peer that is a rectangle on an imaginary screen with a framebuffer.
// Repaint requests collect into a dirty region that is painted
// asynchronously, as a native window's expose events are; focus and window
// management are no-ops.
class HeadlessPeer : public juce::ComponentPeer,
                     private juce::AsyncUpdater
{
public:
    HeadlessPeer (juce::Component& component, int styleFlags)
        : juce::ComponentPeer (component, styleFlags),
          bounds (component.getBounds())
    {
        resizeFramebuffer();
    }

    ~HeadlessPeer() override { cancelPendingUpdate(); }

    const juce::Image& getFramebuffer()
    {
        performAnyPendingRepaintsNow();
        return pixels;
    }

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override
    {
        // A move alone keeps the pixels; only a new size needs a fresh image and a full repaint.
        const bool resized = newBounds.getWidth() != bounds.getWidth() || newBounds.getHeight() != bounds.getHeight();
        bounds = newBounds;

        if (resized)
            resizeFramebuffer();
    }

    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> localPos, bool) const override { return bounds.withZeroOrigin().contains (localPos); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return true; }
    void grabFocus() override {}
    void repaint (const juce::Rectangle<int>& area) override
    {
        dirty.add (area.getIntersection (bounds.withZeroOrigin()));
        triggerAsyncUpdate();
    }

    void performAnyPendingRepaintsNow() override
    {
        cancelPendingUpdate();
        handleAsyncUpdate();
    }

    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Software Renderer" }; }
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

private:
    void resizeFramebuffer()
    {
        // At least one pixel each way, since a JUCE image must not have a zero dimension: a 0 x 30
        // window gets a 1 x 30 image.
        pixels = juce::Image (juce::Image::ARGB, juce::jmax (1, bounds.getWidth()), juce::jmax (1, bounds.getHeight()), true);
        dirty = bounds.withZeroOrigin();
        triggerAsyncUpdate();
    }

    void handleAsyncUpdate() override
    {
        if (dirty.isEmpty())
            return;

        // Back to transparent first; otherwise see-through components would blend over their
        // previous picture.
        for (const auto& area : dirty)
            pixels.clear (area);

        juce::LowLevelGraphicsSoftwareRenderer context (pixels);
        context.clipToRectangleList (dirty);
        // Emptied after the clip is taken but before painting, so repaints requested while
        // components paint are kept for the next pass instead of being wiped.
        dirty.clear();
        handlePaint (context);
    }

    juce::Rectangle<int> bounds;
    juce::Image pixels;
    juce::RectangleList<int> dirty;
};
} // namespace

HeadlessWindow::HeadlessWindow (juce::Component& content)
{
    // Sized before addToDesktop, because the peer copies the window's bounds when it is created
    // there.
    setBounds (content.getLocalBounds());
    content.setTopLeftPosition (0, 0);
    addAndMakeVisible (content);
    addToDesktop (0);
    setVisible (true);
}

HeadlessWindow::~HeadlessWindow()
{
    // The content belongs to the test; it only leaves the window.
    removeFromDesktop();
    removeAllChildren();
}

juce::ComponentPeer& HeadlessWindow::peer() const
{
    auto* windowPeer = getPeer();
    jassert (windowPeer != nullptr);
    return *windowPeer;
}

juce::Image HeadlessWindow::framebuffer() const
{
    // The returned image shares its pixels with the peer, so later paints show up in it; call
    // createCopy to keep a snapshot.
    return dynamic_cast<HeadlessPeer&> (peer()).getFramebuffer();
}

juce::ComponentPeer* HeadlessWindow::createNewPeer (int styleFlags, void*)
{
    return new HeadlessPeer (*this, styleFlags);
}

SyntheticMouse::SyntheticMouse (HeadlessWindow& windowToUse)
    : window (windowToUse),
      lastTime (juce::Time::currentTimeMillis())
{
}

SyntheticMouse::~SyntheticMouse()
{
    if (buttonDown)
        release();

    // JUCE keeps these modifiers globally, so held keys would otherwise carry over into the next
    // test.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
}

juce::int64 SyntheticMouse::nextTime (juce::int64 step)
{
    // Advances by at least the step and never lags behind real time: from 1000 with a step of 10,
    // the result is 1010 if the wall clock reads 1005, but 1500 if it reads 1500.
    lastTime = std::max (lastTime + step, juce::Time::currentTimeMillis());
    return lastTime;
}

void SyntheticMouse::send (juce::Point<float> position, juce::ModifierKeys buttons)
{
    lastPosition = position;
    // Keys set by holdKeys stay in force, while the button state comes solely from the argument.
    const auto mods = juce::ModifierKeys::currentModifiers.withoutMouseButtons().withFlags (buttons.getRawFlags());
    window.peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation,
                                    lastTime);
}

void SyntheticMouse::press (juce::Point<float> position)
{
    // A move first, as a real pointer arrives before it presses.
    nextTime (10);
    send (position, {});
    nextTime (10);
    buttonDown = true;
    send (position, juce::ModifierKeys::leftButtonModifier);
}

void SyntheticMouse::dragTo (juce::Point<float> position)
{
    nextTime (10);
    // Call press first: buttonDown is not set here, so the destructor would not release a button
    // that first went down in a drag.
    send (position, juce::ModifierKeys::leftButtonModifier);
}

void SyntheticMouse::release()
{
    nextTime (10);
    buttonDown = false;
    send (lastPosition, {});
}

void SyntheticMouse::click (juce::Point<float> position)
{
    // Far enough from any earlier click that JUCE never joins them.
    nextTime (1000);
    press (position);
    release();
}

void SyntheticMouse::doubleClick (juce::Point<float> position)
{
    // The click moves the clock well ahead of real time, so the second press normally lands 30 ms
    // after the first: release, move and press add 10 ms each.
    click (position);
    press (position);
    release();
}

void SyntheticMouse::wheel (juce::Point<float> position, float deltaX, float deltaY)
{
    nextTime (1000);
    send (position, {});
    nextTime (10);

    juce::MouseWheelDetails details;
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    window.peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, position, lastTime, details);
}

void SyntheticMouse::holdKeys (juce::ModifierKeys keys)
{
    // Button flags are dropped because send adds them per event.
    juce::ModifierKeys::currentModifiers = keys.withoutMouseButtons();
}
