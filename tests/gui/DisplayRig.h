#pragma once

// Fixtures for the interactive displays: a display of one kind on a processor with
// the real parameters, and what a host hears from it.

#include "gui/WidgetRig.h"

// What a host hears from the editor, in order, by parameter ID: "begin cutoff",
// "value res", "end cutoff". Values sent in a row for one parameter are logged once,
// so a drag reads begin, value, end whatever the number of mouse moves.

#include <gtest/gtest.h>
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
// A display of the given size on its own parameters, with plain-value access and a log.
template <typename Display>
class DisplayFixture : public ::testing::Test
{
protected:
    DisplayFixture (int width, int height) { display.setBounds (0, 0, width, height); }

    // Sets a parameter as the host would, and forgets what that told the host.
    void setPlain (const juce::String& id, float value)
    {
        auto& p = host.parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
        log.events.clear();
    }

    float value (const juce::String& id) { return host.parameter (id).convertFrom0to1 (host.parameter (id).getValue()); }

    ParameterHost host;
    ThemeSource theme;
    Display display { host.apvts, theme };
    GestureLog log { host };
};
} // namespace nimbra::gui::test
