/*
 * Gives a plug-in's process call its event list and its parameter changes, in memory the test
 * owns. StackObject answers queryInterface for its own interface and for FUnknown by returning
 * this, and its reference counts stay fixed at 1. HostEventList copies each added event into a
 * vector and copies it back out by index. HostParameterChanges keeps one HostParamQueue per
 * parameter id, created the first time that id is asked for. Each queue stores its points in the
 * order they are added and never sorts them by offset.
 */
#pragma once

// The two inputs a VST3 host hands IAudioProcessor::process besides audio: the
// block's events and its parameter changes. Both live on the host's stack for
// one block, so reference counting is a no-op.
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <cstring>
#include <deque>
#include <tuple>
#include <utility>
#include <vector>

namespace nimbra::test
{
template <typename Interface>
class StackObject : public Interface
{
public:
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override
    {
        // TUIDs are 16-byte arrays, so they are compared bytewise; a request for any other
        // interface gets kNoInterface and a cleared out pointer.
        if (std::memcmp (iid, Interface::iid, sizeof (Steinberg::TUID)) == 0
            || std::memcmp (iid, Steinberg::FUnknown::iid, sizeof (Steinberg::TUID)) == 0)
        {
            *object = this;
            return Steinberg::kResultOk;
        }
        *object = nullptr;
        return Steinberg::kNoInterface;
    }
    // Both counts are constant, so nothing is ever deleted through them, and the object must
    // outlive every call that holds it.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

class HostEventList : public StackObject<Steinberg::Vst::IEventList>
{
public:
    Steinberg::int32 PLUGIN_API getEventCount() override { return static_cast<Steinberg::int32> (events.size()); }

    Steinberg::tresult PLUGIN_API getEvent (Steinberg::int32 index, Steinberg::Vst::Event& event) override
    {
        // An out-of-range index, including a negative one, leaves the caller's event untouched.
        if (index < 0 || index >= getEventCount())
            return Steinberg::kInvalidArgument;
        event = events[static_cast<std::size_t> (index)];
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API addEvent (Steinberg::Vst::Event& event) override
    {
        events.push_back (event);
        return Steinberg::kResultOk;
    }

private:
    std::vector<Steinberg::Vst::Event> events;
};

class HostParamQueue : public StackObject<Steinberg::Vst::IParamValueQueue>
{
public:
    explicit HostParamQueue (Steinberg::Vst::ParamID parameter) : id (parameter) {}

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return static_cast<Steinberg::int32> (points.size()); }

    Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& offset,
                                            Steinberg::Vst::ParamValue& value) override
    {
        if (index < 0 || index >= getPointCount())
            return Steinberg::kInvalidArgument;
        // Fills both out parameters from the stored pair in one assignment.
        std::tie (offset, value) = points[static_cast<std::size_t> (index)];
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32 offset, Steinberg::Vst::ParamValue value,
                                            Steinberg::int32& index) override
    {
        // Read before the push, so the index is the new point's position: 0 for the first point, 1
        // for the second.
        index = getPointCount();
        points.emplace_back (offset, value);
        return Steinberg::kResultOk;
    }

private:
    Steinberg::Vst::ParamID id;
    std::vector<std::pair<Steinberg::int32, Steinberg::Vst::ParamValue>> points;
};

class HostParameterChanges : public StackObject<Steinberg::Vst::IParameterChanges>
{
public:
    Steinberg::int32 PLUGIN_API getParameterCount() override { return static_cast<Steinberg::int32> (queues.size()); }

    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? &queues[static_cast<std::size_t> (index)] : nullptr;
    }

    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID& id,
                                                                   Steinberg::int32& index) override
    {
        // A linear search, so asking twice for one id returns the same queue and index rather than
        // adding a second queue.
        for (std::size_t i = 0; i < queues.size(); ++i)
        {
            if (queues[i].getParameterId() == id)
            {
                index = static_cast<Steinberg::int32> (i);
                return &queues[i];
            }
        }
        index = getParameterCount();
        // The index is taken before the insert, and emplace_back returns a reference to the new
        // element, whose address the caller keeps.
        return &queues.emplace_back (id);
    }

private:
    // A vector would move earlier queues when it grows, which would leave pointers from
    // getParameterData or addParameterData dangling.
    std::deque<HostParamQueue> queues; // stable addresses while the list grows
};
} // namespace nimbra::test
