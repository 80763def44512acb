#pragma once

/** Marks a function the engine runs for every sample: the compiler builds it twice, once for
    any x86-64 processor and once for those with AVX2 and FMA (almost every one made since
    2013), and the loader picks the one the processor can run. The second form fuses each
    multiply with its add and needs no register copies, which makes the sample loops about a
    tenth cheaper; its results differ from the first's by rounding only. Elsewhere the function
    is built once as usual, as it is in the sanitizer builds: the loader picks before anything
    else runs, the sanitizer's runtime included, and the sanitized picking code crashes. */
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__) && ! defined(__SANITIZE_THREAD__) \
    && ! defined(__SANITIZE_ADDRESS__)
    #define TOLO_TARGET_CLONES [[gnu::target_clones ("arch=x86-64-v3", "default")]]
    #define TOLO_HAS_TARGET_CLONES 1
#else
    #define TOLO_TARGET_CLONES
    #define TOLO_HAS_TARGET_CLONES 0
#endif
