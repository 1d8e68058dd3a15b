<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>BrowserLink</name>
    <message>
        <source>No web browser could be started.</source>
        <translation>Aucun navigateur web n&apos;a pu être lancé.</translation>
    </message>
    <message>
        <source>Open this address in your web browser:</source>
        <translation>Ouvrez cette adresse dans votre navigateur web :</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_HandTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Main&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Faites glisser l&apos;image pour en voir une autre partie. Un double-clic sur le bouton ajuste l&apos;image à la fenêtre.</translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Zoom&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez pour agrandir, Alt+clic pour réduire. Un double-clic sur le bouton affiche l&apos;image à 100 %.</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>The file holds no single image layer to open.</source>
        <translation>Le fichier ne contient pas de calque d&apos;image unique à ouvrir.</translation>
    </message>
    <message>
        <source>Not enough memory</source>
        <translation>Mémoire insuffisante</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Exception inconnue</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Historique&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Chaque étape de votre travail. Cliquez sur une étape pour y revenir ; la modification suivante ouvre une nouvelle branche à partir de là.</translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Control Panel</source>
        <translation>Panneau de commande</translation>
    </message>
    <message>
        <source>Other Tools</source>
        <translation>Autres outils</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Commandes</translation>
    </message>
    <message>
        <source>Auto Mode</source>
        <translation>Mode automatique</translation>
    </message>
    <message>
        <source>Manual Mode</source>
        <translation>Mode manuel</translation>
    </message>
    <message>
        <source>Open Image</source>
        <translation>Ouvrir une image</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>Enregistrer l&apos;image</translation>
    </message>
    <message>
        <source>Print Image</source>
        <translation>Imprimer l&apos;image</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Ouvrir un projet</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Enregistrer le projet</translation>
    </message>
    <message>
        <source>Show Stroke</source>
        <translation>Afficher les traits</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Main</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Zoom avant</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Zoom arrière</translation>
    </message>
    <message>
        <source>Brush Size Decrement</source>
        <translation>Réduire la taille du pinceau</translation>
    </message>
    <message>
        <source>Brush Size Increment</source>
        <translation>Augmenter la taille du pinceau</translation>
    </message>
    <message>
        <source>Clear select</source>
        <translation>Effacer la sélection</translation>
    </message>
    <message>
        <source>Clear out of select</source>
        <translation>Effacer hors de la sélection</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Désélectionner</translation>
    </message>
    <message>
        <source>All select</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Inverser la sélection</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Exécuter</translation>
    </message>
    <message>
        <source>BluePen</source>
        <translation>Crayon à conserver</translation>
    </message>
    <message>
        <source>RedPen</source>
        <translation>Crayon à supprimer</translation>
    </message>
    <message>
        <source>GreenPen</source>
        <translation>Crayon de transition</translation>
    </message>
    <message>
        <source>ErasePen</source>
        <translation>Gomme à traits</translation>
    </message>
    <message>
        <source>Next Pen</source>
        <translation>Crayon suivant</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Sélection rapide</translation>
    </message>
    <message>
        <source>Next Selection Tool</source>
        <translation>Outil de sélection suivant</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>Pinceau magique</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Pinceau de restauration</translation>
    </message>
    <message>
        <source>Erase Brush</source>
        <translation>Pinceau gomme</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>Pinceau de flou</translation>
    </message>
    <message>
        <source>Keep Eyedropper</source>
        <translation>Pipette à conserver</translation>
    </message>
    <message>
        <source>Drop Eyedropper</source>
        <translation>Pipette à supprimer</translation>
    </message>
    <message>
        <source>Switch Eyedropper</source>
        <translation>Changer de pipette</translation>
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
        <translation>Détourage</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Ouvrir...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Enregistrer...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Imprimer...</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Exécuter</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>TAVNO web-site</source>
        <translation>Site web de TAVNO</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Préférences...</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Page d&apos;accueil de %1...</translation>
    </message>
    <message>
        <source>&amp;New...</source>
        <translation>&amp;Nouveau...</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Clear Recent</source>
        <translation>Effacer la liste</translation>
    </message>
    <message>
        <source>Batch processing...</source>
        <translation>Traitement par lots...</translation>
    </message>
    <message>
        <source>%1 &amp;help...</source>
        <translation>&amp;Aide de %1...</translation>
    </message>
    <message>
        <source>About %1...</source>
        <translation>À propos de %1...</translation>
    </message>
    <message>
        <source>Quit %1</source>
        <translation>Quitter %1</translation>
    </message>
