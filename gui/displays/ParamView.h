#pragma once

#include "gui/Fonts.h"
#include "gui/Theme.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace nimbra::gui
{
// A picture on an editor page bound to the parameters it shows. Any change of a
// watched parameter, from any thread, asks for one asynchronous repaint; a burst
// of automation therefore costs one paint on the message thread.
class ParamView : public juce::Component,
                  public juce::AudioProcessorValueTreeState::Listener,
                  public juce::AsyncUpdater
{
public:
    ParamView (juce::AudioProcessorValueTreeState& apvts, const ThemeSource& theme, juce::StringArray watchedIds);
    ~ParamView() override;

    void parameterChanged (const juce::String& parameterId, float newValue) override;
    void handleAsyncUpdate() override;

    // The parameter's plain value now; displays read what they draw at paint time.
    float paramValue (const juce::String& parameterId) const;

    // Sets the plain value, snapped to a value the parameter's range allows.
    void setParam (const juce::String& parameterId, float plainValue);

    // Opens one host gesture per parameter (closing any still open) so a drag
    // records as begin, values, end for exactly the parameters it moves.
    void beginGestures (const juce::StringArray& parameterIds);
    void endGestures();

    // Defaults; a parameter inside an open gesture joins it, any other gets a gesture of its own.
    void resetToDefault (const juce::StringArray& parameterIds);

private:
    juce::AudioProcessorValueTreeState& parameterTree;
    const ThemeSource& viewTheme; // kept for the pages' contract; the pictures use the constant palette

    juce::RangedAudioParameter& parameter (const juce::String& parameterId) const;

    juce::StringArray watchedIds;
    std::vector<juce::RangedAudioParameter*> openGestures;

    JUCE_DECLARE_NON_COPYABLE (ParamView)
};

// The range's own snapping rule, then limited to the range.
float snapToRange (const juce::NormalisableRange<float>& range, float value);

// Left edge and width of every display's plot: 14 pixels in from both sides.
inline constexpr float plotInset = 14.0f;
float plotWidth (float componentWidth) noexcept;

// The display's dark panel with its accent title on the left and subtitle on the right.
void drawPanelHeader (float width, float height, juce::Graphics& g, const juce::String& title,
                      const juce::String& subtitle, Role role);

// A line through the points, stroked opaque and optionally filled down to the base line.
void drawCurve (juce::Graphics& g, const std::vector<juce::Point<float>>& points, Rgb colour, float baseY,
                float fillOpacity);

// The round marker of a draggable point; larger and brighter while hovered or dragged.
void drawHandle (juce::Graphics& g, juce::Point<float> centre, Rgb accent, bool active);

// The faint horizontal line through the plot's middle.
void drawCentreLine (juce::Graphics& g, float width, float y);

// The value with that many decimals ("%.*f"), a rounded-away minus dropped: 0.00, never -0.00.
juce::String fixedText (double value, int decimals);

// An opacity as a colour's alpha byte: nearest integer, 0 to 255.
std::uint8_t alphaOf (float opacity) noexcept;
} // namespace nimbra::gui
