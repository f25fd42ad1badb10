/*
 * Checks which of the four views the screen is in, when its timer runs, where clicks land and what
 * each view paints. Most tests step through the views with click() or showView(), which call
 * buttonClicked directly and need no message loop; the tests of a real click and of timer ticks
 * run the loop themselves. Pictures come from renderView(), the screen's own painting, or
 * renderWhole(), which adds the button on top, and are measured with inkIn and pixelNear. Each
 * test gets a fresh fixture and so starts in mode 0.
 */
#include "ScreenTestSupport.h"
#include "ParameterAccess.h"

#include <vector>

namespace
{
using ScreenStateTest = ScreenTest;

TEST_F (ScreenStateTest, NewScreenShowsTheLogoWithItsOneChildButtonOverIt)
{
    EXPECT_EQ (screen->getName(), juce::String ("screen"));
    EXPECT_EQ (screen->getDisplayMode(), 0);
    EXPECT_FALSE (screen->isTimerRunning());
    EXPECT_FALSE (screen->isOpaque());

    // The fixture's modeButton() takes child 0 and casts it to ImageButton, so click() and
    // showView() depend on this button being the first child.
    ASSERT_EQ (screen->getNumChildComponents(), 1);
    auto* button = modeButton();
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getName(), juce::String ("new button"));
    EXPECT_TRUE (button->isVisible());
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (0, 0, screenWidth, screenHeight));
}

TEST_F (ScreenStateTest, ScreenStartsAtItsOwnSizeUntilPlaced)
{
    // Built directly, because the fixture has already resized its own screen to 409 x 296. The
    // button must fill the initial size too.
    KTBScreen unplaced (&processor);
    EXPECT_EQ (unplaced.getBounds(), juce::Rectangle<int> (0, 0, 600, 400));
    EXPECT_EQ (unplaced.getChildComponent (0)->getBounds(), juce::Rectangle<int> (0, 0, 600, 400));
}

TEST_F (ScreenStateTest, ClicksCycleTheViewsAndTheLiveViewsRunTheTimer)
{
    struct Step
    {
        int mode;
        bool timerRunning;
    };

    // Four clicks go once round and back to 0; the fifth shows that the timer starts again after
    // mode 0 has stopped it.
    const Step steps[] = { { 1, true }, { 2, true }, { 3, true }, { 0, false }, { 1, true } };

    for (const auto& step : steps)
    {
        click();
        EXPECT_EQ (screen->getDisplayMode(), step.mode);
        EXPECT_EQ (screen->isTimerRunning(), step.timerRunning);
        if (step.timerRunning)
        {
            EXPECT_EQ (screen->getTimerInterval(), 100);
        }
    }
}

TEST_F (ScreenStateTest, HidingOrShowingLeavesTheTimerToTheView)
{
    screen->setVisible (true);
    EXPECT_FALSE (screen->isTimerRunning());

    // The other direction: in view 1 the timer is running, and hiding the screen must not stop it.
    click();
    screen->setVisible (false);
    EXPECT_TRUE (screen->isTimerRunning());
    screen->setVisible (true);
    EXPECT_TRUE (screen->isTimerRunning());
    EXPECT_EQ (screen->getDisplayMode(), 1);
}

TEST_F (ScreenStateTest, OnlyTheModeButtonStepsTheView)
{
    juce::TextButton other ("other");
    screen->buttonClicked (&other);
    EXPECT_EQ (screen->getDisplayMode(), 0);
    EXPECT_FALSE (screen->isTimerRunning());
}

TEST_F (ScreenStateTest, ARealButtonClickReachesTheScreen)
{
    // triggerClick only posts a message, so the click arrives while the loop below runs. click()
    // bypasses this path and would not notice a missing listener.
    modeButton()->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (screen->getDisplayMode(), 1);
    EXPECT_TRUE (screen->isTimerRunning());
}

