# Builds the preview helper's bundle, ${FORMULOX_PREVIEW_BUILD_HELPER_DIR}/formulox-mathjax.cjs,
# and the speech rules' locale data beside it in mathmaps/, with the esbuild that `npm ci` (scripts/setup.sh) installs from package-lock.json (see
# cmake/bundlehelper.mjs), and installs it. Without node_modules there is no bundle: the program
# then says in its preview area that the helper is missing.
set(bundle ${FORMULOX_PREVIEW_BUILD_HELPER_DIR}/formulox-mathjax.cjs)
find_program(FORMULOX_NODE node)
if(NOT EXISTS ${PROJECT_SOURCE_DIR}/node_modules/esbuild OR NOT FORMULOX_NODE)
    message(WARNING "No Node.js or no node_modules/esbuild: run scripts/setup.sh (npm ci) for "
                    "the live preview, then configure again")
    return()
endif()
add_custom_command(
    OUTPUT ${bundle}
    COMMAND ${FORMULOX_NODE} ${PROJECT_SOURCE_DIR}/cmake/bundlehelper.mjs
            ${PROJECT_SOURCE_DIR}/src/preview/mathjax-helper.mjs ${bundle}
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/bundlehelper.mjs
            ${PROJECT_SOURCE_DIR}/src/preview/mathjax-helper.mjs
            ${PROJECT_SOURCE_DIR}/src/preview/mathjax-typesetter.mjs
            ${PROJECT_SOURCE_DIR}/src/preview/mathjax-speech.mjs
            ${PROJECT_SOURCE_DIR}/node_modules/.package-lock.json
    COMMENT "Bundling the preview helper with MathJax"
    VERBATIM)
add_custom_target(formulox_preview_helper ALL DEPENDS ${bundle})
install(FILES ${bundle} DESTINATION ${FORMULOX_PREVIEW_DATA_DIR})
install(DIRECTORY ${FORMULOX_PREVIEW_BUILD_HELPER_DIR}/mathmaps DESTINATION ${FORMULOX_PREVIEW_DATA_DIR})
