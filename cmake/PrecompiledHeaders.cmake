# The JUCE headers (and in the tests GoogleTest's) that nearly every file includes take most of
# each file's compile: a target reads them once, precompiled, instead of once per file (JUCE's
# own module sources never use them: see JuceSources.cmake).
set(TOLO_PRECOMPILED_JUCE_HEADERS
    <juce_audio_processors/juce_audio_processors.h>
    <juce_gui_basics/juce_gui_basics.h>)

if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # A timestamp inside the precompiled header would make every compile that uses it a miss
    # in the compiler cache.
    add_compile_options(-Xclang -fno-pch-timestamp)
endif()

function(tolo_precompile_headers target)
    target_precompile_headers(${target} PRIVATE ${TOLO_PRECOMPILED_JUCE_HEADERS} ${ARGN})
endfunction()
