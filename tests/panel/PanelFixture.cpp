/*
 * Builds a real processor, its editor, a headless window and a synthetic mouse for a test, and
 * finds the panel's children by number. A PanelChild value serves twice: as the row in the layout
 * table and as the child index in the live panel, so expected data and component are looked up the
 * same way. Values from the host side go into the processor and reach the controls at the next
 * poll, while mouse events enter through the window. The GUI session those objects need is
 * registered during static initialisation and spans the whole test run.
 */
#include "PanelFixture.h"
#include "ParameterAccess.h"

namespace
{
// One JUCE GUI session for the whole program, as a plug-in host keeps one.
class JuceGuiEnvironment : public ::testing::Environment
{
public:
    // The session starts here rather than in a constructor because the object below is made during
    // static initialisation, before main has begun.
    void SetUp() override { gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { gui.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

// GoogleTest takes ownership of the environment and deletes it. The variable exists so that the
// registration runs before main.
[[maybe_unused]] auto* const juceGuiEnvironment = ::testing::AddGlobalTestEnvironment (new JuceGuiEnvironment);
} // namespace

// Rows must stay in enum order, since lookups index the table without reading the child field. Row
// and parameter numbers differ: treblePreKnob is row 0 but parameter 14.
const PanelPlace panelLayout[numPanelChildren] = {
    { treblePreKnob, "treblePreKnob", { 159, 55, 66, 66 }, 14, 0.5 },
    { trebleAttackKnob, "trebleAttackKnob", { 223, 55, 66, 66 }, 15, 0.1 },
    { trebleReleaseKnob, "trebleReleaseKnob", { 287, 55, 66, 66 }, 16, 0.1 },
    { trebleThresholdKnob, "trebleThresholdKnob", { 349, 55, 66, 66 }, 17, 0.25 },
    { trebleRatioKnob, "trebleRatioKnob", { 413, 55, 66, 66 }, 18, 0.5 },
    { treblePostKnob, "treblePostKnob", { 476, 55, 66, 66 }, 19, 0.5 },
    { highFrequencyKnob, "highFrequencyKnob", { 81, 93, 66, 66 }, 0, 0.25 },
    { lowFrequencyKnob, "lowFrequencyKnob", { 81, 174, 66, 66 }, 1, 0.75 },
    { midPreKnob, "midPreKnob", { 159, 134, 66, 66 }, 8, 0.5 },
    { midAttackKnob, "midAttackKnob", { 223, 134, 66, 66 }, 9, 0.1 },
    { midReleaseKnob, "midReleaseKnob", { 287, 134, 66, 66 }, 10, 0.2 },
    { midThresholdKnob, "midThresholdKnob", { 350, 134, 66, 66 }, 11, 0.4 },
    { midRatioKnob, "midRatioKnob", { 413, 134, 66, 66 }, 12, 0.4 },
    { midPostKnob, "midPostKnob", { 476, 134, 66, 66 }, 13, 0.5 },
    { bassPreKnob, "bassPreKnob", { 159, 215, 66, 66 }, 2, 0.5 },
    { bassAttackKnob, "bassAttackKnob", { 223, 215, 66, 66 }, 3, 0.2 },
    { bassReleaseKnob, "bassReleaseKnob", { 287, 215, 66, 66 }, 4, 0.5 },
    { bassThresholdKnob, "bassThresholdKnob", { 350, 215, 66, 66 }, 5, 0.3 },
    { bassRatioKnob, "bassRatioKnob", { 413, 215, 66, 66 }, 6, 0.3 },
    { bassPostKnob, "bassPostKnob", { 476, 215, 66, 66 }, 7, 0.5 },
    { driveKnob, "driveKnob", { 1060, 125, 84, 84 }, 20, 0.25 },
    { shapeKnob, "shapeKnob", { 1069, 32, 66, 66 }, 21, 0.25 },
    { screen, "screen", { 626, 19, 409, 296 }, -1, -1.0 },
    { tubeButton, "tubeButton", { 554, 120, 50, 95 }, -1, -1.0 },
    { bypassButton, "bypassButton", { 99, 292, 69, 41 }, 24, -1.0 },
    { softKneeSwitch, "softKneeSwitch", { 360, 296, 32, 32 }, 22, -1.0 },
    { tapeSwitch, "tapeSwitch", { 488, 296, 32, 32 }, 23, -1.0 },
    { versionLabel, "versionLabel", { 168, 296, 192, 35 }, -1, -1.0 },
    { masterKnob, "masterKnob", { 1069, 239, 66, 66 }, 25, 0.5 },
    { trebleSoloButton, "trebleSoloButton", { 67, 76, 24, 24 }, -1, -1.0 },
    { midSoloButton, "midSoloButton", { 67, 156, 24, 24 }, -1, -1.0 },
    { bassSoloButton, "bassSoloButton", { 67, 236, 24, 24 }, -1, -1.0 },
};

// Relies on the enum order: everything up to shapeKnob is a knob, and masterKnob is the one knob
// after it.
bool isKnob (PanelChild child)
{
    return child <= shapeKnob || child == masterKnob;
}

PanelTest::PanelTest()
{
    editor.reset (processor.createEditorIfNeeded());
    panel = dynamic_cast<OmbrivoxUI*> (editor->getChildComponent (0));
    window = std::make_unique<HeadlessWindow> (*editor);
    mouse = std::make_unique<SyntheticMouse> (*window);
}

PanelTest::~PanelTest()
{
    // Reverse of construction: the mouse was built on the window and the window on the editor. The
    // processor is a member, so it outlives all three.
    mouse.reset();
    window.reset();
    editor.reset();
}

juce::Component& PanelTest::child (PanelChild which) const
{
    auto* component = panel->getChildComponent ((int) which);
    jassert (component != nullptr);
    return *component;
}

juce::Slider& PanelTest::knob (PanelChild which) const
{
    // A cast to a reference throws std::bad_cast when the child is of another kind, so a wrong
    // index fails the test at once.
    return dynamic_cast<juce::Slider&> (child (which));
}

juce::Button& PanelTest::button (PanelChild which) const
{
    return dynamic_cast<juce::Button&> (child (which));
}

juce::Point<float> PanelTest::centreOf (PanelChild which) const
{
    // Panel coordinates, which equal editor coordinates because the panel sits at the origin.
    // treblePreKnob at 159, 55 with size 66 gives 192, 88.
    return panelLayout[which].bounds.getCentre().toFloat();
}

void PanelTest::automate (int parameter, float value)
{
    parameters::set (processor, parameter, value);
}

float PanelTest::parameterValue (int parameter)
{
    return processor.getParameter (parameter);
}

bool PanelTest::runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    // The condition is tested before the clock, so one that already holds returns true without
    // running the loop.
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        // Short slices let the condition be tested again about every 5 ms, and a timeout overruns
        // by little more than one slice.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}
