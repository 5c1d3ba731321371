// Host automation at audio rate while the editor is open: the audio thread
// changes parameters between small blocks, the editor's own listeners hear
// them there, and the message thread runs the editor's timers and updates and
// paints it whole, again and again. Built with ThreadSanitizer in CI, where
// any data race between the two fails the run.

#include "plugin/NimbraFlurrProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr auto runTime = std::chrono::milliseconds (1500);
constexpr int blockSize = 32;        // 1500 blocks a second at 48 kHz
constexpr int changesPerBlock = 4;

// The parameters the editor's texts follow, changed every few blocks; the
// others at random.
constexpr std::array<const char*, 9> shownInTexts { "o1_wave", "o1_uni", "o2_wave", "o2_uni", "f_type",
                                                    "cutoff",  "lfo_wave", "lfo_rate", "mode" };

TEST (EditorThreads, AudioRateAutomationWhileTheEditorRepaints)
{
    nimbra::NimbraFlurrProcessor p;
    p.prepareToPlay (48000.0, blockSize);
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->setSize (900, 560);
    juce::Image canvas (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> outputBad { false };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        const auto& parameters = p.getParameters();
        std::mt19937 random (5);
        std::size_t shown = 0;
        midi.addEvent (juce::MidiMessage::noteOn (1, 48, 0.8f), 0);
        while (running)
        {
            for (int change = 0; change < changesPerBlock; ++change)
            {
                auto* parameter = change == 0 ? p.apvts.getParameter (shownInTexts[shown++ % shownInTexts.size()])
                                              : parameters[static_cast<int> (random() % static_cast<unsigned> (parameters.size()))];
                parameter->setValueNotifyingHost (static_cast<float> (random() % 1000) / 999.0f);
            }
            p.processBlock (buffer, midi);
            midi.clear();
            for (int channel = 0; channel < 2; ++channel)
                if (! (buffer.getMagnitude (channel, 0, blockSize) <= 1.0f))
                    outputBad = true;
            ++blocks;
        }
    });

    int paints = 0;
    const auto end = Clock::now() + runTime;
    while (Clock::now() < end)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        editor->repaint();
        juce::Graphics g (canvas);
        editor->paintEntireComponent (g, true);
        ++paints;
    }
    running = false;
    audio.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    editor.reset();

    EXPECT_FALSE (outputBad.load());
    EXPECT_GT (blocks.load(), 100) << "the audio thread ran alongside";
    EXPECT_GT (paints, 10) << "the editor painted alongside";
    EXPECT_TRUE (p.currentPreset.presetDirty.load()) << "the automation reached the processor";
}
} // namespace
