#!/usr/bin/env bash
# Refreshes every translation catalogue from the code (lupdate) and gives every English message
# its source text as translation. Run after adding or changing translated texts; the build
# compiles the .ts files into .qm resources (lrelease).
#
# Catalogues: resources/Mattecore/Translations/mattecore_<code>.ts holds the texts of src/app
# (but src/app/base); resources/TavnoLib/Translations/tavnolib_<code>.ts those of every other
# folder of src, found anew on each run, so a new library folder is reached without editing
# this script. Every listed language is updated in the same run: a new text appears in each
# language's catalogue as unfinished, to be translated there; texts that left the code are
# dropped.
#
# Texts that reach the translator through a helper taking only the source text (the readers'
# error messages, for instance), and the names that classes carry as class information (tools,
# effects, adjustments), are invisible to lupdate; the helpers and class-information keys with
# their contexts are listed below, and their literals are collected into a scratch file that
# lupdate reads.
set -euo pipefail
cd "$(dirname "$0")/.."

LANGUAGES=(en de fr es ru it pt jp)
HELPERS=(
  "FormatText:FileFormat"
  "ThrowFormatError:FileFormat"
  "publishText:Tavno::Publish"
)
CLASS_INFOS=(
  "ToolName:UndoRedo"
  "ToolDescription:DocumentTools"
  "EffectName:LayerEffects"
  "AdjustmentName:Adjustments"
)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

app_dirs=()
lib_dirs=()
for dir in src/*/; do
  dir=${dir%/}
  if [ "$dir" = src/app ]; then
    for sub in src/app/*/; do
      sub=${sub%/}
      if [ "$sub" = src/app/base ]; then lib_dirs+=("$sub"); else app_dirs+=("$sub"); fi
    done
  else
    lib_dirs+=("$dir")
  fi
done

python3 - "$scratch/helper_texts.cpp" "${HELPERS[@]}" -- "${CLASS_INFOS[@]}" -- "${lib_dirs[@]}" <<'PY'
import os, re, sys
out = sys.argv[1]
args = sys.argv[2:]
split = args.index("--")
helpers = [h.split(":", 1) for h in args[:split]]
rest = args[split + 1:]
split = rest.index("--")
infos = [h.split(":", 1) for h in rest[:split]]
dirs = rest[split + 1:]
literal = r'"(?:[^"\\]|\\.)*"'
found = []
for d in dirs:
    for root, _, files in os.walk(d):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            text = open(os.path.join(root, name), encoding="utf-8").read()
            for helper, context in helpers:
                # One literal or several adjacent ones, which the compiler joins.
                # A second literal is the disambiguation.
                for m in re.finditer(r'(?<![\w:.>])' + re.escape(helper) + r'\(\s*((?:' + literal + r'\s*)+)(?:,\s*(' + literal + r'))?\s*\)', text):
                    found.append((context, m.group(1), m.group(2)))
            for key, context in infos:
                for m in re.finditer(r'Q_CLASSINFO\(\s*"' + re.escape(key) + r'"\s*,\s*(' + literal + r')\s*\)', text):
                    found.append((context, m.group(1), None))
with open(out, "w", encoding="utf-8") as f:
    f.write("// Collected by scripts/update_translations.sh; never compiled.\n")
    for context, source, comment in sorted(set(found), key=lambda t: (t[0], t[1], t[2] or "")):
        if comment:
            f.write('QT_TRANSLATE_NOOP3("%s", %s, %s)\n' % (context, source, comment))
        else:
            f.write('QT_TRANSLATE_NOOP("%s", %s)\n' % (context, source))
PY

app_files=()
lib_files=()
for code in "${LANGUAGES[@]}"; do
  app_files+=("resources/Mattecore/Translations/mattecore_$code.ts")
  lib_files+=("resources/TavnoLib/Translations/tavnolib_$code.ts")
done

# The file list is given explicitly: lupdate's folder scan would also enter src/app/base.
list_sources() { find "$@" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.ui' \) | LC_ALL=C sort; }
list_sources src/app -maxdepth 1 > "$scratch/app.lst"
list_sources "${app_dirs[@]}" >> "$scratch/app.lst"
list_sources "${lib_dirs[@]}" > "$scratch/lib.lst"
echo "$scratch/helper_texts.cpp" >> "$scratch/lib.lst"

lupdate -silent -no-obsolete -locations none -disable-heuristic similartext -disable-heuristic number -I src "@$scratch/app.lst" -ts "${app_files[@]}"
lupdate -silent -no-obsolete -locations none -disable-heuristic similartext -disable-heuristic number -I src "@$scratch/lib.lst" -ts "${lib_files[@]}"

# English: every message shows its source text unless it has an English text of its own.
python3 - resources/Mattecore/Translations/mattecore_en.ts resources/TavnoLib/Translations/tavnolib_en.ts <<'PY'
import re, sys
for path in sys.argv[1:]:
    text = open(path, encoding="utf-8").read()
    text = re.sub(r'(<source>([^<]*)</source>\s*(?:<comment>[^<]*</comment>\s*)?)<translation type="unfinished">[^<]*</translation>',
                  lambda m: m.group(1) + "<translation>" + m.group(2) + "</translation>", text, flags=re.S)
    open(path, "w", encoding="utf-8").write(text)
PY

# What is left to translate in the other languages.
for file in "${app_files[@]}" "${lib_files[@]}"; do
  left=$(grep -c 'type="unfinished"' "$file" || true)
  if [ "$left" != 0 ]; then echo "update_translations: $file: $left unfinished"; fi
done
