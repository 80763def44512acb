#pragma once

#include <cstdio>
#include <unistd.h>

namespace tolo
{
    /** This process's resident set size in bytes (0 when it cannot be read), for the tools that
        measure what an instance adds. Linux only: read from /proc/self/statm. */
    inline long residentBytes()
    {
        long pages = 0, resident = 0;

        if (auto* statm = std::fopen ("/proc/self/statm", "r"))
        {
            if (std::fscanf (statm, "%ld %ld", &pages, &resident) != 2)
                resident = 0;

            std::fclose (statm);
        }

        return resident * ::sysconf (_SC_PAGESIZE);
    }
}
