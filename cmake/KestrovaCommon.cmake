# Shared settings and helpers for every folder of the build.

include(${CMAKE_CURRENT_LIST_DIR}/KestrovaLayers.cmake)

if(WIN32)
    set(KESTROVA_WIN32 ON)
    add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0501 WINVER=0x0501 _USE_MATH_DEFINES)
    # One self-contained .exe: no libstdc++, libgcc or winpthread DLL beside it.
    add_link_options(-static -static-libgcc -static-libstdc++)
else()
    set(KESTROVA_WIN32 OFF)
endif()

# GCC 12 reports members left out of a C++ designated initializer as missing even when they have
# defaults ({.depth = 1, .name = "x"}), which is how option structs are written here.
add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
# GCC 12 reports "text" + std::string as overlapping copies when it optimises (a false positive,
# fixed in GCC 13).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
endif()

# The fuzz presets: every library instrumented for libFuzzer with the sanitizers (the targets in
# tests/fuzz link the fuzzer's main), or for line coverage when the targets replay a corpus.
option(KESTROVA_FUZZ "Build the fuzz targets of tests/fuzz (clang only)" OFF)
option(KESTROVA_FUZZ_COVERAGE "Build the fuzz targets as replayers with line coverage" OFF)
if(KESTROVA_FUZZ AND KESTROVA_FUZZ_COVERAGE)
    add_compile_options(-fprofile-instr-generate -fcoverage-mapping)
    add_link_options(-fprofile-instr-generate -fcoverage-mapping)
elseif(KESTROVA_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

if(KESTROVA_SANITIZE AND NOT WIN32)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# Header-only Debian libraries (stb, nlohmann) for both toolchains. The MinGW build must never see
# /usr/include itself (glibc headers), so it gets a folder holding only links to them.
set(KESTROVA_THIRD_PARTY_INCLUDE ${CMAKE_BINARY_DIR}/third_party_include)
file(MAKE_DIRECTORY ${KESTROVA_THIRD_PARTY_INCLUDE})
foreach(dir stb nlohmann)
    if(EXISTS /usr/include/${dir} AND NOT EXISTS ${KESTROVA_THIRD_PARTY_INCLUDE}/${dir})
        file(CREATE_LINK /usr/include/${dir} ${KESTROVA_THIRD_PARTY_INCLUDE}/${dir} SYMBOLIC)
    endif()
endforeach()
add_library(kestrova_third_party INTERFACE)
target_include_directories(kestrova_third_party SYSTEM INTERFACE ${KESTROVA_THIRD_PARTY_INCLUDE})

# zlib: Debian's for the native build, libz-mingw-w64-dev's for Windows (static, so the .exe stays alone).
if(WIN32)
    find_library(KESTROVA_ZLIB NAMES libz.a z REQUIRED)
    find_path(KESTROVA_ZLIB_INCLUDE zlib.h REQUIRED)
    add_library(kestrova_zlib INTERFACE)
    target_link_libraries(kestrova_zlib INTERFACE ${KESTROVA_ZLIB})
    target_include_directories(kestrova_zlib INTERFACE ${KESTROVA_ZLIB_INCLUDE})
else()
    find_package(ZLIB REQUIRED)
    add_library(kestrova_zlib INTERFACE)
    target_link_libraries(kestrova_zlib INTERFACE ZLIB::ZLIB)
endif()

# GoogleTest: Debian's libraries natively; built from /usr/src/googletest for MinGW.
if(KESTROVA_TESTS)
    enable_testing()
    if(WIN32)
        set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
        set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
        add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
        add_library(kestrova_gtest INTERFACE)
        target_link_libraries(kestrova_gtest INTERFACE gtest gmock gtest_main)
    else()
        find_package(GTest REQUIRED)
        add_library(kestrova_gtest INTERFACE)
        target_link_libraries(kestrova_gtest INTERFACE GTest::gtest GTest::gmock GTest::gtest_main)
    endif()
endif()

# Warnings as errors for our own code (the native and win32 presets turn it on, so CI's `make test`
# fails on a warning). Set after GoogleTest's folder is added, so third-party code keeps its warnings:
# only the folders added from here on inherit the flag.
option(KESTROVA_WERROR "Treat warnings in the project's own code as errors" OFF)
if(KESTROVA_WERROR)
    add_compile_options(-Werror)
endif()

# A library from every .cpp below a folder (subfolders included), or from the SOURCES given. Files
# named *_win32.cpp are built only for Windows and files named *_posix.cpp only natively, so one folder
# can hold both backends. The library exposes one include root: src/ for the libraries under src/,
# the top of the checkout for the tools ("tools/pack/packlib/cli.h"). Its place in the layers (see
# cmake/KestrovaLayers.cmake) comes from its folder.
function(kestrova_library name folder)
    cmake_parse_arguments(L "" "" "SOURCES" ${ARGN})
    if(L_SOURCES)
        list(TRANSFORM L_SOURCES PREPEND ${folder}/)
        set(sources ${L_SOURCES})
    else()
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.c)
    endif()
    set(kept "")
    foreach(source IN LISTS sources)
        if(source MATCHES "_win32\\.cpp$" AND NOT WIN32)
            continue()
        endif()
        if(source MATCHES "_posix\\.cpp$" AND WIN32)
            continue()
        endif()
        list(APPEND kept ${source})
    endforeach()
    if(NOT kept)
        # A folder of headers only, so far: an empty unit keeps it an ordinary library.
        set(empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
        file(WRITE ${empty} "// no sources yet\n")
        set(kept ${empty})
    endif()
    add_library(${name} STATIC ${kept})
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${folder})
    if(relative MATCHES "^src/")
        target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    else()
        target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    endif()
    kestrova_register_library(${name} ${folder})
