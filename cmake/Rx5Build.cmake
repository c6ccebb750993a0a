# Project-wide compiler settings: warnings, sanitizers and the header-only Asio target.

option(RX5_WARNINGS_AS_ERRORS "Treat compiler warnings in our code as errors" ON)
set(RX5_SANITIZE "" CACHE STRING "Sanitizers to build with (address;undefined or thread)")

add_compile_options(-Wall -Wextra -Wpedantic)
if(RX5_WARNINGS_AS_ERRORS)
    add_compile_options(-Werror)
endif()
# GCC 12's flow analysis at -O3 reports out-of-range sizes inside libstdc++'s own string and
# vector code that no path can reach (GCC bugs 105329, 105651), and strings in aggregate test
# tables as maybe uninitialized (GCC bug 107138); these stay on in the Debug and sanitizer builds,
# where they are exact.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    add_compile_options($<$<CONFIG:Release>:-Wno-array-bounds>
                        $<$<CONFIG:Release>:-Wno-restrict>
                        $<$<CONFIG:Release>:-Wno-stringop-overread>
                        $<$<CONFIG:Release>:-Wno-maybe-uninitialized>)
endif()

if(RX5_SANITIZE)
    list(JOIN RX5_SANITIZE "," rx5_sanitizers)
    add_compile_options(-fsanitize=${rx5_sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${rx5_sanitizers})
    if("thread" IN_LIST RX5_SANITIZE)
        # GCC warns that std::atomic_thread_fence (used inside Asio) is invisible to TSan; the
        # fences there pair with atomics that TSan does see.
        add_compile_options(-Wno-tsan)
    endif()
endif()

# The fuzz build: clang, every library instrumented for libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer on; the fuzz targets themselves link the fuzzer's main (fuzz/).
option(RX5_FUZZ "Build the libFuzzer targets of fuzz/ (needs clang)" OFF)
if(RX5_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "RX5_FUZZ needs clang: use the preset fuzz")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=all)
    add_link_options(-fsanitize=address,undefined)
endif()

# Debian's libasio-dev is the standalone Asio: header only, no Boost.
find_path(RX5_ASIO_INCLUDE_DIR asio.hpp REQUIRED)
add_library(rx5_asio INTERFACE)
target_include_directories(rx5_asio SYSTEM INTERFACE "${RX5_ASIO_INCLUDE_DIR}")
target_compile_definitions(rx5_asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED)
target_link_libraries(rx5_asio INTERFACE Threads::Threads)
add_library(rx5::asio ALIAS rx5_asio)
