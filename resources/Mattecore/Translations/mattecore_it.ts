<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>BrowserLink</name>
    <message>
        <source>No web browser could be started.</source>
        <translation>Non è stato possibile avviare un browser web.</translation>
    </message>
    <message>
        <source>Open this address in your web browser:</source>
        <translation>Aprite questo indirizzo nel vostro browser web:</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_HandTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mano&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Trascinate l&apos;immagine per vederne un&apos;altra parte. Un doppio clic sul pulsante adatta l&apos;immagine alla finestra.</translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Zoom&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fate clic per ingrandire, Alt+clic per ridurre. Un doppio clic sul pulsante mostra l&apos;immagine al 100 %.</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>The file holds no single image layer to open.</source>
        <translation>Il file non contiene un unico livello di immagine da aprire.</translation>
    </message>
    <message>
        <source>Not enough memory</source>
        <translation>Memoria insufficiente</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Eccezione sconosciuta</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cronologia&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ogni passo del vostro lavoro. Fate clic su un passo per tornarvi; la modifica successiva apre da lì un nuovo ramo.</translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Control Panel</source>
        <translation>Pannello di controllo</translation>
    </message>
    <message>
        <source>Other Tools</source>
        <translation>Altri strumenti</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Comandi</translation>
    </message>
    <message>
        <source>Auto Mode</source>
        <translation>Modalità automatica</translation>
    </message>
    <message>
        <source>Manual Mode</source>
        <translation>Modalità manuale</translation>
    </message>
    <message>
        <source>Open Image</source>
        <translation>Apri immagine</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>Salva immagine</translation>
    </message>
    <message>
        <source>Print Image</source>
        <translation>Stampa immagine</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Apri progetto</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Salva progetto</translation>
    </message>
    <message>
        <source>Show Stroke</source>
        <translation>Mostra tratti</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Ripeti</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Guida</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferenze</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Mano</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Ingrandisci</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Riduci</translation>
    </message>
    <message>
        <source>Brush Size Decrement</source>
        <translation>Riduci dimensione pennello</translation>
    </message>
    <message>
        <source>Brush Size Increment</source>
        <translation>Aumenta dimensione pennello</translation>
    </message>
    <message>
        <source>Clear select</source>
        <translation>Cancella selezione</translation>
    </message>
    <message>
        <source>Clear out of select</source>
        <translation>Cancella fuori dalla selezione</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Deseleziona</translation>
    </message>
    <message>
        <source>All select</source>
        <translation>Seleziona tutto</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Inverti selezione</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Esegui</translation>
    </message>
    <message>
        <source>BluePen</source>
        <translation>Matita da mantenere</translation>
    </message>
    <message>
        <source>RedPen</source>
        <translation>Matita da eliminare</translation>
    </message>
    <message>
        <source>GreenPen</source>
        <translation>Matita di transizione</translation>
    </message>
    <message>
        <source>ErasePen</source>
        <translation>Gomma dei tratti</translation>
    </message>
    <message>
        <source>Next Pen</source>
        <translation>Matita successiva</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Selezione rapida</translation>
    </message>
    <message>
        <source>Next Selection Tool</source>
        <translation>Strumento di selezione successivo</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>Pennello magico</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Pennello di ripristino</translation>
    </message>
    <message>
        <source>Erase Brush</source>
        <translation>Pennello gomma</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>Pennello sfocatura</translation>
    </message>
    <message>
        <source>Keep Eyedropper</source>
        <translation>Contagocce da mantenere</translation>
    </message>
    <message>
        <source>Drop Eyedropper</source>
        <translation>Contagocce da eliminare</translation>
    </message>
    <message>
        <source>Switch Eyedropper</source>
        <translation>Cambia contagocce</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>Original</source>
        <translation>Originale</translation>
    </message>
    <message>
        <source>Masking</source>
        <translation>Scontorno</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Apri...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Salva...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>S&amp;tampa...</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Esegui</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Guida</translation>
    </message>
    <message>
        <source>TAVNO web-site</source>
        <translation>Sito web di TAVNO</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Preferenze...</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Home page di %1...</translation>
    </message>
    <message>
        <source>&amp;New...</source>
        <translation>&amp;Nuovo...</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Applica</translation>
    </message>
    <message>
        <source>Clear Recent</source>
        <translation>Svuota elenco</translation>
    </message>
    <message>
        <source>Batch processing...</source>
        <translation>Elaborazione in serie...</translation>
    </message>
    <message>
        <source>%1 &amp;help...</source>
        <translation>&amp;Guida di %1...</translation>
    </message>
    <message>
        <source>About %1...</source>
        <translation>Informazioni su %1...</translation>
    </message>
    <message>
        <source>Quit %1</source>
        <translation>Esci da %1</translation>
    </message>
