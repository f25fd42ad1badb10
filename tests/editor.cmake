# The embedded pictures, the faceplate's printing and lit overlays, and the
# knob and switch widgets drawn headless into images.
ombrivox_add_test_program(editor_tests
    ${CMAKE_CURRENT_LIST_DIR}/editor/EmbeddedImages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editor/EmbeddedImagesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editor/FaceplateTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editor/KnobTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editor/SwitchTest.cpp)

# The committed PNGs are exactly what the generator draws: a change to the
# artwork is a change to its code.
if(TARGET ombrivox-artwork)
    add_test(NAME ArtworkIsReproducible
        COMMAND ${CMAKE_COMMAND}
            -DGENERATOR=$<TARGET_FILE:ombrivox-artwork>
            -DCOMMITTED=${PROJECT_SOURCE_DIR}/Resources
            -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/artwork-check
            -P ${CMAKE_CURRENT_LIST_DIR}/editor/CompareArtwork.cmake)
endif()
