#pragma once

#include "gui/displays/ParamView.h"

#include <cstdint>

namespace nimbra::gui
{
// One envelope's outline as fractions of its plot width, plus its sustain level. Each
// stage gets a log-scaled share of the width so short and long times both stay legible;
// at the parameter maxima the outline fills the width exactly.
struct EnvelopeShape
{
    float attackEnd = 0.0f;
    float decayEnd = 0.0f;
    float sustainLevel = 0.0f;
    float sustainEnd = 0.0f;
    float releaseEnd = 0.0f;

    static EnvelopeShape of (float attackMs, float decayMs, float sustain, float releaseMs) noexcept;
};

// The inverses of the shape's mappings, from a position as a fraction of the envelope's
// width, each limited to its parameter's range.
float attackFromPosition (float fraction) noexcept;
float decayFromPosition (float fraction, const EnvelopeShape& shape) noexcept;
float releaseFromPosition (float fraction, const EnvelopeShape& shape) noexcept;

// "4 / 600 / 75% / 350 ms"
juce::String envelopeValuesText (float attackMs, float decayMs, float sustain, float releaseMs);

// The envelopes page's picture: amp and filter envelope side by side, each with an
// attack, a decay/sustain and a release dot that are dragged to edit them.
class EnvDisplay final : public ParamView
{
public:
    struct DotRef
    {
        std::int32_t envelope = 0; // 0 amp, 1 filter
        std::int32_t dot = 0;      // 0 attack, 1 decay/sustain, 2 release
        bool valid = false;

        bool operator== (const DotRef&) const = default;
    };

    EnvDisplay (juce::AudioProcessorValueTreeState& parameters, const ThemeSource& themeSource);

    EnvelopeShape envelopeShape (int envelope) const;
    DotRef hitTestDot (juce::Point<float> position) const;
    juce::Point<float> dotCentre (int envelope, int dot) const;
    // The parameters a dot edits, resets and opens gestures for.
    static juce::StringArray dotParameters (int envelope, int dot);

    DotRef draggedDot() const noexcept { return drag; }
    DotRef hoveredDot() const noexcept { return hover; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

private:
    struct Frame
    {
        float half = 0.0f;   // one envelope's width
        float height = 0.0f; // Ph: from level 1 at the top to level 0 at the base
        float bottom = 0.0f; // yb
        float left (int envelope) const noexcept;
    };

    Frame frame() const noexcept;
    void paintEnvelope (juce::Graphics& g, const Frame& f, int envelope);

    DotRef drag;
    DotRef hover;
};
} // namespace nimbra::gui
