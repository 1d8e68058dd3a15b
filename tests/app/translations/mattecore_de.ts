<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Test translations: every menu text marked, and the translator order probes. -->
<TS version="2.1" language="de_DE">
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>&lt;DE&gt;File</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>&lt;DE&gt;Presets</translation>
    </message>
    <message>
        <source>Load preset...</source>
        <translation>&lt;DE&gt;Load preset...</translation>
    </message>
    <message>
        <source>Save preset...</source>
        <translation>&lt;DE&gt;Save preset...</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Recent Files</source>
        <translation>&lt;DE&gt;Recent Files</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>&amp;Open...</source>
        <translation>&lt;DE&gt;&amp;Open...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&lt;DE&gt;&amp;Save...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&lt;DE&gt;&amp;Print...</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&lt;DE&gt;&amp;Run</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>&lt;DE&gt;Cancel</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&lt;DE&gt;&amp;Help</translation>
    </message>
    <message>
        <source>TAVNO web-site</source>
        <translation>&lt;DE&gt;TAVNO web-site</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>&lt;DE&gt;Preferences...</translation>
    </message>
    <message>
        <source>%1 &amp;help...</source>
        <translation>&lt;DE&gt;&amp;help: %1...</translation>
    </message>
    <message>
        <source>About %1...</source>
        <translation>&lt;DE&gt;%1, about...</translation>
    </message>
    <message>
        <source>Quit %1</source>
        <translation>&lt;DE&gt;Quit %1</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>&lt;DE&gt;%1 home page...</translation>
    </message>
    <message>
        <source>&amp;New...</source>
        <translation>&lt;DE&gt;&amp;New...</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>&lt;DE&gt;Apply</translation>
    </message>
    <message>
        <source>Clear Recent</source>
        <translation>&lt;DE&gt;Clear Recent</translation>
    </message>
    <message>
        <source>Batch processing...</source>
        <translation>&lt;DE&gt;Batch processing...</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>&lt;menu context&gt;</translation>
    </message>
</context>
<context>
    <name>TranslatorOrder</name>
    <message>
        <source>app lib qt</source>
        <translation>from the application</translation>
    </message>
</context>
</TS>
