/*
 * Sends synthetic JUCE mouse events by calling a component's handlers directly, with no window or
 * event queue. Clicks and double-clicks are built from dragMouse. gestureTrace turns the output
 * events a test host recorded into words.
 */
#include "EditorGestures.h"

namespace nimbra::clap::testing
{
namespace
{
// Real events are milliseconds apart; a drag that takes no time can look like
// a click to a control that measures speed.
constexpr int millisecondsPerMove = 16;

// Each synthetic event comes from the desktop's main mouse source with default pressure and tilt.
// It names the receiver as both event and original component and counts one click.
juce::MouseEvent mouseEvent (juce::Component& receiver, juce::Point<float> position, juce::ModifierKeys mods, juce::Time time,
                             juce::Point<float> downPosition, juce::Time downTime, bool dragged)
{
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             mods,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &receiver,
             &receiver,
             time,
             downPosition,
             downTime,
             1,
             dragged };
}

// The child under the point, as JUCE's getComponentAt finds it; when none is found the target
// itself gets the events.
juce::Component& receiverAt (juce::Component& target, juce::Point<float> at)
{
    auto* hit = target.getComponentAt (at.roundToInt());
    return hit != nullptr ? *hit : target;
}
} // namespace

void dragMouse (juce::Component& target, juce::Point<float> from, juce::Point<float> to, int steps)
{
    auto& receiver = receiverAt (target, from);
    // Points are given in the target's coordinates, but the receiver may be a child, so each one
    // is converted into the receiver's space.
    const auto toReceiver = [&] (juce::Point<float> point) { return receiver.getLocalPoint (&target, point); };

    const auto down = toReceiver (from);
    const auto downTime = juce::Time::getCurrentTime();
    const auto pressed = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    // Becomes null if a handler deletes the receiver, which ends the gesture instead of calling
    // into a deleted component.
    juce::Component::SafePointer<juce::Component> alive (&receiver);

    receiver.mouseDown (mouseEvent (receiver, down, pressed, downTime, down, downTime, false));
    auto position = down;
    for (int step = 1; step <= steps && alive != nullptr; ++step)
    {
        // With 8 steps from (0, 0) to (80, 0), step 1 lands at (10, 0) 16 ms after the press and
        // step 8 at (80, 0) after 128 ms.
        position = toReceiver (from + (to - from) * (static_cast<float> (step) / static_cast<float> (steps)));
        const auto time = downTime + juce::RelativeTime::milliseconds (step * millisecondsPerMove);
        receiver.mouseDrag (mouseEvent (receiver, position, pressed, time, down, downTime, true));
    }
    if (alive != nullptr)
    {
        // The release comes one move interval after the last drag, 144 ms for 8 steps. With 0
        // steps, as in a click, it comes 16 ms after the press and is not marked as dragged.
        const auto time = downTime + juce::RelativeTime::milliseconds ((steps + 1) * millisecondsPerMove);
        // JUCE's own mouse-up still names the button being released.
        receiver.mouseUp (mouseEvent (receiver, position, pressed, time, down, downTime, steps > 0));
    }
}

std::string gestureTrace (const std::vector<OutputEvents::Recorded>& events, clap_id parameter)
{
    std::string trace;
    for (const auto& event : events)
    {
        // Events on parameter 3 of begin and value, then a value on parameter 5, then end on 3
        // give "begin value other end".
        const char* word = event.id != parameter ? "other"
                         : event.type == CLAP_EVENT_PARAM_GESTURE_BEGIN ? "begin"
                         : event.type == CLAP_EVENT_PARAM_GESTURE_END   ? "end"
                         : event.type == CLAP_EVENT_PARAM_VALUE         ? "value"
                                                                        : "other";
        if (! trace.empty())
            trace += ' ';
        trace += word;
    }
    return trace;
}
void clickMouse (juce::Component& target, juce::Point<float> at)
{
    dragMouse (target, at, at, 0);
}

void doubleClickMouse (juce::Component& target, juce::Point<float> at)
{
    // As JUCE delivers it: two presses and releases, then the double-click.
    clickMouse (target, at);
    clickMouse (target, at);
    auto& receiver = receiverAt (target, at);
    const auto point = receiver.getLocalPoint (&target, at);
    const auto now = juce::Time::getCurrentTime();
    receiver.mouseDoubleClick (mouseEvent (receiver, point, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                           now, point, now, false));
}

void turnWheel (juce::Component& target, juce::Point<float> at, float steps)
{
    auto& receiver = receiverAt (target, at);
    const auto point = receiver.getLocalPoint (&target, at);
    const auto now = juce::Time::getCurrentTime();
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = steps * 0.25f; // one notch, as X11 reports it
    receiver.mouseWheelMove (mouseEvent (receiver, point, juce::ModifierKeys(), now, point, now, false), wheel);
}
} // namespace nimbra::clap::testing
