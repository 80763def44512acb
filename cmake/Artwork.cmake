# The editor's pictures are painted at build time by tools/artwork and embedded like any other
# resource; they are build products and never committed. Included from resources/, because the
# binary data that embeds them must see the rule that makes them.
set(TOLO_ARTWORK_DIR "${CMAKE_BINARY_DIR}/artwork")

set(TOLO_ARTWORK_FILES)
foreach(name IN ITEMS TOLO_BG TOLO_BG_VINTAGE TOLO_KNOB_GREEN TOLO_KNOB_BLACK SMALL_KNOB_BLACK
                      TOLO_SLIDER_GREEN TOLO_SLIDER_BLACK)
    list(APPEND TOLO_ARTWORK_FILES "${TOLO_ARTWORK_DIR}/${name}.png")
endforeach()

# The binary-data step checks at configure time that its inputs exist. Where a picture is
# missing, an empty stand-in dated 1970 satisfies that check; being older than the generator,
# it is always painted over before anything is embedded.
file(MAKE_DIRECTORY "${TOLO_ARTWORK_DIR}")
foreach(file IN LISTS TOLO_ARTWORK_FILES)
    if(NOT EXISTS "${file}")
        execute_process(COMMAND touch -d @0 "${file}" RESULT_VARIABLE touch_result)
        if(NOT touch_result EQUAL 0)
            message(FATAL_ERROR "Cannot create ${file}.")
        endif()
    endif()
endforeach()

# The sanitizer builds paint with the release build's generator: the pictures are the same, and
# they need not compile JUCE's drawing code once more with their instrumentation.
set(TOLO_ARTWORK_GENERATOR "" CACHE FILEPATH "An artwork generator built elsewhere; empty builds tools/artwork here")

if(TOLO_ARTWORK_GENERATOR)
    set(artwork_generator "${TOLO_ARTWORK_GENERATOR}")
else()
    set(artwork_generator tolo_artwork)
endif()

add_custom_command(OUTPUT ${TOLO_ARTWORK_FILES}
    COMMAND "${artwork_generator}" "${TOLO_ARTWORK_DIR}" ${TOLO_FONT_FILES}
    DEPENDS "${artwork_generator}" ${TOLO_FONT_FILES}
    COMMENT "Painting the editor artwork"
    VERBATIM)