</context>
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Préréglages</translation>
    </message>
    <message>
        <source>Load preset...</source>
        <translation>Charger un préréglage...</translation>
    </message>
    <message>
        <source>Save preset...</source>
        <translation>Enregistrer le préréglage...</translation>
    </message>
</context>
<context>
    <name>Mattecore</name>
    <message>
        <source>Mattecore preset</source>
        <translation>Préréglage Mattecore</translation>
    </message>
    <message>
        <source>Save current preset as</source>
        <translation>Enregistrer le préréglage actuel sous</translation>
    </message>
    <message>
        <source>Load preset from</source>
        <translation>Charger un préréglage depuis</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Thème de l&apos;interface</translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation>Échelle initiale</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Ajuster à la vue</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Panneau des conseils</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Sous la fenêtre d&apos;image</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Sous le panneau des réglages</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Masquer</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Fichiers récents</translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation>Utiliser la boîte de dialogue du système</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Verrouiller le panneau de commande</translation>
    </message>
    <message>
        <source>Hot Keys</source>
        <translation>Raccourcis clavier</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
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
        <translation>Ce fichier est un module externe de votre éditeur d&apos;images. Faites-le glisser dans le dossier « Plug-ins » de l&apos;éditeur et redémarrez celui-ci.</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Tout effacer</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;TAVNO Mattecore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ouvrez une image, marquez ce qu&apos;il faut conserver avec le crayon bleu et ce qu&apos;il faut supprimer avec le rouge, puis cliquez sur &lt;b&gt;Exécuter&lt;/b&gt;.&lt;br&gt;Placez le pointeur sur une commande pour lire ici son conseil.</translation>
    </message>
    <message>
        <source>Close the open panel before you do this.</source>
        <translation>Fermez d&apos;abord le panneau ouvert.</translation>
    </message>
    <message>
        <source>The image is busy. Wait until the current work has finished, or stop it.</source>
        <translation>L&apos;image est occupée. Attendez la fin du travail en cours ou arrêtez-le.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is incomplete or damaged. The part of the image that could be read is shown; the rest is filled in.</source>
        <translation>Le fichier « %1 » est incomplet ou endommagé. La partie lisible de l&apos;image est affichée ; le reste est complété.</translation>
    </message>
    <message>
        <source>NO_TOOL_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aucun outil choisi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Un nouveau clic sur le bouton de l&apos;outil actif l&apos;a désactivé : les traits sur l&apos;image ne font plus rien.&lt;br&gt;Choisissez un outil dans la colonne des outils pour continuer.</translation>
    </message>
    <message>
        <source>MAGICBRUSH_NO_COLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Le pinceau magique a besoin de couleurs&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Les listes des couleurs à conserver et à supprimer ne contiennent aucune des couleurs avec lesquelles travaille le pinceau ; ses traits ne changent donc rien.&lt;br&gt;Ajoutez d&apos;abord des couleurs : prélevez-les sur l&apos;image avec les pipettes à conserver et à supprimer.</translation>
    </message>
    <message>
        <source>The Magic Brush changed nothing: the keep and drop color lists hold none of the colors it works with. Pick colors on the image first.</source>
        <translation>Le pinceau magique n&apos;a rien changé : les listes des couleurs à conserver et à supprimer ne contiennent aucune des couleurs avec lesquelles il travaille. Prélevez d&apos;abord des couleurs sur l&apos;image.</translation>
    </message>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Veuillez tracer des traits à supprimer (rouges)</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Veuillez tracer des traits à conserver (bleus)</translation>
    </message>
    <message>
        <source>Please, define included(blue) and excluded(red) strokes</source>
        <translation>Veuillez tracer des traits à conserver (bleus) et des traits à supprimer (rouges)</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Another program cut short the temporary file that held parts of the open images: those parts are lost and now show as blank. Check the image before you save it over the original.</source>
        <translation>Un autre programme a tronqué le fichier temporaire qui contenait des parties des images ouvertes : ces parties sont perdues et apparaissent désormais vides. Vérifiez l&apos;image avant de l&apos;enregistrer par-dessus l&apos;original.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Parameters</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historique</translation>
    </message>
    <message>
        <source>The number of colors is limited by 5</source>
        <translation>Le nombre de couleurs est limité à 5</translation>
    </message>
    <message>
        <source>Show Transparent Background</source>
        <translation>Afficher un fond transparent</translation>
    </message>
    <message>
        <source>VIEWMODE_ALPHA_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fond transparent&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Affiche l&apos;objet détouré sur le motif de transparence.</translation>
    </message>
    <message>
        <source>Show Color Background</source>
        <translation>Afficher un fond coloré</translation>
    </message>
    <message>
        <source>VIEWMODE_COLOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fond coloré&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Affiche l&apos;objet détouré sur la couleur de fond. Pointez le bouton pour choisir une autre couleur.</translation>
    </message>
    <message>
        <source>Show halftone mask map</source>
        <translation>Afficher le masque en niveaux de gris</translation>
    </message>
    <message>
        <source>VIEWMODE_MASK_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Masque en niveaux de gris&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Affiche le masque en nuances de gris : le blanc est conservé, le noir est supprimé, plus le gris est foncé, plus le point est transparent.</translation>
    </message>
    <message>
        <source>Show tricolor mask map</source>
        <translation>Afficher le masque en trois tons</translation>
    </message>
    <message>
        <source>VIEWMODE_TRIMAP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Masque en trois tons&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Affiche le masque en trois tons : le blanc est conservé, le noir est supprimé, le gris marque chaque pixel partiellement transparent, même là où l&apos;image semble supprimée.</translation>
    </message>
    <message>
        <source>Change view mode...</source>
        <translation>Changer le mode d&apos;affichage...</translation>
    </message>
    <message>
        <source>VIEWMODE_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mode d&apos;affichage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Choisissez comment le résultat est affiché : sur un fond transparent ou coloré, ou comme masque gris ou en trois tons. Un clic droit ouvre aussi la liste.</translation>
    </message>
    <message>
        <source>Load Project</source>
        <translation>Charger un projet</translation>
    </message>
    <message>
        <source>BTN_LOADPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Charger un projet&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Charge un fichier de projet enregistré (&lt;b&gt;.tavno&lt;/b&gt;) : l&apos;image source, l&apos;état actuel, les paramètres des outils, les groupes de couleurs et les instantanés.</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Enregistrer le projet</translation>
    </message>
    <message>
        <source>BTN_SAVEPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Enregistrer le projet&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Enregistre le projet dans un fichier d&apos;extension &lt;b&gt;.tavno&lt;/b&gt; : l&apos;image source, l&apos;état actuel, les paramètres des outils, les groupes de couleurs et les instantanés.</translation>
    </message>
    <message>
        <source>Show Stroke</source>
        <translation>Afficher/masquer les traits</translation>
    </message>
    <message>
        <source>BTN_SHOWSTROKES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Afficher/masquer les traits&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Affiche ou masque les traits rouges, bleus et verts dessinés.</translation>
    </message>
    <message>
        <source>Refine Edges</source>
        <comment>Auto/Manual mode</comment>
        <translation>Affiner les contours</translation>
    </message>
    <message>
        <source>HINT_btnRefine</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Affiner les contours&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Retouche rapide des contours des sélections ou des objets détourés.</translation>
    </message>
    <message>
        <source>Chroma Key</source>
        <comment>Auto/Manual mode</comment>
        <translation>Incrustation</translation>
    </message>
    <message>
        <source>HINT_btnChroma</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Incrustation&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Supprime un fond d&apos;une seule couleur, par exemple un fond vert ou bleu : choisissez les couleurs clés et réglez la part qui en est supprimée.</translation>
    </message>
    <message>
        <source>Auto</source>
        <comment>Auto/Manual mode</comment>
        <translation>Auto</translation>
    </message>
    <message>
        <source>HINT_btnAuto</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Auto&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Outils qui créent la sélection automatiquement. Idéal pour les images contrastées et les objets aux bords nets, et comme première étape pour les objets complexes.</translation>
    </message>
    <message>
        <source>Manual</source>
        <comment>Auto/Manual mode</comment>
        <translation>Manuel</translation>
    </message>
    <message>
        <source>HINT_btnManual</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Manuel&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pinceaux intelligents et outils de retouche, pour les objets simples et uniformes comme pour les objets complexes (verre, arbres), et pour améliorer un résultat automatique.&lt;br&gt;Revenir au mode automatique et recalculer fait perdre le travail au pinceau : &lt;b&gt;d&apos;abord automatique, ensuite manuel&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Learning center</source>
        <translation>Tutoriels...</translation>
    </message>
    <message>
        <source>BTN_LEARNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tutoriels...&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Liens vers des instructions, des vidéos, des articles et des conseils.</translation>
    </message>
    <message>
        <source>Keep Area Pencil</source>
        <translation>Crayon à conserver</translation>
    </message>
    <message>
        <source>BTN_HARD_BLUEPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Crayon à conserver&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Tracez un contour à l&apos;intérieur des zones à conserver, par exemple le long de l&apos;intérieur de la silhouette d&apos;une personne.</translation>
    </message>
    <message>
        <source>Drop Area Pencil</source>
        <translation>Crayon à supprimer</translation>
    </message>
    <message>
        <source>BTN_HARD_REDPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Crayon à supprimer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Entourez les parties indésirables à supprimer, par exemple autour de la silhouette de la personne.</translation>
    </message>
    <message>
        <source>Transition Area Pencil</source>
        <translation>Crayon de transition</translation>
    </message>
    <message>
        <source>BTN_SOFT_GREENPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Crayon de transition&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Marquez les zones de transition (cheveux, duvet, fourrure, branches) : leurs points reçoivent une transparence entre 0 et 100 %.</translation>
    </message>
    <message>
        <source>Stroke Eraser</source>
        <translation>Gomme</translation>
    </message>
    <message>
        <source>BTN_HARD_ERASER_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Gomme&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Efface les traits dessinés.</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Sélection rapide</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_QUICKBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sélection rapide&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sélectionne en analysant les couleurs des pixels voisins ; la sélection s&apos;étend le long des contours pendant que vous dessinez.</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>Pinceau magique</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_MAGICBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pinceau magique&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Conserve les points aux couleurs de la liste &lt;b&gt;à conserver&lt;/b&gt;, supprime ceux aux couleurs de la liste &lt;b&gt;à supprimer&lt;/b&gt; et décide des autres couleurs selon leur proximité avec l&apos;une ou l&apos;autre.</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>Pinceau de flou</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLURBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pinceau de flou&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Rend flou en réduisant le contraste des pixels voisins ; une &lt;b&gt;intensité&lt;/b&gt; plus élevée rend plus flou.</translation>
    </message>
    <message>
        <source>Erase opacity Brush</source>
        <translation>Gomme d&apos;arrière-plan</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_ERASERBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Gomme d&apos;arrière-plan&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Efface là où elle est appliquée tout en préservant les contours de l&apos;objet.</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Pinceau d&apos;historique</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_RESTOREBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pinceau d&apos;historique&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Rétablit la zone dans son état non retouché.</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;TAVNO Mattecore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dessinez des traits à conserver et à supprimer, et laissez le programme détourer l&apos;objet.&lt;br&gt;Commencez en mode &lt;b&gt;automatique&lt;/b&gt;, puis affinez en mode &lt;b&gt;manuel&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Background color</source>
        <translation>Couleur de fond</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navigateur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le cadre rouge montre la partie visible de l&apos;image ; faites-le glisser pour faire défiler la fenêtre d&apos;image.</translation>
    </message>
    <message>
        <source>Edge Priority</source>
        <translation>Priorité des contours</translation>
    </message>
    <message>
        <source>SHARP_EDGEPRIORITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Priorité des contours&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Traitement des points indéterminés entre les contours rouges et bleus : les valeurs élevées placent le contour à la limite entre les objets marqués, les valeurs faibles donnent la priorité à la gamme de couleurs ; 50 pondère les deux à égalité.</translation>
    </message>
    <message>
        <source>Find similar areas</source>
        <translation>Trouver les zones similaires</translation>
    </message>
    <message>
        <source>SHARP_SIMILIARAREAS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Trouver les zones similaires&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Décochée : les points prennent la classe des traits dessinés à proximité.&lt;br&gt;Cochée : les points indéterminés sont comparés aux gammes de couleurs des zones rouges et bleues dans toute l&apos;image (utile pour les lettrages ou les grilles).</translation>
    </message>
    <message>
        <source>Mask Smoothing</source>
        <translation>Lissage du masque</translation>
    </message>
    <message>
        <source>SHARP_MASKSMOOTHING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lissage du masque&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Des valeurs plus élevées donnent des bords de masque plus lisses.</translation>
    </message>
    <message>
        <source>Sharpen Edges</source>
        <translation>Netteté des contours</translation>
    </message>
    <message>
        <source>SHARP_SHARPENEDGES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Netteté des contours&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Des valeurs plus élevées donnent des contours d&apos;objet plus nets.</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <comment>SOFT_PAGE</comment>
        <translation>Sensibilité</translation>
    </message>
    <message>
        <source>SOFT_SENSITIVITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sensibilité&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Des valeurs plus élevées révèlent davantage de détails semi-transparents dans les zones difficiles.</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>COMPLEX_KEEPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleurs à conserver&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Les couleurs de la liste sont incluses dans la sélection. Prélevez-les avec la pipette.</translation>
    </message>
    <message>
        <source>Keep Eye Dropper</source>
        <translation>Pipette à conserver</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLUEEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pipette à conserver&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Prélevez les couleurs à conserver ; elles vont dans la liste à conserver.</translation>
    </message>
    <message>
        <source>Delete Color</source>
        <translation>Supprimer la couleur</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_KEEPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Supprimer la couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Supprime les couleurs choisies ; choisissez-en plusieurs avec &lt;b&gt;Ctrl&lt;/b&gt;. Le menu contextuel de la liste la vide.</translation>
    </message>
    <message>
        <source>COMPLEX_DROPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleurs à supprimer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Les couleurs de la liste sont exclues de la sélection.</translation>
    </message>
    <message>
        <source>Drop Eye Dropper</source>
        <translation>Pipette à supprimer</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_REDEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pipette à supprimer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Prélevez les couleurs à supprimer ; elles vont dans la liste à supprimer.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_DROPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Supprimer la couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Supprime les couleurs choisies de la liste à supprimer ; choisissez-en plusieurs avec &lt;b&gt;Ctrl&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Load color list</source>
        <translation>Charger la liste de couleurs</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_LOADCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Charger les couleurs&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Charge des couleurs depuis un fichier.</translation>
    </message>
    <message>
        <source>Save color list</source>
        <translation>Enregistrer la liste de couleurs</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_SAVECOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Enregistrer les couleurs&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Enregistre les listes de couleurs (un fichier XML).</translation>
    </message>
    <message>
        <source>Keep colors</source>
        <comment>List header</comment>
        <translation>Couleurs à conserver</translation>
    </message>
    <message>
        <source>Drop colors</source>
        <comment>List header</comment>
        <translation>Couleurs à supprimer</translation>
    </message>
    <message>
        <source>How it to make?</source>
        <translation>Articles et vidéos pratiques</translation>
    </message>
    <message>
        <source>topBar</source>
        <translation>Barre d&apos;outils</translation>
    </message>
