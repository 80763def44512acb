# Most of each file's compile went into the JUCE headers (and in the tests GoogleTest's) that
# nearly every file includes. A target that compiles many of its own files reads them once,
# precompiled, and compiles its files in batches of eight, one compiler run each, so a cold
# build reads even the precompiled headers a few times instead of once per file. JUCE's own
# module sources never join either (see JuceSources.cmake), nor does the engine, whose code must
# come out of the compiler exactly as it does file by file.
set(TOLO_PRECOMPILED_JUCE_HEADERS
    <juce_audio_processors/juce_audio_processors.h>
    <juce_gui_basics/juce_gui_basics.h>)

if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # A timestamp inside the precompiled header would make every compile that uses it a miss
    # in the compiler cache.
    add_compile_options(-Xclang -fno-pch-timestamp)
endif()

# tolo_compile_in_batches(<target> [HEADERS <extra headers to precompile>...])
# tolo_compile_in_batches(<target> HEADERS_FROM <target>): the other target's precompiled
#   headers, built once for both (it must be built with the same settings).
# tolo_compile_in_batches(<target> ONE_BATCH): a target with no more files than one batch
#   reads its headers once anyway, and precompiling them would only add the time to write them.
function(tolo_compile_in_batches target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "ONE_BATCH" "HEADERS_FROM" "HEADERS")
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)

    if(arg_ONE_BATCH)
        return()
    elseif(arg_HEADERS_FROM)
        target_precompile_headers(${target} REUSE_FROM ${arg_HEADERS_FROM})
    else()
        target_precompile_headers(${target} PRIVATE ${TOLO_PRECOMPILED_JUCE_HEADERS} ${arg_HEADERS})
    endif()
endfunction()
