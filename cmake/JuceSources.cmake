# JUCE's own module sources compile as JUCE wrote them, in whichever target compiles them: each on
# its own and without the precompiled headers (each sets its options before including its
# module's header; see CompileTime.cmake) and, with
# GCC 12, without its dangling-pointer check, a false alarm in JUCE 7's listener lists (the
# iterator is unlinked before it goes out of scope). The sanitizer builds check Tolo's code, so
# there JUCE's modules compile unoptimised (still instrumented), in well under half the time; so
# do those of the build's own tools that run for a moment (UNOPTIMISED): the artwork painter and
# the VST3 test host, where the built plug-in does the work.
function(tolo_compile_juce_sources_as_written target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "UNOPTIMISED" "" "")
    file(GLOB moduleSources "${JUCE_MODULES_DIR}/juce_*/juce_*.cpp")
    set_source_files_properties(${moduleSources} TARGET_DIRECTORY ${target} PROPERTIES
        SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)

    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        set_property(SOURCE ${moduleSources} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -Wno-dangling-pointer)
    endif()

    if(TOLO_ADDRESS_SANITIZER OR TOLO_THREAD_SANITIZER OR arg_UNOPTIMISED)
        set(unoptimisedSources ${moduleSources})

        if(TOLO_ADDRESS_SANITIZER AND NOT arg_UNOPTIMISED)
            # Except the graphics module's: the unit tests paint every window they open through
            # its pixel loops, which unoptimised and instrumented took half of the tests' time.
            list(FILTER unoptimisedSources EXCLUDE REGEX "/juce_graphics\\.cpp$")
        endif()

        set_property(SOURCE ${unoptimisedSources} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -O0)
    endif()
endfunction()
