/*
 * Shows a choice parameter as equal segments and sets it by click, arrow, Home or End keys, or
 * screen reader. Every route goes through select, which clamps to the segments and sends one
 * complete gesture only when the index changes. Each paint reads the parameter's index, and the
 * attachment's callback calls showNewValue on any change. The label count, fixed at construction,
 * sets the number of segments, not the parameter's choice count.
 */
#include "gui/SegmentedSelector.h"

#include "gui/Drawing.h"

namespace nimbra::gui
{
namespace
{
// Screen readers see the selected segment's caption; they may set it by caption or index.
class SelectionValue final : public juce::AccessibilityValueInterface
{
public:
    SelectionValue (Segmented& selectorToUse, juce::AudioParameterChoice& parameter, const juce::StringArray& segmentLabels)
        : selector (selectorToUse), param (parameter), labels (segmentLabels)
    {
    }

    bool isReadOnly() const override { return false; }
    double getCurrentValue() const override { return param.getIndex(); }

    juce::String getCurrentValueAsString() const override
    {
        const int index = param.getIndex();
        // An index with no label, as with fewer labels than choices, falls back to the parameter's
        // own text.
        return juce::isPositiveAndBelow (index, labels.size()) ? labels[index] : param.getCurrentValueAsText();
    }

    // The index is rounded here; select clamps it to the segments.
    void setValue (double index) override { selector.select (juce::roundToInt (index)); }

    void setValueAsString (const juce::String& text) override
    {
        // The caption is matched after trimming and without regard to case.
        const int byLabel = labels.indexOf (text.trim(), true);
        if (byLabel >= 0)
            selector.select (byLabel);
        else if (text.trim().containsOnly ("0123456789"))
            selector.select (text.getIntValue());
    }

    // The max keeps the range at 0..0 when there are no labels.
    AccessibleValueRange getRange() const override { return { { 0.0, static_cast<double> (std::max (0, labels.size() - 1)) }, 1.0 }; }

private:
    Segmented& selector;
    juce::AudioParameterChoice& param;
    // Refers to the selector's own labels, which stay fixed for its lifetime.
    const juce::StringArray& labels;
};
} // namespace

Segmented::Segmented (juce::AudioParameterChoice& parameter, const ThemeSource& themeSource, Role segmentRole, juce::StringArray segmentLabels)
    : param (parameter),
      theme (themeSource),
      role (segmentRole),
      labels (std::move (segmentLabels)),
      attachment (parameter, [this] (float) { showNewValue(); }, nullptr)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTitle (param.getName (64));
}

Segmented::~Segmented() = default;

int Segmented::segmentAt (float x) const noexcept
{
    // At least one segment, so the clamp range below stays valid with no labels.
    const int n = std::max (1, labels.size());
    const float w = static_cast<float> (getWidth());
    // Zero width or x at or left of the edge gives segment 0; the negated comparisons also send
    // NaN there.
    if (! (w > 0.0f) || ! (x > 0.0f))
        return 0;
    // Gaps are ignored and only the fraction of width counts. For example, with 3 segments 300
    // wide, x 150 gives 1.5, so segment 1; x 300 gives 3, which is clamped to 2.
    return juce::jlimit (0, n - 1, static_cast<int> (static_cast<float> (n) * std::min (x / w, 1.0f)));
}

void Segmented::select (int index)
{
    // Out-of-range indices clamp: -1 becomes 0, and n becomes n-1.
    const int i = juce::jlimit (0, std::max (1, labels.size()) - 1, index);
    if (i != param.getIndex())
        attachment.setValueAsCompleteGesture (static_cast<float> (i));
}

void Segmented::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown())
        select (segmentAt (e.position.x));
}

bool Segmented::keyPressed (const juce::KeyPress& key)
{
    const int current = param.getIndex();
    if (key.isKeyCode (juce::KeyPress::leftKey) || key.isKeyCode (juce::KeyPress::downKey))
        select (current - 1);
    else if (key.isKeyCode (juce::KeyPress::rightKey) || key.isKeyCode (juce::KeyPress::upKey))
        select (current + 1);
    else if (key.isKeyCode (juce::KeyPress::homeKey))
        select (0);
    else if (key.isKeyCode (juce::KeyPress::endKey))
        select (labels.size() - 1);
    else
        return false;
    return true;
}

void Segmented::paint (juce::Graphics& g)
{
    const int n = labels.size();
    if (n < 1)
        return;

    const auto accent = accentFor (theme.palette(), role);
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    // Gaps come off the width first: 200 wide with 3 segments gives (200 - 6) / 3, about 64.67
    // each.
    const float segmentWidth = (w - segmentGap * static_cast<float> (n - 1)) / static_cast<float> (n);
    const int selected = param.getIndex();

    for (int i = 0; i < n; ++i)
    {
        const bool lit = i == selected;
        const float x = static_cast<float> (i) * (segmentWidth + segmentGap);
        drawButtonBody (g, lit, accent, false, { x, 0.0f, segmentWidth, h });
        // The lamp sits 6.5 pixels down in each segment's centre, and the caption starts below it
        // at 9.
        drawLed (g, lit, accent, { x + segmentWidth / 2.0f, 6.5f });

        const juce::Rectangle<float> caption (x, 9.0f, segmentWidth, std::max (0.0f, h - 9.0f));
        if (lit)
            drawLitCaption (g, labels[i], accent, caption);
        else
            drawShadowedText (g, labels[i], Weight::bold, caption, 10.0f);
    }

    if (showsFocusRing())
        drawFocusRing (g, accent, getLocalBounds().toFloat(), 2.5f);
}

std::unique_ptr<juce::AccessibilityHandler> Segmented::createAccessibilityHandler()
{
    // The value interface reads and writes the selection; no actions are offered.
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::comboBox, juce::AccessibilityActions {},
                                                         juce::AccessibilityHandler::Interfaces { std::make_unique<SelectionValue> (*this, param, labels) });
}
} // namespace nimbra::gui
