# Compiles the PNGs in Resources/ into the classes that draw them.
#
# For every owning class the build writes one <Class>_images.inc holding, for
# each of its images, the bytes as a constant array private to the including
# source file and the definitions of the class's two static members:
#
#     static const unsigned char resource_KTBSlider_fond_png[] = { ... };
#     const char* KTBSlider::fond_png = (const char*) resource_KTBSlider_fond_png;
#     const int KTBSlider::fond_pngSize = 1234;
#
# The arrays are made at build time, so the source tree holds no byte arrays
# and editing a PNG is all it takes to change the artwork.
#
# This file does two jobs: included from the project it defines
# ombrivox_embed_all_images(); run with "cmake -P" it writes one .inc file.

if(CMAKE_SCRIPT_MODE_FILE)
    # Script mode: -DCLASS=<name> -DIMAGES=<a;b;...> -DRESOURCE_DIR=<dir> -DOUTPUT=<file>
    # CMake's regular expressions have no {n}, so a line of 16 bytes is spelled out.
    string(REPEAT "0x[0-9a-f][0-9a-f]," 16 OMBRIVOX_SIXTEEN_BYTES)

    set(text "// Generated from Resources/*.png at build time; do not edit.\n\n")
    foreach(image IN LISTS IMAGES)
        set(png "${RESOURCE_DIR}/${image}.png")
        file(READ "${png}" hex HEX)
        string(LENGTH "${hex}" hexLength)
        math(EXPR byteCount "${hexLength} / 2")
        if(byteCount EQUAL 0)
            message(FATAL_ERROR "${png} is empty")
        endif()

        string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
        string(REGEX REPLACE "(${OMBRIVOX_SIXTEEN_BYTES})" "\\1\n    " bytes "${bytes}")

        set(array "resource_${CLASS}_${image}_png")
        string(APPEND text
            "static const unsigned char ${array}[] =\n{\n    ${bytes}\n};\n\n"
            "const char* ${CLASS}::${image}_png = (const char*) ${array};\n"
            "const int ${CLASS}::${image}_pngSize = ${byteCount};\n\n")
    endforeach()

    # Written only when it changes, so a touched but unchanged PNG recompiles nothing.
    file(WRITE "${OUTPUT}.tmp" "${text}")
    file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
    file(REMOVE "${OUTPUT}.tmp")
    return()
endif()

set(OMBRIVOX_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

# Which class draws which image; the file is Resources/<image>.png.
set(OMBRIVOX_IMAGES_KTBMicroSwitch miscoswitchOff miscoswitchOn)
set(OMBRIVOX_IMAGES_KTBSlider fond marque)
set(OMBRIVOX_IMAGES_KTBScreen newScreen)
set(OMBRIVOX_IMAGES_OmbrivoxUI _2_tubeOn _2_bypassOn _2_trebSoloOn _2_midSoloOn _2_bassSoloOn _2_backgroundOff)
set(OMBRIVOX_IMAGE_CLASSES KTBMicroSwitch KTBSlider KTBScreen OmbrivoxUI)

function(ombrivox_embed_all_images target)
    set(resourceDir ${PROJECT_SOURCE_DIR}/Resources)
    set(includeDir ${PROJECT_BINARY_DIR}/generated/images)
    file(MAKE_DIRECTORY ${includeDir})

    set(outputs)
    foreach(class IN LISTS OMBRIVOX_IMAGE_CLASSES)
        set(images ${OMBRIVOX_IMAGES_${class}})
        set(pngs)
        foreach(image IN LISTS images)
            list(APPEND pngs ${resourceDir}/${image}.png)
        endforeach()

        set(output ${includeDir}/${class}_images.inc)
        string(REPLACE ";" "\\;" imageArgument "${images}")
        add_custom_command(
            OUTPUT ${output}
            COMMAND ${CMAKE_COMMAND}
                -DCLASS=${class}
                -DIMAGES=${imageArgument}
                -DRESOURCE_DIR=${resourceDir}
                -DOUTPUT=${output}
                -P ${OMBRIVOX_EMBED_SCRIPT}
            DEPENDS ${pngs} ${OMBRIVOX_EMBED_SCRIPT}
            COMMENT "Embedding the images of ${class}"
            VERBATIM)
        list(APPEND outputs ${output})
    endforeach()

    # A target of its own, so every .inc exists before any source of the
    # library compiles, whichever source includes which file.
    add_custom_target(${target}_images DEPENDS ${outputs})
    add_dependencies(${target} ${target}_images)
    target_include_directories(${target} PUBLIC ${includeDir})
endfunction()
