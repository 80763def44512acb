# Route compiles through ccache when it is installed: rebuilding after a clean is then cheap. The
# precompiled headers are created during the build, just before the files that use them, and
# hide from the preprocessor what they define: ccache caches such compiles only when told that
# this is expected.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(ccacheLauncher "${CMAKE_COMMAND}" -E env
        "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
        "${CCACHE_PROGRAM}")
    set(CMAKE_C_COMPILER_LAUNCHER ${ccacheLauncher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${ccacheLauncher})
endif()
