<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Adjustments</name>
    <message>
        <source>Levels</source>
        <translation>Tonwertkorrektur</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Gradationskurven</translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation>Farbbalance</translation>
    </message>
    <message>
        <source>Brigtness/Contrast</source>
        <translation>Helligkeit/Kontrast</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>Farbton/Sättigung</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Umkehren</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Schwellenwert</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Tontrennung</translation>
    </message>
</context>
<context>
    <name>ArtisticLayerUIClass</name>
    <message>
        <source>Background</source>
        <translation>Hintergrund</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Übergang</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation>Stärke, %</translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Stärke&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Grad der Wiederherstellung des Originalzustands: Niedrigere Werte stellen weniger wieder her und mischen stärker, 100 % stellt das Original am vollständigsten wieder her.</translation>
    </message>
    <message>
        <source>Eraser_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Stärke&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Je höher der Wert, desto transparenter die Linie, die der Pinsel hinterlässt.</translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation>Weiche Kante</translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Weiche Kante&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Zeichnet die Kanten der Auswahl weich.</translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation>Glätten</translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Glätten&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Glättet die gezackten Kanten der Auswahl. Aktivieren Sie die Option &lt;i&gt;vor&lt;/i&gt; dem Erstellen einer Auswahl!</translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation>Vom Mittelpunkt</translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Vom Mittelpunkt&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Erstellt eine Auswahl (ein Rechteck oder eine Ellipse) mit dem Startpunkt unter dem Mauszeiger als Mittelpunkt. Sonst entstehen Auswahlen von einer Ecke aus.</translation>
    </message>
    <message>
        <source>Style</source>
        <comment>SelectionTool</comment>
        <translation>Art</translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Art&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sie können eine Größe der Auswahl festlegen (für &lt;strong&gt;Feste Größe&lt;/strong&gt; und &lt;strong&gt;Festes Verhältnis&lt;/strong&gt;).</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>SelectionTool</comment>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <comment>SelectionTool</comment>
        <translation>Festes Verhältnis</translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation>Feste Größe</translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Breite&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Geben Sie die Breite der Auswahl ein.</translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Höhe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Geben Sie die Höhe der Auswahl ein.</translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation>Leere Ebenendaten sind unzulässig</translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation>Abziehen</translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation>Schnittmenge</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_New</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Neu&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Beim Erstellen einer neuen Auswahl verschwindet die vorherige.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Include</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Hinzufügen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Auswahl wird um neue Teile vergrößert.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Exclude</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Abziehen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der neue Umriss entfernt seinen Teil aus der Auswahl.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Intersect</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Schnittmenge&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Nur der Bereich, in dem sich der neue Umriss und die aktuelle Auswahl überlappen, bleibt ausgewählt.</translation>
    </message>
