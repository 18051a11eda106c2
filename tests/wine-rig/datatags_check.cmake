# Runs a test program with -datatags and compares what it has, every row of every
# test function and every function without rows, with what CTest runs it for, so
# that a row or a function added to the program runs in some CTest entry:
#   cmake -DEMULATOR=... -DPROGRAM=... "-DENTRIES=function:row;function" -P datatags_check.cmake
# Each entry is an argument the program is run with. QtTest prints one line per
# row, "<class> <function> <row>", and one per function without rows,
# "<class> <function>".
cmake_policy(SET CMP0057 NEW)
execute_process(COMMAND ${EMULATOR} ${PROGRAM} -datatags
    OUTPUT_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} -datatags ended with ${result}:\n${output}")
endif()
string(REPLACE "\r" "" output "${output}")
string(REPLACE "\n" ";" lines "${output}")
set(found)
foreach(line IN LISTS lines)
    if(line MATCHES "^[^ ]+ ([^ ]+) (.+)$")
        list(APPEND found "${CMAKE_MATCH_1}:${CMAKE_MATCH_2}")
    elseif(line MATCHES "^[^ ]+ ([^ ]+)$")
        list(APPEND found "${CMAKE_MATCH_1}")
    endif()
endforeach()
if(NOT found)
    message(FATAL_ERROR "${PROGRAM} names no test function:\n${output}")
endif()
foreach(entry IN LISTS found)
    if(NOT entry IN_LIST ENTRIES)
        message(FATAL_ERROR "\"${entry}\" runs in no CTest entry: add it to the entries in "
            "tests/wine-rig/CMakeLists.txt")
    endif()
endforeach()
foreach(entry IN LISTS ENTRIES)
    if(NOT entry IN_LIST found)
        message(FATAL_ERROR "CTest runs \"${entry}\", which the program does not have")
    endif()
endforeach()
message(STATUS "each of ${PROGRAM}'s rows and functions runs in a CTest entry: ${found}")
