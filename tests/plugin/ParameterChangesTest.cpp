// What a listener learns of a change's origin while the framework tells it.
#include "plugin/NimbraFlurrProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace nimbra
{
// Failures name the origins.
void PrintTo (ChangeOrigin origin, std::ostream* out)
{
    constexpr const char* names[] = { "user", "host", "preset", "state" };
    *out << names[static_cast<int> (origin)];
}
} // namespace nimbra

namespace
{
using nimbra::ChangeOrigin;
using nimbra::NimbraFlurrProcessor;

// Inside each value callback of one parameter: the origin of the change, and what
// the nearest other value of that parameter, or another parameter, reads as then.
struct OriginProbe : juce::AudioProcessorParameter::Listener
{
    const nimbra::ParameterChanges& changes;
    int otherParameter;
    std::vector<ChangeOrigin> seen, nearbyValue, elsewhere;

    OriginProbe (const nimbra::ParameterChanges& c, int other) : changes (c), otherParameter (other) {}

    void parameterValueChanged (int index, float value) override
    {
        seen.push_back (changes.originOf (index, value));
        nearbyValue.push_back (changes.originOf (index, std::nextafter (value, 2.0f)));
        elsewhere.push_back (changes.originOf (otherParameter, value));
    }
    void parameterGestureChanged (int, bool) override {}
};

TEST (ParameterChanges, ListenersReadTheOriginOfOneParameterAndValueWhileItIsTold)
{
    NimbraFlurrProcessor p;
    auto& cutoff = *p.apvts.getParameter ("cutoff");
    auto& res = *p.apvts.getParameter ("res");
    OriginProbe probe (p.parameterChanges, res.getParameterIndex());
    cutoff.addListener (&probe);

    p.parameterChanges.set (cutoff, 0.3f, ChangeOrigin::host);
    p.parameterChanges.set (cutoff, 0.4f, ChangeOrigin::preset);
    p.parameterChanges.setPlain (cutoff, 1.0e9f, ChangeOrigin::state); // limited to the range
    EXPECT_EQ (cutoff.getValue(), 1.0f);
    p.parameterChanges.announce (cutoff, ChangeOrigin::state);
    EXPECT_EQ (cutoff.getValue(), 1.0f) << "announcing changes nothing";
    // A control's change, not through the door, to the value just announced: the
    // announcement left no mark behind that would claim it.
    cutoff.setValueNotifyingHost (1.0f);
    cutoff.removeListener (&probe);

    using O = ChangeOrigin;
    EXPECT_EQ (probe.seen, (std::vector { O::host, O::preset, O::state, O::state, O::user }));
    EXPECT_EQ (probe.nearbyValue, std::vector<O> (5, O::user));
    EXPECT_EQ (probe.elsewhere, std::vector<O> (5, O::user));
    EXPECT_EQ (p.parameterChanges.originOf (-1, 0.4f), O::user);
}
} // namespace
