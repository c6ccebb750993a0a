# Fails unless VyxHttpClient_Com is the only symbol the library defines for others to use.
# Run as: cmake -DNM=<nm> -DLIBRARY=<libVyxHttpClient.so> -P check_exports.cmake
execute_process(
    COMMAND "${NM}" -D --defined-only "${LIBRARY}"
    OUTPUT_VARIABLE symbols
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
set(exported "")
foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-fA-F]* +[A-Za-z] +(.+)$")
        list(APPEND exported "${CMAKE_MATCH_1}")
    endif()
endforeach()
if(NOT exported STREQUAL "VyxHttpClient_Com")
    message(FATAL_ERROR "${LIBRARY} exports: ${exported}")
endif()
message(STATUS "${LIBRARY} exports only VyxHttpClient_Com")
