# What the live preview needs at run time, under FORMULOX_DATADIR (/usr/share/formulox once
# installed): the MathJax packages that npm installs into node_modules from the committed
# package-lock.json, run by Node.js (a dependency of the package). The preview's own helper
# script is installed next to them by the rule that builds the preview.
if(EXISTS ${PROJECT_SOURCE_DIR}/package-lock.json)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/node_modules DESTINATION ${FORMULOX_DATADIR}
            PATTERN ".*" EXCLUDE)
endif()
