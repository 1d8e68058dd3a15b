<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Test translations of Qt's texts: translator order probes. -->
<TS version="2.1" language="de_DE">
<context>
    <name>TranslatorOrder</name>
    <message>
        <source>app lib qt</source>
        <translation>from Qt</translation>
    </message>
    <message>
        <source>lib qt</source>
        <translation>from Qt</translation>
    </message>
    <message>
        <source>qt</source>
        <translation>from Qt</translation>
    </message>
</context>
</TS>
