# Sanitizer and fuzzing flags for the whole build.
# g++'s "undefined" leaves out float-cast-overflow, and a huge JSON number read as an integer is
# exactly the undefined conversion device data can bring; every report stops the program.
# Left out of the test build: the null, object-size and pointer-overflow checks, whose faults
# AddressSanitizer reports itself (a null access, a read past an object), and the checks of
# non-null attributes (a null pointer with a zero length handed to memcpy and the like). They cost
# about a fifth of the sanitizer build's compile time, which the two-core CI limit cannot spare.
set(KC_SANITIZER_FLAGS -fsanitize=address,undefined,float-cast-overflow
    -fno-sanitize=null,object-size,pointer-overflow,nonnull-attribute,returns-nonnull-attribute)
if(KC_SANITIZE)
    add_compile_options(${KC_SANITIZER_FLAGS} -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined,float-cast-overflow)
    add_link_options(${KC_SANITIZER_FLAGS})
    set(KC_LSAN_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/lsan-suppressions.txt)
endif()
if(KC_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
    set(KC_TSAN_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/tsan-suppressions.txt)
endif()
if(KC_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "KC_FUZZ needs clang (CC=clang CXX=clang++)")
    endif()
    # Everything is instrumented for coverage; only the fuzzer executables link libFuzzer's main.
    # An undefined-behaviour report is a crash to the fuzzer, so it stops and keeps the input.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined,float-cast-overflow)
    add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()
