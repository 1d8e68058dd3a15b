<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>Adjustments</name>
    <message>
        <source>Levels</source>
        <translation>Livelli</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Curve</translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation>Bilanciamento colore</translation>
    </message>
    <message>
        <source>Brigtness/Contrast</source>
        <translation>Luminosità/Contrasto</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>Tonalità/Saturazione</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Inverti</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Soglia</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Posterizza</translation>
    </message>
</context>
<context>
    <name>ArtisticLayerUIClass</name>
    <message>
        <source>Background</source>
        <translation>Sfondo</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Transizione</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation>Intensità, %</translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il grado di ripristino dello stato originale: valori bassi ripristinano meno e fondono di più, 100 % ripristina l&apos;originale nel modo più completo.</translation>
    </message>
    <message>
        <source>Eraser_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Più alto è il valore, più trasparente è la linea lasciata dal pennello.</translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation>Sfumatura</translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sfumatura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sfuma i bordi della selezione.</translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation>Anti-alias</translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Anti-alias&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Leviga i bordi seghettati della selezione. Attivate l&apos;opzione &lt;i&gt;prima&lt;/i&gt; di creare una selezione!</translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation>Dal centro</translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dal centro&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Crea la selezione (un rettangolo o un&apos;ellisse) con il punto di partenza sotto il cursore come centro. Altrimenti le selezioni partono da un angolo.</translation>
    </message>
    <message>
        <source>Style</source>
        <comment>SelectionTool</comment>
        <translation>Stile</translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Stile&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Potete fissare una dimensione della selezione (per &lt;strong&gt;Dimensione fissa&lt;/strong&gt; e &lt;strong&gt;Proporzioni fisse&lt;/strong&gt;).</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>SelectionTool</comment>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <comment>SelectionTool</comment>
        <translation>Proporzioni fisse</translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation>Dimensione fissa</translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation>Larghezza</translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Larghezza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Inserite la larghezza della selezione.</translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation>Altezza</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Altezza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Inserite l&apos;altezza della selezione.</translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation>Dati di livello vuoti non ammessi</translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation>Nuova</translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation>Aggiungi</translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation>Sottrai</translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation>Interseca</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_New</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nuova&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Creando una nuova selezione, la selezione precedente scompare.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Include</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aggiungi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La selezione si ingrandisce con i nuovi frammenti.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Exclude</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sottrai&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il nuovo contorno toglie la sua parte dalla selezione.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Intersect</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Interseca&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Resta selezionata solo l&apos;area in cui il nuovo contorno e la selezione attuale si sovrappongono.</translation>
    </message>