</context>
<context>
    <name>ChromaKeyUIClass</name>
    <message>
        <source>Remove Less</source>
        <translation>Weniger entfernen</translation>
    </message>
    <message>
        <source>Leave Over</source>
        <translation>Mehr behalten</translation>
    </message>
    <message>
        <source>Chroma Keys</source>
        <translation>Schlüsselfarben</translation>
    </message>
    <message>
        <source>Decontamination</source>
        <translation>Dekontamination</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>Entsättigung</translation>
    </message>
    <message>
        <source>Blur Radius</source>
        <translation>Weichzeichnungsradius</translation>
    </message>
    <message>
        <source>Smart Blur</source>
        <translation>Intelligentes Weichzeichnen</translation>
    </message>
    <message>
        <source>Use Lumimance</source>
        <translation>Luminanz verwenden</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>HINT_ChromaKeyColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Schlüsselfarben&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Farben des Hintergrunds, der entfernt werden soll. Klicken Sie auf ein Farbfeld und dann auf den Hintergrund im Bild, um seine Farbe aufzunehmen; ein Rechtsklick leert das Feld.</translation>
    </message>
    <message>
        <source>HINT_RemoveLeave</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Weniger entfernen / Mehr behalten&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Punkte, die einer Schlüsselfarbe näher sind als der linke Wert, werden entfernt, Punkte, die weiter entfernt sind als der rechte Wert, bleiben; dazwischen werden sie teilweise transparent.</translation>
    </message>
    <message>
        <source>HINT_Decontame</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dekontamination&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Entfernt die Schlüsselfarbe, die an den Kanten des Objekts durchscheint, damit an Haaren und weichen Kanten kein farbiger Saum bleibt.</translation>
    </message>
    <message>
        <source>HINT_Desaturate</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Entsättigung&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Nimmt den teilweise transparenten Kantenpunkten die Farbe und verbirgt so Farbsäume des alten Hintergrunds.</translation>
    </message>
    <message>
        <source>HINT_BlurRadius</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Weichzeichnungsradius&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Zeichnet die Kanten der Maske weich: Je höher der Wert, desto breiter der weiche Übergang.</translation>
    </message>
    <message>
        <source>HINT_SmartBlur</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intelligentes Weichzeichnen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Glättet die Maske und hält dabei die Kanten des Objekts scharf; je höher der Wert, desto stärker die Glättung.</translation>
    </message>
    <message>
        <source>HINT_UseLuminance</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luminanz verwenden&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wenn aktiviert, wird auch die Helligkeit der Punkte mit den Schlüsselfarben verglichen, nicht nur ihr Farbton; hilft bei Schatten und Lichtern im Hintergrund.</translation>
    </message>
    <message>
        <source>HINT_ViewMode</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ansichtsmodus&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wie das Ergebnis gezeigt wird, während Sie den Filter einstellen: das Original, die Freistellung vor Schwarz oder Weiß, die Maske oder die umgekehrte Maske.</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Farbe wählen</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>Color Overlay</source>
        <translation>Farbüberlagerung</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aktuelle Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wählen Sie eine Farbe im Dialog mit einem Linksklick auf das Feld, aus der Farbpalette oder mit der Pipette aus dem Bild.</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>Kontur</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um den Dialog „Farbe wählen“ zu öffnen.</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Glättung</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Rand</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Kanäle</translation>
    </message>
    <message>
        <source>C</source>
        <translation>C</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>I</source>
        <translation>I</translation>
    </message>
    <message>
        <source>K</source>
        <translation>K</translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation>Farbbereich</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Diese Ebene</translation>
    </message>
    <message>
        <source>255 / 255</source>
        <translation>255 / 255</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Darunter liegende Ebene</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Hindurchwirken</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Sprenkeln</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Abdunkeln</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Multiplizieren</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Farbig nachbelichten</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Aufhellen</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Negativ multiplizieren</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Farbig abwedeln</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Linear abwedeln</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Ineinanderkopieren</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Weiches Licht</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Hartes Licht</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Differenz</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Ausschluss</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Subtrahieren</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Dividieren</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Bild aus Datei laden</translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Öffnen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ein Bild aus einer Datei laden.</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Ergebnisbild in Datei speichern</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Speichern&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das Ergebnisbild in eine Datei speichern.</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Ergebnisbild drucken</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Drucken&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das Ergebnisbild drucken.</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Hilfe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Hilfeseiten zeigen.</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>Über das Programm</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Über&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Informationen über das Programm zeigen.</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Ergebnis auf das Bild anwenden</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Anwenden&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das Ergebnis auf das Bild anwenden.</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Einstellungen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Einstellungen des Programms ändern.</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Ausführen</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ausführen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Maske aus den Behalten- und Entfernen-Strichen berechnen.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rückgängig&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die letzte Änderung rückgängig machen.</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Wiederholen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die zuletzt rückgängig gemachte Änderung wiederholen.</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Stapelverarbeitung</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Stapelverarbeitung&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mehrere Bilder in einem Durchgang bearbeiten.</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Teilen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Das Ergebnis zu einem Foto- oder sozialen Dienst hochladen.</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Layer %1</source>
        <translation>Ebene %1</translation>
    </message>
    <message>
        <source> Delete the group &apos;%1&apos; and its contents or delete only the group ?</source>
        <translation>Die Gruppe „%1“ mit ihrem Inhalt löschen oder nur die Gruppe?</translation>
    </message>
    <message>
        <source>Group and Contents</source>
        <translation>Gruppe und Inhalt</translation>
    </message>
    <message>
        <source>Group Only</source>
        <translation>Nur Gruppe</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>Kopie</translation>
    </message>
    <message>
        <source>Checkpoint %1</source>
        <translation>Sicherungspunkt %1</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Gruppe %1</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>Auswahl %1</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Hintergrund</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Work Space not defined</source>
        <translation>Arbeitsbereich nicht festgelegt</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Arbeitsbereich in einer Transaktion</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Direct</source>
        <translation>Direkt</translation>
    </message>
    <message>
        <source>Direct 3 Map</source>
        <translation>Direkt, 3 Töne</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Maske</translation>
    </message>
    <message>
        <source>Inverted Mask</source>
        <translation>Umgekehrte Maske</translation>
    </message>
    <message>
        <source>On Black</source>
        <translation>Vor Schwarz</translation>
    </message>
    <message>
        <source>On White</source>
        <translation>Vor Weiß</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_EllipseSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Elliptische Auswahl&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ziehen Sie über das Bild, um eine Ellipse auszuwählen. Mit &lt;b&gt;Umschalt&lt;/b&gt; entsteht ein Kreis; die Schaltflächen der Werkzeugleiste fügen der aktuellen Auswahl hinzu, ziehen ab oder bilden die Schnittmenge.</translation>
    </message>
    <message>
        <source>HINT_FreelinesSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lasso&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Halten Sie die Maustaste gedrückt und zeichnen Sie den Umriss des Bereichs von Hand; beim Loslassen wird die Auswahl geschlossen.</translation>
    </message>
    <message>
        <source>HINT_PolylinesSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Polygon-Lasso&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie Punkt für Punkt, um den Bereich mit geraden Linien zu umreißen; ein Doppelklick schließt die Auswahl.</translation>
    </message>
    <message>
        <source>HINT_RectangleSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rechteckige Auswahl&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ziehen Sie über das Bild, um ein Rechteck auszuwählen. Mit &lt;b&gt;Umschalt&lt;/b&gt; entsteht ein Quadrat; die Schaltflächen der Werkzeugleiste fügen der aktuellen Auswahl hinzu, ziehen ab oder bilden die Schnittmenge.</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>Schlagschatten</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um den Dialog „Farbe wählen“ zu öffnen.</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Abstand</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Drehung</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Überfüllen</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>Bevel</source>
        <translation>Abgeflachte Kante</translation>
    </message>
    <message>
        <source>BaseEmboss</source>
        <translation>Relief</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Kissenrelief</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>Emboss</source>
        <translation>Relief</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>Schattendeckkraft</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um den Dialog „Farbe wählen“ zu öffnen.</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>Lichterdeckkraft</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Glättung</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Drehung</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Tiefe</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Rand</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Anhalten</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>LookIn</source>
        <translation>In Ordner:</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>FileType</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>AcceptOpen</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>AcceptSave</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>Dateien zum Öffnen wählen</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>Datei zum Öffnen wählen</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Umbenennen</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>&amp;Versteckte Dateien zeigen</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>&amp;Neuer Ordner</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Sortieren</translation>
    </message>
    <message>
        <source>Sort Ascending</source>
        <translation>Aufsteigend</translation>
    </message>
    <message>
        <source>Sort Descending</source>
        <translation>Absteigend</translation>
    </message>
    <message>
        <source>Attention! Lost data:</source>
        <comment>Attention</comment>
        <translation>Achtung! Verlorene Daten:</translation>
    </message>
    <message>
        <source>Transparency</source>
        <comment>Attention</comment>
        <translation>Transparenz</translation>
    </message>
    <message>
        <source>Profile</source>
        <comment>Attention</comment>
        <translation>Profil</translation>
    </message>
    <message>
        <source>EXIF/IPTC</source>
        <comment>Attention</comment>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <comment>Attention</comment>
        <translation>Ebenen</translation>
    </message>
    <message>
        <source>Color Space</source>
        <comment>Attention</comment>
        <translation>Farbraum</translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <comment>Attention</comment>
        <translation>Bittiefe</translation>
    </message>
    <message>
        <source>Tavno Info</source>
        <comment>Attention</comment>
        <translation>Tavno-Informationen</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 ist bereits vorhanden.