TEST_F (ScreenStateTest, TimerTicksOnlyInTheLiveViews)
{
    struct CountingScreen : KTBScreen
    {
        using KTBScreen::KTBScreen;
        void timerCallback() override
        {
            ++ticks;
            KTBScreen::timerCallback();
        }
        int ticks = 0;
    };

    // modeButton() reads the fixture's screen, so this one's button is fetched from its own child
    // list.
    CountingScreen counting (&processor);
    auto* button = dynamic_cast<juce::Button*> (counting.getChildComponent (0));
    auto* mm = juce::MessageManager::getInstance();

    // Long enough for two ticks at 100 ms, so a timer running in the logo view would show.
    mm->runDispatchLoopUntil (250);
    EXPECT_EQ (counting.ticks, 0);

    // Waits for a tick rather than for a fixed time, so a loaded machine
    // cannot fail it.
    for (int view = 1; view <= 3; ++view)
    {
        // Steps to the view numbered by the loop. The count is read after the click, so ticks from
        // the view before do not satisfy the wait.
        counting.buttonClicked (button);
        const int before = counting.ticks;
        const auto giveUp = juce::Time::getMillisecondCounter() + 5000;
        while (counting.ticks == before && juce::Time::getMillisecondCounter() < giveUp)
            mm->runDispatchLoopUntil (20);
        EXPECT_GT (counting.ticks, before) << "view " << view;
    }

    counting.buttonClicked (button);
    ASSERT_EQ (counting.getDisplayMode(), 0);
    // Read once the timer has stopped, so only later ticks would change it.
    const int stopped = counting.ticks;
    mm->runDispatchLoopUntil (250);
    EXPECT_EQ (counting.ticks, stopped);
}

TEST_F (ScreenStateTest, EveryPointTakesClicksTransparentReflectionPixelsIncluded)
{
    // An ImageButton can ignore clicks where its image is more transparent than a threshold, which
    // would leave holes in the clickable area.
    const auto reflection = juce::ImageCache::getFromMemory (KTBScreen::newScreen_png, KTBScreen::newScreen_pngSize);
    // Without pixels the search below would add no point, and the transparent case would go
    // untested unnoticed.
    ASSERT_TRUE (reflection.isValid());

    std::vector<juce::Point<int>> points { { 0, 0 }, { screenWidth - 1, 0 }, { 0, screenHeight - 1 }, { screenWidth - 1, screenHeight - 1 }, { 204, 148 } };

    // Add a fully transparent pixel of the reflection, if it has one.
    for (int y = 0; y < reflection.getHeight() && points.size() == 5; ++y)
        for (int x = 0; x < reflection.getWidth(); ++x)
            if (reflection.getPixelAt (x, y).getAlpha() == 0)
            {
                // Scales image pixels to screen pixels: in an image 818 wide, x 100 would give 100
                // * 409 / 818 = 50. The sixth point also ends the outer loop.
                points.push_back ({ x * screenWidth / reflection.getWidth(), y * screenHeight / reflection.getHeight() });
                break;
            }

    // Components start out invisible, and getComponentAt finds nothing in an invisible one.
    screen->setVisible (true);

    for (auto p : points)
    {
        EXPECT_EQ (screen->getComponentAt (p), modeButton()) << p.toString();
        EXPECT_TRUE (static_cast<juce::Component*> (modeButton())->hitTest (p.x, p.y)) << p.toString();
    }
}

TEST_F (ScreenStateTest, ReflectionLiesOverViewAndReadoutInEveryButtonState)
{
    // Setting a parameter makes the read-out appear, so it is part of what the reflection must
    // cover.
    parameters::set (processor, "Level", 0.5f);
    const auto reflection = juce::ImageCache::getFromMemory (KTBScreen::newScreen_png, KTBScreen::newScreen_pngSize);

    for (int mode = 0; mode < 4; ++mode)
    {
        showView (mode);

        // Expected: the view and read-out with the reflection stretched over them at full strength.
        auto expected = renderView();
        {
            juce::Graphics g (expected);
            g.setOpacity (1.0f);
            g.drawImage (reflection, 0, 0, screenWidth, screenHeight, 0, 0, reflection.getWidth(), reflection.getHeight());
        }

        // An ImageButton can have a different image, opacity and overlay for each state, so all
        // three are compared with the same picture.
        for (auto state : { juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown })
        {
            modeButton()->setState (state);
            const auto whole = renderWhole();

            // Every third column and row: 137 x 99 points spread over the whole screen. A
            // tolerance of 1 allows for rounding in the blending.
            for (int y = 0; y < screenHeight; y += 3)
                for (int x = 0; x < screenWidth; x += 3)
                    ASSERT_TRUE (pixelNear (whole, x, y, expected.getPixelAt (x, y), 1)) << "mode " << mode << ", state " << (int) state;
        }

        modeButton()->setState (juce::Button::buttonNormal);
    }
}

