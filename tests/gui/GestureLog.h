#pragma once

// What a host hears from the editor, in order, by parameter ID: "begin cutoff",
// "value res", "end cutoff". Values sent in a row for one parameter are logged once,
// so a drag reads begin, value, end whatever the number of mouse moves.

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace nimbra::gui::test
{
class GestureLog final : public juce::AudioProcessorListener
{
public:
    explicit GestureLog (juce::AudioProcessor& processorToWatch) : processor (processorToWatch) { processor.addListener (this); }
    ~GestureLog() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        const auto entry = "value " + idOf (index);
        if (events.empty() || events.back() != entry)
            events.push_back (entry);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.push_back ("begin " + idOf (index)); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.push_back ("end " + idOf (index)); }

    std::vector<juce::String> events;

private:
    juce::String idOf (int index) const
    {
        return dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index])->getParameterID();
    }

    juce::AudioProcessor& processor;
};
} // namespace nimbra::gui::test
