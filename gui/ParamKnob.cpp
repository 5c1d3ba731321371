/*
 * Turns mouse, wheel, keyboard and screen-reader input into edits of one parameter through a
 * ParameterAttachment. A drag works from an anchor (pointer y and normalised value) set on press
 * and set again when Shift changes, and each move computes the value from that anchor instead of
 * adding up deltas. Every other input goes through setNormalisedValue, which joins the open drag
 * gesture if there is one and otherwise sends a complete gesture. The attachment's change callback
 * calls showNewValue, so outside changes and the knob's own edits take the same path.
 */
#include "gui/ParamKnob.h"

#include <cmath>

namespace nimbra::gui
{
namespace
{
// Screen readers see the plain value in the parameter's own unit and its text.
class KnobValue final : public juce::AccessibilityValueInterface
{
public:
    KnobValue (ParamKnob& knobToUse, juce::RangedAudioParameter& parameter) : knob (knobToUse), param (parameter) {}

    bool isReadOnly() const override { return false; }
    // The parameter stores a normalised value, so it is converted to plain units for the reader.
    double getCurrentValue() const override { return param.convertFrom0to1 (param.getValue()); }
    juce::String getCurrentValueAsString() const override { return param.getCurrentValueAsText(); }

    void setValue (double plain) override
    {
        const auto& range = param.getNormalisableRange();
        // The plain value is clamped to the range before conversion, so an out-of-range request
        // lands on an end: with a range of 0..10, 12 becomes 10, which is normalised 1.
        knob.setNormalisedValue (param.convertTo0to1 (juce::jlimit (range.start, range.end, static_cast<float> (plain))));
    }

    void setValueAsString (const juce::String& text) override
    {
        // getValueForText gives a normalised value, clamped here to 0..1.
        knob.setNormalisedValue (juce::jlimit (0.0f, 1.0f, param.getValueForText (text)));
    }

    AccessibleValueRange getRange() const override
    {
        const auto& range = param.getNormalisableRange();
        return { { range.start, range.end }, range.interval };
    }

private:
    ParamKnob& knob;
    juce::RangedAudioParameter& param;
};

float wheelSteps (const juce::MouseWheelDetails& wheel)
{
    float amount = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;
    if (wheel.isReversed)
        amount = -amount;

    if (amount == 0.0f)
        return 0.0f;
    if (wheel.isSmooth)
        return amount * 512.0f / 20.0f;
    if ((juce::SystemStats::getOperatingSystemType() & juce::SystemStats::MacOSX) != 0)
        return amount > 0.0f ? 1.0f : -1.0f;
    return amount * 256.0f / 120.0f;
}
} // namespace

ParamKnob::ParamKnob (juce::RangedAudioParameter& parameter, const ThemeSource& themeSource)
    : param (parameter), theme (themeSource), attachment (parameter, [this] (float) { showNewValue(); }, nullptr)
{
    setTitle (param.getName (64));
}

ParamKnob::~ParamKnob()
{
    // A knob destroyed mid-drag must not leave the host's gesture open.
    if (dragging)
        attachment.endGesture();
}

void ParamKnob::mouseEnter (const juce::MouseEvent&) { repaint(); }
void ParamKnob::mouseExit (const juce::MouseEvent&) { repaint(); }

void ParamKnob::setAnchor (float y, bool fine)
{
    dragStartY = y;
    // The anchor value is normalised, matching the normalised arithmetic in mouseDrag.
    dragStartValue = param.getValue();
    fineDrag = fine;
}

void ParamKnob::mouseDown (const juce::MouseEvent& e)
{
    // Other buttons are ignored, and so is a second press during a drag, so beginGesture is never
    // called again before endGesture.
    if (! e.mods.isLeftButtonDown() || dragging)
        return;

    dragging = true;
    attachment.beginGesture();
    setAnchor (e.position.y, e.mods.isShiftDown());
    repaint();
}

void ParamKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    // Changing Shift re-anchors, so the knob never jumps when the speed changes.
    if (e.mods.isShiftDown() != fineDrag)
    {
        setAnchor (e.position.y, e.mods.isShiftDown());
        return;
    }

