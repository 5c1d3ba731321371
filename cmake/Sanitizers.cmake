# Sanitizer builds of the whole tree, each in its own build folder, with clang:
#   -DNIMBRA_SANITIZE=address  AddressSanitizer + UndefinedBehaviorSanitizer; every
#                              object also carries libFuzzer's coverage, so the fuzz
#                              targets link in the same build.
#   -DNIMBRA_SANITIZE=thread   ThreadSanitizer (build only the thread tests there).
# Findings stop the program: UBSan does not recover, ASan never does.

set(NIMBRA_SANITIZE "" CACHE STRING "Sanitizer build: empty, address or thread")
set_property(CACHE NIMBRA_SANITIZE PROPERTY STRINGS "" address thread)

if(NIMBRA_SANITIZE STREQUAL "")
    return()
endif()

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "NIMBRA_SANITIZE needs clang (CC=clang CXX=clang++)")
endif()

if(NIMBRA_SANITIZE STREQUAL "address")
    # Signed overflow alone stays recoverable, so tests/sanitizers/ubsan.supp can
    # name the framework's own cases; UBSAN_OPTIONS=halt_on_error=1 still stops
    # on every other one.
    set(NIMBRA_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
        -fsanitize-recover=signed-integer-overflow)
    set(NIMBRA_FUZZ_COVERAGE -fsanitize=fuzzer-no-link)
elseif(NIMBRA_SANITIZE STREQUAL "thread")
    set(NIMBRA_SANITIZER_FLAGS -fsanitize=thread)
    set(NIMBRA_FUZZ_COVERAGE)
else()
    message(FATAL_ERROR "NIMBRA_SANITIZE must be address or thread, not '${NIMBRA_SANITIZE}'")
endif()

add_compile_options(${NIMBRA_SANITIZER_FLAGS} ${NIMBRA_FUZZ_COVERAGE} -fno-omit-frame-pointer -g)
add_link_options(${NIMBRA_SANITIZER_FLAGS})

# The sanitizer runtime lives in the executable that loads a plug-in module, so
# the module has to leave the runtime's symbols unresolved. Added at the end of
# configuration so it comes after any --no-undefined a module sets for itself.
function(nimbra_allow_sanitizer_runtime_symbols)
    get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "MODULE_LIBRARY" OR type STREQUAL "SHARED_LIBRARY")
            target_link_options(${target} PRIVATE "LINKER:-z,undefs")
        endif()
    endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL nimbra_allow_sanitizer_runtime_symbols)

# Tests that replace the C allocator or the global allocation functions to count
# allocations on the audio thread cannot share a program with a sanitizer, which
# replaces them itself. They are left out here and run in the normal build.
function(nimbra_leave_out_allocator_probes)
    foreach(target nimbra_plugin_tests nimbra_clap_inprocess_tests)
        if(NOT TARGET ${target})
            continue()
        endif()
        get_target_property(sources ${target} SOURCES)
        set(kept)
        foreach(source IN LISTS sources)
            file(READ ${source} text)
            if(NOT text MATCHES "__libc_malloc|RealtimeProbe")
                list(APPEND kept ${source})
            endif()
        endforeach()
        set_property(TARGET ${target} PROPERTY SOURCES ${kept})
    endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL nimbra_leave_out_allocator_probes)
