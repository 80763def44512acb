# Tolo's own code builds without a warning: with GCC, the compiler it is built and checked with,
# every warning is an error (cmake --build ... --compile-no-warning-as-error lets a build through).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(CMAKE_COMPILE_WARNING_AS_ERROR ON)
endif()


# A unity build includes each source into a shared file, where GCC takes a test fixture or a
# table entry in a source's unnamed namespace for a header's and warns; in one file it is not.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
endif()
