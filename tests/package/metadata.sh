#!/usr/bin/env bash
# The AppStream metainfo passes `appstreamcli validate --pedantic` without an error or a warning,
# and the desktop entry passes desktop-file-validate without any message, hints included.
# Arguments: the metainfo file, the desktop entry.
set -euo pipefail
metainfo=$1
desktop=$2

report=$(appstreamcli validate --pedantic --no-net --no-color "$metainfo" 2>&1) ||
    { echo "$report" >&2; echo "FAIL: appstreamcli rejects $metainfo" >&2; exit 1; }
echo "$report"
if grep -E '^(E|W): ' <<<"$report" >/dev/null; then
    echo "FAIL: appstreamcli reports errors or warnings" >&2
    exit 1
fi

messages=$(desktop-file-validate "$desktop" 2>&1) ||
    { echo "$messages" >&2; echo "FAIL: desktop-file-validate rejects $desktop" >&2; exit 1; }
if [[ -n "$messages" ]]; then
    echo "$messages" >&2
    echo "FAIL: desktop-file-validate has remarks" >&2
    exit 1
fi
echo PASS
