#!/usr/bin/env bash
# Refreshes the English translation sources from the code (lupdate) and gives every English
# message its source text as translation. Run after adding or changing translated texts;
# the build compiles the .ts files into .qm resources (lrelease).
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate -silent -no-obsolete -locations none -I src src/app \
  -ts resources/Mattecore/Translations/mattecore_en.ts
lupdate -silent -no-obsolete -locations none -I src src/core src/processing src/resample src/colour src/document src/engine src/app/base src/print src/view \
  -ts resources/TavnoLib/Translations/tavnolib_en.ts
python3 - resources/Mattecore/Translations/mattecore_en.ts resources/TavnoLib/Translations/tavnolib_en.ts <<'PY'
import re, sys
for path in sys.argv[1:]:
    text = open(path, encoding="utf-8").read()
    text = re.sub(r'(<source>([^<]*)</source>\s*(?:<comment>[^<]*</comment>\s*)?)<translation type="unfinished"></translation>',
                  lambda m: m.group(1) + "<translation>" + m.group(2) + "</translation>", text, flags=re.S)
    open(path, "w", encoding="utf-8").write(text)
PY
