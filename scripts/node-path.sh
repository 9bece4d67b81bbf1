# Sourced by the scripts that set up, build or test: which Node.js they use. The preview's helper
# needs version 18 or newer.

# The major version of the Node.js program $1; nothing when it is missing or does not answer.
formulox_node_major() {
    local version
    version=$("$1" --version 2>/dev/null) || return 0
    [[ $version =~ ^v([0-9]+)\. ]] && echo "${BASH_REMATCH[1]}"
    return 0
}

# Whether the first node on PATH is recent enough.
formulox_path_node_serves() {
    local node major
    node=$(command -v node) || return 1
    major=$(formulox_node_major "$node")
    [[ -n "$major" && "$major" -ge 18 ]]
}

# Puts a Node.js of version 18 or newer first on PATH: the one already first is kept; otherwise
# Debian's /usr/bin/node, which scripts/setup.sh installs, goes before the older one. Fails with
# a message when there is none.
formulox_use_node() {
    formulox_path_node_serves && return 0
    local major
    major=$(formulox_node_major /usr/bin/node)
    if [[ -z "$major" || "$major" -lt 18 ]]; then
        echo "No Node.js 18 or newer: install Debian's with \"sudo apt-get install nodejs npm\"," \
            "or put a newer one first on PATH, then run this command again." >&2
        exit 1
    fi
    export PATH=/usr/bin:$PATH
}
