#pragma once

#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <string>
#include <deque>

namespace nimbra::bench
{
// The host's URI <-> URID table, handed to an LV2 plug-in as the urid:map and
// urid:unmap features. Used from the bench's one thread only.
class Lv2UridMap
{
public:
    Lv2UridMap();
    Lv2UridMap (const Lv2UridMap&) = delete;
    Lv2UridMap& operator= (const Lv2UridMap&) = delete;

    LV2_URID map (const char* uri);
    const char* unmap (LV2_URID urid) const;

    LV2_URID_Map* mapInterface() { return &mapData; }
    const LV2_Feature* mapFeature() const { return &mapFeatureEntry; }
    const LV2_Feature* unmapFeature() const { return &unmapFeatureEntry; }

private:
    std::deque<std::string> uris; // URID n is uris[n - 1]; 0 is no URI. A deque keeps unmapped strings in place.
    LV2_URID_Map mapData;
    LV2_URID_Unmap unmapData;
    LV2_Feature mapFeatureEntry;
    LV2_Feature unmapFeatureEntry;
};
} // namespace nimbra::bench