Möchten Sie die Datei ersetzen?</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
Datei nicht gefunden.
Bitte prüfen Sie, ob der Dateiname richtig ist.</translation>
    </message>
    <message>
        <source>Image types</source>
        <translation>Bildtypen</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Show Options</source>
        <translation>Optionen zeigen</translation>
    </message>
    <message>
        <source>Hide Options</source>
        <translation>Optionen ausblenden</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Recent Places</source>
        <translation>Zuletzt besuchte Orte</translation>
    </message>
    <message>
        <source>Do you want to delete &quot;%1&quot; for good?</source>
        <translation>Möchten Sie „%1“ endgültig löschen?</translation>
    </message>
    <message>
        <source>Do you want to delete these %1 items for good?</source>
        <translation>Möchten Sie diese %1 Objekte endgültig löschen?</translation>
    </message>
    <message>
        <source>A folder goes with everything in it.</source>
        <translation>Ein Ordner wird mit seinem gesamten Inhalt gelöscht.</translation>
    </message>
    <message>
        <source>These could not be deleted:</source>
        <translation>Folgendes konnte nicht gelöscht werden:</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>und %1 weitere</translation>
    </message>
    <message>
        <source>JPEG compression takes 8-bit images only.</source>
        <translation>Die JPEG-Komprimierung nimmt nur 8-Bit-Bilder an.</translation>
    </message>
    <message>
        <source>JPEG compression cannot keep the transparency of an RGB or CMYK image.</source>
        <translation>Die JPEG-Komprimierung kann die Transparenz eines RGB- oder CMYK-Bildes nicht erhalten.</translation>
    </message>
    <message>
        <source>JPEG compression takes strips of at most 65500 pixels a side.</source>
        <translation>Die JPEG-Komprimierung nimmt Streifen von höchstens 65500 Pixeln Kantenlänge an.</translation>
    </message>
    <message>
        <source>A document can hold at most %1 layers.</source>
        <translation>Ein Dokument kann höchstens %1 Ebenen enthalten.</translation>
    </message>
    <message>
        <source>Layers can lie at most %1 groups deep.</source>
        <translation>Ebenen können höchstens %1 Gruppen tief verschachtelt sein.</translation>
    </message>
    <message>
        <source>A document can hold at most %1 selections.</source>
        <translation>Ein Dokument kann höchstens %1 Auswahlen enthalten.</translation>
    </message>
    <message>
        <source>The text and painted layers of the document&apos;s states are too large for one file.</source>
        <translation>Die Text- und Malebenen der Zustände des Dokuments sind für eine Datei zu groß.</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Ungültiges Dateiformat</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>Ungültiges TIFF-Tag!</translation>
    </message>
    <message>
        <source>Bad tag!</source>
        <translation>Ungültiges Tag!</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>CRC-Fehler!</translation>
    </message>
    <message>
        <source>Can not create Cr2FileStruct!</source>
        <translation>Cr2FileStruct kann nicht erstellt werden!</translation>
    </message>
    <message>
        <source>Can not create CrwFileStruct!</source>
        <translation>CrwFileStruct kann nicht erstellt werden!</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>JpegFileStruct kann nicht erstellt werden!</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>PsdFileStruct kann nicht erstellt werden!</translation>
    </message>
    <message>
        <source>Can not create RafFileStruct!</source>
        <translation>RafFileStruct kann nicht erstellt werden!</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>TiffFileStruct kann nicht erstellt werden!</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>Die Datei kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Vom Benutzer abgebrochen</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>Beschädigte Datei!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>Die Datei ist sequenziell!</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>Die Bildhöhe ist null!</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>Die Bildbreite ist null!</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>Ungültige Bittiefe!</translation>
    </message>
    <message>
        <source>Invalid block size!</source>
        <translation>Ungültige Blockgröße!</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>Ungültiger Farbtyp!</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>Ungültige Palettengröße!</translation>
    </message>
    <message>
        <source>Missing &apos;IDAT&apos; chunk!</source>
        <translation>Der Block „IDAT“ fehlt!</translation>
    </message>
    <message>
        <source>Missing &apos;IEND&apos; chunk!</source>
        <translation>Der Block „IEND“ fehlt!</translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation>Lesefehler</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>Lesen über das Dateiende hinaus!</translation>
    </message>
    <message>
        <source>Read error!</source>
        <translation>Lesefehler!</translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation>Positionierungsfehler!</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>Unbekanntes Komprimierungsverfahren!</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Unbekannter Ausnahmefehler</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>Unbekanntes Filterverfahren!</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>Unbekanntes Zeilensprungverfahren!</translation>
    </message>
    <message>
        <source>Unknown profile compression method!</source>
        <translation>Unbekanntes Komprimierungsverfahren des Profils!</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>Nicht unterstützte Bittiefe!</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>Nicht unterstützter Farbraum!</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Nicht unterstützte Komprimierung: %1</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>Schreibfehler!</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>Kein Speicherplatz mehr auf dem Gerät</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>Festplattenkontingent überschritten</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Keine Berechtigung</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>Vorgang nicht zulässig</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>Das Dateisystem ist nur lesbar</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>Ist ein Ordner</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>Ist kein Ordner</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>Datei oder Ordner nicht gefunden</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>Dateiname zu lang</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>Zu viele Ebenen symbolischer Verknüpfungen</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>Ein-/Ausgabefehler</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>Datei zu groß</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>Zu viele offene Dateien</translation>
    </message>
    <message>
        <source>Too many open files in system</source>
        <translation>Zu viele offene Dateien im System</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>Gerät oder Ressource belegt</translation>
    </message>
    <message>
        <source>Text file busy</source>
        <translation>Programmdatei in Benutzung</translation>
    </message>
    <message>
        <source>Invalid cross-device link</source>
        <translation>Ungültige Verknüpfung über Gerätegrenzen hinweg</translation>
    </message>
    <message>
        <source>Cannot allocate memory</source>
        <translation>Speicher kann nicht zugewiesen werden</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>Die Datei existiert bereits</translation>
    </message>
    <message>
        <source>Too many links</source>
        <translation>Zu viele Verknüpfungen</translation>
    </message>
    <message>
        <source>Could not open the file %1: %2</source>
        <translation>Die Datei %1 konnte nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>Could not save the file %1: %2</source>
        <translation>Die Datei %1 konnte nicht gespeichert werden: %2</translation>
    </message>
    <message>
        <source>%1 file</source>
        <translation>%1-Datei</translation>
    </message>
    <message>
        <source>Broken link</source>
        <translation>Defekte Verknüpfung</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Not a regular file</source>
        <translation>Keine reguläre Datei</translation>
    </message>
    <message>
        <source>Can not embed the color profile in the file.</source>
        <translation>Das Farbprofil kann nicht in die Datei eingebettet werden.</translation>
    </message>
    <message>
        <source>Can not read row %1 of the image.</source>
        <translation>Zeile %1 des Bildes kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Can not read strip %1 of the image.</source>
        <translation>Streifen %1 des Bildes kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Can not read tile %1 of the image.</source>
        <translation>Kachel %1 des Bildes kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The file is too short for the size of its image.</source>
        <translation>Die Datei ist zu kurz für die Größe ihres Bildes.</translation>
    </message>
    <message>
        <source>TAVNO Document</source>
        <translation>TAVNO-Dokument</translation>
    </message>
    <message>
        <source>Canon raw format</source>
        <translation>Canon-RAW-Format</translation>
    </message>
    <message>
        <source>Panasonic raw format</source>
        <translation>Panasonic-RAW-Format</translation>
    </message>
    <message>
        <source>Olympus raw format</source>
        <translation>Olympus-RAW-Format</translation>
    </message>
    <message>
        <source>Nikon raw format</source>
        <translation>Nikon-RAW-Format</translation>
    </message>
    <message>
        <source>Sony raw format</source>
        <translation>Sony-RAW-Format</translation>
    </message>
    <message>
        <source>Samsung raw format</source>
        <translation>Samsung-RAW-Format</translation>
    </message>
    <message>
        <source>Pentax raw format</source>
        <translation>Pentax-RAW-Format</translation>
    </message>
    <message>
        <source>Fujifilm raw format</source>
        <translation>Fujifilm-RAW-Format</translation>
    </message>
    <message>
        <source>Kodak raw format</source>
        <translation>Kodak-RAW-Format</translation>
    </message>
    <message>
        <source>Mamiya RAW format</source>
        <translation>Mamiya-RAW-Format</translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation>Die Datei ist leer.</translation>
    </message>
    <message>
        <source>An internal check of the JPEG compression failed.</source>
        <translation>Eine interne Prüfung der JPEG-Komprimierung ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Can not read the image directory of the file.</source>
        <translation>Das Bildverzeichnis der Datei kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>CIE Lab %1 (Alpha)</source>
        <translation>CIE-Lab %1 (Alphakanal)</translation>
    </message>
    <message>
        <source>CIE Lab %1</source>
        <translation>CIE-Lab %1</translation>
    </message>
    <message>
        <source>CMYK %1 (Alpha)</source>
        <translation>CMYK %1 (Alphakanal)</translation>
    </message>
    <message>
        <source>CMYK %1</source>
        <translation>CMYK %1</translation>
    </message>
    <message>
        <source>Gray %1 (Alpha)</source>
        <translation>Graustufen %1 (Alphakanal)</translation>
    </message>
    <message>
        <source>Gray %1</source>
        <translation>Graustufen %1</translation>
    </message>
    <message>
        <source>Palette %1</source>
        <translation>Indizierte Farben %1</translation>
    </message>
    <message>
        <source>RGB %1 (Alpha)</source>
        <translation>RGB %1 (Alphakanal)</translation>
    </message>
    <message>
        <source>RGB %1</source>
        <translation>RGB %1</translation>
    </message>
    <message>
        <source>Transport endpoint is not connected</source>
        <translation>Der Transportendpunkt ist nicht verbunden</translation>
    </message>
    <message>
        <source>Stale file handle</source>
        <translation>Veraltetes Datei-Handle</translation>
    </message>
    <message>
        <source>Connection timed out</source>
        <translation>Die Wartezeit für die Verbindung ist abgelaufen</translation>
    </message>
    <message>
        <source>Connection refused</source>
        <translation>Die Verbindung wurde abgelehnt</translation>
    </message>
    <message>
        <source>Connection reset by peer</source>
        <translation>Die Verbindung wurde von der Gegenstelle zurückgesetzt</translation>
    </message>
    <message>
        <source>Software caused connection abort</source>
        <translation>Die Verbindung wurde durch die Software abgebrochen</translation>
    </message>
    <message>
        <source>Host is down</source>
        <translation>Der Rechner ist nicht aktiv</translation>
    </message>
    <message>
        <source>No route to host</source>
        <translation>Keine Route zum Rechner</translation>
    </message>
    <message>
        <source>Network is down</source>
        <translation>Das Netzwerk ist nicht aktiv</translation>
    </message>
    <message>
        <source>Network is unreachable</source>
        <translation>Das Netzwerk ist nicht erreichbar</translation>
    </message>
    <message>
        <source>Network dropped connection on reset</source>
        <translation>Das Netzwerk hat die Verbindung beim Zurücksetzen getrennt</translation>
    </message>
    <message>
        <source>Remote I/O error</source>
        <translation>Ein-/Ausgabefehler auf der Gegenstelle</translation>
    </message>
    <message>
        <source>Protocol error</source>
        <translation>Protokollfehler</translation>
    </message>
    <message>
        <source>No buffer space available</source>
        <translation>Kein Pufferspeicher verfügbar</translation>
    </message>
    <message>
        <source>No locks available</source>
        <translation>Keine Sperren verfügbar</translation>
    </message>
    <message>
        <source>Key has expired</source>
        <translation>Der Schlüssel ist abgelaufen</translation>
    </message>
    <message>
        <source>Required key not available</source>
        <translation>Der benötigte Schlüssel ist nicht verfügbar</translation>
    </message>
    <message>
        <source>No medium found</source>
        <translation>Kein Datenträger gefunden</translation>
    </message>
    <message>
        <source>No such device</source>
        <translation>Kein solches Gerät</translation>
    </message>
    <message>
        <source>No such device or address</source>
        <translation>Kein solches Gerät und keine solche Adresse</translation>
    </message>
    <message>
        <source>Structure needs cleaning</source>
        <translation>Das Dateisystem muss repariert werden</translation>
    </message>
    <message>
        <source>Bad message</source>
        <translation>Ungültige Nachricht</translation>
    </message>
    <message>
        <source>No data available</source>
        <translation>Keine Daten verfügbar</translation>
    </message>
    <message>
        <source>Invalid or incomplete multibyte or wide character</source>
        <translation>Ungültiges oder unvollständiges Multibyte- oder Breitzeichen</translation>
    </message>
    <message>
        <source>Value too large for defined data type</source>
        <translation>Der Wert ist zu groß für den festgelegten Datentyp</translation>
    </message>
    <message>
        <source>Directory not empty</source>
        <translation>Das Verzeichnis ist nicht leer</translation>
    </message>
    <message>
        <source>Resource temporarily unavailable</source>
        <translation>Die Ressource ist vorübergehend nicht verfügbar</translation>
    </message>
    <message>
        <source>Operation not supported</source>
        <translation>Der Vorgang wird nicht unterstützt</translation>
    </message>
    <message>
        <source>Function not implemented</source>
        <translation>Die Funktion ist nicht implementiert</translation>
    </message>
    <message>
        <source>Operation canceled</source>
        <translation>Der Vorgang wurde abgebrochen</translation>
    </message>
    <message>
        <source>Interrupted system call</source>
        <translation>Der Systemaufruf wurde unterbrochen</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>Ungültiges Argument</translation>
    </message>
    <message>
        <source>Bad file descriptor</source>
        <translation>Ungültiger Dateideskriptor</translation>
    </message>
    <message>
        <source>Bad address</source>
        <translation>Ungültige Adresse</translation>
    </message>
    <message>
        <source>Broken pipe</source>
        <translation>Die Pipe ist unterbrochen</translation>
    </message>
    <message>
        <source>Illegal seek</source>
        <translation>Unzulässige Positionierung</translation>
    </message>
    <message>
        <source>Destination address required</source>
        <translation>Eine Zieladresse ist erforderlich</translation>
    </message>
    <message>
        <source>Could not create the folder &quot;%1&quot;: %2</source>
        <translation>Der Ordner „%1“ konnte nicht erstellt werden: %2</translation>
    </message>
    <message>
        <source>Could not rename &quot;%1&quot; to &quot;%2&quot;: %3</source>
        <translation>„%1“ konnte nicht in „%2“ umbenannt werden: %3</translation>
    </message>
    <message>
        <source>These could not be deleted (%1):</source>
        <translation>Folgendes konnte nicht gelöscht werden (%1):</translation>
    </message>
    <message>
        <source>This name is too long for a file in this folder.</source>
        <translation>Dieser Name ist für eine Datei in diesem Ordner zu lang.</translation>
    </message>
    <message>
        <source>The file is a TIFF image, but TIFF images are opened only under a name ending in .tif or .tiff.</source>
        <translation>Die Datei ist ein TIFF-Bild, aber TIFF-Bilder werden nur unter einem Namen geöffnet, der auf .tif oder .tiff endet.</translation>
    </message>
    <message>
        <source>A %1 file can be at most 4 GB large, and this picture needs more.</source>
        <translation>Eine %1-Datei darf höchstens 4 GB groß sein, und dieses Bild braucht mehr.</translation>
    </message>
    <message>
        <source>A %1 file can hold pictures of at most %2 pixels a side.</source>
        <translation>Eine %1-Datei fasst Bilder von höchstens %2 Pixeln Kantenlänge.</translation>
    </message>
    <message>
        <source>Protocol not supported</source>
        <translation>Protokoll nicht unterstützt</translation>
    </message>
    <message>
        <source>Object is remote</source>
        <translation>Das Objekt ist nicht lokal</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>New Document</source>
        <translation>Neues Dokument</translation>
    </message>
    <message>
        <source>Create Snapshot</source>
        <translation>Schnappschuss erstellen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>Reduzieren</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Verlauf&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Jeder Schritt Ihrer Arbeit, mit seinen Sicherungspunkten. Klicken Sie auf einen Schritt, um zu ihm zurückzukehren.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Thumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Vorschau&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ein kleines Bild des im Verlauf gewählten Zustands.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_InfoLabel</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Zustand&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Name des im Verlauf gewählten Zustands.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Verlauf&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Jeder Schritt Ihrer Arbeit. Klicken Sie auf einen Schritt, um zu ihm zurückzukehren; die nächste Bearbeitung beginnt dort einen neuen Zweig.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnFlipState</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Zustand wechseln&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wechselt zwischen dem aktuellen Zustand und dem zuvor gewählten, um beide zu vergleichen.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnEndGroup</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Gruppe beenden&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Schließt die offene Gruppe von Schritten, sodass die nächsten Schritte einzeln aufgeführt werden.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnNewDoc</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Neues Dokument erstellen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Erstellt ein neues Dokument aus dem gewählten Zustand.</translation>
    </message>
    <message>
        <source>Create New Document</source>
        <translation>Neues Dokument erstellen</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCheckpoint</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sicherungspunkt erstellen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Hält den aktuellen Zustand als Sicherungspunkt fest, zu dem Sie jederzeit zurückkehren können.</translation>
    </message>
    <message>
        <source>Create Checkpoint</source>
        <translation>Sicherungspunkt erstellen</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnDelete</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Zustände löschen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Löscht die gewählten Zustände aus dem Verlauf.</translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation>Zustände löschen</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCollapse</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Gruppe reduzieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fasst die Schritte einer Gruppe in einer Zeile zusammen.</translation>
    </message>
    <message>
        <source>Collapse Group</source>
        <translation>Gruppe reduzieren</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>%1%</source>
        <translation>%1%</translation>
    </message>
