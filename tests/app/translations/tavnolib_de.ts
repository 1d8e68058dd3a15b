<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Test translations of the library texts: translator order probes. -->
<TS version="2.1" language="de_DE">
<context>
    <name>TranslatorOrder</name>
    <message>
        <source>app lib qt</source>
        <translation>from the library</translation>
    </message>
    <message>
        <source>lib qt</source>
        <translation>from the library</translation>
    </message>
</context>
</TS>
