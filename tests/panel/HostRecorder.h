/*
 * Records a processor's parameter traffic as a list of events that tests compare with an expected
 * sequence. The recorder listens for its whole lifetime, appending one event per parameter
 * callback in order of arrival, and take hands over the list and starts afresh. The list has no
 * lock, so parameter changes and reads must not overlap on different threads.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <ostream>
#include <vector>

// What the host learns from the processor: JUCE's adapters turn these same
// listener calls into VST3 beginEdit / performEdit / endEdit and their LV2
// and Standalone equivalents, so the recording is what a host would see.
struct HostEvent
{
    enum Kind
    {
        begin,
        value,
        end
    };

    Kind kind;
    int parameter;
    float newValue = 0.0f;

    // The number counts only for value events and must match exactly: value(2, 1) differs from
    // value(2, 0.5), while two begin events for parameter 2 are equal whatever newValue holds.
    bool operator== (const HostEvent& other) const
    {
        return kind == other.kind && parameter == other.parameter && (kind != value || newValue == other.newValue);
    }
};

inline HostEvent beginOf (int parameter) { return { HostEvent::begin, parameter }; }
inline HostEvent valueOf (int parameter, float v) { return { HostEvent::value, parameter, v }; }
inline HostEvent endOf (int parameter) { return { HostEvent::end, parameter }; }

inline std::ostream& operator<< (std::ostream& out, const HostEvent& e)
{
    switch (e.kind)
    {
        case HostEvent::begin: return out << "begin(" << e.parameter << ")";
        case HostEvent::value: return out << "value(" << e.parameter << ", " << e.newValue << ")";
        case HostEvent::end: return out << "end(" << e.parameter << ")";
    }
    return out;
}

class HostRecorder : public juce::AudioProcessorListener
{
public:
    explicit HostRecorder (juce::AudioProcessor& processorToWatch) : processor (processorToWatch)
    {
        // The processor must outlive this recorder, whose destructor calls back into it to
        // unregister.
        processor.addListener (this);
    }

    ~HostRecorder() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameter, float newValue) override
    {
        events.push_back (valueOf (parameter, newValue));
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameter) override
    {
        events.push_back (beginOf (parameter));
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameter) override
    {
        events.push_back (endOf (parameter));
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<HostEvent> take()
    {
        auto taken = std::move (events);
        // A moved-from vector has unspecified contents, so clearing it guarantees that the next
        // recording starts empty.
        events.clear();
        return taken;
    }

    std::vector<HostEvent> events;

private:
    juce::AudioProcessor& processor;
};