</context>
<context>
    <name>InnerGlowUIClass</name>
    <message>
        <source>Inner Glow</source>
        <translation>Schein nach innen</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um den Dialog „Farbe wählen“ zu öffnen.</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Bereich</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Unterfüllen</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>Inner Shadow</source>
        <translation>Schatten nach innen</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um den Dialog „Farbe wählen“ zu öffnen.</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Abstand</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Drehung</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Unterfüllen</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
</context>
<context>
    <name>LayerEffects</name>
    <message>
        <source>Emboss</source>
        <translation>Relief</translation>
    </message>
    <message>
        <source>Color Overlay</source>
        <translation>Farbüberlagerung</translation>
    </message>
    <message>
        <source>Drop Shadow</source>
        <translation>Schlagschatten</translation>
    </message>
    <message>
        <source>Inner Shadow</source>
        <translation>Schatten nach innen</translation>
    </message>
    <message>
        <source>Satin</source>
        <translation>Glanz</translation>
    </message>
    <message>
        <source>Outer Glow</source>
        <translation>Schein nach außen</translation>
    </message>
    <message>
        <source>Inner Glow</source>
        <translation>Schein nach innen</translation>
    </message>
    <message>
        <source>Color Stroke</source>
        <translation>Kontur</translation>
    </message>
    <message>
        <source>Bevel</source>
        <translation>Abgeflachte Kante</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Kissenrelief</translation>
    </message>
    <message>
        <source>Perspective Shadow</source>
        <translation>Perspektivischer Schatten</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>%1 home page...</source>
        <translation>%1-Homepage...</translation>
    </message>
