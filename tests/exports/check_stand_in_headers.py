#!/usr/bin/env python3
"""Fails when a stand-in C header declares calls outside its default-visibility
region: the libraries hide every name they do not open, so such a call would
link inside the stand-in and be missing to its users.

Usage: check_stand_in_headers.py <header>...
"""
import sys

OPEN = '#ifdef __cplusplus\nextern "C" {\n#endif\n'
CLOSE = '#ifdef __cplusplus\n}\n#endif\n'
PUSH = '#pragma GCC visibility push(default)\n'
POP = '#pragma GCC visibility pop\n'

bad = []
for path in sys.argv[1:]:
    text = open(path).read()
    if OPEN not in text:
        continue
    body = text[text.index(OPEN) + len(OPEN):text.rindex(CLOSE)]
    # Nothing but blank lines and comments before the push, nothing after the pop.
    before = body.split(PUSH, 1)[0] if PUSH in body else None
    if (before is None or any(line and not line.startswith('/*') for line in before.split('\n'))
            or not body.rstrip('\n').endswith(POP.rstrip('\n'))):
        bad.append(path)
for path in bad:
    print('declarations outside the default-visibility region:', path)
sys.exit(1 if bad else 0)
