/*
 * Keeps a mutex-guarded table that gives each new URI the next id and hands the plug-in C
 * callbacks that reach this object through their handle.
 */
#include "UridMap.h"

namespace tolo::lv2host
{
    UridMap::UridMap()
    {
        mapData.handle = this;
        mapData.map = [] (LV2_URID_Map_Handle handle, const char* uri)
        { return static_cast<UridMap*> (handle)->map (uri); };

        unmapData.handle = this;
        unmapData.unmap = [] (LV2_URID_Unmap_Handle handle, LV2_URID id)
        { return static_cast<UridMap*> (handle)->unmap (id); };
    }

    LV2_URID UridMap::map (const char* uri)
    {
        if (uri == nullptr)
            return 0;

        const std::lock_guard<std::mutex> guard (lock);
        const auto found = ids.find (uri);

        if (found != ids.end())
            return found->second;

        uris.emplace_back (uri);
        // The id is the URI's position in the deque plus one: the first URI gets 1, the second 2.
        // unmap reads uris[id - 1], so 0 and ids past the end give null.
        const auto id = static_cast<LV2_URID> (uris.size());
        ids.emplace (uris.back(), id);
        return id;
    }

    const char* UridMap::unmap (LV2_URID id) const
    {
        const std::lock_guard<std::mutex> guard (lock);

        if (id == 0 || id > uris.size())
            return nullptr;

        return uris[id - 1].c_str();
    }
}
