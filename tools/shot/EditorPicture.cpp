#include "tools/shot/EditorPicture.h"

#include "gui/NimbraFlurrEditor.h"
#include "plugin/NimbraFlurrProcessor.h"

#include <cmath>
#include <memory>

namespace nimbra::shot
{
juce::Rectangle<int> editorBoundsAt (float scale)
{
    return { static_cast<int> (std::lround (designWidth * scale)), static_cast<int> (std::lround (designHeight * scale)) };
}

juce::Image pictureOfEditor (NimbraFlurrProcessor& processor, int page, float scale,
                             const std::function<juce::String (EditorContent&)>& arrange, juce::String* error)
{
    processor.focus.store (page);
    processor.uiScale.store (scale);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    if (editor == nullptr)
        return {};

    // The editor sizes itself from uiScale; an editor that does not gets the
    // same size here, so every picture of a scale has the window's size.
    const auto bounds = editorBoundsAt (scale);
    editor->setSize (bounds.getWidth(), bounds.getHeight());
    if (arrange)
    {
        auto* flurr = dynamic_cast<NimbraFlurrEditor*> (editor.get());
        const auto problem = flurr != nullptr ? arrange (flurr->getContent()) : juce::String ("the editor has no content to arrange");
        if (problem.isNotEmpty())
        {
            if (error != nullptr)
                *error = problem;
            return {};
        }
    }
    return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
}
} // namespace nimbra::shot
