#!/bin/sh
# xvfb-run looking for a free display from a random number on. With every
# start looking from the same number (99), the starts of a busy machine's
# parallel tests race for the same few displays, and a program at times met
# another test's server there ("Authorization required", no window).
base=$(( 1000 + $(od -An -N2 -tu2 /dev/urandom) % 30000 ))
exec xvfb-run -a -n "$base" "$@"