TEST_F (ScreenStateTest, LogoViewShowsTheMakerAndTheProductCentredInEachHalf)
{
    const auto image = renderView();

    // Below the title, above the hint.
    const auto upper = inkIn (image, { 0, 20, screenWidth, 128 });
    // The halves are rows 0-147 and 148-295; each region leaves out the 20 rows at its outer edge,
    // where the title or hint stands.
    const auto lower = inkIn (image, { 0, 148, screenWidth, 128 });

    for (const auto* half : { &upper, &lower })
    {
        ASSERT_GT (half->count, 20);
        EXPECT_NEAR (half->bounds.toFloat().getCentreX(), 204.5f, 2.5f);
        EXPECT_NEAR (half->commonStrongAlpha, 128, 3); // white at half opacity
    }

    // Line centred on the half's middle row; the ink sits somewhat above it, as
    // letters rise above the baseline more than they fall below it.
    EXPECT_NEAR (upper.bounds.toFloat().getCentreY(), 74.0f, 4.0f);
    // The lower half's middle is 148 + 74 = 222.
    EXPECT_NEAR (lower.bounds.toFloat().getCentreY(), 222.0f, 4.0f);

    // "Ombrivox" is the narrower of the two at the same size.
    const juce::Font font (20.0f);
    // The string width counts the glyphs' advances, while ink ends at their painted edges, hence
    // the tolerance.
    EXPECT_NEAR (upper.bounds.getWidth(), font.getStringWidthFloat ("KTB audio"), 4.0f);
    EXPECT_NEAR (lower.bounds.getWidth(), font.getStringWidthFloat ("Ombrivox"), 4.0f);
}

TEST_F (ScreenStateTest, EveryViewEndsWithItsTitleAndTheHint)
{
    // Indexed by display mode; the logo view's title is "OFF".
    const char* titles[] = { "OFF", "GRAPH", "COMPRESSION", "DRIVE" };
    const juce::Font titleFont (16.0f);
    const juce::Font hintFont (12.0f);
    const float hintWidth = hintFont.getStringWidthFloat ("(clic to change display mode)");

    for (int mode = 0; mode < 4; ++mode)
    {
        showView (mode);
        const auto image = renderView();
        SCOPED_TRACE (titles[mode]);

        // The title: opaque white, top left; only the rows above the graph's first line.
        const auto title = inkIn (image, { 0, 0, 160, 16 }, 200);
        ASSERT_GT (title.count, 10);
        EXPECT_LE (title.bounds.getX(), 2);
        EXPECT_LE (title.bounds.getY(), 4);
        EXPECT_NEAR (title.bounds.getRight(), titleFont.getStringWidthFloat (titles[mode]), 3.0f);

        // The hint: white at 0.3, centred at the bottom (clear of the
        // diagonal's and the curves' ends in the corners).
        const auto hint = inkIn (image, { 40, screenHeight - 12, screenWidth - 80, 12 }, 40);
        ASSERT_GT (hint.count, 20);
        // 0.3 * 255 = 76.5, so about 77; the minimum alpha of 40 above lies well below it.
        EXPECT_NEAR (hint.commonStrongAlpha, 77, 3);
        EXPECT_NEAR (hint.bounds.toFloat().getCentreX(), 204.5f, 3.0f);
        EXPECT_NEAR (hint.bounds.getWidth(), hintWidth, 4.0f);
        // getBottom() is one past the last row with ink, so some ink must reach row 291 or lower.
        EXPECT_GE (hint.bounds.getBottom(), screenHeight - 4);
    }
}
} // namespace
