#!/bin/sh
# Stand-in child: prints each argument on a line of its own, between brackets.
for arg in "$@"; do printf '[%s]\n' "$arg"; done
