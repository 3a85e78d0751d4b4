#!/usr/bin/env python3
"""Fails when a shared library exports a name outside its allow-list.

Usage: check_exports.py <library.so> <allow-regex> [<required-name>...]

The names come from `nm -D --defined-only`, demangled. Instances of the
standard library's templates (weak, default visibility by the library's own
declarations), sanitizer and linker symbols are not the library's own names
and are skipped. A name is the qualified entity without a template function's
return type; the allow-regex must match it from its start. Each required name
must be among the exports, so a library that hides everything fails too.
"""
import re
import subprocess
import sys

SKIP = re.compile(r'^(_edata|_end|__bss_start|_init|_fini|__odr_asan\.|__(start|stop)___sancov_)')
# The standard library's names, typeinfo, vtables and guards of them included;
# and the type records of function types that clang's undefined-behaviour
# checker emits to check calls through function pointers.
NOT_OURS_MANGLED = re.compile(r'^_Z(T[ISV]|GV)?Z?N?K?(St|9__gnu_cxx)|^_ZT[IS][PK]*F')
PREFIX = re.compile(r'^(typeinfo name for|typeinfo for|vtable for|VTT for|construction vtable for'
                    r'|non-virtual thunk to|virtual thunk to|guard variable for) ')


def entity(name):
    """The demangled name without a leading return type."""
    depth = 0
    cut = 0
    for i, c in enumerate(name):
        if c == '<':
            depth += 1
        elif c == '>':
            depth -= 1
        elif c == '(' and depth == 0:
            break
        elif c == ' ' and depth == 0 and not name[:i].endswith('operator'):
            cut = i + 1
    return name[cut:]


def main():
    lib, allow, required = sys.argv[1], re.compile(sys.argv[2]), set(sys.argv[3:])
    def symbols(*flags):
        out = subprocess.run(['nm', '-D', '--defined-only', '-p', *flags, lib], check=True,
                             capture_output=True, text=True).stdout
        return out.splitlines()
    bad = []
    for line, mangled in zip(symbols('-C'), symbols()):
        parts = line.split(' ', 2)
        if len(parts) < 3 or parts[1] == 'u':
            continue
        # By the mangled name: a demangled return type holding a function
        # pointer or an operator< defeats the split below.
        if NOT_OURS_MANGLED.match(mangled.split(' ')[-1]):
            continue
        name = PREFIX.sub('', parts[2])
        if SKIP.match(name):
            continue
        if name.startswith('decltype'):
            continue
        name = entity(name)
        if name.startswith(('std::', '__gnu_cxx::')):
            continue
        required.discard(name.split('(')[0])
        if not allow.match(name):
            bad.append(name)
    for name in bad:
        print('exported but not public:', name)
    for name in sorted(required):
        print('public but not exported:', name)
    return 1 if bad or required else 0


if __name__ == '__main__':
    sys.exit(main())