</context>
<context>
    <name>ChromaKeyUIClass</name>
    <message>
        <source>Remove Less</source>
        <translation>Elimina meno</translation>
    </message>
    <message>
        <source>Leave Over</source>
        <translation>Mantieni di più</translation>
    </message>
    <message>
        <source>Chroma Keys</source>
        <translation>Colori chiave</translation>
    </message>
    <message>
        <source>Decontamination</source>
        <translation>Decontaminazione</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>Desaturazione</translation>
    </message>
    <message>
        <source>Blur Radius</source>
        <translation>Raggio di sfocatura</translation>
    </message>
    <message>
        <source>Smart Blur</source>
        <translation>Sfocatura intelligente</translation>
    </message>
    <message>
        <source>Use Lumimance</source>
        <translation>Usa la luminanza</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>HINT_ChromaKeyColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colori chiave&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;I colori dello sfondo da eliminare. Fate clic su un riquadro di colore, poi sullo sfondo nell&apos;immagine per prelevarne il colore; un clic destro svuota il riquadro.</translation>
    </message>
    <message>
        <source>HINT_RemoveLeave</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Elimina meno / Mantieni di più&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;I punti più vicini a un colore chiave del valore sinistro vengono eliminati, quelli più lontani del valore destro vengono mantenuti; tra i due diventano parzialmente trasparenti.</translation>
    </message>
    <message>
        <source>HINT_Decontame</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Decontaminazione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Elimina il colore chiave che traspare sui bordi dell&apos;oggetto, perché su capelli e bordi morbidi non resti un alone colorato.</translation>
    </message>
    <message>
        <source>HINT_Desaturate</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desaturazione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Toglie il colore ai punti di bordo parzialmente trasparenti e nasconde così gli aloni colorati lasciati dal vecchio sfondo.</translation>
    </message>
    <message>
        <source>HINT_BlurRadius</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Raggio di sfocatura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ammorbidisce i bordi della maschera: più alto è il valore, più ampia è la transizione morbida.</translation>
    </message>
    <message>
        <source>HINT_SmartBlur</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sfocatura intelligente&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Leviga la maschera mantenendo netti i bordi dell&apos;oggetto; più alto è il valore, più forte è la levigatura.</translation>
    </message>
    <message>
        <source>HINT_UseLuminance</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Usa la luminanza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Se selezionata, anche la luminosità dei punti viene confrontata con i colori chiave, non solo la loro tonalità; aiuta con ombre e luci sullo sfondo.</translation>
    </message>
    <message>
        <source>HINT_ViewMode</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Modalità di visualizzazione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Come viene mostrato il risultato mentre regolate il filtro: l&apos;originale, lo scontorno su nero o su bianco, la maschera o la maschera invertita.</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Seleziona colore</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>Color Overlay</source>
        <translation>Sovrapposizione colore</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore attuale&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Scegliete un colore nella finestra con un clic sinistro sul riquadro, dalla tavolozza dei colori, oppure prelevatelo dall&apos;immagine con il contagocce.</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>Traccia</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fate clic sul riquadro del colore per aprire la finestra «Seleziona colore».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Levigatura</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Bordo</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posizione</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>Generale</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Canali</translation>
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
        <translation>Fondi se</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Questo livello</translation>
    </message>
    <message>
        <source>255 / 255</source>
        <translation>255 / 255</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Livello sottostante</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Passante</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Dissolvi</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Scurisci</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Moltiplica</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Brucia colore</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Schiarisci</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Scolora</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Colore scherma</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Scherma lineare</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Sovrapponi</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Luce soffusa</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Luce intensa</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Differenza</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Esclusione</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Sottrai</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Dividi</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Carica un&apos;immagine da file</translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Apri&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Carica un&apos;immagine da un file.</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Salva l&apos;immagine risultante in un file</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Salva&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Salva l&apos;immagine risultante in un file.</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Stampa l&apos;immagine risultante</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Stampa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Stampa l&apos;immagine risultante.</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Guida</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Guida&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra le pagine della guida.</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>Informazioni sul programma</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Informazioni&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra le informazioni sul programma.</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Applica il risultato all&apos;immagine</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Applica&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Applica il risultato all&apos;immagine.</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferenze</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Preferenze&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Modifica le impostazioni del programma.</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Esegui</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Esegui&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Calcola la maschera dai tratti da mantenere e da eliminare.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Annulla&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Annulla l&apos;ultima modifica.</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Ripeti</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ripeti&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ripete l&apos;ultima modifica annullata.</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Elaborazione in serie</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Elaborazione in serie&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Elabora più immagini in una sola volta.</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Condividi</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Condividi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Carica il risultato su un servizio fotografico o un social network.</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Layer %1</source>
        <translation>Livello %1</translation>
    </message>
    <message>
        <source> Delete the group &apos;%1&apos; and its contents or delete only the group ?</source>
        <translation>Eliminare il gruppo «%1» con il suo contenuto o solo il gruppo?</translation>
    </message>
    <message>
        <source>Group and Contents</source>
        <translation>Gruppo e contenuto</translation>
    </message>
    <message>
        <source>Group Only</source>
        <translation>Solo il gruppo</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>copia</translation>
    </message>
    <message>
        <source>Checkpoint %1</source>
        <translation>Punto di controllo %1</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Gruppo %1</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>Selezione %1</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Sfondo</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Work Space not defined</source>
        <translation>Area di lavoro non definita</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Area di lavoro in una transazione</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Originale</translation>
    </message>
    <message>
        <source>Direct</source>
        <translation>Diretto</translation>
    </message>
    <message>
        <source>Direct 3 Map</source>
        <translation>Diretto, 3 toni</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Maschera</translation>
    </message>
    <message>
        <source>Inverted Mask</source>
        <translation>Maschera invertita</translation>
    </message>
    <message>
        <source>On Black</source>
        <translation>Su nero</translation>
    </message>
    <message>
        <source>On White</source>
        <translation>Su bianco</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_EllipseSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Selezione ellittica&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Trascinate sull&apos;immagine per selezionare un&apos;ellisse. Tenete premuto &lt;b&gt;Maiusc&lt;/b&gt; per un cerchio; i pulsanti del pannello dello strumento aggiungono alla selezione attuale, ne sottraggono o ne tengono l&apos;intersezione.</translation>
    </message>
    <message>
        <source>HINT_FreelinesSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lazo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Tenete premuto il pulsante del mouse e disegnate a mano libera il contorno dell&apos;area; rilasciando il pulsante la selezione si chiude.</translation>
    </message>
    <message>
        <source>HINT_PolylinesSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lazo poligonale&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fate clic punto dopo punto per contornare l&apos;area con linee rette; un doppio clic chiude la selezione.</translation>
    </message>
    <message>
        <source>HINT_RectangleSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Selezione rettangolare&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Trascinate sull&apos;immagine per selezionare un rettangolo. Tenete premuto &lt;b&gt;Maiusc&lt;/b&gt; per un quadrato; i pulsanti del pannello dello strumento aggiungono alla selezione attuale, ne sottraggono o ne tengono l&apos;intersezione.</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>Ombra esterna</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fate clic sul riquadro del colore per aprire la finestra «Seleziona colore».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distanza</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotazione</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Estensione</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>Bevel</source>
        <translation>Smusso</translation>
    </message>
    <message>
        <source>BaseEmboss</source>
        <translation>Rilievo</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Rilievo a cuscino</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>Emboss</source>
        <translation>Rilievo</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>Opacità dell&apos;ombra</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fate clic sul riquadro del colore per aprire la finestra «Seleziona colore».</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>Opacità delle luci</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Levigatura</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotazione</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Altitudine</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Profondità</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Bordo</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posizione</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Interrompi</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>LookIn</source>
        <translation>Nella cartella:</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>Cartella</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>Nome file</translation>
    </message>
    <message>
        <source>FileType</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>AcceptOpen</source>
        <translation>Apri</translation>
    </message>
    <message>
        <source>AcceptSave</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>Seleziona i file da aprire</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>Seleziona il file da aprire</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Salva con nome</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Rinomina</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Elimina</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>Mostra &amp;file nascosti</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>&amp;Nuova cartella</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Ordina</translation>
    </message>
    <message>
        <source>Sort Ascending</source>
        <translation>Crescente</translation>
    </message>
    <message>
        <source>Sort Descending</source>
        <translation>Decrescente</translation>
    </message>
    <message>
        <source>Attention! Lost data:</source>
        <comment>Attention</comment>
        <translation>Attenzione! Dati persi:</translation>
    </message>
    <message>
        <source>Transparency</source>
        <comment>Attention</comment>
        <translation>Trasparenza</translation>
    </message>
    <message>
        <source>Profile</source>
        <comment>Attention</comment>
        <translation>Profilo</translation>
    </message>
    <message>
        <source>EXIF/IPTC</source>
        <comment>Attention</comment>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <comment>Attention</comment>
        <translation>Livelli</translation>
    </message>
    <message>
        <source>Color Space</source>
        <comment>Attention</comment>
        <translation>Spazio colore</translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <comment>Attention</comment>
        <translation>Profondità di bit</translation>
    </message>
    <message>
        <source>Tavno Info</source>
        <comment>Attention</comment>
        <translation>Informazioni Tavno</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 esiste già.
