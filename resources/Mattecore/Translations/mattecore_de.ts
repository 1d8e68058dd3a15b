<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>BrowserLink</name>
    <message>
        <source>No web browser could be started.</source>
        <translation>Es konnte kein Webbrowser gestartet werden.</translation>
    </message>
    <message>
        <source>Open this address in your web browser:</source>
        <translation>Öffnen Sie diese Adresse in Ihrem Webbrowser:</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_HandTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Hand&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ziehen Sie das Bild, um einen anderen Teil davon zu sehen. Ein Doppelklick auf die Schaltfläche passt das Bild in das Fenster ein.</translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Zoom&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken zum Vergrößern, Alt+Klick zum Verkleinern. Ein Doppelklick auf die Schaltfläche zeigt das Bild in 100 %.</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>The file holds no single image layer to open.</source>
        <translation>Die Datei enthält keine einzelne Bildebene zum Öffnen.</translation>
    </message>
    <message>
        <source>Not enough memory</source>
        <translation>Nicht genügend Speicher</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Unbekannter Ausnahmefehler</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Verlauf&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Jeder Schritt Ihrer Arbeit. Klicken Sie auf einen Schritt, um zu ihm zurückzukehren; die nächste Bearbeitung beginnt dort einen neuen Zweig.</translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Control Panel</source>
        <translation>Bedienfeld</translation>
    </message>
    <message>
        <source>Other Tools</source>
        <translation>Weitere Werkzeuge</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Befehle</translation>
    </message>
    <message>
        <source>Auto Mode</source>
        <translation>Automatischer Modus</translation>
    </message>
    <message>
        <source>Manual Mode</source>
        <translation>Manueller Modus</translation>
    </message>
    <message>
        <source>Open Image</source>
        <translation>Bild öffnen</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>Bild speichern</translation>
    </message>
    <message>
        <source>Print Image</source>
        <translation>Bild drucken</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Projekt öffnen</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Projekt speichern</translation>
    </message>
    <message>
        <source>Show Stroke</source>
        <translation>Striche zeigen</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Hand</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>Brush Size Decrement</source>
        <translation>Pinselgröße verringern</translation>
    </message>
    <message>
        <source>Brush Size Increment</source>
        <translation>Pinselgröße erhöhen</translation>
    </message>
    <message>
        <source>Clear select</source>
        <translation>Auswahl löschen</translation>
    </message>
    <message>
        <source>Clear out of select</source>
        <translation>Außerhalb der Auswahl löschen</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Auswahl aufheben</translation>
    </message>
    <message>
        <source>All select</source>
        <translation>Alles auswählen</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Auswahl umkehren</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Ausführen</translation>
    </message>
    <message>
        <source>BluePen</source>
        <translation>Behalten-Stift</translation>
    </message>
    <message>
        <source>RedPen</source>
        <translation>Entfernen-Stift</translation>
    </message>
    <message>
        <source>GreenPen</source>
        <translation>Übergangsstift</translation>
    </message>
    <message>
        <source>ErasePen</source>
        <translation>Strich-Radierer</translation>
    </message>
    <message>
        <source>Next Pen</source>
        <translation>Nächster Stift</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Schnellauswahl</translation>
    </message>
    <message>
        <source>Next Selection Tool</source>
        <translation>Nächstes Auswahlwerkzeug</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>Zauberpinsel</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Wiederherstellungspinsel</translation>
    </message>
    <message>
        <source>Erase Brush</source>
        <translation>Radierpinsel</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>Weichzeichnerpinsel</translation>
    </message>
    <message>
        <source>Keep Eyedropper</source>
        <translation>Pipette Behalten</translation>
    </message>
    <message>
        <source>Drop Eyedropper</source>
        <translation>Pipette Entfernen</translation>
    </message>
    <message>
        <source>Switch Eyedropper</source>
        <translation>Pipette wechseln</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Masking</source>
        <translation>Freistellung</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Öffnen...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Speichern...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Drucken...</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Ausführen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>TAVNO web-site</source>
        <translation>TAVNO-Website</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Einstellungen...</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>%1-Homepage...</translation>
    </message>
    <message>
        <source>&amp;New...</source>
        <translation>&amp;Neu...</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Clear Recent</source>
        <translation>Liste leeren</translation>
    </message>
    <message>
        <source>Batch processing...</source>
        <translation>Stapelverarbeitung...</translation>
    </message>
    <message>
        <source>%1 &amp;help...</source>
        <translation>&amp;Hilfe zu %1...</translation>
    </message>
    <message>
        <source>About %1...</source>
        <translation>Über %1...</translation>
    </message>
    <message>
        <source>Quit %1</source>
        <translation>%1 beenden</translation>
    </message>
