# Tolo's own code builds without a warning: with GCC, the compiler it is built and checked with,
# every warning is an error (cmake --build ... --compile-no-warning-as-error lets a build through).
# A unity build includes several sources into one file, where GCC would take a type from one
# source's unnamed namespace for a header's and warn that another type uses it; in one file the
# two are the same translation unit, so that warning is off.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(CMAKE_COMPILE_WARNING_AS_ERROR ON)
    add_compile_options(-Wno-subobject-linkage)
endif()
