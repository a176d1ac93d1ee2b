#!/bin/sh
# Stand-in preprocessor: writes part of its output and a diagnostic, then fails.
echo "ATTRIBUT cut"
echo "fatal: stand-in failure" >&2
exit 1
