/*
 * Hands out URIDs by position: a new URI is appended and gets the list's new size, so the first is
 * 1; a repeated URI gets its earlier number back, and unmap reverses the lookup.
 */
#include "tools/bench/Lv2UridMap.h"

#include <algorithm>

namespace nimbra::bench
{
// Each callback struct carries this as its handle, and a captureless lambda casts it back to call
// the member.
Lv2UridMap::Lv2UridMap()
    : mapData { this, [] (LV2_URID_Map_Handle self, const char* uri) { return static_cast<Lv2UridMap*> (self)->map (uri); } },
      unmapData { this, [] (LV2_URID_Unmap_Handle self, LV2_URID urid) { return static_cast<Lv2UridMap*> (self)->unmap (urid); } },
      mapFeatureEntry { LV2_URID__map, &mapData },
      unmapFeatureEntry { LV2_URID__unmap, &unmapData }
{
}

LV2_URID Lv2UridMap::map (const char* uri)
{
    if (uri == nullptr)
        return 0;
    const auto found = std::find (uris.begin(), uris.end(), uri);
    if (found == uris.end())
    {
        uris.emplace_back (uri);
        return static_cast<LV2_URID> (uris.size());
    }
    return static_cast<LV2_URID> (found - uris.begin() + 1);
}

const char* Lv2UridMap::unmap (LV2_URID urid) const
{
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}
} // namespace nimbra::bench