</context>
<context>
    <name>MaskingRun</name>
    <message>
        <source>The masking run of this image needs about %1 of memory, but only %2 can be used here. Close other programs or work on a smaller image.</source>
        <translation>Die Maskierung dieses Bildes benötigt etwa %1 Speicher, hier können aber nur %2 verwendet werden. Schließen Sie andere Programme oder arbeiten Sie mit einem kleineren Bild.</translation>
    </message>
    <message>
        <source>The masking run of this image needs about %1 of free disk space in %2 for its temporary data, but only %3 is free.</source>
        <translation>Die Maskierung dieses Bildes benötigt für ihre temporären Daten etwa %1 freien Speicherplatz in %2, frei sind aber nur %3.</translation>
    </message>
    <message>
        <source>There was not enough memory to finish the masking run. The image and its strokes are as they were.</source>
        <translation>Der Speicher reichte nicht aus, um die Maskierung abzuschließen. Das Bild und seine Striche sind unverändert.</translation>
    </message>
    <message>
        <source>The masking run stopped because its temporary data could not be written to %1: %2. The image and its strokes are as they were.</source>
        <translation>Die Maskierung wurde abgebrochen, weil ihre temporären Daten nicht in %1 geschrieben werden konnten: %2. Das Bild und seine Striche sind unverändert.</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
</context>
<context>
    <name>OuterGlowUIClass</name>
    <message>
        <source>Outer Glow</source>
        <translation>Schein nach außen</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um den Dialog „Farbe wählen“ zu öffnen.</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Bereich</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Überfüllen</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
