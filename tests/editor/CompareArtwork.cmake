# Runs the artwork generator into a scratch directory and compares every PNG
# with the committed one, byte for byte.
#     cmake -DGENERATOR=<exe> -DCOMMITTED=<Resources dir> -DOUTPUT=<scratch dir> -P CompareArtwork.cmake

file(REMOVE_RECURSE "${OUTPUT}")
execute_process(COMMAND "${GENERATOR}" "${OUTPUT}" RESULT_VARIABLE status)

if(NOT status EQUAL 0)
    message(FATAL_ERROR "the generator failed: ${status}")
endif()

file(GLOB committed RELATIVE "${COMMITTED}" "${COMMITTED}/*.png")
file(GLOB drawn RELATIVE "${OUTPUT}" "${OUTPUT}/*.png")
list(SORT committed)
list(SORT drawn)

if(NOT committed STREQUAL drawn)
    message(FATAL_ERROR "the generator draws [${drawn}] but Resources/ holds [${committed}]")
endif()

set(differing)
foreach(name IN LISTS committed)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${COMMITTED}/${name}" "${OUTPUT}/${name}"
                    RESULT_VARIABLE same)
    if(NOT same EQUAL 0)
        list(APPEND differing ${name})
    endif()
endforeach()

if(differing)
    message(FATAL_ERROR "drawn differently from the committed file: ${differing}\n"
                        "(rebuild them with the ombrivox-artwork-update target and commit them)")
endif()

file(REMOVE_RECURSE "${OUTPUT}")
