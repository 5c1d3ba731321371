#pragma once

#include "gui/EditorContent.h"
#include "gui/Fonts.h"
#include "gui/Theme.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace nimbra
{
class NimbraFlurrProcessor;

// The plug-in's window: a fixed 900 x 560 design scaled as a whole between 0.75
// and 2 times, at the design's aspect ratio, by the host or the corner grip.
// The scale is written back to the processor, which saves it with the project.
class NimbraFlurrEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr float minimumScale = 0.75f;
    static constexpr float maximumScale = 2.0f;

    explicit NimbraFlurrEditor (NimbraFlurrProcessor& processor);
    ~NimbraFlurrEditor() override;

    void resized() override;

    EditorContent& getContent() noexcept { return content; }

private:
    NimbraFlurrProcessor& flurr;
    // Taken before anything draws text and kept while the window exists, so the
    // typefaces are parsed once per window, not once per paint.
    const std::shared_ptr<const gui::Faces> faces;
    gui::ThemeSource theme;
    EditorContent content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NimbraFlurrEditor)
};
} // namespace nimbra