</context>
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Vorgaben</translation>
    </message>
    <message>
        <source>Load preset...</source>
        <translation>Vorgabe laden...</translation>
    </message>
    <message>
        <source>Save preset...</source>
        <translation>Vorgabe speichern...</translation>
    </message>
</context>
<context>
    <name>Mattecore</name>
    <message>
        <source>Mattecore preset</source>
        <translation>Mattecore-Vorgabe</translation>
    </message>
    <message>
        <source>Save current preset as</source>
        <translation>Aktuelle Vorgabe speichern unter</translation>
    </message>
    <message>
        <source>Load preset from</source>
        <translation>Vorgabe laden aus</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Oberflächendesign</translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation>Anfangsmaßstab</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>In Ansicht einpassen</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Hinweisfeld</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Unter dem Bildfenster</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Unter den Einstellungen</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Zuletzt geöffnete Dateien</translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation>Dateidialog des Systems verwenden</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Bedienfeld fixieren</translation>
    </message>
    <message>
        <source>Hot Keys</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
</context>
<context>
    <name>PluginErrorMessage</name>
    <message>
        <source>Installation</source>
        <translation>Installation</translation>
    </message>
    <message>
        <source>This file is a plug-in of your image editor. Drag it into the editor&apos;s Plug-ins folder and start the editor again.</source>
        <translation>Diese Datei ist ein Zusatzmodul Ihres Bildbearbeitungsprogramms. Ziehen Sie sie in den Ordner „Plug-ins“ des Programms und starten Sie es neu.</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Alle löschen</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;TAVNO Mattecore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Öffnen Sie ein Bild, markieren Sie mit dem blauen Stift, was bleiben soll, und mit dem roten, was entfernt werden soll, und klicken Sie dann auf &lt;b&gt;Ausführen&lt;/b&gt;.&lt;br&gt;Halten Sie den Mauszeiger über ein Bedienelement, um hier seinen Hinweis zu lesen.</translation>
    </message>
    <message>
        <source>Close the open panel before you do this.</source>
        <translation>Schließen Sie zuerst den geöffneten Bereich.</translation>
    </message>
    <message>
        <source>The image is busy. Wait until the current work has finished, or stop it.</source>
        <translation>Das Bild ist beschäftigt. Warten Sie, bis die laufende Arbeit beendet ist, oder brechen Sie sie ab.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is incomplete or damaged. The part of the image that could be read is shown; the rest is filled in.</source>
        <translation>Die Datei „%1“ ist unvollständig oder beschädigt. Der lesbare Teil des Bildes wird gezeigt, der Rest ist aufgefüllt.</translation>
    </message>
    <message>
        <source>NO_TOOL_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Kein Werkzeug gewählt&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ein erneuter Klick auf die Schaltfläche des aktiven Werkzeugs hat es abgewählt: Striche auf dem Bild bewirken jetzt nichts.&lt;br&gt;Wählen Sie in der Werkzeugspalte ein Werkzeug, um weiterzuarbeiten.</translation>
    </message>
    <message>
        <source>MAGICBRUSH_NO_COLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Der Zauberpinsel braucht Farben&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Listen der Behalten- und Entfernen-Farben enthalten keine der Farben, mit denen der Pinsel arbeitet; seine Striche ändern daher nichts.&lt;br&gt;Fügen Sie zuerst Farben hinzu: Nehmen Sie sie mit den Pipetten Behalten und Entfernen im Bild auf.</translation>
    </message>
    <message>
        <source>The Magic Brush changed nothing: the keep and drop color lists hold none of the colors it works with. Pick colors on the image first.</source>
        <translation>Der Zauberpinsel hat nichts geändert: Die Listen der Behalten- und Entfernen-Farben enthalten keine der Farben, mit denen er arbeitet. Nehmen Sie zuerst Farben im Bild auf.</translation>
    </message>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Bitte zeichnen Sie Entfernen-Striche (rot)</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Bitte zeichnen Sie Behalten-Striche (blau)</translation>
    </message>
    <message>
        <source>Please, define included(blue) and excluded(red) strokes</source>
        <translation>Bitte zeichnen Sie Behalten-Striche (blau) und Entfernen-Striche (rot)</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Another program cut short the temporary file that held parts of the open images: those parts are lost and now show as blank. Check the image before you save it over the original.</source>
        <translation>Ein anderes Programm hat die temporäre Datei gekürzt, die Teile der geöffneten Bilder enthielt: Diese Teile sind verloren und erscheinen jetzt leer. Prüfen Sie das Bild, bevor Sie es über das Original speichern.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Parameters</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>The number of colors is limited by 5</source>
        <translation>Es sind höchstens 5 Farben möglich</translation>
    </message>
    <message>
        <source>Show Transparent Background</source>
        <translation>Transparenten Hintergrund zeigen</translation>
    </message>
    <message>
        <source>VIEWMODE_ALPHA_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Transparenter Hintergrund&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Zeigt das freigestellte Objekt über dem Transparenzmuster.</translation>
    </message>
    <message>
        <source>Show Color Background</source>
        <translation>Farbigen Hintergrund zeigen</translation>
    </message>
    <message>
        <source>VIEWMODE_COLOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbiger Hintergrund&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Zeigt das freigestellte Objekt vor der Hintergrundfarbe. Zeigen Sie auf die Schaltfläche, um eine andere Farbe zu wählen.</translation>
    </message>
    <message>
        <source>Show halftone mask map</source>
        <translation>Maske in Graustufen zeigen</translation>
    </message>
    <message>
        <source>VIEWMODE_MASK_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Maske in Graustufen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Zeigt die Maske in Grautönen: Weiß bleibt, Schwarz wird entfernt, je dunkler das Grau, desto transparenter.</translation>
    </message>
    <message>
        <source>Show tricolor mask map</source>
        <translation>Dreifarbige Maske zeigen</translation>
    </message>
    <message>
        <source>VIEWMODE_TRIMAP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dreifarbige Maske&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Zeigt die Maske in drei Tönen: Weiß bleibt, Schwarz wird entfernt, Grau markiert jedes teilweise transparente Pixel, auch wo das Bild nur entfernt aussieht.</translation>
    </message>
    <message>
        <source>Change view mode...</source>
        <translation>Ansichtsmodus ändern...</translation>
    </message>
    <message>
        <source>VIEWMODE_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ansichtsmodus&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wählen Sie, wie das Ergebnis gezeigt wird: vor transparentem oder farbigem Hintergrund oder als graue oder dreifarbige Maske. Auch ein Rechtsklick öffnet die Liste.</translation>
    </message>
    <message>
        <source>Load Project</source>
        <translation>Projekt laden</translation>
    </message>
    <message>
        <source>BTN_LOADPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Projekt laden&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lädt eine gespeicherte Projektdatei (&lt;b&gt;.tavno&lt;/b&gt;): das Ausgangsbild, den aktuellen Zustand, die Werkzeugparameter, die Farbgruppen und die Schnappschüsse.</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Projekt speichern</translation>
    </message>
    <message>
        <source>BTN_SAVEPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Projekt speichern&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Speichert das Projekt in eine Datei mit der Endung &lt;b&gt;.tavno&lt;/b&gt;: das Ausgangsbild, den aktuellen Zustand, die Werkzeugparameter, die Farbgruppen und die Schnappschüsse.</translation>
    </message>
    <message>
        <source>Show Stroke</source>
        <translation>Striche zeigen/ausblenden</translation>
    </message>
    <message>
        <source>BTN_SHOWSTROKES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Striche zeigen/ausblenden&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Blendet die gezeichneten roten, blauen und grünen Striche ein und aus.</translation>
    </message>
    <message>
        <source>Refine Edges</source>
        <comment>Auto/Manual mode</comment>
        <translation>Kanten verfeinern</translation>
    </message>
    <message>
        <source>HINT_btnRefine</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Kanten verfeinern&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Schnelle Bearbeitung der Kanten von Auswahlen oder freigestellten Objekten.</translation>
    </message>
    <message>
        <source>Chroma Key</source>
        <comment>Auto/Manual mode</comment>
        <translation>Farbschlüssel</translation>
    </message>
    <message>
        <source>HINT_btnChroma</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbschlüssel&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Entfernt einen einfarbigen Hintergrund, zum Beispiel einen Green- oder Bluescreen: Wählen Sie die Schlüsselfarben und legen Sie fest, wie viel davon entfernt wird.</translation>
    </message>
    <message>
        <source>Auto</source>
        <comment>Auto/Manual mode</comment>
        <translation>Auto</translation>
    </message>
    <message>
        <source>HINT_btnAuto</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Auto&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Werkzeuge, die die Auswahl automatisch erstellen. Am besten für kontrastreiche Bilder und scharfkantige Objekte und als erste Stufe für komplexe Objekte.</translation>
    </message>
    <message>
        <source>Manual</source>
        <comment>Auto/Manual mode</comment>
        <translation>Manuell</translation>
    </message>
    <message>
        <source>HINT_btnManual</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Manuell&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Intelligente Pinsel und Werkzeuge zur Nachbearbeitung, für einfache gleichmäßige und für komplexe Objekte (Glas, Bäume) und um ein automatisches Ergebnis zu verbessern.&lt;br&gt;Wer in den automatischen Modus zurückkehrt und neu berechnet, verliert die Pinselarbeit: &lt;b&gt;erst automatisch, dann manuell&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Learning center</source>
        <translation>Anleitungen...</translation>
    </message>
    <message>
        <source>BTN_LEARNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Anleitungen...&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Verweise auf Anleitungen, Videos, Artikel und Tipps.</translation>
    </message>
    <message>
        <source>Keep Area Pencil</source>
        <translation>Behalten-Stift</translation>
    </message>
    <message>
        <source>BTN_HARD_BLUEPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Behalten-Stift&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Zeichnen Sie einen Umriss innerhalb der Bereiche, die bleiben sollen, zum Beispiel an der Innenseite der Silhouette einer Person entlang.</translation>
    </message>
    <message>
        <source>Drop Area Pencil</source>
        <translation>Entfernen-Stift</translation>
    </message>
    <message>
        <source>BTN_HARD_REDPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Entfernen-Stift&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Umreißen Sie die unerwünschten Teile, die gelöscht werden sollen, zum Beispiel um die Silhouette der Person herum.</translation>
    </message>
    <message>
        <source>Transition Area Pencil</source>
        <translation>Übergangsstift</translation>
    </message>
    <message>
        <source>BTN_SOFT_GREENPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Übergangsstift&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Markieren Sie Übergangsbereiche (Haare, Flaum, Fell, Zweige): Ihre Punkte erhalten Transparenzen zwischen 0 und 100 %.</translation>
    </message>
    <message>
        <source>Stroke Eraser</source>
        <translation>Radierer</translation>
    </message>
    <message>
        <source>BTN_HARD_ERASER_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Radierer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Löscht gezeichnete Striche.</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Schnellauswahl</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_QUICKBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Schnellauswahl&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wählt durch Analyse der Farben benachbarter Pixel aus; die Auswahl wächst beim Zeichnen an den Kanten entlang.</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>Zauberpinsel</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_MAGICBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Zauberpinsel&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Behält Punkte mit den Farben der &lt;b&gt;Behalten&lt;/b&gt;-Liste, löscht Punkte mit den Farben der &lt;b&gt;Entfernen&lt;/b&gt;-Liste und entscheidet über andere Farben nach ihrer Nähe zu einer der beiden.</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>Weichzeichnerpinsel</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLURBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Weichzeichnerpinsel&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Zeichnet weich, indem er den Kontrast benachbarter Pixel senkt; eine höhere &lt;b&gt;Stärke&lt;/b&gt; zeichnet stärker weich.</translation>
    </message>
    <message>
        <source>Erase opacity Brush</source>
        <translation>Hintergrund-Radierer</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_ERASERBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Hintergrund-Radierer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Radiert, wo er angewendet wird, und erhält dabei die Kanten des Objekts.</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Protokollpinsel</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_RESTOREBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Protokollpinsel&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Stellt den unbearbeiteten Zustand des Bereichs wieder her.</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;TAVNO Mattecore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Zeichnen Sie Behalten- und Entfernen-Striche und lassen Sie das Programm das Objekt freistellen.&lt;br&gt;Beginnen Sie im &lt;b&gt;automatischen&lt;/b&gt; Modus und verfeinern Sie dann im &lt;b&gt;manuellen&lt;/b&gt; Modus.</translation>
    </message>
    <message>
        <source>Background color</source>
        <translation>Hintergrundfarbe</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navigator&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der rote Rahmen zeigt den sichtbaren Teil des Bildes; ziehen Sie ihn, um im Bildfenster zu blättern.</translation>
    </message>
    <message>
        <source>Edge Priority</source>
        <translation>Kantenpriorität</translation>
    </message>
    <message>
        <source>SHARP_EDGEPRIORITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Kantenpriorität&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wie die unbestimmten Punkte zwischen den roten und blauen Umrissen behandelt werden: Höhere Werte legen die Kante an die Grenze zwischen den markierten Objekten, niedrigere Werte geben dem Farbbereich Vorrang; 50 gewichtet beides gleich.</translation>
    </message>
    <message>
        <source>Find similar areas</source>
        <translation>Ähnliche Bereiche finden</translation>
    </message>
    <message>
        <source>SHARP_SIMILIARAREAS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ähnliche Bereiche finden&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Nicht aktiviert: Punkte übernehmen die Klasse der Striche in ihrer Nähe.&lt;br&gt;Aktiviert: Unbestimmte Punkte werden im ganzen Bild mit den Farbbereichen der roten und blauen Zonen verglichen (nützlich für Schriftzüge oder Gitter).</translation>
    </message>
    <message>
        <source>Mask Smoothing</source>
        <translation>Maskenglättung</translation>
    </message>
    <message>
        <source>SHARP_MASKSMOOTHING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Maskenglättung&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Höhere Werte ergeben glattere Maskenkanten.</translation>
    </message>
    <message>
        <source>Sharpen Edges</source>
        <translation>Kanten schärfen</translation>
    </message>
    <message>
        <source>SHARP_SHARPENEDGES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Kanten schärfen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Höhere Werte ergeben schärfere Objektkanten.</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <comment>SOFT_PAGE</comment>
        <translation>Empfindlichkeit</translation>
    </message>
    <message>
        <source>SOFT_SENSITIVITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Empfindlichkeit&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Höhere Werte zeigen in schwierigen Bereichen mehr halbtransparente Details.</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>COMPLEX_KEEPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Behalten-Farben&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die aufgeführten Farben werden in die Auswahl aufgenommen. Nehmen Sie sie mit der Pipette auf.</translation>
    </message>
    <message>
        <source>Keep Eye Dropper</source>
        <translation>Pipette Behalten</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLUEEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pipette Behalten&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Nehmen Sie die Farben auf, die bleiben sollen; sie kommen in die Behalten-Liste.</translation>
    </message>
    <message>
        <source>Delete Color</source>
        <translation>Farbe löschen</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_KEEPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe löschen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Löscht die gewählten Farben; mehrere wählen Sie mit &lt;b&gt;Strg&lt;/b&gt;. Das Kontextmenü der Liste leert sie.</translation>
    </message>
    <message>
        <source>COMPLEX_DROPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Entfernen-Farben&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die aufgeführten Farben werden von der Auswahl ausgeschlossen.</translation>
    </message>
    <message>
        <source>Drop Eye Dropper</source>
        <translation>Pipette Entfernen</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_REDEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pipette Entfernen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Nehmen Sie die Farben auf, die gelöscht werden sollen; sie kommen in die Entfernen-Liste.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_DROPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe löschen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Löscht die gewählten Farben der Entfernen-Liste; mehrere wählen Sie mit &lt;b&gt;Strg&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Load color list</source>
        <translation>Farbliste laden</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_LOADCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farben laden&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lädt Farben aus einer Datei.</translation>
    </message>
    <message>
        <source>Save color list</source>
        <translation>Farbliste speichern</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_SAVECOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farben speichern&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Speichert die Farblisten (eine XML-Datei).</translation>
    </message>
    <message>
        <source>Keep colors</source>
        <comment>List header</comment>
        <translation>Behalten-Farben</translation>
    </message>
    <message>
        <source>Drop colors</source>
        <comment>List header</comment>
        <translation>Entfernen-Farben</translation>
    </message>
    <message>
        <source>How it to make?</source>
        <translation>Anleitungen und Videos</translation>
    </message>
    <message>
        <source>topBar</source>
        <translation>Werkzeugleiste</translation>
    </message>
