# The VST3 wrapper from the system's JUCE modules with our one patch applied.
#
# VST3 hosts hand MIDI controllers (pitch bend, mod wheel, sustain, ...) to a
# plug-in only as changes of the parameters its IMidiMapping names. JUCE 7.0.5
# answers IMidiMapping with 16 x 130 stand-in parameters, but adds them with no
# flags, so hosts list two thousand "MIDI CC" parameters beside our own, and the
# wrapper offers no hook to flag them. The patch marks them hidden. The wrapper
# is copied into the build folder, its line ends made LF, and patched there at
# configure time; a patch that no longer applies (a different JUCE) stops the
# configure instead of silently building the unpatched wrapper.

find_program(NIMBRA_PATCH_PROGRAM patch)
if(NOT NIMBRA_PATCH_PROGRAM)
    message(FATAL_ERROR "The VST3 wrapper needs GNU patch (Debian package: patch)")
endif()

get_target_property(NIMBRA_JUCE_MODULES juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
set(NIMBRA_JUCE_CLIENT ${NIMBRA_JUCE_MODULES}/juce_audio_plugin_client)
set(NIMBRA_VST3_WRAPPER_PATCH ${CMAKE_CURRENT_LIST_DIR}/juce-vst3-hidden-controller-parameters.patch)
set(NIMBRA_VST3_WRAPPER_WORK ${CMAKE_BINARY_DIR}/juce-vst3-wrapper/work)
set(NIMBRA_VST3_WRAPPER_DIR ${CMAKE_BINARY_DIR}/juce-vst3-wrapper/juce_audio_plugin_client)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${NIMBRA_VST3_WRAPPER_PATCH} ${NIMBRA_JUCE_CLIENT}/VST3/juce_VST3_Wrapper.cpp)
set(NIMBRA_VST3_WRAPPER_FILES juce_audio_plugin_client_VST3.cpp VST3/juce_VST3_Wrapper.cpp)

file(REMOVE_RECURSE ${NIMBRA_VST3_WRAPPER_WORK})
foreach(file IN LISTS NIMBRA_VST3_WRAPPER_FILES)
    file(READ ${NIMBRA_JUCE_CLIENT}/${file} text)
    string(REPLACE "\r\n" "\n" text "${text}")
    file(WRITE ${NIMBRA_VST3_WRAPPER_WORK}/${file} "${text}")
endforeach()

execute_process(
    COMMAND ${NIMBRA_PATCH_PROGRAM} --batch --forward --strip=1 --no-backup-if-mismatch
            --directory=${NIMBRA_VST3_WRAPPER_WORK} --input=${NIMBRA_VST3_WRAPPER_PATCH}
    RESULT_VARIABLE patch_result
    OUTPUT_VARIABLE patch_output
    ERROR_VARIABLE patch_output)
if(NOT patch_result EQUAL 0)
    message(FATAL_ERROR "${NIMBRA_VST3_WRAPPER_PATCH} does not apply to ${NIMBRA_JUCE_CLIENT}/VST3/juce_VST3_Wrapper.cpp "
                        "(a JUCE other than 7.0.5?); the VST3 plug-in would list thousands of MIDI CC parameters. "
                        "patch said:\n${patch_output}")
endif()

# Copied only when changed, so a reconfigure does not rebuild the wrapper.
foreach(file IN LISTS NIMBRA_VST3_WRAPPER_FILES)
    configure_file(${NIMBRA_VST3_WRAPPER_WORK}/${file} ${NIMBRA_VST3_WRAPPER_DIR}/${file} COPYONLY)
endforeach()
# The wrapper includes "../utility/..." headers that the module header includes
# too; they guard themselves with #pragma once, so they must stay the very
# same files, not copies.
file(CREATE_LINK ${NIMBRA_JUCE_CLIENT}/utility ${NIMBRA_VST3_WRAPPER_DIR}/utility SYMBOLIC)

# The VST3 target builds every format's client source (each compiles to nothing
# outside its own format); only the VST3 one is swapped for the patched copy.
get_target_property(NIMBRA_VST3_CLIENT_SOURCES juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list(FIND NIMBRA_VST3_CLIENT_SOURCES ${NIMBRA_JUCE_CLIENT}/juce_audio_plugin_client_VST3.cpp original_index)
if(original_index EQUAL -1)
    message(FATAL_ERROR "juce_audio_plugin_client_VST3 no longer builds ${NIMBRA_JUCE_CLIENT}/juce_audio_plugin_client_VST3.cpp")
endif()
list(REMOVE_AT NIMBRA_VST3_CLIENT_SOURCES ${original_index})
list(APPEND NIMBRA_VST3_CLIENT_SOURCES ${NIMBRA_VST3_WRAPPER_DIR}/juce_audio_plugin_client_VST3.cpp)
set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES ${NIMBRA_VST3_CLIENT_SOURCES})
