#!/usr/bin/env bash
# The planted project's set-up (planted_tree.h): it installs nothing, fails
# with PLANTED_BREAK=setup and is a slow run with PLANTED_SLOW=setup.
echo 'setup: nothing to install' >&2
sh planted/slow.sh setup
[ "${PLANTED_BREAK:-}" != setup ]