    const float pixels = fineDrag ? fineDragPixels : dragPixels;
    // Moving up (smaller y) raises the value. For example, 60 pixels up adds 60/300 = 0.2, or 0.02
    // with Shift. The clamp holds the value at an end when the drag goes past it.
    const float v = juce::jlimit (0.0f, 1.0f, dragStartValue - (e.position.y - dragStartY) / pixels);
    // The attachment takes plain values, so the normalised result is converted first.
    attachment.setValueAsPartOfGesture (param.convertFrom0to1 (v));
}

void ParamKnob::mouseUp (const juce::MouseEvent&)
{
    // A release that ends no drag, such as after a right-button press, does nothing.
    if (! dragging)
        return;

    dragging = false;
    attachment.endGesture();
    repaint();
}

void ParamKnob::mouseDoubleClick (const juce::MouseEvent&)
{
    // getDefaultValue is already normalised.
    setNormalisedValue (param.getDefaultValue());
}

void ParamKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const float steps = wheelSteps (wheel);
    if (steps == 0.0f)
        return;

    const float current = param.getValue();
    // For example, 2 steps add 0.04, or 0.004 with Shift.
    const float v = juce::jlimit (0.0f, 1.0f, current + steps * (e.mods.isShiftDown() ? fineWheelStep : wheelStep));
    // At an end the clamp leaves the value unchanged, and no gesture is sent.
    if (v != current)
        setNormalisedValue (v);
}

float ParamKnob::keyStepFrom (float normalised, int direction, bool large) const
{
    const auto& range = param.getNormalisableRange();
    if (range.interval > 0.0f)
    {
        // Stepped parameters move by whole intervals: one, or a tenth of the range.
        const float intervals = (range.end - range.start) / range.interval;
        // For example, a range of 0..48 with interval 1 has 48 intervals, so a large step is
        // round(4.8) = 5. With 4 intervals, round(0.4) is 0, and the max makes it one interval.
        const float count = large ? std::max (1.0f, std::round (intervals / 10.0f)) : 1.0f;
        const float plain = param.convertFrom0to1 (normalised) + static_cast<float> (direction) * count * range.interval;
        return param.convertTo0to1 (juce::jlimit (range.start, range.end, plain));
    }
    // Continuous parameters move by 1% of the normalised range, or 10% when large.
    return juce::jlimit (0.0f, 1.0f, normalised + static_cast<float> (direction) * (large ? 0.1f : 0.01f));
}

bool ParamKnob::keyPressed (const juce::KeyPress& key)
{
    const float current = param.getValue();
    float target = current;

    if (key.isKeyCode (juce::KeyPress::upKey) || key.isKeyCode (juce::KeyPress::rightKey))
        target = keyStepFrom (current, 1, false);
    else if (key.isKeyCode (juce::KeyPress::downKey) || key.isKeyCode (juce::KeyPress::leftKey))
        target = keyStepFrom (current, -1, false);
    else if (key.isKeyCode (juce::KeyPress::pageUpKey))
        target = keyStepFrom (current, 1, true);
    else if (key.isKeyCode (juce::KeyPress::pageDownKey))
        target = keyStepFrom (current, -1, true);
    else if (key.isKeyCode (juce::KeyPress::homeKey))
        target = 0.0f;
    else if (key.isKeyCode (juce::KeyPress::endKey))
        target = 1.0f;
    else
        return false;

    // Home and End bypass keyStepFrom and go straight to the normalised ends.
    setNormalisedValue (target);
    return true;
}

void ParamKnob::setNormalisedValue (float normalised)
{
    const float plain = param.convertFrom0to1 (normalised);
    // A key or wheel edit during a drag becomes part of the drag's gesture instead of opening a
    // second one.
    if (dragging)
        attachment.setValueAsPartOfGesture (plain);
    else
        attachment.setValueAsCompleteGesture (plain);
}

std::unique_ptr<juce::AccessibilityHandler> ParamKnob::createAccessibilityHandler()
{
    // No actions are offered; the value interface carries every screen-reader edit.
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::slider, juce::AccessibilityActions {},
                                                         juce::AccessibilityHandler::Interfaces { std::make_unique<KnobValue> (*this, param) });
}
} // namespace nimbra::gui
