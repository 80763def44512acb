#pragma once

#include <lv2/urid/urid.h>

#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tolo::lv2host
{
    /** The host's URI <-> URID table, behind the urid:map and urid:unmap features.

        Ids start at 1 (0 means "no id" in LV2) and never change once given. A mutex guards the
        table because a plug-in may map from any of its threads; the strings live in a deque so
        the pointers handed out by unmap stay valid while more URIs are added.
    */
    class UridMap
    {
    public:
        UridMap();

        UridMap (const UridMap&) = delete;
        UridMap& operator= (const UridMap&) = delete;

        LV2_URID map (const char* uri);
        const char* unmap (LV2_URID id) const;

        LV2_URID_Map* mapFeatureData() { return &mapData; }
        LV2_URID_Unmap* unmapFeatureData() { return &unmapData; }

    private:
        mutable std::mutex lock;
        std::unordered_map<std::string, LV2_URID> ids;
        std::deque<std::string> uris; // uris[id - 1]

        LV2_URID_Map mapData;
        LV2_URID_Unmap unmapData;
    };
}