Sostituirlo?</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
File non trovato.
Verificare che il nome del file sia corretto.</translation>
    </message>
    <message>
        <source>Image types</source>
        <translation>Tipi di immagine</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Tutti i file (*)</translation>
    </message>
    <message>
        <source>Show Options</source>
        <translation>Mostra opzioni</translation>
    </message>
    <message>
        <source>Hide Options</source>
        <translation>Nascondi opzioni</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Rimuovi</translation>
    </message>
    <message>
        <source>Recent Places</source>
        <translation>Posizioni recenti</translation>
    </message>
    <message>
        <source>Do you want to delete &quot;%1&quot; for good?</source>
        <translation>Eliminare definitivamente «%1»?</translation>
    </message>
    <message>
        <source>Do you want to delete these %1 items for good?</source>
        <translation>Eliminare definitivamente questi %1 elementi?</translation>
    </message>
    <message>
        <source>A folder goes with everything in it.</source>
        <translation>Una cartella viene eliminata con tutto il suo contenuto.</translation>
    </message>
    <message>
        <source>These could not be deleted:</source>
        <translation>Impossibile eliminare:</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>e altri %1</translation>
    </message>
    <message>
        <source>JPEG compression takes 8-bit images only.</source>
        <translation>La compressione JPEG accetta solo immagini a 8 bit.</translation>
    </message>
    <message>
        <source>JPEG compression cannot keep the transparency of an RGB or CMYK image.</source>
        <translation>La compressione JPEG non può mantenere la trasparenza di un&apos;immagine RGB o CMYK.</translation>
    </message>
    <message>
        <source>JPEG compression takes strips of at most 65500 pixels a side.</source>
        <translation>La compressione JPEG accetta strisce di al massimo 65500 pixel di lato.</translation>
    </message>
    <message>
        <source>A document can hold at most %1 layers.</source>
        <translation>Un documento può contenere al massimo %1 livelli.</translation>
    </message>
    <message>
        <source>Layers can lie at most %1 groups deep.</source>
        <translation>I livelli possono essere annidati al massimo in %1 gruppi.</translation>
    </message>
    <message>
        <source>A document can hold at most %1 selections.</source>
        <translation>Un documento può contenere al massimo %1 selezioni.</translation>
    </message>
    <message>
        <source>The text and painted layers of the document&apos;s states are too large for one file.</source>
        <translation>I livelli di testo e di pittura degli stati del documento sono troppo grandi per un solo file.</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Formato di file non valido</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>Tag TIFF non valido!</translation>
    </message>
    <message>
        <source>Bad tag!</source>
        <translation>Tag non valido!</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>Errore CRC!</translation>
    </message>
    <message>
        <source>Can not create Cr2FileStruct!</source>
        <translation>Impossibile creare Cr2FileStruct!</translation>
    </message>
    <message>
        <source>Can not create CrwFileStruct!</source>
        <translation>Impossibile creare CrwFileStruct!</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>Impossibile creare JpegFileStruct!</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>Impossibile creare PsdFileStruct!</translation>
    </message>
    <message>
        <source>Can not create RafFileStruct!</source>
        <translation>Impossibile creare RafFileStruct!</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>Impossibile creare TiffFileStruct!</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>Impossibile aprire il file</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Annullato dall&apos;utente</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>File danneggiato!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>Il file è sequenziale!</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>L&apos;altezza dell&apos;immagine è zero!</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>La larghezza dell&apos;immagine è zero!</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>Profondità di bit non valida!</translation>
    </message>
    <message>
        <source>Invalid block size!</source>
        <translation>Dimensione del blocco non valida!</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>Tipo di colore non valido!</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>Dimensione della tavolozza non valida!</translation>
    </message>
    <message>
        <source>Missing &apos;IDAT&apos; chunk!</source>
        <translation>Manca il blocco «IDAT»!</translation>
    </message>
    <message>
        <source>Missing &apos;IEND&apos; chunk!</source>
        <translation>Manca il blocco «IEND»!</translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation>Errore di lettura</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>Lettura oltre la fine del file!</translation>
    </message>
    <message>
        <source>Read error!</source>
        <translation>Errore di lettura!</translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation>Errore di posizionamento!</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>Metodo di compressione sconosciuto!</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Eccezione sconosciuta</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>Metodo di filtro sconosciuto!</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>Metodo di interlacciamento sconosciuto!</translation>
    </message>
    <message>
        <source>Unknown profile compression method!</source>
        <translation>Metodo di compressione del profilo sconosciuto!</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>Profondità di bit non supportata!</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>Spazio colore non supportato!</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Compressione non supportata: %1</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>Errore di scrittura!</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>Spazio esaurito sul dispositivo</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>Quota del disco superata</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Permesso negato</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>Operazione non permessa</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>File system in sola lettura</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>È una cartella</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>Non è una cartella</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>File o cartella inesistente</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>Nome del file troppo lungo</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>Troppi livelli di collegamenti simbolici</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>Errore di input/output</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>File troppo grande</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>Troppi file aperti</translation>
    </message>
    <message>
        <source>Too many open files in system</source>
        <translation>Troppi file aperti nel sistema</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>Dispositivo o risorsa occupata</translation>
    </message>
    <message>
        <source>Text file busy</source>
        <translation>File di testo occupato</translation>
    </message>
    <message>
        <source>Invalid cross-device link</source>
        <translation>Collegamento tra dispositivi non valido</translation>
    </message>
    <message>
        <source>Cannot allocate memory</source>
        <translation>Impossibile allocare memoria</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>Il file esiste già</translation>
    </message>
    <message>
        <source>Too many links</source>
        <translation>Troppi collegamenti</translation>
    </message>
    <message>
        <source>Could not open the file %1: %2</source>
        <translation>Impossibile aprire il file %1: %2</translation>
    </message>
    <message>
        <source>Could not save the file %1: %2</source>
        <translation>Impossibile salvare il file %1: %2</translation>
    </message>
    <message>
        <source>%1 file</source>
        <translation>File %1</translation>
    </message>
    <message>
        <source>Broken link</source>
        <translation>Collegamento interrotto</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Cartella</translation>
    </message>
    <message>
        <source>Not a regular file</source>
        <translation>Non è un file regolare</translation>
    </message>
    <message>
        <source>Can not embed the color profile in the file.</source>
        <translation>Impossibile incorporare il profilo colore nel file.</translation>
    </message>
    <message>
        <source>Can not read row %1 of the image.</source>
        <translation>Impossibile leggere la riga %1 dell&apos;immagine.</translation>
    </message>
    <message>
        <source>Can not read strip %1 of the image.</source>
        <translation>Impossibile leggere la striscia %1 dell&apos;immagine.</translation>
    </message>
    <message>
        <source>Can not read tile %1 of the image.</source>
        <translation>Impossibile leggere il riquadro %1 dell&apos;immagine.</translation>
    </message>
    <message>
        <source>The file is too short for the size of its image.</source>
        <translation>Il file è troppo corto per le dimensioni della sua immagine.</translation>
    </message>
    <message>
        <source>TAVNO Document</source>
        <translation>Documento TAVNO</translation>
    </message>
    <message>
        <source>Canon raw format</source>
        <translation>Formato RAW Canon</translation>
    </message>
    <message>
        <source>Panasonic raw format</source>
        <translation>Formato RAW Panasonic</translation>
    </message>
    <message>
        <source>Olympus raw format</source>
        <translation>Formato RAW Olympus</translation>
    </message>
    <message>
        <source>Nikon raw format</source>
        <translation>Formato RAW Nikon</translation>
    </message>
    <message>
        <source>Sony raw format</source>
        <translation>Formato RAW Sony</translation>
    </message>
    <message>
        <source>Samsung raw format</source>
        <translation>Formato RAW Samsung</translation>
    </message>
    <message>
        <source>Pentax raw format</source>
        <translation>Formato RAW Pentax</translation>
    </message>
    <message>
        <source>Fujifilm raw format</source>
        <translation>Formato RAW Fujifilm</translation>
    </message>
    <message>
        <source>Kodak raw format</source>
        <translation>Formato RAW Kodak</translation>
    </message>
    <message>
        <source>Mamiya RAW format</source>
        <translation>Formato RAW Mamiya</translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation>Il file è vuoto.</translation>
    </message>
    <message>
        <source>An internal check of the JPEG compression failed.</source>
        <translation>Un controllo interno della compressione JPEG non è riuscito.</translation>
    </message>
    <message>
        <source>Can not read the image directory of the file.</source>
        <translation>Impossibile leggere la directory dell&apos;immagine del file.</translation>
    </message>
    <message>
        <source>CIE Lab %1 (Alpha)</source>
        <translation>CIE Lab %1 (alfa)</translation>
    </message>
    <message>
        <source>CIE Lab %1</source>
        <translation>CIE Lab %1</translation>
    </message>
    <message>
        <source>CMYK %1 (Alpha)</source>
        <translation>CMYK %1 (alfa)</translation>
    </message>
    <message>
        <source>CMYK %1</source>
        <translation>CMYK %1</translation>
    </message>
    <message>
        <source>Gray %1 (Alpha)</source>
        <translation>Scala di grigi %1 (alfa)</translation>
    </message>
    <message>
        <source>Gray %1</source>
        <translation>Scala di grigi %1</translation>
    </message>
    <message>
        <source>Palette %1</source>
        <translation>Colore indicizzato %1</translation>
    </message>
    <message>
        <source>RGB %1 (Alpha)</source>
        <translation>RGB %1 (alfa)</translation>
    </message>
    <message>
        <source>RGB %1</source>
        <translation>RGB %1</translation>
    </message>
    <message>
        <source>Transport endpoint is not connected</source>
        <translation>Il terminale di trasporto non è connesso</translation>
    </message>
    <message>
        <source>Stale file handle</source>
        <translation>Handle di file obsoleto</translation>
    </message>
    <message>
        <source>Connection timed out</source>
        <translation>Tempo di connessione scaduto</translation>
    </message>
    <message>
        <source>Connection refused</source>
        <translation>Connessione rifiutata</translation>
    </message>
    <message>
        <source>Connection reset by peer</source>
        <translation>Connessione azzerata dal corrispondente</translation>
    </message>
    <message>
        <source>Software caused connection abort</source>
        <translation>Connessione interrotta dal software</translation>
    </message>
    <message>
        <source>Host is down</source>
        <translation>L&apos;host non è attivo</translation>
    </message>
    <message>
        <source>No route to host</source>
        <translation>Nessun percorso verso l&apos;host</translation>
    </message>
    <message>
        <source>Network is down</source>
        <translation>La rete non è attiva</translation>
    </message>
    <message>
        <source>Network is unreachable</source>
        <translation>La rete non è raggiungibile</translation>
    </message>
    <message>
        <source>Network dropped connection on reset</source>
        <translation>La rete ha chiuso la connessione durante la reinizializzazione</translation>
    </message>
    <message>
        <source>Remote I/O error</source>
        <translation>Errore di input/output remoto</translation>
    </message>
    <message>
        <source>Protocol error</source>
        <translation>Errore di protocollo</translation>
    </message>
    <message>
        <source>No buffer space available</source>
        <translation>Nessuno spazio di buffer disponibile</translation>
    </message>
    <message>
        <source>No locks available</source>
        <translation>Nessun blocco disponibile</translation>
    </message>
    <message>
        <source>Key has expired</source>
        <translation>La chiave è scaduta</translation>
    </message>
    <message>
        <source>Required key not available</source>
        <translation>La chiave richiesta non è disponibile</translation>
    </message>
    <message>
        <source>No medium found</source>
        <translation>Nessun supporto trovato</translation>
    </message>
    <message>
        <source>No such device</source>
        <translation>Dispositivo inesistente</translation>
    </message>
    <message>
        <source>No such device or address</source>
        <translation>Dispositivo o indirizzo inesistente</translation>
    </message>
    <message>
        <source>Structure needs cleaning</source>
        <translation>Il file system deve essere riparato</translation>
    </message>
    <message>
        <source>Bad message</source>
        <translation>Messaggio non valido</translation>
    </message>
    <message>
        <source>No data available</source>
        <translation>Nessun dato disponibile</translation>
    </message>
    <message>
        <source>Invalid or incomplete multibyte or wide character</source>
        <translation>Carattere multibyte o esteso non valido o incompleto</translation>
    </message>
    <message>
        <source>Value too large for defined data type</source>
        <translation>Valore troppo grande per il tipo di dati definito</translation>
    </message>
    <message>
        <source>Directory not empty</source>
        <translation>La cartella non è vuota</translation>
    </message>
    <message>
        <source>Resource temporarily unavailable</source>
        <translation>Risorsa temporaneamente non disponibile</translation>
    </message>
    <message>
        <source>Operation not supported</source>
        <translation>Operazione non supportata</translation>
    </message>
    <message>
        <source>Function not implemented</source>
        <translation>Funzione non implementata</translation>
    </message>
    <message>
        <source>Operation canceled</source>
        <translation>Operazione annullata</translation>
    </message>
    <message>
        <source>Interrupted system call</source>
        <translation>Chiamata di sistema interrotta</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>Argomento non valido</translation>
    </message>
    <message>
        <source>Bad file descriptor</source>
        <translation>Descrittore di file non valido</translation>
    </message>
    <message>
        <source>Bad address</source>
        <translation>Indirizzo non valido</translation>
    </message>
    <message>
        <source>Broken pipe</source>
        <translation>Pipe interrotta</translation>
    </message>
    <message>
        <source>Illegal seek</source>
        <translation>Posizionamento non consentito</translation>
    </message>
    <message>
        <source>Destination address required</source>
        <translation>È richiesto un indirizzo di destinazione</translation>
    </message>
    <message>
        <source>Could not create the folder &quot;%1&quot;: %2</source>
        <translation>Impossibile creare la cartella «%1»: %2</translation>
    </message>
    <message>
        <source>Could not rename &quot;%1&quot; to &quot;%2&quot;: %3</source>
        <translation>Impossibile rinominare «%1» in «%2»: %3</translation>
    </message>
    <message>
        <source>These could not be deleted (%1):</source>
        <translation>Impossibile eliminare (%1):</translation>
    </message>
    <message>
        <source>This name is too long for a file in this folder.</source>
        <translation>Questo nome è troppo lungo per un file in questa cartella.</translation>
    </message>
    <message>
        <source>The file is a TIFF image, but TIFF images are opened only under a name ending in .tif or .tiff.</source>
        <translation>Il file è un&apos;immagine TIFF, ma le immagini TIFF si aprono solo con un nome che termina in .tif o .tiff.</translation>
    </message>
    <message>
        <source>A %1 file can be at most 4 GB large, and this picture needs more.</source>
        <translation>Un file %1 può essere al massimo di 4 GB, e questa immagine richiede di più.</translation>
    </message>
    <message>
        <source>A %1 file can hold pictures of at most %2 pixels a side.</source>
        <translation>Un file %1 può contenere immagini di al massimo %2 pixel per lato.</translation>
    </message>
    <message>
        <source>Protocol not supported</source>
        <translation>Protocollo non supportato</translation>
    </message>
    <message>
        <source>Object is remote</source>
        <translation>L&apos;oggetto è remoto</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>New Document</source>
        <translation>Nuovo documento</translation>
    </message>
    <message>
        <source>Create Snapshot</source>
        <translation>Crea istantanea</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>Comprimi</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cronologia&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ogni passo del vostro lavoro, con i suoi punti di controllo. Fate clic su un passo per tornarvi.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Thumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Anteprima&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Una piccola immagine dello stato scelto nella cronologia.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_InfoLabel</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Stato&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il nome dello stato scelto nella cronologia.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cronologia&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ogni passo del vostro lavoro. Fate clic su un passo per tornarvi; la modifica successiva apre da lì un nuovo ramo.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnFlipState</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Alterna stato&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Alterna tra lo stato attuale e quello scelto prima, per confrontarli.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnEndGroup</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Chiudi gruppo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Chiude il gruppo di passi aperto, così i passi successivi sono elencati a parte.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnNewDoc</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Crea nuovo documento&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Crea un nuovo documento dallo stato scelto.</translation>
    </message>
    <message>
        <source>Create New Document</source>
        <translation>Crea nuovo documento</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCheckpoint</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Crea punto di controllo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Conserva lo stato attuale come punto di controllo a cui tornare in qualsiasi momento.</translation>
    </message>
    <message>
        <source>Create Checkpoint</source>
        <translation>Crea punto di controllo</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnDelete</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Elimina stati&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Elimina dalla cronologia gli stati scelti.</translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation>Elimina stati</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCollapse</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Comprimi gruppo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Raccoglie i passi di un gruppo in una sola riga.</translation>
    </message>
    <message>
        <source>Collapse Group</source>
        <translation>Comprimi gruppo</translation>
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
        <translation>Bagliore interno</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fate clic sul riquadro del colore per aprire la finestra «Seleziona colore».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Intervallo</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Riduci</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>Inner Shadow</source>
        <translation>Ombra interna</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fate clic sul riquadro del colore per aprire la finestra «Seleziona colore».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distanza</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotazione</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Riduci</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
