# Tolo's own code builds without a warning: with GCC, the compiler it is built and checked with,
# every warning is an error (cmake --build ... --compile-no-warning-as-error lets a build through).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(CMAKE_COMPILE_WARNING_AS_ERROR ON)
endif()

# JUCE 7's own sources trip GCC 12's dangling-pointer check in their listener lists, a false
# alarm (the iterator is unlinked before it goes out of scope): silenced for JUCE's sources only,
# in a target that compiles them.
function(tolo_quiet_juce_sources target)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        file(GLOB moduleSources "${JUCE_MODULES_DIR}/juce_*/juce_*.cpp")
        set_source_files_properties(${moduleSources} TARGET_DIRECTORY ${target}
                                    PROPERTIES COMPILE_OPTIONS -Wno-dangling-pointer)
    endif()
endfunction()