</context>
<context>
    <name>QFileSystemModel</name>
    <message>
        <source>&lt;b&gt;The name &quot;%1&quot; cannot be used.&lt;/b&gt;&lt;p&gt;Try using another name, with fewer characters or no punctuation marks.</source>
        <translation>&lt;b&gt;Le nom &quot;%1&quot; ne peut pas être utilisé.&lt;/b&gt;&lt;p&gt;Essayez un autre nom avec moins de caractères ou sans ponctuation.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Error during preset saving</source>
        <translation>Erreur lors de l&apos;enregistrement du préréglage</translation>
    </message>
    <message>
        <source>Error during preset loading</source>
        <translation>Erreur lors du chargement du préréglage</translation>
    </message>
</context>
<context>
    <name>StyleName</name>
    <message>
        <source>TavnoStyle</source>
        <translation>Clair</translation>
    </message>
    <message>
        <source>DarkStyle</source>
        <translation>Sombre</translation>
    </message>
</context>
<context>
    <name>Tavno::DataView::Navigator</name>
    <message>
        <source>Navigator</source>
        <translation>Navigateur</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navigateur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le cadre rouge montre la partie visible de l&apos;image ; faites-le glisser pour faire défiler la fenêtre d&apos;image.</translation>
    </message>
</context>
<context>
    <name>TavnoApplication</name>
    <message>
        <source>The settings file %1 could not be read; it was kept as %2, and the default settings are used.</source>
        <translation>Le fichier de réglages %1 n&apos;a pas pu être lu ; il a été conservé sous le nom %2 et les réglages par défaut sont utilisés.</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read: it is not a regular file, or it is larger than %2 MB. The default settings are used, and changes made in this session will not be kept.</source>
        <translation>Le fichier de réglages %1 ne peut pas être lu : ce n&apos;est pas un fichier ordinaire, ou il dépasse %2 Mo. Les réglages par défaut sont utilisés, et les modifications de cette session ne seront pas conservées.</translation>
    </message>
    <message>
        <source>No log is kept in this session: the folder %1 cannot be written.</source>
        <translation>Aucun journal n&apos;est tenu pendant cette session : le dossier %1 n&apos;est pas accessible en écriture.</translation>
    </message>
    <message>
        <source>, </source>
        <comment>between the names of reset settings</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>Stored settings that could not be used have been reset: %1.</source>
        <translation>Des réglages enregistrés inutilisables ont été réinitialisés : %1.</translation>
    </message>
    <message>
        <source>Stored settings that could not be used have been reset: %1 and %2 more, which the log %3 names.</source>
        <translation>Des réglages enregistrés inutilisables ont été réinitialisés : %1 et %2 autres, que le journal %3 énumère.</translation>
    </message>
    <message>
        <source>The settings cannot be saved in %1: %2. Changes made in this session will not be kept.</source>
        <translation>Les réglages ne peuvent pas être enregistrés dans %1 : %2. Les modifications de cette session ne seront pas conservées.</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read: %2. The default settings are used.</source>
        <translation>Le fichier de réglages %1 ne peut pas être lu : %2. Les réglages par défaut sont utilisés.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Hand Tool</source>
        <translation>Main</translation>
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
        <translation>Raccourcis clavier</translation>
    </message>
    <message>
        <source>Use double pressing by the mouse to change a hotkey</source>
        <translation>Double-cliquez pour modifier un raccourci</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
</context>
</TS>
