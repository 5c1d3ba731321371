/*
 * Each change made through set, setPlain or announce puts a mark on its parameter's atomic slot,
 * holding the origin and the exact bits of the value. The framework is then notified while the
 * mark stands, and afterwards the mark is cleared only if it is still this call's own. A listener
 * calling originOf compares the slot's low 32 bits with the value it received, so an empty slot or
 * a different value reads as user.
 */
#include "plugin/ParameterChanges.h"

#include <bit>
#include <cmath>

namespace nimbra
{
namespace
{
uint64_t markOf (ChangeOrigin origin, float normalised) noexcept
{
    // Adding one to the origin keeps every real mark non-zero, so zero means no marked change is
    // in flight; preset, whose enum value is 2, is stored as 3 in the high half, with the float's
    // bits in the low half.
    return (static_cast<uint64_t> (origin) + 1u) << 32 | std::bit_cast<uint32_t> (normalised);
}
} // namespace

ParameterChanges::ParameterChanges (juce::AudioProcessor& processor)
    : markCount (static_cast<std::size_t> (processor.getParameters().size()))
{
    marks = std::make_unique<std::atomic<uint64_t>[]> (markCount);
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            all.push_back (ranged);
}

void ParameterChanges::set (juce::RangedAudioParameter& parameter, float normalised, ChangeOrigin origin)
{
    notifyMarked (parameter, normalised, origin, true);
}

void ParameterChanges::setPlain (juce::RangedAudioParameter& parameter, float plainValue, ChangeOrigin origin)
{
    const auto& range = parameter.getNormalisableRange();
    // Out-of-range plain values are clamped before conversion, so a cutoff of 50000 becomes 20000,
    // which normalises to 1; NaN or infinity falls back to the default instead.
    const auto normalised = std::isfinite (plainValue) ? range.convertTo0to1 (juce::jlimit (range.start, range.end, plainValue))
                                                       : parameter.getDefaultValue();
    set (parameter, normalised, origin);
}

void ParameterChanges::announce (juce::RangedAudioParameter& parameter, ChangeOrigin origin)
{
    notifyMarked (parameter, parameter.getValue(), origin, false);
}

void ParameterChanges::notifyMarked (juce::RangedAudioParameter& parameter, float normalised, ChangeOrigin origin, bool change)
{
    const auto index = static_cast<std::size_t> (parameter.getParameterIndex());
    // A parameter index past the slots counted at construction changes nothing: neither the value
    // nor any listener.
    if (index >= markCount)
        return;

    auto& mark = marks[index];
    const auto ours = markOf (origin, normalised);
    // The mark must be stored before the notification, because listeners run synchronously inside
    // it and read the mark there.
    mark.store (ours);
    if (change)
        parameter.setValueNotifyingHost (normalised);
    else
        parameter.sendValueChangedMessageToListeners (normalised);

    // Only our own mark is taken away: another writer may have put its own there.
    auto expected = ours;
    mark.compare_exchange_strong (expected, 0);
}

ChangeOrigin ParameterChanges::originOf (int parameterIndex, float normalised) const noexcept
{
    if (parameterIndex < 0 || static_cast<std::size_t> (parameterIndex) >= markCount)
        return ChangeOrigin::user;
    const auto mark = marks[static_cast<std::size_t> (parameterIndex)].load();
    // Different value bits mean the mark belongs to some other write to this parameter, so this
    // change is treated as the user's.
    if (mark == 0 || static_cast<uint32_t> (mark) != std::bit_cast<uint32_t> (normalised))
        return ChangeOrigin::user;
    return static_cast<ChangeOrigin> ((mark >> 32) - 1u);
}
} // namespace nimbra
