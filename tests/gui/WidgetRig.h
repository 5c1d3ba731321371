/*
 * `ParameterHost` owns a parameter tree built from the real layout and hands out typed references
 * by ID. `HostRecorder` registers on a processor and counts gesture begins, ends and value
 * changes. Tests call its `clear` between cases so each case sees only its own counts. The
 * recorder must be created after the processor it watches and destroyed before it. Events from
 * `mouseAt` are passed straight to a widget's handlers, with positions in that widget's local
 * coordinates.
 */
#pragma once

// Fixtures for driving the editor's widgets without a host: a processor carrying
// the real parameter layout, a recorder of what a host would see, and synthetic
// mouse events.

#include "plugin/ParameterLayout.h"
#include "tools/StubProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace nimbra::gui::test
{
class ParameterHost final : public StubProcessor
{
public:
    // The ID must name a parameter of the requested type; the result of the cast is dereferenced
    // without a check.
    template <typename Parameter = juce::RangedAudioParameter>
    Parameter& parameter (const juce::String& id)
    {
        return *dynamic_cast<Parameter*> (apvts.getParameter (id));
    }

    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;

    juce::AudioProcessorValueTreeState apvts { *this, nullptr, "NimbraFlurr", createParameterLayout() };
};

// What the host hears: gesture begins and ends, and values sent.
class HostRecorder final : public juce::AudioProcessorListener
{
public:
    // Registers in the constructor and unregisters in the destructor, so the processor must
    // outlive the recorder.
    explicit HostRecorder (juce::AudioProcessor& processorToWatch) : processor (processorToWatch) { processor.addListener (this); }
    ~HostRecorder() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override
    {
        ++begins;
        // `gestureOpen` only reflects the most recent begin or end; it does not count nesting.
        gestureOpen = true;
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override
    {
        ++ends;
        gestureOpen = false;
    }

    // Resets the counts but leaves `gestureOpen` as it was.
    void clear() { begins = ends = changes = 0; }

    int begins = 0, ends = 0, changes = 0;
    bool gestureOpen = false;

private:
    juce::AudioProcessor& processor;
};

inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys leftButtonWithShift { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier };
inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
inline const juce::ModifierKeys noButton {};
inline const juce::ModifierKeys shiftOnly { juce::ModifierKeys::shiftModifier };

// The event and its originator are both the given component, and the same position and time serve
// as the mouse-down position and time. `clicks` sets the click count, default 1, and the final
// argument marks the mouse as not dragged.
inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             modifiers,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             position,
             now,
             clicks,
             false };
}
} // namespace nimbra::gui::test
