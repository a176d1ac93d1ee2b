#!/bin/sh
# Stand-in child: ends with the exit code given as first argument.
exit "$1"