</context>
<context>
    <name>LayerEffects</name>
    <message>
        <source>Emboss</source>
        <translation>Rilievo</translation>
    </message>
    <message>
        <source>Color Overlay</source>
        <translation>Sovrapposizione colore</translation>
    </message>
    <message>
        <source>Drop Shadow</source>
        <translation>Ombra esterna</translation>
    </message>
    <message>
        <source>Inner Shadow</source>
        <translation>Ombra interna</translation>
    </message>
    <message>
        <source>Satin</source>
        <translation>Satinatura</translation>
    </message>
    <message>
        <source>Outer Glow</source>
        <translation>Bagliore esterno</translation>
    </message>
    <message>
        <source>Inner Glow</source>
        <translation>Bagliore interno</translation>
    </message>
    <message>
        <source>Color Stroke</source>
        <translation>Traccia</translation>
    </message>
    <message>
        <source>Bevel</source>
        <translation>Smusso</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Rilievo a cuscino</translation>
    </message>
    <message>
        <source>Perspective Shadow</source>
        <translation>Ombra prospettica</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>%1 home page...</source>
        <translation>Home page di %1...</translation>
    </message>
</context>
<context>
    <name>MaskingRun</name>
    <message>
        <source>The masking run of this image needs about %1 of memory, but only %2 can be used here. Close other programs or work on a smaller image.</source>
        <translation>Il calcolo della maschera di questa immagine richiede circa %1 di memoria, ma qui se ne possono usare solo %2. Chiudi altri programmi o lavora su un&apos;immagine più piccola.</translation>
    </message>
    <message>
        <source>The masking run of this image needs about %1 of free disk space in %2 for its temporary data, but only %3 is free.</source>
        <translation>Il calcolo della maschera di questa immagine richiede circa %1 di spazio libero su disco in %2 per i dati temporanei, ma ne sono liberi solo %3.</translation>
    </message>
    <message>
        <source>There was not enough memory to finish the masking run. The image and its strokes are as they were.</source>
        <translation>La memoria non è bastata per completare il calcolo della maschera. L&apos;immagine e i suoi tratti sono rimasti invariati.</translation>
    </message>
    <message>
        <source>The masking run stopped because its temporary data could not be written to %1: %2. The image and its strokes are as they were.</source>
        <translation>Il calcolo della maschera si è interrotto perché non è stato possibile scrivere i dati temporanei in %1: %2. L&apos;immagine e i suoi tratti sono rimasti invariati.</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
