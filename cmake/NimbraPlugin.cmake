# The plug-in: one shared-code library (processor, presets, editor and the JUCE
# modules, compiled once) that every format, the CLAP glue, the tools and the
# tests link.

find_package(JUCE CONFIG REQUIRED)
include(${CMAKE_CURRENT_LIST_DIR}/JuceVst3Wrapper.cmake)
find_package(PkgConfig REQUIRED)
pkg_check_modules(NIMBRA_SYSTEM_LIBS REQUIRED IMPORTED_TARGET freetype2 fontconfig libpng libjpeg zlib)

set(NIMBRA_LV2_URI "https://nimbra-audio.com/plugins/nimbra-flurr")

juce_add_plugin(NimbraFlurr
    PRODUCT_NAME "Nimbra Flurr"
    COMPANY_NAME "Nimbra Audio"
    COMPANY_WEBSITE "https://nimbra-audio.com"
    BUNDLE_ID "com.nimbra-audio.nimbra-flurr"
    DESCRIPTION "Polyphonic virtual-analog synthesizer"
    VERSION 0.2.14
    IS_SYNTH TRUE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    COPY_PLUGIN_AFTER_BUILD FALSE
    PLUGIN_MANUFACTURER_CODE Nmbr
    PLUGIN_CODE Flur
    VST3_CATEGORIES Instrument Synth
    LV2URI "${NIMBRA_LV2_URI}"
    FORMATS VST3 LV2 Standalone)

file(GLOB NIMBRA_CORE_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/plugin/*.cpp
    ${CMAKE_SOURCE_DIR}/presets/*.cpp)
target_sources(NimbraFlurr PRIVATE ${NIMBRA_CORE_SOURCES})
set_source_files_properties(${NIMBRA_CORE_SOURCES} PROPERTIES COMPILE_OPTIONS "${NIMBRA_WARNINGS}")

# Embedded resources: the four Inter weights from the system's fonts-inter
# package and the factory library, generated into NimbraData at build time.
set(NIMBRA_FONT_DIR "/usr/share/fonts/opentype/inter" CACHE PATH "Folder holding the Inter OTF files")
set(NIMBRA_RESOURCE_ARGS
    InterLight_ttf    ${NIMBRA_FONT_DIR}/Inter-Light.otf
    InterRegular_ttf  ${NIMBRA_FONT_DIR}/Inter-Regular.otf
    InterSemiBold_ttf ${NIMBRA_FONT_DIR}/Inter-SemiBold.otf
    InterBold_ttf     ${NIMBRA_FONT_DIR}/Inter-Bold.otf
    factory_json      ${CMAKE_SOURCE_DIR}/resources/factory.json)
set(NIMBRA_RESOURCE_FILES)
foreach(arg IN LISTS NIMBRA_RESOURCE_ARGS)
    if(arg MATCHES "/")
        if(NOT EXISTS ${arg})
            message(FATAL_ERROR "Missing resource ${arg} (install fonts-inter)")
        endif()
        list(APPEND NIMBRA_RESOURCE_FILES ${arg})
    endif()
endforeach()

add_executable(nimbra_embed_resources ${CMAKE_SOURCE_DIR}/tools/EmbedResources.cpp)
target_compile_options(nimbra_embed_resources PRIVATE ${NIMBRA_WARNINGS})
set(NIMBRA_DATA_DIR ${CMAKE_BINARY_DIR}/generated)
add_custom_command(
    OUTPUT ${NIMBRA_DATA_DIR}/NimbraData.h ${NIMBRA_DATA_DIR}/NimbraData.cpp
    COMMAND ${CMAKE_COMMAND} -E make_directory ${NIMBRA_DATA_DIR}
    COMMAND nimbra_embed_resources ${NIMBRA_DATA_DIR}/NimbraData ${NIMBRA_RESOURCE_ARGS}
    DEPENDS nimbra_embed_resources ${NIMBRA_RESOURCE_FILES}
    COMMENT "Embedding fonts and factory presets"
    VERBATIM)
add_library(nimbra_data STATIC ${NIMBRA_DATA_DIR}/NimbraData.cpp)
target_include_directories(nimbra_data PUBLIC ${NIMBRA_DATA_DIR})

target_include_directories(NimbraFlurr PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_definitions(NimbraFlurr
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        # VST3 hosts deliver bend, mod wheel and pedal only through IMidiMapping's
        # parameters; the patched wrapper keeps those hidden.
        JUCE_VST3_EMULATE_MIDI_CC_WITH_PARAMETERS=1
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_MP3AUDIOFORMAT=0
        JUCE_USE_LAME_AUDIO_FORMAT=0
        JUCE_USE_WINDOWS_MEDIA_FORMAT=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
        JucePlugin_LV2URI="${NIMBRA_LV2_URI}")

target_link_libraries(NimbraFlurr
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_formats
        juce::juce_dsp
    PUBLIC
        nimbra_dsp
        nimbra_data
        PkgConfig::NIMBRA_SYSTEM_LIBS
        juce::juce_recommended_config_flags)

include(${CMAKE_CURRENT_LIST_DIR}/PluginExports.cmake)

# Anything else that links the shared code (CLAP glue, tools, tests) needs the
# same module headers and configuration macros as the shared code itself.
function(nimbra_link_core target)
    target_link_libraries(${target} PRIVATE NimbraFlurr)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:NimbraFlurr,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:NimbraFlurr,COMPILE_DEFINITIONS>)
endfunction()

# The editor: theme, widgets, pages, displays and browser. It is built on the
# shared code's JUCE modules and the shared code's createEditor builds it, so the
# two static libraries depend on each other; CMake repeats them on link lines.
file(GLOB NIMBRA_GUI_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/gui/*.cpp ${CMAKE_SOURCE_DIR}/gui/*/*.cpp)
if(NIMBRA_GUI_SOURCES)
    add_library(nimbra_gui STATIC ${NIMBRA_GUI_SOURCES})
    target_compile_options(nimbra_gui PRIVATE ${NIMBRA_WARNINGS})
    # Hidden like the shared code, so the plug-in file exports only its entry points.
    set_target_properties(nimbra_gui PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    nimbra_link_core(nimbra_gui)
    target_link_libraries(NimbraFlurr PUBLIC nimbra_gui)
endif()

file(GLOB NIMBRA_CLAP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/clap/*.cpp)
if(NIMBRA_CLAP_SOURCES)
    include(${CMAKE_SOURCE_DIR}/clap/Clap.cmake OPTIONAL)
endif()

file(GLOB NIMBRA_TOOL_CMAKE CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*.cmake)
foreach(tool_cmake IN LISTS NIMBRA_TOOL_CMAKE)
    include(${tool_cmake})
endforeach()
include(${CMAKE_SOURCE_DIR}/cmake/Lv2Bundle.cmake)
