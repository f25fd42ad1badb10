# The plug-in's identity values live in one C++ header beside the processor.
# This reads them from there, so the build never repeats a value: every line
# `#define OMBRIVOX_ID_<KEY> <value>` sets the variable OMBRIVOX_ID_<KEY> in the
# caller's scope, with the quotes of a string value removed.
function(ombrivox_read_identity header)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${header}")
    file(STRINGS "${header}" lines REGEX "^#define OMBRIVOX_ID_[A-Z0-9_]+ ")

    foreach(line IN LISTS lines)
        if(NOT line MATCHES "^#define (OMBRIVOX_ID_[A-Z0-9_]+) +(.+)$")
            continue()
        endif()

        set(key "${CMAKE_MATCH_1}")
        string(STRIP "${CMAKE_MATCH_2}" value)

        if(value MATCHES "^\"([^\"]*)\"$")
            set(value "${CMAKE_MATCH_1}")
        elseif(value MATCHES "[\"/]")
            message(FATAL_ERROR "${header}: ${key} must be a plain word or one string literal, without a comment")
        endif()

        set(${key} "${value}" PARENT_SCOPE)
        list(APPEND found ${key})
    endforeach()

    foreach(key IN LISTS ARGN)
        if(NOT OMBRIVOX_ID_${key} IN_LIST found)
            message(FATAL_ERROR "${header} defines no OMBRIVOX_ID_${key}")
        endif()
    endforeach()
endfunction()