</context>
<context>
    <name>QFileSystemModel</name>
    <message>
        <source>&lt;b&gt;The name &quot;%1&quot; cannot be used.&lt;/b&gt;&lt;p&gt;Try using another name, with fewer characters or no punctuation marks.</source>
        <translation>&lt;b&gt;Der Name &quot;%1&quot; kann nicht verwendet werden.&lt;/b&gt;&lt;p&gt;Versuchen Sie, die Satzzeichen zu entfernen oder einen kürzeren Namen zu verwenden.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Error during preset saving</source>
        <translation>Fehler beim Speichern der Vorgabe</translation>
    </message>
    <message>
        <source>Error during preset loading</source>
        <translation>Fehler beim Laden der Vorgabe</translation>
    </message>
</context>
<context>
    <name>StyleName</name>
    <message>
        <source>TavnoStyle</source>
        <translation>Hell</translation>
    </message>
    <message>
        <source>DarkStyle</source>
        <translation>Dunkel</translation>
    </message>
</context>
<context>
    <name>Tavno::DataView::Navigator</name>
    <message>
        <source>Navigator</source>
        <translation>Navigator</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navigator&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der rote Rahmen zeigt den sichtbaren Teil des Bildes; ziehen Sie ihn, um im Bildfenster zu blättern.</translation>
    </message>
