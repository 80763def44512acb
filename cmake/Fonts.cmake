# The editor's four typefaces come from npm packages pinned in resources/fonts/package-lock.json.
# They are fetched by the setup script (or here, when they are missing) and copied under the names
# the binary-data facility turns into the resource names the editor asks for.
set(TOLO_FONTS_PACKAGE_DIR "${CMAKE_CURRENT_SOURCE_DIR}/resources/fonts")
set(TOLO_FONTS_MODULES "${TOLO_FONTS_PACKAGE_DIR}/node_modules/@expo-google-fonts")

if(NOT EXISTS "${TOLO_FONTS_MODULES}/montserrat" OR NOT EXISTS "${TOLO_FONTS_MODULES}/jost")
    execute_process(COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/scripts/fetch-fonts.sh"
                    RESULT_VARIABLE fetch_result)
    if(NOT fetch_result EQUAL 0)
        message(FATAL_ERROR "Fetching the fonts failed (${fetch_result}): run scripts/setup.sh first.")
    endif()
endif()

set(TOLO_FONT_FILES)
foreach(font IN ITEMS
        "montserrat/300Light/Montserrat_300Light.ttf=MontserratLight.ttf"
        "montserrat/500Medium/Montserrat_500Medium.ttf=MontserratMedium.ttf"
        "montserrat/700Bold/Montserrat_700Bold.ttf=MontserratBold.ttf"
        "jost/900Black/Jost_900Black.ttf=JostBlack.ttf")
    string(REPLACE "=" ";" pair "${font}")
    list(GET pair 0 source)
    list(GET pair 1 target)
    configure_file("${TOLO_FONTS_MODULES}/${source}" "${CMAKE_BINARY_DIR}/fonts/${target}" COPYONLY)
    list(APPEND TOLO_FONT_FILES "${CMAKE_BINARY_DIR}/fonts/${target}")
endforeach()
