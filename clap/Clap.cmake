# The CLAP plug-in: our own CLAP glue around the shared code, built as one
# self-contained module that exports nothing but clap_entry. The glue is also
# a static library of its own so in-process tests can link it.

find_package(Threads REQUIRED)

file(GLOB NIMBRA_CLAP_GLUE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/clap/*.cpp)
list(REMOVE_ITEM NIMBRA_CLAP_GLUE_SOURCES ${CMAKE_SOURCE_DIR}/clap/ClapEntry.cpp)

add_library(nimbra_clap_glue STATIC ${NIMBRA_CLAP_GLUE_SOURCES})
nimbra_link_core(nimbra_clap_glue)
target_compile_options(nimbra_clap_glue PRIVATE ${NIMBRA_WARNINGS})
target_link_libraries(nimbra_clap_glue PUBLIC ${CMAKE_DL_LIBS} Threads::Threads)
set_target_properties(nimbra_clap_glue PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

set(NIMBRA_CLAP_OUTPUT_DIR ${CMAKE_BINARY_DIR}/NimbraFlurr_artefacts/Release/CLAP)
set(NIMBRA_CLAP_FILE "${NIMBRA_CLAP_OUTPUT_DIR}/Nimbra Flurr.clap")

add_library(NimbraFlurr_CLAP MODULE ${CMAKE_SOURCE_DIR}/clap/ClapEntry.cpp)
nimbra_link_core(NimbraFlurr_CLAP)
target_link_libraries(NimbraFlurr_CLAP PRIVATE nimbra_clap_glue)
target_compile_options(NimbraFlurr_CLAP PRIVATE ${NIMBRA_WARNINGS})
set_target_properties(NimbraFlurr_CLAP PROPERTIES
    OUTPUT_NAME "Nimbra Flurr"
    PREFIX ""
    SUFFIX ".clap"
    LIBRARY_OUTPUT_DIRECTORY ${NIMBRA_CLAP_OUTPUT_DIR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${CMAKE_SOURCE_DIR}/clap/clap_entry.map)
# Only clap_entry leaves the module; a missing symbol fails the link here
# instead of in a host.
target_link_options(NimbraFlurr_CLAP PRIVATE
    "LINKER:--version-script=${CMAKE_SOURCE_DIR}/clap/clap_entry.map"
    "LINKER:--no-undefined"
    "LINKER:-Bsymbolic")
