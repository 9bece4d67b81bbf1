# The TeX commands the preview typesets, for the expression field's completion: listed by
# cmake/texcommands.mjs from MathJax's tables, for the packages the preview helper loads, into
# FORMULOX_TEX_COMMANDS, a header the core compiles in. Without Node.js or the MathJax package
# the list is empty, and completion offers the palette's commands alone.
set(FORMULOX_TEX_COMMANDS ${CMAKE_CURRENT_BINARY_DIR}/generated/formulox_tex_commands.h)
find_program(FORMULOX_NODE node)
if(NOT FORMULOX_NODE OR NOT EXISTS ${PROJECT_SOURCE_DIR}/node_modules/mathjax-full)
    message(WARNING "No Node.js or no node_modules/mathjax-full: run scripts/setup.sh (npm ci) "
                    "for the completion of MathJax's commands, then configure again")
    file(WRITE ${FORMULOX_TEX_COMMANDS}
         "#pragma once\n#include \"editor/completion.h\"\n#include <array>\n"
         "namespace formulox::editor {\n"
         "inline constexpr std::array<TexCommand, 0> kTexCommands{};\n}\n")
    return()
endif()
add_custom_command(
    OUTPUT ${FORMULOX_TEX_COMMANDS}
    COMMAND ${FORMULOX_NODE} ${PROJECT_SOURCE_DIR}/cmake/texcommands.mjs ${FORMULOX_TEX_COMMANDS}
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/texcommands.mjs
            ${PROJECT_SOURCE_DIR}/src/preview/mathjax-typesetter.mjs
            ${PROJECT_SOURCE_DIR}/node_modules/.package-lock.json
    COMMENT "Listing the TeX commands of the preview's MathJax packages"
    VERBATIM)
