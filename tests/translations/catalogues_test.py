#!/usr/bin/env python3
"""The translation catalogues: what the update script makes of the code, and each
translation against its source text."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

ROOT = None
BUNDLES = ('Mattecore', 'TavnoLib')


def catalogue_files(root):
    files = []
    for bundle in BUNDLES:
        folder = os.path.join(root, 'resources', bundle, 'Translations')
        files += sorted(os.path.join(folder, n) for n in os.listdir(folder) if n.endswith('.ts'))
    return files


def messages(path):
    """{(context, source, comment): (finished, [translations])} of one catalogue."""
    found = {}
    for context in ET.parse(path).getroot().iter('context'):
        name = context.findtext('name')
        for message in context.iter('message'):
            translation = message.find('translation')
            forms = [f.text or '' for f in translation.iter('numerusform')] \
                if message.get('numerus') == 'yes' else [translation.text or '']
            key = (name, message.findtext('source') or '', message.findtext('comment') or '')
            found[key] = (translation.get('type') is None, forms)
    return found


def shown(keys):
    return '\n'.join('  %s: "%s"%s' % (k[0], k[1], ' (%s)' % k[2] if k[2] else '') for k in sorted(keys))


class FollowTheCode(unittest.TestCase):
    def test_the_update_script_finds_every_text_of_the_code_translated_and_drops_none(self):
        # The script works on the tree it lies in: a copy of the code and the catalogues.
        with tempfile.TemporaryDirectory() as copy:
            shutil.copytree(os.path.join(ROOT, 'src'), os.path.join(copy, 'src'))
            os.makedirs(os.path.join(copy, 'scripts'))
            shutil.copy(os.path.join(ROOT, 'scripts', 'update_translations.sh'), os.path.join(copy, 'scripts'))
            for bundle in BUNDLES:
                shutil.copytree(os.path.join(ROOT, 'resources', bundle, 'Translations'),
                                os.path.join(copy, 'resources', bundle, 'Translations'))
            done = subprocess.run(['bash', os.path.join(copy, 'scripts', 'update_translations.sh')],
                                  capture_output=True, text=True)
            self.assertEqual(done.returncode, 0, done.stderr)
            before = catalogue_files(ROOT)
            after = catalogue_files(copy)
            self.assertEqual([os.path.basename(f) for f in before], [os.path.basename(f) for f in after])
            self.assertEqual(len(before), 16)
            for old, new in zip(before, after):
                with self.subTest(catalogue=os.path.basename(old)):
                    kept, made = messages(old), messages(new)
                    added = set(made) - set(kept)
                    self.assertFalse(added, 'texts of the code the catalogue lacks:\n' + shown(added))
                    dropped = set(kept) - set(made)
                    self.assertFalse(dropped, 'texts the script would drop, the code no longer having '
                                              'them where lupdate sees them:\n' + shown(dropped))
                    for key in set(kept) & set(made):
                        self.assertEqual(kept[key], made[key], 'changed by the script: ' + shown([key]))


def placeholders(text):
    return sorted(set(re.findall(r'%L?(\d+|n)', text)))


def mnemonics(text):
    # "&&" is an ampersand, "& " and a rich text's "&amp;" are no marks either.
    text = re.sub(r'&(#\d+|[A-Za-z]+);', '', text.replace('&&', ''))
    return len(re.findall(r'&[^&\s]', text))


class EachTranslation(unittest.TestCase):
    def test_every_translation_takes_the_arguments_and_shortcut_mark_of_its_source(self):
        for path in catalogue_files(ROOT):
            with self.subTest(catalogue=os.path.basename(path)):
                wrong = []
                for key, (finished, forms) in messages(path).items():
                    source = key[1]
                    for text in forms:
                        if placeholders(text) != placeholders(source):
                            wrong.append('%s: "%s" -> "%s": arguments %s, source %s' % (
                                key[0], source, text, placeholders(text), placeholders(source)))
                        if mnemonics(text) != mnemonics(source):
                            wrong.append('%s: "%s" -> "%s": %d shortcut marks, source %d' % (
                                key[0], source, text, mnemonics(text), mnemonics(source)))
                self.assertFalse(wrong, '\n'.join(wrong))


# Texts shown side by side, each group in one menu or one dialog: (catalogue, context, sources).
# Qt gives a doubled mark to the first of its holders only, the other is out of reach.
SHOWN_TOGETHER = (
    ('tavnolib', 'FileFormat', ('&Rename', '&Delete', 'Show &hidden files', '&New Folder')),
    ('tavnolib', 'QuitDialog', ("&Don't save", '&Save', 'Cancel')),
    ('mattecore', 'MacMenu', ('&Run', '&Help')),
    ('mattecore', 'MacMenu', ('&Open...', '&Save...', '&Print...', 'Preferences...', 'Quit %1')),
    ('mattecore', 'MacMenu', ('%1 &help...', 'TAVNO web-site', '%1 home page...', 'About %1...')),
)


def marked_letters(text):
    text = text.replace('&&', '')
    return [m.group(1).lower() for m in re.finditer(r'&([^&\s])', text)]


class ShownTogether(unittest.TestCase):
    def test_texts_of_one_menu_or_dialog_have_different_shortcut_letters_in_every_language(self):
        for path in catalogue_files(ROOT):
            name = os.path.basename(path)
            found = messages(path)
            for bundle, context, sources in SHOWN_TOGETHER:
                if not name.startswith(bundle + '_'):
                    continue
                with self.subTest(catalogue=name, context=context, texts=sources[0]):
                    letters = {}
                    for source in sources:
                        key = (context, source, '')
                        self.assertIn(key, found, 'no entry for "%s"' % source)
                        for letter in marked_letters(found[key][1][0]):
                            letters.setdefault(letter, []).append(found[key][1][0])
                    doubled = {k: v for k, v in letters.items() if len(v) > 1}
                    self.assertFalse(doubled, 'one shortcut letter for several texts: %s' % doubled)


if __name__ == '__main__':
    ROOT = sys.argv.pop(1)
    unittest.main()
