# The CLAP plug-in: our own CLAP glue around the shared code, built as one
# self-contained module that exports nothing but clap_entry.

file(GLOB NIMBRA_CLAP_GLUE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/clap/*.cpp)

set(NIMBRA_CLAP_OUTPUT_DIR ${CMAKE_BINARY_DIR}/NimbraFlurr_artefacts/Release/CLAP)
set(NIMBRA_CLAP_FILE "${NIMBRA_CLAP_OUTPUT_DIR}/Nimbra Flurr.clap")

find_package(Threads REQUIRED)

add_library(NimbraFlurr_CLAP MODULE ${NIMBRA_CLAP_GLUE_SOURCES})
nimbra_link_core(NimbraFlurr_CLAP)
target_compile_options(NimbraFlurr_CLAP PRIVATE ${NIMBRA_WARNINGS})
set_target_properties(NimbraFlurr_CLAP PROPERTIES
    OUTPUT_NAME "Nimbra Flurr"
    PREFIX ""
    SUFFIX ".clap"
    LIBRARY_OUTPUT_DIRECTORY ${NIMBRA_CLAP_OUTPUT_DIR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${CMAKE_SOURCE_DIR}/clap/clap_entry.map)
target_link_options(NimbraFlurr_CLAP PRIVATE
    "LINKER:--version-script=${CMAKE_SOURCE_DIR}/clap/clap_entry.map"
    "LINKER:--no-undefined"
    "LINKER:-Bsymbolic")
target_link_libraries(NimbraFlurr_CLAP PRIVATE ${CMAKE_DL_LIBS} Threads::Threads)
