# Shared settings and helpers for every folder of the build.

if(WIN32)
    set(KESTROVA_WIN32 ON)
    add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0501 WINVER=0x0501 _USE_MATH_DEFINES)
    # One self-contained .exe: no libstdc++, libgcc or winpthread DLL beside it.
    add_link_options(-static -static-libgcc -static-libstdc++)
else()
    set(KESTROVA_WIN32 OFF)
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter)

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

# A library from every .cpp below a folder (subfolders included). Files named *_win32.cpp are built
# only for Windows and files named *_posix.cpp only natively, so one folder can hold both backends.
function(kestrova_library name folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.c)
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
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR})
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
    target_link_libraries(${name} PRIVATE ${T_LIBS} kestrova_gtest)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR})
    target_compile_definitions(${name} PRIVATE KESTROVA_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 600)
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
