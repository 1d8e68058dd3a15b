#!/usr/bin/env python3
"""The desktop entry and icons by which a desktop finds the program, its icon and the files it
opens: valid for the desktop's own checker, installed where the desktop looks, naming a program
that is there, and worded in every language the program speaks."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

ROOT = None
BUILD = None
CMAKE = None
ICON_SIZES = (16, 24, 32, 48, 64, 96, 128, 256)
# The program's code for Japanese is "jp"; the desktop's locales say "ja".
LOCALES = {'jp': 'ja'}


def entry(path):
    """The keys of the entry's [Desktop Entry] group."""
    keys = {}
    group = None
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            if line.startswith('[') and line.endswith(']'):
                group = line[1:-1]
            elif group == 'Desktop Entry' and '=' in line and not line.startswith('#'):
                key, value = line.split('=', 1)
                keys[key.strip()] = value.strip()
    return keys


def exec_program(keys):
    """The program of the Exec line: its first word, quoted or not."""
    line = keys.get('Exec', '')
    if line.startswith('"'):
        return line[1:line.index('"', 1)]
    return line.split(' ', 1)[0]


def png_size(path):
    with open(path, 'rb') as f:
        head = f.read(24)
    if head[:8] != b'\x89PNG\r\n\x1a\n' or head[12:16] != b'IHDR':
        return None
    return struct.unpack('>II', head[16:24])


def languages():
    folder = os.path.join(ROOT, 'resources', 'Mattecore', 'Translations')
    codes = sorted(n[len('mattecore_'):-len('.ts')] for n in os.listdir(folder)
                   if n.startswith('mattecore_') and n.endswith('.ts'))
    return [LOCALES.get(c, c) for c in codes if c != 'en']


def validate(path):
    checker = shutil.which('desktop-file-validate')
    if checker is None:
        raise AssertionError('desktop-file-validate is missing (Debian desktop-file-utils, scripts/setup.sh)')
    run = subprocess.run([checker, path], capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


class DesktopEntry(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix='mattecore-desktop-')
        # A prefix with a space: the Exec line must still name the program.
        cls.prefix = os.path.join(cls.scratch, 'my prefix')
        cls.install = subprocess.run([CMAKE, '--install', BUILD, '--prefix', cls.prefix],
                                     capture_output=True, text=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def installed_entry(self):
        self.assertEqual(self.install.returncode, 0, self.install.stdout + self.install.stderr)
        path = os.path.join(self.prefix, 'share', 'applications', 'mattecore.desktop')
        self.assertTrue(os.path.isfile(path), self.install.stdout)
        return path

    def build_entry(self):
        return os.path.join(BUILD, 'desktop', 'mattecore.desktop')

    def test_the_entries_are_valid_for_the_desktop(self):
        for path in (self.installed_entry(), self.build_entry()):
            with self.subTest(path=path):
                self.assertTrue(os.path.isfile(path))
                code, said = validate(path)
                self.assertEqual(code, 0, said)
                self.assertNotIn('error:', said)

    def test_each_entry_starts_the_program_with_the_files_handed_over(self):
        for path in (self.installed_entry(), self.build_entry()):
            with self.subTest(path=path):
                keys = entry(path)
                self.assertEqual(keys.get('Type'), 'Application')
                program = exec_program(keys)
                self.assertTrue(os.path.isabs(program), program)
                self.assertTrue(os.access(program, os.X_OK), program)
                # The files come as paths, several at once.
                self.assertTrue(keys['Exec'].endswith(' %F'), keys['Exec'])
                # The program's folder is its bundle: the help page lies beside it.
                bundle = os.path.dirname(os.path.realpath(program))
                self.assertTrue(os.path.isfile(os.path.join(bundle, 'help', 'index.html')), bundle)
        self.assertTrue(exec_program(entry(self.installed_entry())).startswith(self.prefix + '/'))

    def test_the_icon_is_installed_in_every_size_the_program_has(self):
        name = entry(self.installed_entry()).get('Icon')
        self.assertTrue(name)
        for size in ICON_SIZES:
            for base in (os.path.join(self.prefix, 'share'), os.path.join(BUILD, 'desktop')):
                with self.subTest(size=size, base=base):
                    icon = os.path.join(base, 'icons', 'hicolor', '%dx%d' % (size, size), 'apps', name + '.png')
                    self.assertEqual(png_size(icon), (size, size), icon)

    def test_name_and_comment_in_every_listed_language(self):
        keys = entry(self.installed_entry())
        wanted = languages()
        self.assertGreaterEqual(len(wanted), 7)
        for key in ('Name', 'GenericName', 'Comment'):
            self.assertTrue(keys.get(key), key)
            for locale in wanted:
                with self.subTest(key=key, locale=locale):
                    self.assertTrue(keys.get('%s[%s]' % (key, locale)), '%s[%s] is missing' % (key, locale))
                    # The program's name stays; what it is and does is said in the language.
                    if key != 'Name':
                        self.assertNotEqual(keys['%s[%s]' % (key, locale)], keys[key])


if __name__ == '__main__':
    ROOT, BUILD, CMAKE = sys.argv[1], sys.argv[2], sys.argv[3]
    unittest.main(argv=sys.argv[:1], verbosity=2)
