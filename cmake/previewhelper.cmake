# Builds the preview helper's bundle, ${FORMULOX_PREVIEW_BUILD_HELPER_DIR}/formulox-mathjax.cjs,
# with the esbuild that `npm ci` (scripts/setup.sh) installs from package-lock.json, and
# installs it. Without node_modules there is no bundle: the program then says in its preview
# area that the helper is missing.
set(esbuild ${PROJECT_SOURCE_DIR}/node_modules/.bin/esbuild)
set(bundle ${FORMULOX_PREVIEW_BUILD_HELPER_DIR}/formulox-mathjax.cjs)
if(NOT EXISTS ${esbuild})
    message(WARNING "No ${esbuild}: run scripts/setup.sh (npm ci) for the live preview, then "
                    "configure again")
    return()
endif()
# Minified, for Node.js 18 (Debian 12's), CommonJS so it loads as one script. MathJax's licence
# notice goes into the package's copyright file rather than into the bundle.
add_custom_command(
    OUTPUT ${bundle}
    COMMAND ${esbuild} --bundle --platform=node --format=cjs --target=node18
            --minify --legal-comments=none --log-level=warning
            ${PROJECT_SOURCE_DIR}/src/preview/mathjax-helper.mjs --outfile=${bundle}
    DEPENDS ${PROJECT_SOURCE_DIR}/src/preview/mathjax-helper.mjs
            ${PROJECT_SOURCE_DIR}/src/preview/mathjax-typesetter.mjs
            ${PROJECT_SOURCE_DIR}/node_modules/.package-lock.json
    COMMENT "Bundling the preview helper with MathJax"
    VERBATIM)
add_custom_target(formulox_preview_helper ALL DEPENDS ${bundle})
install(FILES ${bundle} DESTINATION ${FORMULOX_PREVIEW_DATA_DIR})