</context>
<context>
    <name>PerspectiveShadowUIClass</name>
    <message>
        <source>Perspective Shadow</source>
        <translation>Perspektivischer Schatten</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um den Dialog „Farbe wählen“ zu öffnen.</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Damp</source>
        <translation>Dämpfung</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Drehung</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Überfüllen</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Glättung</translation>
    </message>
</context>
<context>
    <name>PrintDlgClass</name>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>Zoll</translation>
    </message>
</context>
<context>
    <name>PrintFiler</name>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>in</source>
        <translation>Zoll</translation>
    </message>
</context>
<context>
    <name>PrintFilter</name>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>No printer found</source>
        <translation>Kein Drucker gefunden</translation>
    </message>
    <message>
        <source>nothing was written</source>
        <translation>es wurde nichts geschrieben</translation>
    </message>
    <message>
        <source>Print to File (PDF)</source>
        <translation>In Datei drucken (PDF)</translation>
    </message>
    <message>
        <source>The PDF file &quot;%1&quot; could not be written: %2</source>
        <translation>Die PDF-Datei „%1“ konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>PDF-Dateien (*.pdf)</translation>
    </message>
    <message>
        <source>each copy of the picture would be smaller than one printer dot</source>
        <translation>jede Kopie des Bildes wäre kleiner als ein Druckerpunkt</translation>
    </message>
    <message>
        <source>the margins leave no room on the page for the picture</source>
        <translation>die Ränder lassen auf der Seite keinen Platz für das Bild</translation>
    </message>
</context>
<context>
    <name>PrintFilterCore</name>
    <message>
        <source>Resolution</source>
        <translation>Auflösung</translation>
    </message>
    <message>
        <source>Print copies</source>
        <translation>Kopien drucken</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Querformat</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Hochformat</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Ausrichtung</translation>
    </message>
    <message>
        <source>Page Setup</source>
        <translation>Seite einrichten</translation>
    </message>
    <message>
        <source>Reset margins</source>
        <translation>Ränder zurücksetzen</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Skalierung</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Fit to Page</source>
        <translation>An Seite anpassen</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>Zoll</translation>
    </message>
    <message>
        <source>Print Frame</source>
        <translation>Rahmen drucken</translation>
    </message>
    <message>
        <source> cm</source>
        <translation> cm</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>Hintergrundfarbe</translation>
    </message>
    <message>
        <source>Horizontally</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>Copies per Page</source>
        <translation>Kopien pro Seite</translation>
    </message>
    <message>
        <source>Vertically</source>
        <translation>Vertikal</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>Abstand</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Seite</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Seiten</translation>
    </message>
    <message>
        <source>Glue Margins</source>
        <translation>Klebeaufschlag</translation>
    </message>
    <message>
        <source>Page Numbers</source>
        <translation>Seitenzahlen</translation>
    </message>
    <message>
        <source>Lines of the cut</source>
        <translation>Schnittlinien</translation>
    </message>
    <message>
        <source>Poster</source>
        <translation>Poster</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>New Folder</source>
        <translation>Neuer Ordner</translation>
    </message>
    <message>
        <source>%1 File</source>
        <translation>%1-Datei</translation>
    </message>
</context>
<context>
    <name>QFileSystemModel</name>
    <message>
        <source>%1 TB</source>
        <translation>%1 TB</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 GB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Bytes</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>&amp;Don&apos;t save</source>
        <translation>&amp;Nicht speichern</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Attention</source>
        <translation>Achtung</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>Möchten Sie die Änderungen speichern?</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>Möchten Sie die Änderungen an %1 speichern?</translation>
    </message>
</context>
<context>
    <name>Refine</name>
    <message>
        <source>Feather</source>
        <translation>Weiche Kante</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Kontrast</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Verschieben</translation>
    </message>
    <message>
        <source>View Mode:</source>
        <translation>Ansichtsmodus:</translation>
    </message>
</context>
<context>
    <name>RefineEdgeUIClass</name>
    <message>
        <source>Data</source>
        <translation>Daten</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Auswahl</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Maske</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>Entsättigung</translation>
    </message>
    <message>
        <source>HINT_SelectionOrMask</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Daten&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Was der Filter verfeinert: die &lt;b&gt;Auswahl&lt;/b&gt; oder die &lt;b&gt;Maske&lt;/b&gt; des freigestellten Objekts.</translation>
    </message>
    <message>
        <source>HINT_Feather</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Weiche Kante&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Zeichnet die Kante weich: Je höher der Wert, desto breiter und weicher der Übergang zwischen Objekt und Hintergrund.</translation>
    </message>
    <message>
        <source>HINT_Contrast</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Kontrast&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Schärft die Kante: Höhere Werte machen den Übergang zwischen Objekt und Hintergrund härter.</translation>
    </message>
    <message>
        <source>HINT_Shift</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Verschieben&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Verschiebt die Kante: Negative Werte verkleinern das Objekt, positive vergrößern es.</translation>
    </message>
    <message>
        <source>HINT_Desaturate</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Entsättigung&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Nimmt den teilweise transparenten Kantenpunkten die Farbe und verbirgt so Farbsäume des alten Hintergrunds.</translation>
    </message>
    <message>
        <source>HINT_ViewMode</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ansichtsmodus&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wie das Ergebnis gezeigt wird, während Sie den Filter einstellen: das Original, die Freistellung vor Schwarz oder Weiß, die Maske oder die umgekehrte Maske.</translation>
    </message>
</context>
<context>
    <name>Rulers</name>
    <message>
        <source>Pixels</source>
        <translation>Pixel</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Zoll</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>Zentimeter</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>Millimeter</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Punkt</translation>
    </message>
    <message>
        <source>Picas</source>
        <translation>Pica</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Prozent</translation>
    </message>
</context>
<context>
    <name>STEP1</name>
    <message>
        <source>Few excluded(red) marks</source>
        <translation>Zu wenige Entfernen-Markierungen (rot)</translation>
    </message>
    <message>
        <source>Few included(blue) marks</source>
        <translation>Zu wenige Behalten-Markierungen (blau)</translation>
    </message>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Bitte zeichnen Sie Entfernen-Striche (rot)</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Bitte zeichnen Sie Behalten-Striche (blau)</translation>
    </message>
