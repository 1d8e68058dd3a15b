#!/usr/bin/env python3
"""Checks that the areas of src/ keep their order: an area includes and links only areas
listed before it (the top CMakeLists.txt's MATTECORE_AREAS, bottom-up).

  check_layering.py --source <tree> --areas core,processing,... [--links <file>]

Includes: every #include "<path>" of every file under <tree>/src whose first folders name an
area; the file's area and the included file's area are the longest area names that prefix
their paths (src/formats/raw/X.cpp is in formats/raw, src/app/shell/Y.h in app). Includes
that name no area (generated ui_*.h, *.moc, system headers) are not areas' business.

Links: the file that the build writes at configure time (cmake/Layering.cmake), one line per
link between two of the project's targets: "<area> <target> <linked area> <linked target>".

Prints every upward include and link and exits with 1 when there is one.
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.cc', '.c', '.inl', '.in')


def area_of(path, areas):
    """The longest area that prefixes a slash-separated path, or None."""
    best = None
    for area in areas:
        if path == area or path.startswith(area + '/'):
            if best is None or len(area) > len(best):
                best = area
    return best


def upward_includes(source, areas):
    rank = {a: i for i, a in enumerate(areas)}
    src = os.path.join(source, 'src')
    found = []
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            full = os.path.join(root, name)
            relative = os.path.relpath(full, src).replace(os.sep, '/')
            own = area_of(relative, areas)
            if own is None:
                continue
            with open(full, encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = area_of(m.group(1), areas)
                    if target is not None and rank[target] > rank[own]:
                        found.append('src/%s:%d: %s includes "%s" of %s, which is above it'
                                     % (relative, number, own, m.group(1), target))
    return found


def upward_links(links, areas):
    rank = {a: i for i, a in enumerate(areas)}
    found = []
    with open(links, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            fields = line.split()
            if not fields:
                continue
            if len(fields) != 4 or fields[0] not in rank or fields[2] not in rank:
                found.append('%s:%d: unreadable link line: %s' % (links, number, line.rstrip()))
                continue
            own, target, other, linked = fields
            if rank[other] > rank[own]:
                found.append('%s (%s) links %s of %s, which is above it' % (target, own, linked, other))
    return found


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--source', required=True, help='the source tree (holds src/)')
    parser.add_argument('--areas', required=True, help='the areas bottom-up, separated by commas')
    parser.add_argument('--links', help='the links file the build wrote')
    args = parser.parse_args(argv)
    areas = [a for a in args.areas.split(',') if a]
    if not areas or not os.path.isdir(os.path.join(args.source, 'src')):
        print('check_layering: no areas or no src/ in %s' % args.source)
        return 2
    problems = upward_includes(args.source, areas)
    if args.links:
        problems += upward_links(args.links, areas)
    for p in problems:
        print(p)
    if problems:
        print('%d upward include(s) or link(s)' % len(problems))
        return 1
    print('layering holds: %d areas' % len(areas))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