endfunction()

# One test program from the given sources, registered with CTest (run under Wine for Windows).
# Its name is the folder's path below tests/ with "_" for "/", then what it tests if the folder holds
# more than one program, then "_tests": tests/movie/control holds movie_control_tests and
# movie_control_fuzz_finds_tests. A missing source stops the configuration.
function(kestrova_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" prefix "${folder}")
    if(NOT name MATCHES "^${prefix}(_[a-z0-9_]+)?_tests$")
        message(FATAL_ERROR "test program ${name} in tests/${folder}: name it ${prefix}_tests "
                            "(or ${prefix}_<what>_tests beside it)")
    endif()
    foreach(source IN LISTS T_SOURCES)
        if(NOT IS_ABSOLUTE ${source} AND NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${source})
            message(FATAL_ERROR "${name}: ${CMAKE_CURRENT_SOURCE_DIR}/${source} does not exist")
        endif()
    endforeach()
    add_executable(${name} ${T_SOURCES})
    kestrova_check_test_includes(${name})
    target_link_libraries(${name} PRIVATE ${T_LIBS} kestrova_gtest)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR})
    target_compile_definitions(${name} PRIVATE KESTROVA_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()

# Adds each listed folder (relative to the top of the checkout); a missing one stops the configuration.
function(kestrova_add_folders)
    foreach(folder IN LISTS ARGN)
        if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${folder}/CMakeLists.txt)
            message(FATAL_ERROR "${folder}/CMakeLists.txt does not exist: remove ${folder} from the list "
                                "in ${CMAKE_CURRENT_LIST_FILE}")
        endif()
        add_subdirectory(${CMAKE_SOURCE_DIR}/${folder} ${CMAKE_BINARY_DIR}/${folder})
    endforeach()
endfunction()

# Stops the configuration when a direct subfolder of one of the parents has a CMakeLists.txt but is
# not in the list: a folder that lands without adding itself would otherwise never be built.
function(kestrova_check_unlisted_folders listed)
    foreach(parent IN LISTS ARGN)
        file(GLOB children RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${parent}/*/CMakeLists.txt)
        foreach(child IN LISTS children)
            get_filename_component(folder ${child} DIRECTORY)
            if(NOT folder IN_LIST listed)
                message(FATAL_ERROR "${folder} has a CMakeLists.txt but is not in the list of "
                                    "${CMAKE_CURRENT_LIST_FILE}: add it there")
            endif()
        endforeach()
    endforeach()
endfunction()

# Adds every direct subfolder of the current folder that has a CMakeLists.txt of its own.
function(kestrova_add_subfolders)
    file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
    foreach(child IN LISTS children)
        if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()
