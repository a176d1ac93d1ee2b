#!/usr/bin/env bash
# withwm.sh PROGRAM [ARGUMENTS]: runs PROGRAM on the X display of DISPLAY under a window
# manager (openbox), as a desktop runs it: the manager, not the program, decides which window
# has the focus. Its exit code is the program's.
set -u
openbox --sm-disable >/dev/null 2>&1 &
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
