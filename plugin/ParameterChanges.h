#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace nimbra
{
// Where a parameter change comes from. A load's changes do not mark the preset
// modified, and a host is never told of a change it made itself or learns of by
// rescanning after a state load.
enum class ChangeOrigin : uint8_t
{
    user,   // the editor's controls; also host automation that a JUCE wrapper (VST3, LV2) applies itself
    host,   // a value our CLAP glue received from the host
    preset, // a preset being applied
    state   // a saved state being restored, or values announced to a host
};

constexpr bool isLoad (ChangeOrigin origin) noexcept
{
    return origin == ChangeOrigin::preset || origin == ChangeOrigin::state;
}

// The one door through which our own code changes parameters, naming the origin.
// The framework tells every parameter listener synchronously, inside the change and
// with the value written; while it does, the parameter carries a mark of that
// origin and value, and a listener asks `originOf` with the arguments it was
// called with. The mark belongs to one parameter and one value, so another thread
// writing another value to the same parameter meanwhile is never taken for this
// change. A change that did not come through here (the editor's attachments, a JUCE
// wrapper applying host automation) reads as `user`.
class ParameterChanges
{
public:
    explicit ParameterChanges (juce::AudioProcessor& processor);

    // Sets a normalised value and notifies the listeners. Any thread; takes only
    // the framework's listener lock.
    void set (juce::RangedAudioParameter& parameter, float normalised, ChangeOrigin origin);

    // A plain value limited to the parameter's range, or the default when it is
    // not a number.
    void setPlain (juce::RangedAudioParameter& parameter, float plainValue, ChangeOrigin origin);

    // Tells the listeners the current value again without changing it.
    void announce (juce::RangedAudioParameter& parameter, ChangeOrigin origin);

    // For a listener inside its value callback, with the callback's arguments.
    // Lock-free: safe on the audio thread.
    ChangeOrigin originOf (int parameterIndex, float normalised) const noexcept;

    // Every parameter in the processor's (the host's) order.
    const std::vector<juce::RangedAudioParameter*>& parameters() const noexcept { return all; }

private:
    void notifyMarked (juce::RangedAudioParameter& parameter, float normalised, ChangeOrigin origin, bool change);

    std::vector<juce::RangedAudioParameter*> all;
    // Per processor parameter index: 0, or the origin (plus one) over the value's bits.
    std::unique_ptr<std::atomic<uint64_t>[]> marks;
    std::size_t markCount = 0;

    static_assert (std::atomic<uint64_t>::is_always_lock_free);
};
} // namespace nimbra
