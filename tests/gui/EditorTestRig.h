#pragma once

#include "gui/NimbraFlurrEditor.h"
#include "plugin/NimbraFlurrProcessor.h"
#include "plugin/ProcessorRig.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <thread>

namespace nimbra::testing
{
// Counts repaint requests of one component (JUCE hands every repaint of a
// component with a cached image to that image first).
class RepaintCounter : public juce::CachedComponentImage
{
public:
    static RepaintCounter& attachTo (juce::Component& component)
    {
        auto* counter = new RepaintCounter (component);
        component.setCachedComponentImage (counter);
        counter->count = 0; // attaching repaints once
        return *counter;
    }

    int count = 0;

    void paint (juce::Graphics& g) override { owner.paintEntireComponent (g, false); }
    bool invalidateAll() override { return ++count, true; }
    bool invalidate (const juce::Rectangle<int>&) override { return ++count, true; }
    void releaseResources() override {}

private:
    explicit RepaintCounter (juce::Component& component) : owner (component) {}
    juce::Component& owner;
};

using rig::setPlain;

// A host automating the parameter from its own (audio) thread.
inline void automate (NimbraFlurrProcessor& processor, const char* id, float value)
{
    std::thread host ([&] { setPlain (processor, id, value); });
    host.join();
}

inline void runMessageLoop (int milliseconds = 50)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

class EditorRig : public ::testing::Test
{
protected:
    void SetUp() override { runMessageLoop(); } // the processor's own pending update

    ScratchFolder userData;
    NimbraFlurrProcessor processor { userData.path() };
};
} // namespace nimbra::testing