</context>
<context>
    <name>OuterGlowUIClass</name>
    <message>
        <source>Outer Glow</source>
        <translation>Bagliore esterno</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fate clic sul riquadro del colore per aprire la finestra «Seleziona colore».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Intervallo</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Estensione</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
</context>
<context>
    <name>PerspectiveShadowUIClass</name>
    <message>
        <source>Perspective Shadow</source>
        <translation>Ombra prospettica</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fate clic sul riquadro del colore per aprire la finestra «Seleziona colore».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Damp</source>
        <translation>Attenuazione</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotazione</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Altitudine</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Estensione</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Levigatura</translation>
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
        <translation>pollici</translation>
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
        <translation>in</translation>
    </message>
</context>
<context>
    <name>PrintFilter</name>
    <message>
        <source>Warning</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>No printer found</source>
        <translation>Nessuna stampante trovata</translation>
    </message>
    <message>
        <source>nothing was written</source>
        <translation>non è stato scritto nulla</translation>
    </message>
    <message>
        <source>Print to File (PDF)</source>
        <translation>Stampa su file (PDF)</translation>
    </message>
    <message>
        <source>The PDF file &quot;%1&quot; could not be written: %2</source>
        <translation>Impossibile scrivere il file PDF «%1»: %2</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>File PDF (*.pdf)</translation>
    </message>
    <message>
        <source>each copy of the picture would be smaller than one printer dot</source>
        <translation>ogni copia dell&apos;immagine sarebbe più piccola di un punto della stampante</translation>
    </message>
    <message>
        <source>the margins leave no room on the page for the picture</source>
        <translation>i margini non lasciano spazio sulla pagina per l&apos;immagine</translation>
    </message>
