#pragma once

#include <lv2/core/lv2.h>
#include <cstring>

namespace tolo::lv2
{
    /** The data of the host's feature with this URI in a null-terminated feature list, or null
        when the host does not offer it. */
    template<typename Data>
    Data findFeatureData (const LV2_Feature* const* features, const char* uri) noexcept
    {
        for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
            if (std::strcmp ((*feature)->URI, uri) == 0)
                return static_cast<Data> ((*feature)->data);

        return nullptr;
    }
}