</context>
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Predefiniti</translation>
    </message>
    <message>
        <source>Load preset...</source>
        <translation>Carica predefinito...</translation>
    </message>
    <message>
        <source>Save preset...</source>
        <translation>Salva predefinito...</translation>
    </message>
</context>
<context>
    <name>Mattecore</name>
    <message>
        <source>Mattecore preset</source>
        <translation>Predefinito di Mattecore</translation>
    </message>
    <message>
        <source>Save current preset as</source>
        <translation>Salva il predefinito attuale come</translation>
    </message>
    <message>
        <source>Load preset from</source>
        <translation>Carica predefinito da</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Options</source>
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lingua</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Tema dell&apos;interfaccia</translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation>Scala iniziale</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Adatta alla vista</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Pannello dei suggerimenti</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Sotto la finestra dell&apos;immagine</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Sotto il pannello delle impostazioni</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Nascondi</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>File recenti</translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation>Usa la finestra dei file del sistema</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Blocca il pannello di controllo</translation>
    </message>
    <message>
        <source>Hot Keys</source>
        <translation>Tasti rapidi</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
</context>
<context>
    <name>PluginErrorMessage</name>
    <message>
        <source>Installation</source>
        <translation>Installazione</translation>
    </message>
    <message>
        <source>This file is a plug-in of your image editor. Drag it into the editor&apos;s Plug-ins folder and start the editor again.</source>
        <translation>Questo file è un plug-in del vostro programma di grafica. Trascinatelo nella cartella «Plug-ins» del programma e riavviatelo.</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Cancella tutto</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;TAVNO Mattecore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Aprite un&apos;immagine, segnate con la matita blu ciò che volete mantenere e con quella rossa ciò che volete eliminare, poi premete &lt;b&gt;Esegui&lt;/b&gt;.&lt;br&gt;Fermate il puntatore su un comando per leggerne qui il suggerimento.</translation>
    </message>
    <message>
        <source>Close the open panel before you do this.</source>
        <translation>Chiudi prima il pannello aperto.</translation>
    </message>
    <message>
        <source>The image is busy. Wait until the current work has finished, or stop it.</source>
        <translation>L&apos;immagine è occupata. Attendi che il lavoro in corso finisca oppure interrompilo.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is incomplete or damaged. The part of the image that could be read is shown; the rest is filled in.</source>
        <translation>Il file «%1» è incompleto o danneggiato. Viene mostrata la parte dell&apos;immagine che è stato possibile leggere; il resto è riempito.</translation>
    </message>
    <message>
        <source>NO_TOOL_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nessuno strumento scelto&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Un nuovo clic sul pulsante dello strumento attivo lo ha disattivato: i tratti sull&apos;immagine ora non fanno nulla.&lt;br&gt;Scegli uno strumento nella colonna degli strumenti per continuare.</translation>
    </message>
    <message>
        <source>MAGICBRUSH_NO_COLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Il pennello magico ha bisogno di colori&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Gli elenchi dei colori da mantenere e da eliminare non contengono nessuno dei colori con cui lavora il pennello, quindi i suoi tratti non cambiano nulla.&lt;br&gt;Aggiungi prima dei colori: prelevali dall&apos;immagine con i contagocce da mantenere e da eliminare.</translation>
    </message>
    <message>
        <source>The Magic Brush changed nothing: the keep and drop color lists hold none of the colors it works with. Pick colors on the image first.</source>
        <translation>Il pennello magico non ha cambiato nulla: gli elenchi dei colori da mantenere e da eliminare non contengono nessuno dei colori con cui lavora. Preleva prima dei colori dall&apos;immagine.</translation>
    </message>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Disegnate dei tratti da eliminare (rossi)</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Disegnate dei tratti da mantenere (blu)</translation>
    </message>
    <message>
        <source>Please, define included(blue) and excluded(red) strokes</source>
        <translation>Disegnate dei tratti da mantenere (blu) e dei tratti da eliminare (rossi)</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>Another program cut short the temporary file that held parts of the open images: those parts are lost and now show as blank. Check the image before you save it over the original.</source>
        <translation>Un altro programma ha troncato il file temporaneo che conteneva parti delle immagini aperte: quelle parti sono perse e ora appaiono vuote. Controlla l&apos;immagine prima di salvarla sopra l&apos;originale.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Parameters</source>
        <translation>Parametri</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Cronologia</translation>
    </message>
    <message>
        <source>The number of colors is limited by 5</source>
        <translation>Il numero di colori è limitato a 5</translation>
    </message>
    <message>
        <source>Show Transparent Background</source>
        <translation>Mostra sfondo trasparente</translation>
    </message>
    <message>
        <source>VIEWMODE_ALPHA_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sfondo trasparente&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra l&apos;oggetto scontornato sul motivo della trasparenza.</translation>
    </message>
    <message>
        <source>Show Color Background</source>
        <translation>Mostra sfondo colorato</translation>
    </message>
    <message>
        <source>VIEWMODE_COLOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sfondo colorato&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra l&apos;oggetto scontornato sul colore di sfondo. Puntate il pulsante per scegliere un altro colore.</translation>
    </message>
    <message>
        <source>Show halftone mask map</source>
        <translation>Mostra la maschera in scala di grigi</translation>
    </message>
    <message>
        <source>VIEWMODE_MASK_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Maschera in scala di grigi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra la maschera in toni di grigio: il bianco è mantenuto, il nero eliminato; più scuro è il grigio, più il punto è trasparente.</translation>
    </message>
    <message>
        <source>Show tricolor mask map</source>
        <translation>Mostra la maschera in tre toni</translation>
    </message>
    <message>
        <source>VIEWMODE_TRIMAP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Maschera in tre toni&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra la maschera in tre toni: il bianco è mantenuto, il nero eliminato, il grigio segna ogni pixel parzialmente trasparente, anche dove l&apos;immagine sembra solo eliminata.</translation>
    </message>
    <message>
        <source>Change view mode...</source>
        <translation>Cambia modalità di visualizzazione...</translation>
    </message>
    <message>
        <source>VIEWMODE_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Modalità di visualizzazione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Scegliete come mostrare il risultato: su uno sfondo trasparente o colorato, o come maschera grigia o in tre toni. Anche un clic destro apre l&apos;elenco.</translation>
    </message>
    <message>
        <source>Load Project</source>
        <translation>Carica progetto</translation>
    </message>
    <message>
        <source>BTN_LOADPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Carica progetto&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Carica un file di progetto salvato (&lt;b&gt;.tavno&lt;/b&gt;): l&apos;immagine di origine, lo stato attuale, i parametri degli strumenti, i gruppi di colori e le istantanee.</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Salva progetto</translation>
    </message>
    <message>
        <source>BTN_SAVEPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Salva progetto&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Salva il progetto in un file con estensione &lt;b&gt;.tavno&lt;/b&gt;: l&apos;immagine di origine, lo stato attuale, i parametri degli strumenti, i gruppi di colori e le istantanee.</translation>
    </message>
    <message>
        <source>Show Stroke</source>
        <translation>Mostra/nascondi tratti</translation>
    </message>
    <message>
        <source>BTN_SHOWSTROKES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mostra/nascondi tratti&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra o nasconde i tratti rossi, blu e verdi disegnati.</translation>
    </message>
    <message>
        <source>Refine Edges</source>
        <comment>Auto/Manual mode</comment>
        <translation>Migliora bordi</translation>
    </message>
    <message>
        <source>HINT_btnRefine</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Migliora bordi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Modifica rapida dei bordi di selezioni o di oggetti scontornati.</translation>
    </message>
    <message>
        <source>Chroma Key</source>
        <comment>Auto/Manual mode</comment>
        <translation>Chiave cromatica</translation>
    </message>
    <message>
        <source>HINT_btnChroma</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Chiave cromatica&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Elimina uno sfondo di un solo colore, per esempio un green screen o un blue screen: scegliete i colori chiave e regolate quanto ne viene eliminato.</translation>
    </message>
    <message>
        <source>Auto</source>
        <comment>Auto/Manual mode</comment>
        <translation>Auto</translation>
    </message>
    <message>
        <source>HINT_btnAuto</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Auto&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Strumenti che creano la selezione automaticamente. Ideali per immagini contrastate e oggetti dai bordi netti, e come prima fase per oggetti complessi.</translation>
    </message>
    <message>
        <source>Manual</source>
        <comment>Auto/Manual mode</comment>
        <translation>Manuale</translation>
    </message>
    <message>
        <source>HINT_btnManual</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Manuale&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pennelli intelligenti e strumenti di ritocco, per oggetti semplici e uniformi e per oggetti complessi (vetro, alberi), e per migliorare un risultato automatico.&lt;br&gt;Tornando alla modalità automatica e rielaborando si perde il lavoro a pennello: &lt;b&gt;prima automatico, poi manuale&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Learning center</source>
        <translation>Guide pratiche...</translation>
    </message>
    <message>
        <source>BTN_LEARNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Guide pratiche...&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Collegamenti a istruzioni, video, articoli e suggerimenti.</translation>
    </message>
    <message>
        <source>Keep Area Pencil</source>
        <translation>Matita da mantenere</translation>
    </message>
    <message>
        <source>BTN_HARD_BLUEPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Matita da mantenere&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Tracciate un contorno all&apos;interno delle aree da mantenere, per esempio lungo l&apos;interno della sagoma di una persona.</translation>
    </message>
    <message>
        <source>Drop Area Pencil</source>
        <translation>Matita da eliminare</translation>
    </message>
    <message>
        <source>BTN_HARD_REDPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Matita da eliminare&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Contornate le parti indesiderate da eliminare, per esempio intorno alla sagoma della persona.</translation>
    </message>
    <message>
        <source>Transition Area Pencil</source>
        <translation>Matita di transizione</translation>
    </message>
    <message>
        <source>BTN_SOFT_GREENPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Matita di transizione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Segnate le aree di transizione (capelli, peluria, pelliccia, rami): i loro punti ricevono trasparenze tra 0 e 100 %.</translation>
    </message>
    <message>
        <source>Stroke Eraser</source>
        <translation>Gomma</translation>
    </message>
    <message>
        <source>BTN_HARD_ERASER_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Gomma&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cancella i tratti disegnati.</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Selezione rapida</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_QUICKBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Selezione rapida&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Seleziona analizzando i colori dei pixel vicini; la selezione cresce lungo i bordi mentre disegnate.</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>Pennello magico</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_MAGICBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pennello magico&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mantiene i punti con i colori dell&apos;elenco &lt;b&gt;da mantenere&lt;/b&gt;, elimina i punti con i colori dell&apos;elenco &lt;b&gt;da eliminare&lt;/b&gt; e decide gli altri colori secondo la vicinanza all&apos;uno o all&apos;altro gruppo.</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>Pennello sfocatura</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLURBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pennello sfocatura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sfoca riducendo il contrasto dei pixel vicini; una &lt;b&gt;intensità&lt;/b&gt; maggiore sfoca di più.</translation>
    </message>
    <message>
        <source>Erase opacity Brush</source>
        <translation>Gomma per sfondo</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_ERASERBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Gomma per sfondo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cancella dove viene applicata mantenendo i bordi dell&apos;oggetto.</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Pennello storia</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_RESTOREBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pennello storia&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Riporta l&apos;area al suo stato non modificato.</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;TAVNO Mattecore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Disegnate tratti da mantenere e da eliminare e lasciate che il programma scontorni l&apos;oggetto.&lt;br&gt;Iniziate nella modalità &lt;b&gt;automatica&lt;/b&gt;, poi rifinite nella modalità &lt;b&gt;manuale&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Background color</source>
        <translation>Colore di sfondo</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navigatore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La cornice rossa mostra la parte visibile dell&apos;immagine; trascinatela per scorrere la finestra dell&apos;immagine.</translation>
    </message>
    <message>
        <source>Edge Priority</source>
        <translation>Priorità dei bordi</translation>
    </message>
    <message>
        <source>SHARP_EDGEPRIORITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Priorità dei bordi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Come sono trattati i punti indefiniti tra i contorni rossi e blu: valori alti pongono il bordo al confine tra gli oggetti segnati, valori bassi danno priorità alla gamma di colori; 50 pesa entrambi allo stesso modo.</translation>
    </message>
    <message>
        <source>Find similar areas</source>
        <translation>Trova aree simili</translation>
    </message>
    <message>
        <source>SHARP_SIMILIARAREAS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Trova aree simili&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Non selezionata: i punti prendono la classe dei tratti disegnati vicino.&lt;br&gt;Selezionata: i punti indefiniti sono confrontati con le gamme di colori delle zone rosse e blu in tutta l&apos;immagine (utile per scritte o grate).</translation>
    </message>
    <message>
        <source>Mask Smoothing</source>
        <translation>Levigatura della maschera</translation>
    </message>
    <message>
        <source>SHARP_MASKSMOOTHING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Levigatura della maschera&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Valori più alti danno bordi della maschera più morbidi.</translation>
    </message>
    <message>
        <source>Sharpen Edges</source>
        <translation>Nitidezza dei bordi</translation>
    </message>
    <message>
        <source>SHARP_SHARPENEDGES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nitidezza dei bordi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Valori più alti danno bordi dell&apos;oggetto più netti.</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <comment>SOFT_PAGE</comment>
        <translation>Sensibilità</translation>
    </message>
    <message>
        <source>SOFT_SENSITIVITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sensibilità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Valori più alti rivelano più dettagli semitrasparenti nelle aree difficili.</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>COMPLEX_KEEPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colori da mantenere&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;I colori dell&apos;elenco sono inclusi nella selezione. Prelevateli con il contagocce.</translation>
    </message>
    <message>
        <source>Keep Eye Dropper</source>
        <translation>Contagocce da mantenere</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLUEEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Contagocce da mantenere&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Prelevate i colori da mantenere; vanno nell&apos;elenco da mantenere.</translation>
    </message>
    <message>
        <source>Delete Color</source>
        <translation>Elimina colore</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_KEEPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Elimina colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Elimina i colori scelti; sceglietene più d&apos;uno con &lt;b&gt;Ctrl&lt;/b&gt;. Il menu contestuale dell&apos;elenco lo svuota.</translation>
    </message>
    <message>
        <source>COMPLEX_DROPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colori da eliminare&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;I colori dell&apos;elenco sono esclusi dalla selezione.</translation>
    </message>
    <message>
        <source>Drop Eye Dropper</source>
        <translation>Contagocce da eliminare</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_REDEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Contagocce da eliminare&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Prelevate i colori da eliminare; vanno nell&apos;elenco da eliminare.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_DROPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Elimina colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Elimina i colori scelti dell&apos;elenco da eliminare; sceglietene più d&apos;uno con &lt;b&gt;Ctrl&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Load color list</source>
        <translation>Carica elenco colori</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_LOADCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Carica colori&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Carica i colori da un file.</translation>
    </message>
    <message>
        <source>Save color list</source>
        <translation>Salva elenco colori</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_SAVECOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Salva colori&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Salva gli elenchi dei colori (un file XML).</translation>
    </message>
    <message>
        <source>Keep colors</source>
        <comment>List header</comment>
        <translation>Colori da mantenere</translation>
    </message>
    <message>
        <source>Drop colors</source>
        <comment>List header</comment>
        <translation>Colori da eliminare</translation>
    </message>
    <message>
        <source>How it to make?</source>
        <translation>Articoli e video pratici</translation>
    </message>
    <message>
        <source>topBar</source>
        <translation>Barra degli strumenti</translation>
    </message>