</context>
<context>
    <name>STEP2</name>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Bitte zeichnen Sie Entfernen-Striche (rot)</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Bitte zeichnen Sie Behalten-Striche (blau)</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>Satin</source>
        <translation>Glanz</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um den Dialog „Farbe wählen“ zu öffnen.</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Abstand</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Drehung</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Umkehren</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparenz</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Komprimieren (RLE)</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Zeilenfolge umkehren</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualität</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPNGClass</name>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparenz</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Zeilensprung</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Auflösung</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Komprimierung</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPSDClass</name>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparenz</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Ebenen</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTavnoClass</name>
    <message>
        <source>SaveOptionsTavno</source>
        <translation>SaveOptionsTavno</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>Compression</source>
        <translation>Komprimierung</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>LZW</source>
        <translation>LZW</translation>
    </message>
    <message>
        <source>Pack bits</source>
        <translation>PackBits</translation>
    </message>
    <message>
        <source>Deflate</source>
        <translation>Deflate</translation>
    </message>
    <message>
        <source>JPEG</source>
        <translation>JPEG</translation>
    </message>
    <message>
        <source>Division</source>
        <translation>Aufteilung</translation>
    </message>
    <message>
        <source>Whole</source>
        <translation>Ganz</translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation>In Streifen</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>In Kacheln</translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation>Zeilen pro Streifen</translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation>Kachelbreite</translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation>Kachelhöhe</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>Bytereihenfolge</translation>
    </message>
    <message>
        <source>Intel (LSB)</source>
        <translation>Intel (LSB)</translation>
    </message>
    <message>
        <source>Motorola (MSB)</source>
        <translation>Motorola (MSB)</translation>
    </message>
    <message>
        <source>Pixel order</source>
        <translation>Pixelreihenfolge</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>Verschachtelt (RGBRGB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>Kanalweise (RRGGBB)</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparenz</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Ebenen</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>JPEG-Qualität</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>Show the original and the result as tabs or side by side</source>
        <translation>Original und Ergebnis als Registerkarten oder nebeneinander zeigen</translation>
    </message>
    <message>
        <source>Swap the two views</source>
        <translation>Die beiden Ansichten tauschen</translation>
    </message>
    <message>
        <source>Choose the custom color...</source>
        <translation>Eigene Farbe wählen...</translation>
    </message>
    <message>
        <source>Use the custom color</source>
        <translation>Eigene Farbe verwenden</translation>
    </message>
    <message>
        <source>Reset the custom color</source>
        <translation>Eigene Farbe zurücksetzen</translation>
    </message>
    <message>
        <source>Choose the background color of the views</source>
        <translation>Hintergrundfarbe der Ansichten wählen</translation>
    </message>
</context>
<context>
    <name>Tavno::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation>Bild einpassen</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navigator&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der rote Rahmen zeigt den sichtbaren Teil des Bildes; ziehen Sie ihn, um im Bildfenster zu blättern.</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>Navigator</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Maßstab</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Maßstab verkleinern</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Maßstab vergrößern</translation>
    </message>
</context>
<context>
    <name>Tavno::GPU::FastViewport</name>
    <message>
        <source> ARB_multitexture
</source>
        <translation> ARB_multitexture
</translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation> Zu wenige Textureinheiten zum Überblenden: %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> Nicht unterstütztes Texturformat: %1
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> Zu kleine Texturgröße: %1x%1
</translation>
    </message>
    <message>
        <source> XXX_texture_env_combine
</source>
        <translation> XXX_texture_env_combine
</translation>
    </message>
    <message>
        <source>Can&apos;t initialize hardware accelerator:
</source>
        <translation>Die Grafikbeschleunigung kann nicht gestartet werden:
</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>Es wurde keine 3D-Grafikbeschleunigung gefunden.
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>Die Grafikkarte &lt;%1&gt; bietet nicht alle benötigten Fähigkeiten:
</translation>
    </message>
    <message>
        <source>
Please send us the log file &quot;%1&quot; to %2
</source>
        <translation>
Bitte senden Sie uns die Protokolldatei &quot;%1&quot; an %2
</translation>
    </message>
</context>
<context>
    <name>Tavno::Publish</name>
    <message>
        <source>New Album</source>
        <translation>Neues Album</translation>
    </message>
    <message>
        <source>Made with </source>
        <translation>Erstellt mit </translation>
    </message>
    <message>
        <source>Share on %1</source>
        <translation>Auf %1 teilen</translation>
    </message>
    <message>
        <source>%1 Publishing</source>
        <translation>Veröffentlichen auf %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Es ist ein Fehler aufgetreten!</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Verbindung wird hergestellt...</translation>
    </message>
    <message>
        <source>Creating new album...</source>
        <translation>Neues Album wird erstellt...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Bild veröffentlicht. Klicken Sie auf „Zeigen“, um es anzusehen</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Bild wird vorbereitet...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Klicken Sie auf „Anmelden“, um sich bei %1 anzumelden</translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation>Veröffentlichen im Namen von </translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation>Blog wählen:</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Album wählen:</translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation>Das Programm braucht Zugriff auf Ihre Fotoalben und die Berechtigung zum Veröffentlichen, um Fotos in Ihrem Namen hochzuladen</translation>
    </message>
    <message>
        <source>This product uses the Flickr API but is not endorsed or certified by Flickr.</source>
        <translation>Dieses Produkt verwendet die Flickr-API, ist aber von Flickr weder unterstützt noch zertifiziert.</translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation>Zielordner</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Wird hochgeladen...</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Schreiben Sie etwas:</translation>
    </message>
    <message numerus="yes">
        <source>no answer came within %n second(s)</source>
        <translation>
            <numerusform>innerhalb von %n Sekunde kam keine Antwort</numerusform>
            <numerusform>innerhalb von %n Sekunden kam keine Antwort</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 cannot be reached: %2. Check the network connection, then press &apos;Login&apos; to try again.</source>
        <translation>%1 ist nicht erreichbar: %2. Prüfen Sie die Netzwerkverbindung und klicken Sie dann auf „Anmelden“, um es erneut zu versuchen.</translation>
    </message>
    <message>
        <source>Publishing to %1 is not set up: the application key or secret of %1 is missing.</source>
        <translation>Das Veröffentlichen bei %1 ist nicht eingerichtet: Der Anwendungsschlüssel oder das Geheimnis für %1 fehlt.</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as %1</source>
        <translation>Sie sind als %1 angemeldet</translation>
    </message>
    <message>
        <source>No secure connection to %1 could be made, so nothing was sent: %2. Press &apos;Login&apos; to try again.</source>
        <translation>Zu %1 konnte keine sichere Verbindung aufgebaut werden, daher wurde nichts gesendet: %2. Klicken Sie auf „Anmelden“, um es erneut zu versuchen.</translation>
    </message>
</context>
<context>
    <name>TavnoApplication</name>
    <message>
        <source>There is not enough memory to finish what was asked. Save your work and close other programs.</source>
        <translation>Es ist nicht genug Speicher vorhanden, um den Vorgang abzuschließen. Speichern Sie Ihre Arbeit und schließen Sie andere Programme.</translation>
    </message>
</context>
<context>
    <name>TavnoFileDialogClass</name>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Vorwärts</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>Eine Ebene nach oben</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>Neuer Ordner</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>Liste</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Thumbnails View</source>
        <translation>Miniaturen</translation>
    </message>
</context>
<context>
    <name>TavnoFileSystemModel</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Kind</source>
        <comment>Match OS X Finder</comment>
        <translation>Art</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Änderungsdatum</translation>
    </message>
    <message>
        <source>Image Properties</source>
        <translation>Bildeigenschaften</translation>
    </message>
</context>
<context>
    <name>Tools</name>
    <message>
        <source>SMART_COMMAND_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Bearbeiten&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wählen Sie einen Befehl – was mit der Auswahl geschehen soll.</translation>
    </message>
    <message>
        <source>SET_DEFAULTS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Standardwerte&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf die Schaltfläche, um die Standardeinstellungen wiederherzustellen.</translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation>Standardwerte wiederherstellen</translation>
    </message>
    <message>
        <source>Bluring</source>
        <translation>Stärke</translation>
    </message>
    <message>
        <source>BLURING_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Stärke&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Je höher der Wert, desto stärker das Weichzeichnen.</translation>
    </message>
    <message>
        <source>ERASE_SAMPLING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Toleranz&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wenn aktiviert, nimmt der Pinsel beim Klick die Farbe unter seiner Mitte auf und radiert nur diese Farbe; je höher die Toleranz, desto mehr ähnliche Farben werden mitradiert.</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <translation>Toleranz</translation>
    </message>
    <message>
        <source>Keep Colors</source>
        <translation>Behalten-Farben</translation>
    </message>
    <message>
        <source>Drop Colors</source>
        <translation>Entfernen-Farben</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_KEEPDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pinselempfindlichkeit&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wie viel Detail in schwierigen Bereichen sichtbar wird: Der linke Wert legt die Empfindlichkeit für die Behalten-Farben fest, der rechte die für die Entfernen-Farben.</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation>Empfindlichkeit</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_BRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Allgemeine Empfindlichkeit&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Je höher der Wert, desto mehr halbtransparente Details sind sichtbar.</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECLEAN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Entfernen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Pinsel löscht nur Punkte mit den Farben der Entfernen-Liste.</translation>
    </message>
    <message>
        <source>Calculate</source>
        <translation>Berechnen</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECALCULATE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Behalten &amp;amp; Entfernen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Pinsel entfernt Punkte mit den Entfernen-Farben und ähnlichen Farben und stellt Punkte mit den Behalten-Farben und ähnlichen Farben wieder her.</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Behalten</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODEREPAIR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Behalten&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Pinsel stellt nur Punkte mit den Farben der Behalten-Liste wieder her.</translation>
    </message>
    <message>
        <source>Fine Tuning</source>
        <translation>Feinabstimmung</translation>
    </message>
    <message>
        <source>COMPLEX_FINETUNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pinselempfindlichkeit&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Empfindlichkeit des Pinsels für die Behalten- und die Entfernen-Farben und seine allgemeine Empfindlichkeit für halbtransparente Details.</translation>
    </message>
    <message>
        <source>Foreground Recovery</source>
        <translation>Vordergrund wiederherstellen</translation>
    </message>
    <message>
        <source>COMPLEX_FOREGROUNDRECOVERY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Vordergrund wiederherstellen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Entfernt unerwünschte Farbstiche an den Kanten. Wählen Sie eine Farbe auf der Farbtafel oder Transparenz (Rechtsklick), um die Farben aus der Behalten-Liste zu nehmen.</translation>
    </message>
    <message>
        <source>Strength</source>
        <translation>Stärke</translation>
    </message>
    <message>
        <source>COMPLEX_FG_STRENGTH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Stärke&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Einfluss der aufgetragenen Farbe: Je höher der Wert, desto stärker die Farbänderung.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Subtrahieren</translation>
    </message>
    <message>
        <source>SMART_MODE_REPLACE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Neu&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In diesem Modus wird eine neue Auswahl erstellt; ausgewählte Bereiche des Bildes werden abgewählt.&lt;br&gt;Sobald Sie mit dem Pinsel zeichnen, wechselt der Modus von selbst zu &lt;b&gt;Hinzufügen&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>SMART_MODE_ADD_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Hinzufügen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Auswahl wird um neue Teile vergrößert.</translation>
    </message>
    <message>
        <source>SMART_MODE_SUBTRACT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Abziehen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Entfernen Sie unerwünschte Bereiche aus der Auswahl, indem Sie darüber zeichnen.</translation>
    </message>
    <message>
        <source>SMART_TOLERANCE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Toleranz&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Je höher der Wert, desto mehr Farben werden in den ausgewählten Bereich aufgenommen. Bei 0 wählt der Pinsel nur die Bereiche aus, über die er gezogen wird.</translation>
    </message>
    <message>
        <source>Brush size</source>
        <translation>Pinselgröße</translation>
    </message>
    <message>
        <source>PEN_SIZE_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pinselgröße&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Durchmesser des Pinsels in Pixeln. Die Tasten &lt;b&gt;[&lt;/b&gt; und &lt;b&gt;]&lt;/b&gt; verkleinern und vergrößern ihn.</translation>
    </message>
    <message>
        <source>Brush hardness</source>
        <translation>Pinselhärte</translation>
    </message>
    <message>
        <source>BRUSH_HARD_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pinselhärte&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Je höher der Wert, desto schärfer der Rand des Pinselstrichs; niedrige Werte ergeben einen weichen Rand.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Flip State</source>
        <translation>Zustand wechseln</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>%1 rückgängig machen</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>%1 wiederholen</translation>
    </message>
    <message>
        <source>Position State</source>
        <translation>Zustand wählen</translation>
    </message>
    <message>
        <source>Delete States</source>
        <translation>Zustände löschen</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Auto Save</source>
        <translation>Automatisch speichern</translation>
    </message>
    <message>
        <source>End Group</source>
        <translation>Gruppe beenden</translation>
    </message>
    <message>
        <source>End %1</source>
        <translation>%1 beenden</translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation>Elliptische Auswahl</translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation>Lasso</translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation>Polygon-Lasso</translation>
    </message>
    <message>
        <source>Rectangle Selection</source>
        <translation>Rechteckige Auswahl</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>Hilfslinien löschen</translation>
    </message>
    <message>
        <source>New Guidelines</source>
        <translation>Neue Hilfslinien</translation>
    </message>
    <message>
        <source>Process Mattecore</source>
        <translation>Mattecore-Berechnung</translation>
    </message>
    <message>
        <source>Refine</source>
        <translation>Kanten verfeinern</translation>
    </message>
    <message>
        <source>ChromaKey</source>
        <translation>Farbschlüssel</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Auswahl umkehren</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Auswahl aufheben</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Frage, Warnung oder Meldung</translation>
    </message>
</context>
<context>
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation>Veröffentlichen</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Neues Album</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Hochladen</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Zeigen</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
</TS>
