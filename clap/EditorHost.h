#pragma once

#include "clap/HostServices.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace nimbra::clap
{
// The processor's editor embedded in a host's X11 window. Sizes given to and
// taken from the host are physical pixels: logical size times the host's
// scale. Main thread only.
class EditorHost : private juce::ComponentListener
{
public:
    EditorHost (juce::AudioProcessor& processor, const HostServices& host);
    ~EditorHost() override;

    EditorHost (const EditorHost&) = delete;
    EditorHost& operator= (const EditorHost&) = delete;

    bool hasEditor() const noexcept { return editor != nullptr; }

    // The processor's editor itself, for whatever must reach its components
    // (tests that drive them); null when the processor made none.
    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }

    bool setParent (unsigned long x11Window);
    bool setVisible (bool shouldBeVisible);
    bool setScale (double newScale);
    void getSize (uint32_t& width, uint32_t& height) const noexcept;
    void adjustSize (uint32_t& width, uint32_t& height) const noexcept;
    bool setSize (uint32_t width, uint32_t height);

private:
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    void applyLogicalSize (int width, int height);
    uint32_t toPhysical (int logical) const noexcept;

    const HostServices& host;
    std::unique_ptr<juce::Component> frame;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    double scale = 1.0;
    bool sizingFromHost = false;
};
} // namespace nimbra::clap
