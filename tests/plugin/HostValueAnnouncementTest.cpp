// What the format wrapper's listener hears from the processor when it is
// prepared and when a state is restored: an LV2 wrapper every value (its host
// knows values only from what the plug-in sends), the others nothing that
// their hosts would take for edits by the user.
#include "plugin/NimbraFlurrProcessor.h"
#include "plugin/ProcessorRig.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace
{
using nimbra::NimbraFlurrProcessor;

struct WrapperListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changed.insert (index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestures; }

    std::set<int> changed;
    int gestures = 0;
};

std::unique_ptr<NimbraFlurrProcessor> createFor (juce::AudioProcessor::WrapperType wrapper, const juce::File& userData)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
    auto processor = std::make_unique<NimbraFlurrProcessor> (userData);
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

TEST (HostValueAnnouncement, OnlyTheLv2WrapperHearsEveryValueOnPrepareAndRestore)
{
    using W = juce::AudioProcessor;
    const struct
    {
        W::WrapperType wrapper;
        bool hearsEveryValue;
    } cases[] {
        { W::wrapperType_LV2, true },
        { W::wrapperType_VST3, false },
        { W::wrapperType_Undefined, false }, // the CLAP wrapper, tools and tests
        { W::wrapperType_Standalone, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::AudioProcessor::getWrapperTypeDescription (c.wrapper));
        ScratchFolder userData;
        auto processor = createFor (c.wrapper, userData.path());
        nimbra::rig::setPlain (*processor, "cutoff", 500.0f); // a modified preset
        juce::MemoryBlock state;
        processor->getStateInformation (state);

        const auto expected = c.hearsEveryValue ? processor->getParameters().size() : 0;
        const auto heard = [&] (auto&& action)
        {
            WrapperListener listener;
            processor->addListener (&listener);
            action();
            processor->removeListener (&listener);
            EXPECT_EQ (listener.gestures, 0);
            return listener.changed.size();
        };
        EXPECT_EQ (heard ([&] { processor->prepareToPlay (48000.0, 256); }), static_cast<size_t> (expected));
        // The instance's own state: nothing changes, so only an LV2 host hears anything.
        EXPECT_EQ (heard ([&] { processor->setStateInformation (state.getData(), static_cast<int> (state.getSize())); }),
                   static_cast<size_t> (expected));
        EXPECT_TRUE (processor->currentPreset.presetDirty.load()) << "the stored flag, whatever is announced";
        EXPECT_EQ (processor->currentPreset.getCurrentPresetKey(), nimbra::CurrentPreset::homePresetKey);
    }
}
} // namespace