</context>
<context>
    <name>PrintFilterCore</name>
    <message>
        <source>Resolution</source>
        <translation>Risoluzione</translation>
    </message>
    <message>
        <source>Print copies</source>
        <translation>Stampa copie</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Orizzontale</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Verticale</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Orientamento</translation>
    </message>
    <message>
        <source>Page Setup</source>
        <translation>Imposta pagina</translation>
    </message>
    <message>
        <source>Reset margins</source>
        <translation>Reimposta margini</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Scala</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Larghezza</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Altezza</translation>
    </message>
    <message>
        <source>Fit to Page</source>
        <translation>Adatta alla pagina</translation>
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
        <translation>pollici</translation>
    </message>
    <message>
        <source>Print Frame</source>
        <translation>Stampa cornice</translation>
    </message>
    <message>
        <source> cm</source>
        <translation> cm</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>Colore di sfondo</translation>
    </message>
    <message>
        <source>Horizontally</source>
        <translation>In orizzontale</translation>
    </message>
    <message>
        <source>Copies per Page</source>
        <translation>Copie per pagina</translation>
    </message>
    <message>
        <source>Vertically</source>
        <translation>In verticale</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>Spaziatura</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Pagina</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Pagine</translation>
    </message>
    <message>
        <source>Glue Margins</source>
        <translation>Margini di incollaggio</translation>
    </message>
    <message>
        <source>Page Numbers</source>
        <translation>Numeri di pagina</translation>
    </message>
    <message>
        <source>Lines of the cut</source>
        <translation>Linee di taglio</translation>
    </message>
    <message>
        <source>Poster</source>
        <translation>Poster</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Stampa</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>New Folder</source>
        <translation>Nuova cartella</translation>
    </message>
    <message>
        <source>%1 File</source>
        <translation>File %1</translation>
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
        <translation>%1 byte</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>&amp;Don&apos;t save</source>
        <translation>&amp;Non salvare</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Salva</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Attention</source>
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>Salvare le modifiche?</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>Salvare le modifiche a %1?</translation>
    </message>
</context>
<context>
    <name>Refine</name>
    <message>
        <source>Feather</source>
        <translation>Sfumatura</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contrasto</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Sposta</translation>
    </message>
    <message>
        <source>View Mode:</source>
        <translation>Modalità di visualizzazione:</translation>
    </message>
</context>
<context>
    <name>RefineEdgeUIClass</name>
    <message>
        <source>Data</source>
        <translation>Dati</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Selezione</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Maschera</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>Desaturazione</translation>
    </message>
    <message>
        <source>HINT_SelectionOrMask</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dati&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ciò che il filtro migliora: la &lt;b&gt;selezione&lt;/b&gt; o la &lt;b&gt;maschera&lt;/b&gt; dell&apos;oggetto scontornato.</translation>
    </message>
    <message>
        <source>HINT_Feather</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sfumatura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ammorbidisce il bordo: più alto è il valore, più ampia e morbida è la transizione tra oggetto e sfondo.</translation>
    </message>
    <message>
        <source>HINT_Contrast</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Contrasto&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Rende il bordo più netto: valori più alti induriscono la transizione tra oggetto e sfondo.</translation>
    </message>
    <message>
        <source>HINT_Shift</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sposta&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sposta il bordo: i valori negativi restringono l&apos;oggetto, quelli positivi lo allargano.</translation>
    </message>
    <message>
        <source>HINT_Desaturate</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desaturazione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Toglie il colore ai punti di bordo parzialmente trasparenti e nasconde così gli aloni colorati lasciati dal vecchio sfondo.</translation>
    </message>
    <message>
        <source>HINT_ViewMode</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Modalità di visualizzazione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Come viene mostrato il risultato mentre regolate il filtro: l&apos;originale, lo scontorno su nero o su bianco, la maschera o la maschera invertita.</translation>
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
        <translation>Pollici</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>Centimetri</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>Millimetri</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Punti</translation>
    </message>
    <message>
        <source>Picas</source>
        <translation>Pica</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Percentuale</translation>
    </message>
</context>
<context>
    <name>STEP1</name>
    <message>
        <source>Few excluded(red) marks</source>
        <translation>Troppo pochi segni da eliminare (rossi)</translation>
    </message>
    <message>
        <source>Few included(blue) marks</source>
        <translation>Troppo pochi segni da mantenere (blu)</translation>
    </message>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Disegnate dei tratti da eliminare (rossi)</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Disegnate dei tratti da mantenere (blu)</translation>
    </message>
