#!/usr/bin/env bash
# withwm.sh [--config FILE] PROGRAM [ARGUMENTS]: runs PROGRAM on the X display of DISPLAY under a
# window manager (openbox), as a desktop runs it: the manager, not the program, decides which
# window has the focus. FILE is an openbox configuration in place of the system's. Its exit code
# is the program's.
set -u
config=()
if [ "${1:-}" = --config ]; then
  config=(--config-file "$2")
  shift 2
fi
openbox --sm-disable "${config[@]}" >/dev/null 2>&1 &
manager=$!
# The manager is up once it names itself on the root window.
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
"$@"
status=$?
kill "$manager" 2>/dev/null
wait "$manager" 2>/dev/null
exit "$status"