</context>
<context>
    <name>TavnoApplication</name>
    <message>
        <source>The settings file %1 could not be read; it was kept as %2, and the default settings are used.</source>
        <translation>Die Einstellungsdatei %1 konnte nicht gelesen werden; sie wurde als %2 aufbewahrt, und die Standardeinstellungen werden verwendet.</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read: it is not a regular file, or it is larger than %2 MB. The default settings are used, and changes made in this session will not be kept.</source>
        <translation>Die Einstellungsdatei %1 kann nicht gelesen werden: Sie ist keine gewöhnliche Datei, oder sie ist größer als %2 MB. Die Standardeinstellungen werden verwendet, und Änderungen in dieser Sitzung bleiben nicht erhalten.</translation>
    </message>
    <message>
        <source>No log is kept in this session: the folder %1 cannot be written.</source>
        <translation>In dieser Sitzung wird kein Protokoll geführt: In den Ordner %1 kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>, </source>
        <comment>between the names of reset settings</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>Stored settings that could not be used have been reset: %1.</source>
        <translation>Gespeicherte Einstellungen, die nicht verwendet werden konnten, wurden zurückgesetzt: %1.</translation>
    </message>
    <message>
        <source>Stored settings that could not be used have been reset: %1 and %2 more, which the log %3 names.</source>
        <translation>Gespeicherte Einstellungen, die nicht verwendet werden konnten, wurden zurückgesetzt: %1 und %2 weitere, die das Protokoll %3 nennt.</translation>
    </message>
    <message>
        <source>The settings cannot be saved in %1: %2. Changes made in this session will not be kept.</source>
        <translation>Die Einstellungen können nicht in %1 gespeichert werden: %2. Änderungen in dieser Sitzung bleiben nicht erhalten.</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read: %2. The default settings are used.</source>
        <translation>Die Einstellungsdatei %1 kann nicht gelesen werden: %2. Die Standardeinstellungen werden verwendet.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Hand Tool</source>
        <translation>Hand</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Zoom</translation>
    </message>
</context>
<context>
    <name>hotkeysClass</name>
    <message>
        <source>Hot Keys</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Use double pressing by the mouse to change a hotkey</source>
        <translation>Doppelklicken Sie mit der Maus, um ein Tastenkürzel zu ändern</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
</context>
</TS>
