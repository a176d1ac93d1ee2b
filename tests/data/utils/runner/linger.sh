#!/bin/sh
# Stand-in child that outlives any short time-out: starts a grandchild in its process group,
# writes the grandchild's pid to the file named by the first argument, then sleeps.
sleep 30 &
echo $! > "$1"
sleep 30
