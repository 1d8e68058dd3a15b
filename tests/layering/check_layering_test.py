#!/usr/bin/env python3
"""The layering check against trees with known upward includes and links."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = None
AREAS = 'core,colour,formats,formats/raw,app/base,app'


def run(files, links=None):
    """Writes files ({path: text}) into a fresh tree and runs the check; (exit code, output)."""
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, 'src'))
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, 'w') as f:
                f.write(text)
        command = [sys.executable, SCRIPT, '--source', root, '--areas', AREAS]
        if links is not None:
            with open(os.path.join(root, 'links.txt'), 'w') as f:
                f.write(links)
            command += ['--links', os.path.join(root, 'links.txt')]
        done = subprocess.run(command, capture_output=True, text=True)
        return done.returncode, done.stdout


class Includes(unittest.TestCase):
    def test_includes_of_areas_below_and_of_no_area_pass(self):
        code, out = run({
            'src/core/A.h': '#pragma once\n',
            'src/colour/B.cpp': '#include "core/A.h"\n#include "ui_Form.h"\n#include <QString>\n',
            'src/formats/raw/C.cpp': '#include "formats/D.h"\n#include "colour/B.h"\n',
            'src/app/shell/E.cpp': '#include "app/base/F.h"\n#include "formats/raw/C.h"\n',
        })
        self.assertEqual(code, 0, out)

    def test_each_upward_include_is_named_with_its_file_and_line(self):
        cases = [
            # (file, text, area of the file, included area)
            ('src/core/Low.cpp', '// x\n#include "colour/High.h"\n', 'core', 'colour'),
            # The longest area wins: formats is below formats/raw.
            ('src/formats/Registry.cpp', '#include "formats/raw/Sony.h"\n', 'formats', 'formats/raw'),
            # A folder inside an area belongs to it: app/shell is app, above app/base.
            ('src/app/base/Log.h', '  #  include "app/shell/Window.h"\n', 'app/base', 'app'),
        ]
        for path, text, own, other in cases:
            with self.subTest(path=path):
                code, out = run({path: text})
                self.assertEqual(code, 1, out)
                line = text.count('\n', 0, text.index('#')) + 1
                self.assertIn('%s:%d: %s includes' % (path, line, own), out)
                self.assertIn('of %s, which is above it' % other, out)

    def test_every_fault_is_reported_not_only_the_first(self):
        code, out = run({
            'src/core/A.cpp': '#include "app/X.h"\n#include "colour/Y.h"\n',
            'src/colour/B.cpp': '#include "formats/Z.h"\n',
        })
        self.assertEqual(code, 1)
        self.assertIn('3 upward', out)


class Links(unittest.TestCase):
    def test_links_down_pass_and_a_link_up_fails(self):
        down = 'colour mattecore_colour core mattecore_core\napp mattecore_app app/base mattecore_app_base\n'
        code, out = run({'src/core/A.h': ''}, down)
        self.assertEqual(code, 0, out)
        code, out = run({'src/core/A.h': ''}, down + 'formats mattecore_formats formats/raw mattecore_formats_raw\n')
        self.assertEqual(code, 1, out)
        self.assertIn('mattecore_formats (formats) links mattecore_formats_raw of formats/raw', out)

    def test_a_damaged_links_file_fails(self):
        for text in ['core mattecore_core\n', 'kernel k core mattecore_core\n']:
            with self.subTest(text=text):
                code, out = run({'src/core/A.h': ''}, text)
                self.assertEqual(code, 1, out)
                self.assertIn('unreadable link line', out)


if __name__ == '__main__':
    SCRIPT = sys.argv.pop(1)
    unittest.main(verbosity=2)