</context>
<context>
    <name>QFileSystemModel</name>
    <message>
        <source>&lt;b&gt;The name &quot;%1&quot; cannot be used.&lt;/b&gt;&lt;p&gt;Try using another name, with fewer characters or no punctuation marks.</source>
        <translation>&lt;b&gt;Il nome &quot;%1&quot; non può essere usato.&lt;/b&gt;&lt;p&gt;Prova ad utilizzare un altro nome, con meno caratteri o senza punteggiatura.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Warning</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>Error during preset saving</source>
        <translation>Errore durante il salvataggio del predefinito</translation>
    </message>
    <message>
        <source>Error during preset loading</source>
        <translation>Errore durante il caricamento del predefinito</translation>
    </message>
</context>
<context>
    <name>StyleName</name>
    <message>
        <source>TavnoStyle</source>
        <translation>Chiaro</translation>
    </message>
    <message>
        <source>DarkStyle</source>
        <translation>Scuro</translation>
    </message>
</context>
<context>
    <name>Tavno::DataView::Navigator</name>
    <message>
        <source>Navigator</source>
        <translation>Navigatore</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navigatore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La cornice rossa mostra la parte visibile dell&apos;immagine; trascinatela per scorrere la finestra dell&apos;immagine.</translation>
    </message>
</context>
<context>
    <name>TavnoApplication</name>
    <message>
        <source>The settings file %1 could not be read; it was kept as %2, and the default settings are used.</source>
        <translation>Non è stato possibile leggere il file delle impostazioni %1; è stato conservato come %2 e si usano le impostazioni predefinite.</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read: it is not a regular file, or it is larger than %2 MB. The default settings are used, and changes made in this session will not be kept.</source>
        <translation>Impossibile leggere il file delle impostazioni %1: non è un file normale, oppure supera %2 MB. Vengono usate le impostazioni predefinite e le modifiche di questa sessione non verranno conservate.</translation>
    </message>
    <message>
        <source>No log is kept in this session: the folder %1 cannot be written.</source>
        <translation>In questa sessione non viene tenuto alcun registro: non è possibile scrivere nella cartella %1.</translation>
    </message>
    <message>
        <source>, </source>
        <comment>between the names of reset settings</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>Stored settings that could not be used have been reset: %1.</source>
        <translation>Le impostazioni salvate che non potevano essere usate sono state reimpostate: %1.</translation>
    </message>
    <message>
        <source>Stored settings that could not be used have been reset: %1 and %2 more, which the log %3 names.</source>
        <translation>Le impostazioni salvate che non potevano essere usate sono state reimpostate: %1 e altre %2, elencate nel registro %3.</translation>
    </message>
    <message>
        <source>The settings cannot be saved in %1: %2. Changes made in this session will not be kept.</source>
        <translation>Le impostazioni non possono essere salvate in %1: %2. Le modifiche di questa sessione non verranno conservate.</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read: %2. The default settings are used.</source>
        <translation>Non è possibile leggere il file delle impostazioni %1: %2. Si usano le impostazioni predefinite.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Hand Tool</source>
        <translation>Mano</translation>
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
        <translation>Tasti rapidi</translation>
    </message>
    <message>
        <source>Use double pressing by the mouse to change a hotkey</source>
        <translation>Fate doppio clic per cambiare un tasto rapido</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
</context>
</TS>
