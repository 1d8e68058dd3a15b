<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Test translation of the main window's texts into German, registered as mattecore_de.qm. -->
<TS version="2.1" language="de_DE">
<context>
    <name>CommonText</name>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Ergebnisbild drucken</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Options</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Willkommen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Bild öffnen und loslegen.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Learning center</source>
        <translation>Lernzentrum</translation>
    </message>
    <message>
        <source>How it to make?</source>
        <translation>Anleitungen</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Schnellauswahl</translation>
    </message>
    <message>
        <source>Keep Area Pencil</source>
        <translation>Behalten-Stift</translation>
    </message>
    <message>
        <source>Refine Edges</source>
        <comment>Auto/Manual mode</comment>
        <translation>Kanten verfeinern</translation>
    </message>
    <message>
        <source>Chroma Key</source>
        <comment>Auto/Manual mode</comment>
        <translation>Farbstanze</translation>
    </message>
</context>
<context>
    <name>Tavno::DataView::Navigator</name>
    <message>
        <source>Navigator</source>
        <translation>Übersicht</translation>
    </message>
</context>
</TS>
