/*
 * Exposes the processor's ranged parameters to a CLAP host in both directions. The constructor
 * gives each parameter an index and an id, builds a byId table sorted by id for binary search, and
 * listens to every parameter. Host value events go through changes.set marked as coming from the
 * host. Listener callbacks of other origins are queued as value or gesture events, which
 * sendToHost pushes out. Values cross to the host as plain values and are converted to and from
 * JUCE's normalised 0..1 form.
 */
#include "clap/ParameterBridge.h"

#include "clap/ParameterIdentity.h"
#include "plugin/ParameterTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace nimbra::clap
{
namespace
{
// Copies UTF-8 text into a fixed host buffer, never past it and never cutting
// a multi-byte character in half.
bool copyText (const juce::String& text, char* buffer, std::size_t capacity) noexcept
{
    // Fails for a null buffer or zero capacity.
    if (buffer == nullptr || capacity == 0)
        return false;
    const char* utf8 = text.toRawUTF8();
    std::size_t length = std::strlen (utf8);
    if (length >= capacity)
    {
        length = capacity - 1;
        // Backs up over UTF-8 continuation bytes (10xxxxxx). Example: "abé" (4 bytes) into
        // capacity 4 starts at length 3, finds a continuation byte there and copies only "ab".
        while (length > 0 && (static_cast<unsigned char> (utf8[length]) & 0xc0) == 0x80)
            --length;
    }
    std::memcpy (buffer, utf8, length);
    buffer[length] = '\0';
    return true;
}

float normalised (const juce::RangedAudioParameter& parameter, double plainValue) noexcept
{
    const auto& range = parameter.getNormalisableRange();
    // Clamping first means an out-of-range host value maps to 0 or 1.
    const auto limited = std::clamp (static_cast<float> (plainValue), range.start, range.end);
    return parameter.convertTo0to1 (limited);
}

double plain (const juce::RangedAudioParameter& parameter, float normalisedValue) noexcept
{
    return static_cast<double> (parameter.convertFrom0to1 (normalisedValue));
}
} // namespace

ParameterBridge::ParameterBridge (juce::AudioProcessor& processor, nimbra::ParameterChanges& parameterChanges)
    : changes (parameterChanges)
{
    for (auto* parameter : processor.getParameters())
    {
        // Parameters that are not ranged are skipped.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;
        const auto index = static_cast<uint32_t> (parameters.size());
        parameters.push_back (ranged);
        ids.push_back (stableParameterId (ranged->paramID.toStdString()));
        // parameters, ids and the index stored here share one position per parameter.
        byId.push_back ({ ids.back(), index });
        ranged->addListener (this);
    }
    // Sorted once here; find depends on this order.
    std::sort (byId.begin(), byId.end(), [] (const IdEntry& a, const IdEntry& b) { return a.id < b.id; });
}

ParameterBridge::~ParameterBridge()
{
    for (auto* parameter : parameters)
        parameter->removeListener (this);
}

juce::RangedAudioParameter* ParameterBridge::find (clap_id id) const noexcept
{
    // Binary search over byId; the result is null when the id is absent.
    const auto entry = std::lower_bound (byId.begin(), byId.end(), id, [] (const IdEntry& e, clap_id wanted) { return e.id < wanted; });
    return entry != byId.end() && entry->id == id ? parameters[entry->index] : nullptr;
}

bool ParameterBridge::info (uint32_t index, clap_param_info_t& out) const noexcept
{
    if (index >= parameters.size())
        return false;

    const auto& parameter = *parameters[index];
    const auto& range = parameter.getNormalisableRange();
    out = {};
    out.id = ids[index];
    const auto* row = findParameter (parameter.paramID.toRawUTF8());
    // The stepped flag and module come from the parameter table row. A parameter without a row is
    // not stepped and has an empty module.
    const bool stepped = row != nullptr && isStepped (row->kind);
    out.flags = (parameter.isAutomatable() ? CLAP_PARAM_IS_AUTOMATABLE : 0u) | (stepped ? CLAP_PARAM_IS_STEPPED : 0u);
    out.cookie = nullptr; // events are always looked up by id
    copyText (parameter.getName (static_cast<int> (CLAP_NAME_SIZE) - 1), out.name, sizeof (out.name));
    const auto module = row != nullptr ? row->group : std::string_view {};
    copyText (juce::String (module.data(), module.size()), out.module, sizeof (out.module));
    out.min_value = range.start;
    out.max_value = range.end;
    // The normalised default is converted to plain, because CLAP reports plain values.
    out.default_value = plain (parameter, parameter.getDefaultValue());
    return true;
}

bool ParameterBridge::value (clap_id id, double& out) const noexcept
{
    const auto* parameter = find (id);
    if (parameter == nullptr)
        return false;
    out = plain (*parameter, parameter->getValue());
    return true;
}

bool ParameterBridge::valueToText (clap_id id, double plainValue, char* buffer, uint32_t capacity) const
{
    const auto* parameter = find (id);
    if (parameter == nullptr || ! std::isfinite (plainValue) || buffer == nullptr || capacity == 0)
        return false;
    // The text length is capped to the buffer size minus its terminator.
    return copyText (parameter->getText (normalised (*parameter, plainValue), static_cast<int> (capacity) - 1), buffer, capacity);
}

bool ParameterBridge::textToValue (clap_id id, const char* text, double& out) const
{
    const auto* parameter = find (id);
    if (parameter == nullptr || text == nullptr)
        return false;
    out = plain (*parameter, parameter->getValueForText (juce::String::fromUTF8 (text)));
    // Fails when the parsed value converts to a non-finite number.
    return std::isfinite (out);
}

bool ParameterBridge::applyHostEvent (const clap_event_header_t& event) noexcept
{
    // False means the event is not a parameter value. True means it was one, even when an unknown
    // id or a non-finite value is then ignored.
    if (event.space_id != CLAP_CORE_EVENT_SPACE_ID || event.type != CLAP_EVENT_PARAM_VALUE
        || event.size < sizeof (clap_event_param_value_t))
        return false;

    const auto& change = reinterpret_cast<const clap_event_param_value_t&> (event);
    auto* parameter = find (change.param_id);
    if (parameter == nullptr || ! std::isfinite (change.value))
        return true;

    // Through the framework's notification, which updates the parameter tree's
    // raw values that the engine reads; marked as the host's, so not sent back.
    const auto target = normalised (*parameter, change.value);
    // An unchanged value is skipped, which avoids a change notification.
    if (parameter->getValue() != target)
        changes.set (*parameter, target, nimbra::ChangeOrigin::host);
    return true;
}

void ParameterBridge::sendToHost (const clap_output_events_t* out) noexcept
{
    if (out == nullptr || out->try_push == nullptr)
        return;

    // peek comes before pop, and pop happens only after a successful push. A refused push leaves
    // the item at the front, so order holds across calls.
    while (const auto* item = outgoing.peek())
    {
        bool sent = false;
        if (item->type == CLAP_EVENT_PARAM_VALUE)
        {
            clap_event_param_value_t event {};
            event.header = { sizeof (event), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
            event.param_id = item->id;
            // Wildcards throughout: the value applies to the whole parameter, not to one note,
            // port, channel or key.
            event.note_id = -1;
            event.port_index = -1;
            event.channel = -1;
            event.key = -1;
            event.value = item->value;
            sent = out->try_push (out, &event.header);
        }
        else
        {
            clap_event_param_gesture_t event {};
            // Gesture events carry only the id; the queued value is unused.
            event.header = { sizeof (event), 0, CLAP_CORE_EVENT_SPACE_ID, item->type, 0 };
            event.param_id = item->id;
            sent = out->try_push (out, &event.header);
        }
        if (! sent)
            return;
        outgoing.pop();
    }
}

void ParameterBridge::queue (int index, uint16_t type, double plainValue)
{
    // Indices outside the bridged parameters are dropped.
    if (index < 0 || static_cast<std::size_t> (index) >= parameters.size())
        return;

    // A full queue means the host has stopped collecting; dropping is better
    // than blocking the editor.
    if (outgoing.push ({ type, ids[static_cast<std::size_t> (index)], plainValue }) && onOutgoingChange)
        onOutgoingChange();
}

void ParameterBridge::parameterValueChanged (int parameterIndex, float newValue)
{
    // The host made this change itself, or reads a restored state back by a rescan.
    const auto origin = changes.originOf (parameterIndex, newValue);
    if (origin == nimbra::ChangeOrigin::host || origin == nimbra::ChangeOrigin::state)
        return;
    // The value is queued in plain form, the form the host works in.
    if (parameterIndex >= 0 && static_cast<std::size_t> (parameterIndex) < parameters.size())
        queue (parameterIndex, CLAP_EVENT_PARAM_VALUE, plain (*parameters[static_cast<std::size_t> (parameterIndex)], newValue));
}

void ParameterBridge::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    // Gestures are queued whatever their origin, since only value changes are checked against
    // changes.originOf.
    queue (parameterIndex, gestureIsStarting ? CLAP_EVENT_PARAM_GESTURE_BEGIN : CLAP_EVENT_PARAM_GESTURE_END, 0.0);
}
} // namespace nimbra::clap