</context>
<context>
    <name>STEP2</name>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Disegnate dei tratti da eliminare (rossi)</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Disegnate dei tratti da mantenere (blu)</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>Satin</source>
        <translation>Satinatura</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fate clic sul riquadro del colore per aprire la finestra «Seleziona colore».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distanza</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotazione</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Inverti</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Options</source>
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Trasparenza</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Comprimi (RLE)</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Inverti l&apos;ordine delle righe</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Options</source>
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualità</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPNGClass</name>
    <message>
        <source>Options</source>
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Trasparenza</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Interlacciato</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Risoluzione</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compressione</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPSDClass</name>
    <message>
        <source>Options</source>
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Trasparenza</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Livelli</translation>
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
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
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
        <translation>Compressione</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nessuna</translation>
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
        <translation>Suddivisione</translation>
    </message>
    <message>
        <source>Whole</source>
        <translation>Intero</translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation>A strisce</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>A tessere</translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation>Righe per striscia</translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation>Larghezza della tessera</translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation>Altezza della tessera</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>Ordine dei byte</translation>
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
        <translation>Ordine dei pixel</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>Interlacciato (RGBRGB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>Per canale (RRGGBB)</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Trasparenza</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Livelli</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>Qualità JPEG</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>Show the original and the result as tabs or side by side</source>
        <translation>Mostra l&apos;originale e il risultato in schede o affiancati</translation>
    </message>
    <message>
        <source>Swap the two views</source>
        <translation>Scambia le due viste</translation>
    </message>
    <message>
        <source>Choose the custom color...</source>
        <translation>Scegli il colore personalizzato...</translation>
    </message>
    <message>
        <source>Use the custom color</source>
        <translation>Usa il colore personalizzato</translation>
    </message>
    <message>
        <source>Reset the custom color</source>
        <translation>Ripristina il colore personalizzato</translation>
    </message>
    <message>
        <source>Choose the background color of the views</source>
        <translation>Scegli il colore di sfondo delle viste</translation>
    </message>
</context>
<context>
    <name>Tavno::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation>Adatta immagine</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navigatore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La cornice rossa mostra la parte visibile dell&apos;immagine; trascinatela per scorrere la finestra dell&apos;immagine.</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>Navigatore</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Scala</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Riduci scala</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Aumenta scala</translation>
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
        <translation> Stadi di fusione delle texture insufficienti: %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> Formato di texture non supportato: %1
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> Dimensione delle texture troppo piccola: %1x%1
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
        <translation>Impossibile inizializzare l&apos;accelerazione grafica:
</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>Non è stato trovato alcun acceleratore grafico 3D.
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>La scheda video &lt;%1&gt; non offre le funzioni richieste:
</translation>
    </message>
    <message>
        <source>
Please send us the log file &quot;%1&quot; to %2
</source>
        <translation>
Inviateci il file di registro &quot;%1&quot; all&apos;indirizzo %2
</translation>
    </message>
</context>
<context>
    <name>Tavno::Publish</name>
    <message>
        <source>New Album</source>
        <translation>Nuovo album</translation>
    </message>
    <message>
        <source>Made with </source>
        <translation>Realizzato con </translation>
    </message>
    <message>
        <source>Share on %1</source>
        <translation>Condividi su %1</translation>
    </message>
    <message>
        <source>%1 Publishing</source>
        <translation>Pubblicazione su %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Si è verificato un errore!</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connessione...</translation>
    </message>
    <message>
        <source>Creating new album...</source>
        <translation>Creazione del nuovo album...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Immagine pubblicata. Premete «Mostra» per vederla</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparazione dell&apos;immagine...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Premete «Accedi» per accedere a %1</translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation>Pubblica a nome di </translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation>Scegliete il blog:</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Scegliete l&apos;album:</translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation>Il programma richiede l&apos;accesso ai vostri album fotografici e il permesso di pubblicare per caricare foto a vostro nome</translation>
    </message>
    <message>
        <source>This product uses the Flickr API but is not endorsed or certified by Flickr.</source>
        <translation>Questo prodotto usa l&apos;API di Flickr, ma non è approvato né certificato da Flickr.</translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation>Cartella di caricamento</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Caricamento...</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Scrivete qualcosa:</translation>
    </message>
    <message numerus="yes">
        <source>no answer came within %n second(s)</source>
        <translation>
            <numerusform>nessuna risposta è arrivata entro %n secondo</numerusform>
            <numerusform>nessuna risposta è arrivata entro %n secondi</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 cannot be reached: %2. Check the network connection, then press &apos;Login&apos; to try again.</source>
        <translation>%1 non è raggiungibile: %2. Controllate la connessione di rete, poi premete «Accedi» per riprovare.</translation>
    </message>
    <message>
        <source>Publishing to %1 is not set up: the application key or secret of %1 is missing.</source>
        <translation>La pubblicazione su %1 non è configurata: manca la chiave o il segreto dell&apos;applicazione per %1.</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as %1</source>
        <translation>Avete eseguito l&apos;accesso come %1</translation>
    </message>
    <message>
        <source>No secure connection to %1 could be made, so nothing was sent: %2. Press &apos;Login&apos; to try again.</source>
        <translation>Non è stato possibile stabilire una connessione sicura con %1, quindi non è stato inviato nulla: %2. Premete «Accedi» per riprovare.</translation>
    </message>
</context>
<context>
    <name>TavnoApplication</name>
    <message>
        <source>There is not enough memory to finish what was asked. Save your work and close other programs.</source>
        <translation>La memoria non è sufficiente per completare l&apos;operazione richiesta. Salva il lavoro e chiudi altri programmi.</translation>
    </message>
</context>
<context>
    <name>TavnoFileDialogClass</name>
    <message>
        <source>Back</source>
        <translation>Indietro</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Avanti</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>Livello superiore</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>Nuova cartella</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>Elenco</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>Dettagli</translation>
    </message>
    <message>
        <source>Thumbnails View</source>
        <translation>Miniature</translation>
    </message>
</context>
<context>
    <name>TavnoFileSystemModel</name>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Kind</source>
        <comment>Match OS X Finder</comment>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Data di modifica</translation>
    </message>
    <message>
        <source>Image Properties</source>
        <translation>Proprietà immagine</translation>
    </message>
</context>
<context>
    <name>Tools</name>
    <message>
        <source>SMART_COMMAND_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Modifica&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Scegliete un comando: che cosa fare con la selezione.</translation>
    </message>
    <message>
        <source>SET_DEFAULTS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Valori predefiniti&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fate clic sul pulsante per ripristinare le impostazioni predefinite.</translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation>Ripristina valori predefiniti</translation>
    </message>
    <message>
        <source>Bluring</source>
        <translation>Intensità</translation>
    </message>
    <message>
        <source>BLURING_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Più alto è il valore, più forte è la sfocatura.</translation>
    </message>
    <message>
        <source>ERASE_SAMPLING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tolleranza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Se selezionata, al clic il pennello preleva il colore sotto il suo centro e cancella solo quel colore; più alta è la tolleranza, più colori simili vengono cancellati.</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <translation>Tolleranza</translation>
    </message>
    <message>
        <source>Keep Colors</source>
        <translation>Colori da mantenere</translation>
    </message>
    <message>
        <source>Drop Colors</source>
        <translation>Colori da eliminare</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_KEEPDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sensibilità del pennello&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanto dettaglio viene rivelato nelle aree difficili: il valore sinistro fissa la sensibilità ai colori da mantenere, quello destro ai colori da eliminare.</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation>Sensibilità</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_BRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sensibilità generale&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Più alto è il valore, più dettagli semitrasparenti sono visibili.</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECLEAN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Elimina&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pennello elimina solo i punti con i colori dell&apos;elenco da eliminare.</translation>
    </message>
    <message>
        <source>Calculate</source>
        <translation>Calcola</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECALCULATE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mantieni ed elimina&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pennello elimina i punti con i colori da eliminare e colori simili, e ripristina i punti con i colori da mantenere e colori simili.</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Mantieni</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODEREPAIR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mantieni&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il pennello ripristina solo i punti con i colori dell&apos;elenco da mantenere.</translation>
    </message>
    <message>
        <source>Fine Tuning</source>
        <translation>Regolazione fine</translation>
    </message>
    <message>
        <source>COMPLEX_FINETUNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sensibilità del pennello&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La sensibilità del pennello ai colori da mantenere e da eliminare, e la sua sensibilità generale ai dettagli semitrasparenti.</translation>
    </message>
    <message>
        <source>Foreground Recovery</source>
        <translation>Recupero del primo piano</translation>
    </message>
    <message>
        <source>COMPLEX_FOREGROUNDRECOVERY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Recupero del primo piano&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Elimina dominanti di colore indesiderate sui bordi. Scegliete un colore sulla tavolozza, oppure la trasparenza (clic destro) per prendere i colori dall&apos;elenco da mantenere.</translation>
    </message>
    <message>
        <source>Strength</source>
        <translation>Intensità</translation>
    </message>
    <message>
        <source>COMPLEX_FG_STRENGTH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;influenza del colore applicato: più alto è il valore, più forte è il cambiamento di colore.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Sostituisci</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Aggiungi</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Sottrai</translation>
    </message>
    <message>
        <source>SMART_MODE_REPLACE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nuova&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In questa modalità viene creata una nuova selezione; le aree selezionate dell&apos;immagine vengono deselezionate.&lt;br&gt;Non appena disegnate con il pennello, la modalità passa da sola ad &lt;b&gt;Aggiungi&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>SMART_MODE_ADD_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aggiungi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La selezione si ingrandisce con i nuovi frammenti.</translation>
    </message>
    <message>
        <source>SMART_MODE_SUBTRACT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sottrai&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Togliete dalla selezione le aree indesiderate dipingendoci sopra.</translation>
    </message>
    <message>
        <source>SMART_TOLERANCE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tolleranza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Più alto è il valore, più colori sono inclusi nell&apos;area selezionata. Con 0 il pennello seleziona solo le aree su cui passa.</translation>
    </message>
    <message>
        <source>Brush size</source>
        <translation>Dimensione pennello</translation>
    </message>
    <message>
        <source>PEN_SIZE_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dimensione pennello&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il diametro del pennello in pixel. I tasti &lt;b&gt;[&lt;/b&gt; e &lt;b&gt;]&lt;/b&gt; lo riducono e lo ingrandiscono.</translation>
    </message>
    <message>
        <source>Brush hardness</source>
        <translation>Durezza pennello</translation>
    </message>
    <message>
        <source>BRUSH_HARD_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Durezza pennello&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Più alto è il valore, più netto è il bordo della pennellata; valori bassi danno un bordo morbido.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Paste</source>
        <translation>Incolla</translation>
    </message>
    <message>
        <source>Flip State</source>
        <translation>Alterna stato</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Annulla %1</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Ripeti %1</translation>
    </message>
    <message>
        <source>Position State</source>
        <translation>Scegli stato</translation>
    </message>
    <message>
        <source>Delete States</source>
        <translation>Elimina stati</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Apri</translation>
    </message>
    <message>
        <source>Auto Save</source>
        <translation>Salvataggio automatico</translation>
    </message>
    <message>
        <source>End Group</source>
        <translation>Chiudi gruppo</translation>
    </message>
    <message>
        <source>End %1</source>
        <translation>Fine %1</translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation>Selezione ellittica</translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation>Lazo</translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation>Lazo poligonale</translation>
    </message>
    <message>
        <source>Rectangle Selection</source>
        <translation>Selezione rettangolare</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>Cancella guide</translation>
    </message>
    <message>
        <source>New Guidelines</source>
        <translation>Nuove guide</translation>
    </message>
    <message>
        <source>Process Mattecore</source>
        <translation>Elaborazione Mattecore</translation>
    </message>
    <message>
        <source>Refine</source>
        <translation>Migliora bordi</translation>
    </message>
    <message>
        <source>ChromaKey</source>
        <translation>Chiave cromatica</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Seleziona tutto</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Inverti selezione</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Deseleziona</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Domanda, avviso o messaggio</translation>
    </message>
</context>
<context>
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation>Pubblicazione</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Nuovo album</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Accedi</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Carica</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostra</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Indietro</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
</context>
</TS>
