<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>Adjustments</name>
    <message>
        <source>Levels</source>
        <translation>Niveaux</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Courbes</translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation>Balance des couleurs</translation>
    </message>
    <message>
        <source>Brigtness/Contrast</source>
        <translation>Luminosité/Contraste</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>Teinte/Saturation</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Négatif</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Seuil</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Isohélie</translation>
    </message>
</context>
<context>
    <name>ArtisticLayerUIClass</name>
    <message>
        <source>Background</source>
        <translation>Arrière-plan</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Transition</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation>Intensité, %</translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensité&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le degré de retour à l&apos;état d&apos;origine : les valeurs faibles rétablissent moins et mélangent davantage, 100 % rétablit l&apos;original le plus complètement.</translation>
    </message>
    <message>
        <source>Eraser_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensité&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Plus la valeur est élevée, plus le trait laissé par le pinceau est transparent.</translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation>Contour progressif</translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Contour progressif&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Adoucit les bords de la sélection.</translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation>Lissage</translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lissage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lisse les bords crénelés de la sélection. Activez cette option &lt;i&gt;avant&lt;/i&gt; de créer une sélection !</translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation>Depuis le centre</translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Depuis le centre&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Crée la sélection (un rectangle ou une ellipse) avec le point de départ sous le curseur comme centre. Sinon, les sélections partent d&apos;un coin.</translation>
    </message>
    <message>
        <source>Style</source>
        <comment>SelectionTool</comment>
        <translation>Style</translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Style&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Vous pouvez fixer une taille de la sélection (pour &lt;strong&gt;Taille fixe&lt;/strong&gt; et &lt;strong&gt;Proportions fixes&lt;/strong&gt;).</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>SelectionTool</comment>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <comment>SelectionTool</comment>
        <translation>Proportions fixes</translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation>Taille fixe</translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Largeur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Saisissez la largeur de la sélection.</translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation>Hauteur</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Hauteur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Saisissez la hauteur de la sélection.</translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation>Des données de calque vides ne sont pas admises</translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation>Nouvelle</translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation>Soustraire</translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation>Intersection</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_New</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nouvelle&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;À la création d&apos;une nouvelle sélection, la sélection précédente disparaît.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Include</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ajouter&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La sélection s&apos;agrandit des nouveaux fragments.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Exclude</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Soustraire&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le nouveau contour retire sa partie de la sélection.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Intersect</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intersection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Seule la zone où le nouveau contour et la sélection actuelle se chevauchent reste sélectionnée.</translation>
    </message>
</context>
<context>
    <name>ChromaKeyUIClass</name>
    <message>
        <source>Remove Less</source>
        <translation>Supprimer moins</translation>
    </message>
    <message>
        <source>Leave Over</source>
        <translation>Conserver plus</translation>
    </message>
    <message>
        <source>Chroma Keys</source>
        <translation>Couleurs clés</translation>
    </message>
    <message>
        <source>Decontamination</source>
        <translation>Décontamination</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>Désaturation</translation>
    </message>
    <message>
        <source>Blur Radius</source>
        <translation>Rayon de flou</translation>
    </message>
    <message>
        <source>Smart Blur</source>
        <translation>Flou intelligent</translation>
    </message>
    <message>
        <source>Use Lumimance</source>
        <translation>Utiliser la luminance</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>HINT_ChromaKeyColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleurs clés&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Les couleurs du fond à supprimer. Cliquez sur une case de couleur, puis sur le fond dans l&apos;image pour prélever sa couleur ; un clic droit vide la case.</translation>
    </message>
    <message>
        <source>HINT_RemoveLeave</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Supprimer moins / Conserver plus&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Les points plus proches d&apos;une couleur clé que la valeur de gauche sont supprimés, ceux plus éloignés que la valeur de droite sont conservés ; entre les deux, ils deviennent partiellement transparents.</translation>
    </message>
    <message>
        <source>HINT_Decontame</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Décontamination&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Supprime la couleur clé qui transparaît sur les contours de l&apos;objet, pour qu&apos;aucune frange colorée ne reste sur les cheveux et les bords doux.</translation>
    </message>
    <message>
        <source>HINT_Desaturate</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Désaturation&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Retire la couleur des points de contour partiellement transparents, ce qui masque les franges colorées laissées par l&apos;ancien fond.</translation>
    </message>
    <message>
        <source>HINT_BlurRadius</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rayon de flou&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Adoucit les bords du masque : plus la valeur est élevée, plus la transition douce est large.</translation>
    </message>
    <message>
        <source>HINT_SmartBlur</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Flou intelligent&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lisse le masque tout en gardant nets les contours de l&apos;objet ; plus la valeur est élevée, plus le lissage est fort.</translation>
    </message>
    <message>
        <source>HINT_UseLuminance</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Utiliser la luminance&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Si la case est cochée, la luminosité des points est aussi comparée aux couleurs clés, pas seulement leur teinte ; utile pour les ombres et les reflets du fond.</translation>
    </message>
    <message>
        <source>HINT_ViewMode</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mode d&apos;affichage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Comment le résultat est affiché pendant le réglage du filtre : l&apos;original, le détourage sur noir ou sur blanc, le masque ou le masque inversé.</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Choisir une couleur</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>Color Overlay</source>
        <translation>Incrustation couleur</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur actuelle&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Choisissez une couleur dans la boîte de dialogue par un clic gauche sur la case, dans la palette, ou prélevez-la dans l&apos;image avec la pipette.</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>Contour</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur la case de couleur pour ouvrir la boîte de dialogue « Choisir une couleur ».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Lissage</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Bordure</translation>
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
        <translation>Général</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Couches</translation>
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
        <translation>Options de fusion</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Ce calque</translation>
    </message>
    <message>
        <source>255 / 255</source>
        <translation>255 / 255</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Calque sous-jacent</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Traversant</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Fondu</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Obscurcir</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Produit</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Densité couleur +</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Éclaircir</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Superposition inverse</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Densité couleur −</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Densité linéaire −</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Incrustation</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Lumière tamisée</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Lumière crue</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Différence</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Exclusion</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Soustraction</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Division</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Charger une image depuis un fichier</translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ouvrir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Charger une image depuis un fichier.</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Enregistrer l&apos;image résultat dans un fichier</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Enregistrer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Enregistrer l&apos;image résultat dans un fichier.</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Imprimer l&apos;image résultat</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Imprimer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Imprimer l&apos;image résultat.</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aide&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Afficher les pages d&apos;aide.</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>À propos du programme</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;À propos&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Afficher des informations sur le programme.</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Appliquer le résultat à l&apos;image</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Appliquer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Appliquer le résultat à l&apos;image.</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Préférences&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Modifier les réglages du programme.</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Exécuter</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Exécuter&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Calculer le masque à partir des traits à conserver et à supprimer.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Annuler&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Annuler la dernière modification.</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rétablir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Rétablir la dernière modification annulée.</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Traitement par lots</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Traitement par lots&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Traiter plusieurs images en une seule fois.</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Partager</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Partager&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Envoyer le résultat vers un service de photos ou un réseau social.</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Layer %1</source>
        <translation>Calque %1</translation>
    </message>
    <message>
        <source> Delete the group &apos;%1&apos; and its contents or delete only the group ?</source>
        <translation>Supprimer le groupe « %1 » et son contenu, ou seulement le groupe ?</translation>
    </message>
    <message>
        <source>Group and Contents</source>
        <translation>Groupe et contenu</translation>
    </message>
    <message>
        <source>Group Only</source>
        <translation>Groupe seul</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>copie</translation>
    </message>
    <message>
        <source>Checkpoint %1</source>
        <translation>Point de contrôle %1</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Groupe %1</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>Sélection %1</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Arrière-plan</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Work Space not defined</source>
        <translation>Espace de travail non défini</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Espace de travail en cours de transaction</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Direct</source>
        <translation>Direct</translation>
    </message>
    <message>
        <source>Direct 3 Map</source>
        <translation>Direct, 3 tons</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Masque</translation>
    </message>
    <message>
        <source>Inverted Mask</source>
        <translation>Masque inversé</translation>
    </message>
    <message>
        <source>On Black</source>
        <translation>Sur noir</translation>
    </message>
    <message>
        <source>On White</source>
        <translation>Sur blanc</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_EllipseSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sélection elliptique&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Faites glisser sur l&apos;image pour sélectionner une ellipse. Maintenez &lt;b&gt;Maj&lt;/b&gt; pour un cercle ; les boutons du panneau de l&apos;outil ajoutent à la sélection actuelle, en soustraient ou en gardent l&apos;intersection.</translation>
    </message>
    <message>
        <source>HINT_FreelinesSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lasso&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Maintenez le bouton de la souris et tracez à main levée le contour de la zone ; relâcher le bouton ferme la sélection.</translation>
    </message>
    <message>
        <source>HINT_PolylinesSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lasso polygonal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez point après point pour entourer la zone de segments droits ; un double-clic ferme la sélection.</translation>
    </message>
    <message>
        <source>HINT_RectangleSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sélection rectangulaire&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Faites glisser sur l&apos;image pour sélectionner un rectangle. Maintenez &lt;b&gt;Maj&lt;/b&gt; pour un carré ; les boutons du panneau de l&apos;outil ajoutent à la sélection actuelle, en soustraient ou en gardent l&apos;intersection.</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>Ombre portée</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur la case de couleur pour ouvrir la boîte de dialogue « Choisir une couleur ».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Grossi</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>Bevel</source>
        <translation>Biseau</translation>
    </message>
    <message>
        <source>BaseEmboss</source>
        <translation>Estampage</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Estampage en coussin</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>Emboss</source>
        <translation>Estampage</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>Opacité de l&apos;ombre</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur la case de couleur pour ouvrir la boîte de dialogue « Choisir une couleur ».</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>Opacité des tons clairs</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Lissage</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Altitude</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Profondeur</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Bordure</translation>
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
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Arrêter</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>LookIn</source>
        <translation>Dans le dossier :</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>Nom du fichier</translation>
    </message>
    <message>
        <source>FileType</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>AcceptOpen</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>AcceptSave</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>Sélectionner les fichiers à ouvrir</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>Sélectionner le fichier à ouvrir</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Enregistrer sous</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Renommer</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Supprimer</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>Afficher les fichiers &amp;cachés</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>&amp;Nouveau dossier</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Trier</translation>
    </message>
    <message>
        <source>Sort Ascending</source>
        <translation>Croissant</translation>
    </message>
    <message>
        <source>Sort Descending</source>
        <translation>Décroissant</translation>
    </message>
    <message>
        <source>Attention! Lost data:</source>
        <comment>Attention</comment>
        <translation>Attention ! Données perdues :</translation>
    </message>
    <message>
        <source>Transparency</source>
        <comment>Attention</comment>
        <translation>Transparence</translation>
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
        <translation>Calques</translation>
    </message>
    <message>
        <source>Color Space</source>
        <comment>Attention</comment>
        <translation>Espace colorimétrique</translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <comment>Attention</comment>
        <translation>Profondeur de bits</translation>
    </message>
    <message>
        <source>Tavno Info</source>
        <comment>Attention</comment>
        <translation>Informations Tavno</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 existe déjà.
Voulez-vous le remplacer ?</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
Fichier introuvable.
Veuillez vérifier que le nom du fichier est correct.</translation>
    </message>
    <message>
        <source>Image types</source>
        <translation>Types d&apos;images</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Show Options</source>
        <translation>Afficher les options</translation>
    </message>
    <message>
        <source>Hide Options</source>
        <translation>Masquer les options</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Recent Places</source>
        <translation>Emplacements récents</translation>
    </message>
    <message>
        <source>Do you want to delete &quot;%1&quot; for good?</source>
        <translation>Voulez-vous supprimer « %1 » définitivement ?</translation>
    </message>
    <message>
        <source>Do you want to delete these %1 items for good?</source>
        <translation>Voulez-vous supprimer ces %1 éléments définitivement ?</translation>
    </message>
    <message>
        <source>A folder goes with everything in it.</source>
        <translation>Un dossier est supprimé avec tout son contenu.</translation>
    </message>
    <message>
        <source>These could not be deleted:</source>
        <translation>Ces éléments n&apos;ont pas pu être supprimés :</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>et %1 de plus</translation>
    </message>
    <message>
        <source>JPEG compression takes 8-bit images only.</source>
        <translation>La compression JPEG n&apos;accepte que des images 8 bits.</translation>
    </message>
    <message>
        <source>JPEG compression cannot keep the transparency of an RGB or CMYK image.</source>
        <translation>La compression JPEG ne peut pas conserver la transparence d&apos;une image RVB ou CMJN.</translation>
    </message>
    <message>
        <source>JPEG compression takes strips of at most 65500 pixels a side.</source>
        <translation>La compression JPEG accepte des bandes de 65500 pixels de côté au plus.</translation>
    </message>
    <message>
        <source>A document can hold at most %1 layers.</source>
        <translation>Un document peut contenir au plus %1 calques.</translation>
    </message>
    <message>
        <source>Layers can lie at most %1 groups deep.</source>
        <translation>Les calques peuvent être imbriqués dans au plus %1 groupes.</translation>
    </message>
    <message>
        <source>A document can hold at most %1 selections.</source>
        <translation>Un document peut contenir au plus %1 sélections.</translation>
    </message>
    <message>
        <source>The text and painted layers of the document&apos;s states are too large for one file.</source>
        <translation>Les calques de texte et de peinture des états du document sont trop volumineux pour un seul fichier.</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Format de fichier incorrect</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>Balise TIFF incorrecte !</translation>
    </message>
    <message>
        <source>Bad tag!</source>
        <translation>Balise incorrecte !</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>Erreur CRC !</translation>
    </message>
    <message>
        <source>Can not create Cr2FileStruct!</source>
        <translation>Impossible de créer Cr2FileStruct !</translation>
    </message>
    <message>
        <source>Can not create CrwFileStruct!</source>
        <translation>Impossible de créer CrwFileStruct !</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>Impossible de créer JpegFileStruct !</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>Impossible de créer PsdFileStruct !</translation>
    </message>
    <message>
        <source>Can not create RafFileStruct!</source>
        <translation>Impossible de créer RafFileStruct !</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>Impossible de créer TiffFileStruct !</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>Impossible d&apos;ouvrir le fichier</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Annulé par l&apos;utilisateur</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>Fichier endommagé !</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>Le fichier est séquentiel !</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>La hauteur de l&apos;image est nulle !</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>La largeur de l&apos;image est nulle !</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>Profondeur de bits incorrecte !</translation>
    </message>
    <message>
        <source>Invalid block size!</source>
        <translation>Taille de bloc incorrecte !</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>Type de couleur incorrect !</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>Taille de palette incorrecte !</translation>
    </message>
    <message>
        <source>Missing &apos;IDAT&apos; chunk!</source>
        <translation>Bloc « IDAT » manquant !</translation>
    </message>
    <message>
        <source>Missing &apos;IEND&apos; chunk!</source>
        <translation>Bloc « IEND » manquant !</translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation>Erreur de lecture</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>Lecture au-delà de la fin du fichier !</translation>
    </message>
    <message>
        <source>Read error!</source>
        <translation>Erreur de lecture !</translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation>Erreur de positionnement !</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>Méthode de compression inconnue !</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Exception inconnue</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>Méthode de filtrage inconnue !</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>Méthode d&apos;entrelacement inconnue !</translation>
    </message>
    <message>
        <source>Unknown profile compression method!</source>
        <translation>Méthode de compression du profil inconnue !</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>Profondeur de bits non prise en charge !</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>Espace colorimétrique non pris en charge !</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Compression non prise en charge : %1</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>Erreur d&apos;écriture !</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>Aucun espace disponible sur le périphérique</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>Quota de disque dépassé</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Permission refusée</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>Opération non permise</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>Système de fichiers accessible en lecture seule</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>Est un dossier</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>N&apos;est pas un dossier</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>Aucun fichier ou dossier de ce nom</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>Nom de fichier trop long</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>Trop de niveaux de liens symboliques</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>Erreur d&apos;entrée/sortie</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>Fichier trop volumineux</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>Trop de fichiers ouverts</translation>
    </message>
    <message>
        <source>Too many open files in system</source>
        <translation>Trop de fichiers ouverts dans le système</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>Périphérique ou ressource occupé</translation>
    </message>
    <message>
        <source>Text file busy</source>
        <translation>Fichier texte occupé</translation>
    </message>
    <message>
        <source>Invalid cross-device link</source>
        <translation>Lien entre périphériques non valide</translation>
    </message>
    <message>
        <source>Cannot allocate memory</source>
        <translation>Impossible d&apos;allouer de la mémoire</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>Le fichier existe déjà</translation>
    </message>
    <message>
        <source>Too many links</source>
        <translation>Trop de liens</translation>
    </message>
    <message>
        <source>Could not open the file %1: %2</source>
        <translation>Impossible d&apos;ouvrir le fichier %1 : %2</translation>
    </message>
    <message>
        <source>Could not save the file %1: %2</source>
        <translation>Impossible d&apos;enregistrer le fichier %1 : %2</translation>
    </message>
    <message>
        <source>%1 file</source>
        <translation>Fichier %1</translation>
    </message>
    <message>
        <source>Broken link</source>
        <translation>Lien brisé</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>Not a regular file</source>
        <translation>Ce n&apos;est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>Can not embed the color profile in the file.</source>
        <translation>Impossible d&apos;incorporer le profil de couleur dans le fichier.</translation>
    </message>
    <message>
        <source>Can not read row %1 of the image.</source>
        <translation>Impossible de lire la ligne %1 de l&apos;image.</translation>
    </message>
    <message>
        <source>Can not read strip %1 of the image.</source>
        <translation>Impossible de lire la bande %1 de l&apos;image.</translation>
    </message>
    <message>
        <source>Can not read tile %1 of the image.</source>
        <translation>Impossible de lire la tuile %1 de l&apos;image.</translation>
    </message>
    <message>
        <source>The file is too short for the size of its image.</source>
        <translation>Le fichier est trop court pour la taille de son image.</translation>
    </message>
    <message>
        <source>TAVNO Document</source>
        <translation>Document TAVNO</translation>
    </message>
    <message>
        <source>Canon raw format</source>
        <translation>Format RAW Canon</translation>
    </message>
    <message>
        <source>Panasonic raw format</source>
        <translation>Format RAW Panasonic</translation>
    </message>
    <message>
        <source>Olympus raw format</source>
        <translation>Format RAW Olympus</translation>
    </message>
    <message>
        <source>Nikon raw format</source>
        <translation>Format RAW Nikon</translation>
    </message>
    <message>
        <source>Sony raw format</source>
        <translation>Format RAW Sony</translation>
    </message>
    <message>
        <source>Samsung raw format</source>
        <translation>Format RAW Samsung</translation>
    </message>
    <message>
        <source>Pentax raw format</source>
        <translation>Format RAW Pentax</translation>
    </message>
    <message>
        <source>Fujifilm raw format</source>
        <translation>Format RAW Fujifilm</translation>
    </message>
    <message>
        <source>Kodak raw format</source>
        <translation>Format RAW Kodak</translation>
    </message>
    <message>
        <source>Mamiya RAW format</source>
        <translation>Format RAW Mamiya</translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation>Le fichier est vide.</translation>
    </message>
    <message>
        <source>An internal check of the JPEG compression failed.</source>
        <translation>Une vérification interne de la compression JPEG a échoué.</translation>
    </message>
    <message>
        <source>Can not read the image directory of the file.</source>
        <translation>Impossible de lire le répertoire d&apos;image du fichier.</translation>
    </message>
    <message>
        <source>CIE Lab %1 (Alpha)</source>
        <translation>CIE Lab %1 (alpha)</translation>
    </message>
    <message>
        <source>CIE Lab %1</source>
        <translation>CIE Lab %1</translation>
    </message>
    <message>
        <source>CMYK %1 (Alpha)</source>
        <translation>CMJN %1 (alpha)</translation>
    </message>
    <message>
        <source>CMYK %1</source>
        <translation>CMJN %1</translation>
    </message>
    <message>
        <source>Gray %1 (Alpha)</source>
        <translation>Niveaux de gris %1 (alpha)</translation>
    </message>
    <message>
        <source>Gray %1</source>
        <translation>Niveaux de gris %1</translation>
    </message>
    <message>
        <source>Palette %1</source>
        <translation>Couleurs indexées %1</translation>
    </message>
    <message>
        <source>RGB %1 (Alpha)</source>
        <translation>RVB %1 (alpha)</translation>
    </message>
    <message>
        <source>RGB %1</source>
        <translation>RVB %1</translation>
    </message>
    <message>
        <source>Transport endpoint is not connected</source>
        <translation>Le point de terminaison du transport n&apos;est pas connecté</translation>
    </message>
    <message>
        <source>Stale file handle</source>
        <translation>Descripteur de fichier périmé</translation>
    </message>
    <message>
        <source>Connection timed out</source>
        <translation>Délai d&apos;attente de la connexion dépassé</translation>
    </message>
    <message>
        <source>Connection refused</source>
        <translation>Connexion refusée</translation>
    </message>
    <message>
        <source>Connection reset by peer</source>
        <translation>Connexion réinitialisée par le correspondant</translation>
    </message>
    <message>
        <source>Software caused connection abort</source>
        <translation>Connexion interrompue par le logiciel</translation>
    </message>
    <message>
        <source>Host is down</source>
        <translation>L&apos;hôte est hors service</translation>
    </message>
    <message>
        <source>No route to host</source>
        <translation>Aucune route vers l&apos;hôte</translation>
    </message>
    <message>
        <source>Network is down</source>
        <translation>Le réseau est hors service</translation>
    </message>
    <message>
        <source>Network is unreachable</source>
        <translation>Le réseau est inaccessible</translation>
    </message>
    <message>
        <source>Network dropped connection on reset</source>
        <translation>Le réseau a rompu la connexion lors de sa réinitialisation</translation>
    </message>
    <message>
        <source>Remote I/O error</source>
        <translation>Erreur d&apos;entrée/sortie distante</translation>
    </message>
    <message>
        <source>Protocol error</source>
        <translation>Erreur de protocole</translation>
    </message>
    <message>
        <source>No buffer space available</source>
        <translation>Aucun espace tampon disponible</translation>
    </message>
    <message>
        <source>No locks available</source>
        <translation>Aucun verrou disponible</translation>
    </message>
    <message>
        <source>Key has expired</source>
        <translation>La clé a expiré</translation>
    </message>
    <message>
        <source>Required key not available</source>
        <translation>La clé requise n&apos;est pas disponible</translation>
    </message>
    <message>
        <source>No medium found</source>
        <translation>Aucun support trouvé</translation>
    </message>
    <message>
        <source>No such device</source>
        <translation>Aucun périphérique de ce type</translation>
    </message>
    <message>
        <source>No such device or address</source>
        <translation>Aucun périphérique ou adresse de ce type</translation>
    </message>
    <message>
        <source>Structure needs cleaning</source>
        <translation>Le système de fichiers doit être réparé</translation>
    </message>
    <message>
        <source>Bad message</source>
        <translation>Message invalide</translation>
    </message>
    <message>
        <source>No data available</source>
        <translation>Aucune donnée disponible</translation>
    </message>
    <message>
        <source>Invalid or incomplete multibyte or wide character</source>
        <translation>Caractère multioctet ou étendu invalide ou incomplet</translation>
    </message>
    <message>
        <source>Value too large for defined data type</source>
        <translation>Valeur trop grande pour le type de données défini</translation>
    </message>
    <message>
        <source>Directory not empty</source>
        <translation>Le dossier n&apos;est pas vide</translation>
    </message>
    <message>
        <source>Resource temporarily unavailable</source>
        <translation>Ressource temporairement indisponible</translation>
    </message>
    <message>
        <source>Operation not supported</source>
        <translation>Opération non prise en charge</translation>
    </message>
    <message>
        <source>Function not implemented</source>
        <translation>Fonction non implémentée</translation>
    </message>
    <message>
        <source>Operation canceled</source>
        <translation>Opération annulée</translation>
    </message>
    <message>
        <source>Interrupted system call</source>
        <translation>Appel système interrompu</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>Argument invalide</translation>
    </message>
    <message>
        <source>Bad file descriptor</source>
        <translation>Descripteur de fichier invalide</translation>
    </message>
    <message>
        <source>Bad address</source>
        <translation>Adresse invalide</translation>
    </message>
    <message>
        <source>Broken pipe</source>
        <translation>Tube brisé</translation>
    </message>
    <message>
        <source>Illegal seek</source>
        <translation>Positionnement non permis</translation>
    </message>
    <message>
        <source>Destination address required</source>
        <translation>Adresse de destination requise</translation>
    </message>
    <message>
        <source>Could not create the folder &quot;%1&quot;: %2</source>
        <translation>Impossible de créer le dossier « %1 » : %2</translation>
    </message>
    <message>
        <source>Could not rename &quot;%1&quot; to &quot;%2&quot;: %3</source>
        <translation>Impossible de renommer « %1 » en « %2 » : %3</translation>
    </message>
    <message>
        <source>These could not be deleted (%1):</source>
        <translation>Ces éléments n&apos;ont pas pu être supprimés (%1) :</translation>
    </message>
    <message>
        <source>This name is too long for a file in this folder.</source>
        <translation>Ce nom est trop long pour un fichier de ce dossier.</translation>
    </message>
    <message>
        <source>The file is a TIFF image, but TIFF images are opened only under a name ending in .tif or .tiff.</source>
        <translation>Le fichier est une image TIFF, mais les images TIFF ne s&apos;ouvrent que sous un nom se terminant par .tif ou .tiff.</translation>
    </message>
    <message>
        <source>A %1 file can be at most 4 GB large, and this picture needs more.</source>
        <translation>Un fichier %1 ne peut dépasser 4 Go, et cette image demande davantage.</translation>
    </message>
    <message>
        <source>A %1 file can hold pictures of at most %2 pixels a side.</source>
        <translation>Un fichier %1 ne peut contenir que des images d&apos;au plus %2 pixels de côté.</translation>
    </message>
    <message>
        <source>Protocol not supported</source>
        <translation>Protocole non supporté</translation>
    </message>
    <message>
        <source>Object is remote</source>
        <translation>L&apos;objet est distant</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>New Document</source>
        <translation>Nouveau document</translation>
    </message>
    <message>
        <source>Create Snapshot</source>
        <translation>Créer un instantané</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>Réduire</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Historique&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Chaque étape de votre travail, avec ses points de contrôle. Cliquez sur une étape pour y revenir.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Thumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aperçu&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Une petite image de l&apos;état choisi dans l&apos;historique.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_InfoLabel</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;État&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le nom de l&apos;état choisi dans l&apos;historique.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Historique&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Chaque étape de votre travail. Cliquez sur une étape pour y revenir ; la modification suivante ouvre une nouvelle branche à partir de là.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnFlipState</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Basculer l&apos;état&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Bascule entre l&apos;état actuel et celui choisi avant lui, pour les comparer.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnEndGroup</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Terminer le groupe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ferme le groupe d&apos;étapes ouvert, pour que les étapes suivantes soient listées séparément.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnNewDoc</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Créer un nouveau document&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Crée un nouveau document à partir de l&apos;état choisi.</translation>
    </message>
    <message>
        <source>Create New Document</source>
        <translation>Créer un nouveau document</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCheckpoint</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Créer un point de contrôle&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Garde l&apos;état actuel comme point de contrôle auquel vous pouvez revenir à tout moment.</translation>
    </message>
    <message>
        <source>Create Checkpoint</source>
        <translation>Créer un point de contrôle</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnDelete</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Supprimer les états&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Supprime de l&apos;historique les états choisis.</translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation>Supprimer les états</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCollapse</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Réduire le groupe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Replie les étapes d&apos;un groupe sur une seule ligne.</translation>
    </message>
    <message>
        <source>Collapse Group</source>
        <translation>Réduire le groupe</translation>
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
        <translation>Lueur interne</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur la case de couleur pour ouvrir la boîte de dialogue « Choisir une couleur ».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Étendue</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Maçonnage</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>Inner Shadow</source>
        <translation>Ombre interne</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur la case de couleur pour ouvrir la boîte de dialogue « Choisir une couleur ».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Maçonnage</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
</context>
<context>
    <name>LayerEffects</name>
    <message>
        <source>Emboss</source>
        <translation>Estampage</translation>
    </message>
    <message>
        <source>Color Overlay</source>
        <translation>Incrustation couleur</translation>
    </message>
    <message>
        <source>Drop Shadow</source>
        <translation>Ombre portée</translation>
    </message>
    <message>
        <source>Inner Shadow</source>
        <translation>Ombre interne</translation>
    </message>
    <message>
        <source>Satin</source>
        <translation>Satin</translation>
    </message>
    <message>
        <source>Outer Glow</source>
        <translation>Lueur externe</translation>
    </message>
    <message>
        <source>Inner Glow</source>
        <translation>Lueur interne</translation>
    </message>
    <message>
        <source>Color Stroke</source>
        <translation>Contour</translation>
    </message>
    <message>
        <source>Bevel</source>
        <translation>Biseau</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Estampage en coussin</translation>
    </message>
    <message>
        <source>Perspective Shadow</source>
        <translation>Ombre en perspective</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>%1 home page...</source>
        <translation>Page d&apos;accueil de %1...</translation>
    </message>
</context>
<context>
    <name>MaskingRun</name>
    <message>
        <source>The masking run of this image needs about %1 of memory, but only %2 can be used here. Close other programs or work on a smaller image.</source>
        <translation>Le calcul du masque de cette image nécessite environ %1 de mémoire, mais seuls %2 peuvent être utilisés ici. Fermez d&apos;autres programmes ou travaillez sur une image plus petite.</translation>
    </message>
    <message>
        <source>The masking run of this image needs about %1 of free disk space in %2 for its temporary data, but only %3 is free.</source>
        <translation>Le calcul du masque de cette image nécessite environ %1 d&apos;espace disque libre dans %2 pour ses données temporaires, mais seuls %3 sont libres.</translation>
    </message>
    <message>
        <source>There was not enough memory to finish the masking run. The image and its strokes are as they were.</source>
        <translation>La mémoire n&apos;a pas suffi pour terminer le calcul du masque. L&apos;image et ses traits sont restés tels quels.</translation>
    </message>
    <message>
        <source>The masking run stopped because its temporary data could not be written to %1: %2. The image and its strokes are as they were.</source>
        <translation>Le calcul du masque s&apos;est arrêté parce que ses données temporaires n&apos;ont pas pu être écrites dans %1 : %2. L&apos;image et ses traits sont restés tels quels.</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
</context>
<context>
    <name>OuterGlowUIClass</name>
    <message>
        <source>Outer Glow</source>
        <translation>Lueur externe</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur la case de couleur pour ouvrir la boîte de dialogue « Choisir une couleur ».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Étendue</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Grossi</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
</context>
<context>
    <name>PerspectiveShadowUIClass</name>
    <message>
        <source>Perspective Shadow</source>
        <translation>Ombre en perspective</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur la case de couleur pour ouvrir la boîte de dialogue « Choisir une couleur ».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Damp</source>
        <translation>Atténuation</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Altitude</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Grossi</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Lissage</translation>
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
        <translation>pouces</translation>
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
        <translation>po</translation>
    </message>
</context>
<context>
    <name>PrintFilter</name>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>No printer found</source>
        <translation>Aucune imprimante trouvée</translation>
    </message>
    <message>
        <source>nothing was written</source>
        <translation>rien n&apos;a été écrit</translation>
    </message>
    <message>
        <source>Print to File (PDF)</source>
        <translation>Imprimer dans un fichier (PDF)</translation>
    </message>
    <message>
        <source>The PDF file &quot;%1&quot; could not be written: %2</source>
        <translation>Le fichier PDF « %1 » n&apos;a pas pu être écrit : %2</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>Fichiers PDF (*.pdf)</translation>
    </message>
    <message>
        <source>each copy of the picture would be smaller than one printer dot</source>
        <translation>chaque copie de l&apos;image serait plus petite qu&apos;un point d&apos;imprimante</translation>
    </message>
    <message>
        <source>the margins leave no room on the page for the picture</source>
        <translation>les marges ne laissent aucune place sur la page pour l&apos;image</translation>
    </message>
</context>
<context>
    <name>PrintFilterCore</name>
    <message>
        <source>Resolution</source>
        <translation>Résolution</translation>
    </message>
    <message>
        <source>Print copies</source>
        <translation>Imprimer des copies</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Paysage</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Portrait</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Orientation</translation>
    </message>
    <message>
        <source>Page Setup</source>
        <translation>Mise en page</translation>
    </message>
    <message>
        <source>Reset margins</source>
        <translation>Réinitialiser les marges</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Échelle</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Hauteur</translation>
    </message>
    <message>
        <source>Fit to Page</source>
        <translation>Ajuster à la page</translation>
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
        <translation>pouces</translation>
    </message>
    <message>
        <source>Print Frame</source>
        <translation>Imprimer un cadre</translation>
    </message>
    <message>
        <source> cm</source>
        <translation> cm</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>Couleur de fond</translation>
    </message>
    <message>
        <source>Horizontally</source>
        <translation>Horizontalement</translation>
    </message>
    <message>
        <source>Copies per Page</source>
        <translation>Copies par page</translation>
    </message>
    <message>
        <source>Vertically</source>
        <translation>Verticalement</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>Espacement</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>Glue Margins</source>
        <translation>Marges de collage</translation>
    </message>
    <message>
        <source>Page Numbers</source>
        <translation>Numéros de page</translation>
    </message>
    <message>
        <source>Lines of the cut</source>
        <translation>Lignes de coupe</translation>
    </message>
    <message>
        <source>Poster</source>
        <translation>Affiche</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>New Folder</source>
        <translation>Nouveau dossier</translation>
    </message>
    <message>
        <source>%1 File</source>
        <translation>Fichier %1</translation>
    </message>
</context>
<context>
    <name>QFileSystemModel</name>
    <message>
        <source>%1 TB</source>
        <translation>%1 To</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 Go</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 Mo</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 Ko</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 octets</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>&amp;Don&apos;t save</source>
        <translation>&amp;Ne pas enregistrer</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Enregistrer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Attention</source>
        <translation>Attention</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>Voulez-vous enregistrer les modifications ?</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>Voulez-vous enregistrer les modifications de %1 ?</translation>
    </message>
</context>
<context>
    <name>Refine</name>
    <message>
        <source>Feather</source>
        <translation>Contour progressif</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contraste</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Décalage</translation>
    </message>
    <message>
        <source>View Mode:</source>
        <translation>Mode d&apos;affichage :</translation>
    </message>
</context>
<context>
    <name>RefineEdgeUIClass</name>
    <message>
        <source>Data</source>
        <translation>Données</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Sélection</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Masque</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>Désaturation</translation>
    </message>
    <message>
        <source>HINT_SelectionOrMask</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Données&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce que le filtre affine : la &lt;b&gt;sélection&lt;/b&gt; ou le &lt;b&gt;masque&lt;/b&gt; de l&apos;objet détouré.</translation>
    </message>
    <message>
        <source>HINT_Feather</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Contour progressif&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Adoucit le contour : plus la valeur est élevée, plus la transition entre l&apos;objet et le fond est large et douce.</translation>
    </message>
    <message>
        <source>HINT_Contrast</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Contraste&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Accentue le contour : des valeurs plus élevées rendent la transition entre l&apos;objet et le fond plus franche.</translation>
    </message>
    <message>
        <source>HINT_Shift</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Décalage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Déplace le contour : les valeurs négatives rétrécissent l&apos;objet, les valeurs positives l&apos;agrandissent.</translation>
    </message>
    <message>
        <source>HINT_Desaturate</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Désaturation&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Retire la couleur des points de contour partiellement transparents, ce qui masque les franges colorées laissées par l&apos;ancien fond.</translation>
    </message>
    <message>
        <source>HINT_ViewMode</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mode d&apos;affichage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Comment le résultat est affiché pendant le réglage du filtre : l&apos;original, le détourage sur noir ou sur blanc, le masque ou le masque inversé.</translation>
    </message>
</context>
<context>
    <name>Rulers</name>
    <message>
        <source>Pixels</source>
        <translation>Pixels</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Pouces</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>Centimètres</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>Millimètres</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>Picas</source>
        <translation>Picas</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Pourcentage</translation>
    </message>
</context>
<context>
    <name>STEP1</name>
    <message>
        <source>Few excluded(red) marks</source>
        <translation>Trop peu de marques à supprimer (rouges)</translation>
    </message>
    <message>
        <source>Few included(blue) marks</source>
        <translation>Trop peu de marques à conserver (bleues)</translation>
    </message>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Veuillez tracer des traits à supprimer (rouges)</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Veuillez tracer des traits à conserver (bleus)</translation>
    </message>
</context>
<context>
    <name>STEP2</name>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Veuillez tracer des traits à supprimer (rouges)</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Veuillez tracer des traits à conserver (bleus)</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>Satin</source>
        <translation>Satin</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur la case de couleur pour ouvrir la boîte de dialogue « Choisir une couleur ».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Négatif</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparence</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Compresser (RLE)</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Inverser l&apos;ordre des lignes</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Options</source>
        <translation>Options</translation>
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
        <translation>Qualité</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPNGClass</name>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparence</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Entrelacé</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Résolution</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compression</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPSDClass</name>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparence</translation>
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
        <translation>Calques</translation>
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
        <translation>Options</translation>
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
        <translation>Compression</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucune</translation>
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
        <translation>Découpage</translation>
    </message>
    <message>
        <source>Whole</source>
        <translation>Entier</translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation>En bandes</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>En tuiles</translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation>Lignes par bande</translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation>Largeur des tuiles</translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation>Hauteur des tuiles</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>Ordre des octets</translation>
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
        <translation>Ordre des pixels</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>Entrelacé (RGBRGB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>Par canal (RRGGBB)</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparence</translation>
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
        <translation>Calques</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>Qualité JPEG</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>Show the original and the result as tabs or side by side</source>
        <translation>Afficher l&apos;original et le résultat en onglets ou côte à côte</translation>
    </message>
    <message>
        <source>Swap the two views</source>
        <translation>Intervertir les deux vues</translation>
    </message>
    <message>
        <source>Choose the custom color...</source>
        <translation>Choisir la couleur personnalisée...</translation>
    </message>
    <message>
        <source>Use the custom color</source>
        <translation>Utiliser la couleur personnalisée</translation>
    </message>
    <message>
        <source>Reset the custom color</source>
        <translation>Réinitialiser la couleur personnalisée</translation>
    </message>
    <message>
        <source>Choose the background color of the views</source>
        <translation>Choisir la couleur de fond des vues</translation>
    </message>
</context>
<context>
    <name>Tavno::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation>Ajuster l&apos;image</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navigateur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le cadre rouge montre la partie visible de l&apos;image ; faites-le glisser pour faire défiler la fenêtre d&apos;image.</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>Navigateur</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Échelle</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Réduire l&apos;échelle</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Augmenter l&apos;échelle</translation>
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
        <translation> Pas assez d&apos;étages de mélange de textures : %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> Format de texture non pris en charge : %1
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> Taille de texture trop petite : %1x%1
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
        <translation>Impossible d&apos;initialiser l&apos;accélération graphique :
</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>Aucun accélérateur graphique 3D n&apos;a été trouvé.
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>La carte graphique &lt;%1&gt; ne dispose pas des fonctions requises :
</translation>
    </message>
    <message>
        <source>
Please send us the log file &quot;%1&quot; to %2
</source>
        <translation>
Veuillez nous envoyer le fichier journal &quot;%1&quot; à %2
</translation>
    </message>
</context>
<context>
    <name>Tavno::Publish</name>
    <message>
        <source>New Album</source>
        <translation>Nouvel album</translation>
    </message>
    <message>
        <source>Made with </source>
        <translation>Réalisé avec </translation>
    </message>
    <message>
        <source>Share on %1</source>
        <translation>Partager sur %1</translation>
    </message>
    <message>
        <source>%1 Publishing</source>
        <translation>Publication sur %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Une erreur est survenue !</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connexion...</translation>
    </message>
    <message>
        <source>Creating new album...</source>
        <translation>Création d&apos;un nouvel album...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Image publiée. Cliquez sur « Afficher » pour la voir</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Préparation de l&apos;image...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Cliquez sur « Connexion » pour vous connecter à %1</translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation>Publier au nom de </translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation>Choisir le blog :</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Choisir l&apos;album :</translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation>Le programme a besoin d&apos;accéder à vos albums photo et de l&apos;autorisation de publier pour envoyer des photos en votre nom</translation>
    </message>
    <message>
        <source>This product uses the Flickr API but is not endorsed or certified by Flickr.</source>
        <translation>Ce produit utilise l&apos;API Flickr, mais n&apos;est ni approuvé ni certifié par Flickr.</translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation>Dossier d&apos;envoi</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Envoi...</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Écrivez quelque chose :</translation>
    </message>
    <message numerus="yes">
        <source>no answer came within %n second(s)</source>
        <translation>
            <numerusform>aucune réponse n&apos;est venue en %n seconde</numerusform>
            <numerusform>aucune réponse n&apos;est venue en %n secondes</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 cannot be reached: %2. Check the network connection, then press &apos;Login&apos; to try again.</source>
        <translation>%1 est injoignable : %2. Vérifiez la connexion réseau, puis cliquez sur « Connexion » pour réessayer.</translation>
    </message>
    <message>
        <source>Publishing to %1 is not set up: the application key or secret of %1 is missing.</source>
        <translation>La publication sur %1 n&apos;est pas configurée : la clé ou le secret d&apos;application de %1 manque.</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as %1</source>
        <translation>Vous êtes connecté en tant que %1</translation>
    </message>
    <message>
        <source>No secure connection to %1 could be made, so nothing was sent: %2. Press &apos;Login&apos; to try again.</source>
        <translation>Aucune connexion sécurisée avec %1 n’a pu être établie, rien n’a donc été envoyé : %2. Cliquez sur « Connexion » pour réessayer.</translation>
    </message>
</context>
<context>
    <name>TavnoApplication</name>
    <message>
        <source>There is not enough memory to finish what was asked. Save your work and close other programs.</source>
        <translation>La mémoire ne suffit pas pour terminer l&apos;opération demandée. Enregistrez votre travail et fermez d&apos;autres programmes.</translation>
    </message>
</context>
<context>
    <name>TavnoFileDialogClass</name>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Suivant</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>Dossier parent</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>Nouveau dossier</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>Liste</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>Détails</translation>
    </message>
    <message>
        <source>Thumbnails View</source>
        <translation>Vignettes</translation>
    </message>
</context>
<context>
    <name>TavnoFileSystemModel</name>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Kind</source>
        <comment>Match OS X Finder</comment>
        <translation>Type</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Date de modification</translation>
    </message>
    <message>
        <source>Image Properties</source>
        <translation>Propriétés de l&apos;image</translation>
    </message>
</context>
<context>
    <name>Tools</name>
    <message>
        <source>SMART_COMMAND_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Modifier&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Choisissez une commande : que faire de la sélection.</translation>
    </message>
    <message>
        <source>SET_DEFAULTS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Valeurs par défaut&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le bouton pour rétablir les réglages par défaut.</translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation>Rétablir les valeurs par défaut</translation>
    </message>
    <message>
        <source>Bluring</source>
        <translation>Intensité</translation>
    </message>
    <message>
        <source>BLURING_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensité&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Plus la valeur est élevée, plus le flou est fort.</translation>
    </message>
    <message>
        <source>ERASE_SAMPLING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tolérance&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Si la case est cochée, le pinceau prélève au clic la couleur sous son centre et n&apos;efface que cette couleur ; plus la tolérance est élevée, plus les couleurs voisines sont aussi effacées.</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <translation>Tolérance</translation>
    </message>
    <message>
        <source>Keep Colors</source>
        <translation>Couleurs à conserver</translation>
    </message>
    <message>
        <source>Drop Colors</source>
        <translation>Couleurs à supprimer</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_KEEPDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sensibilité du pinceau&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La quantité de détails révélés dans les zones difficiles : la valeur de gauche règle la sensibilité aux couleurs à conserver, celle de droite aux couleurs à supprimer.</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation>Sensibilité</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_BRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sensibilité générale&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Plus la valeur est élevée, plus les détails semi-transparents sont visibles.</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECLEAN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Supprimer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le pinceau supprime seulement les points aux couleurs de la liste à supprimer.</translation>
    </message>
    <message>
        <source>Calculate</source>
        <translation>Calculer</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECALCULATE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Conserver et supprimer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le pinceau supprime les points aux couleurs à supprimer et aux couleurs proches, et rétablit les points aux couleurs à conserver et aux couleurs proches.</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Conserver</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODEREPAIR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Conserver&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le pinceau rétablit seulement les points aux couleurs de la liste à conserver.</translation>
    </message>
    <message>
        <source>Fine Tuning</source>
        <translation>Réglage fin</translation>
    </message>
    <message>
        <source>COMPLEX_FINETUNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sensibilité du pinceau&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La sensibilité du pinceau aux couleurs à conserver et à supprimer, et sa sensibilité générale aux détails semi-transparents.</translation>
    </message>
    <message>
        <source>Foreground Recovery</source>
        <translation>Récupération du premier plan</translation>
    </message>
    <message>
        <source>COMPLEX_FOREGROUNDRECOVERY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Récupération du premier plan&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Supprime les dominantes de couleur indésirables sur les contours. Choisissez une couleur sur la palette, ou la transparence (clic droit) pour prendre les couleurs de la liste à conserver.</translation>
    </message>
    <message>
        <source>Strength</source>
        <translation>Intensité</translation>
    </message>
    <message>
        <source>COMPLEX_FG_STRENGTH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensité&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L&apos;influence de la couleur appliquée : plus la valeur est élevée, plus le changement de couleur est fort.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Remplacer</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Soustraction</translation>
    </message>
    <message>
        <source>SMART_MODE_REPLACE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nouvelle&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dans ce mode, une nouvelle sélection est créée ; les zones sélectionnées de l&apos;image sont désélectionnées.&lt;br&gt;Dès que vous dessinez au pinceau, le mode passe de lui-même à &lt;b&gt;Ajouter&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>SMART_MODE_ADD_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ajouter&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La sélection s&apos;agrandit des nouveaux fragments.</translation>
    </message>
    <message>
        <source>SMART_MODE_SUBTRACT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Soustraire&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Retirez de la sélection les zones indésirables en dessinant dessus.</translation>
    </message>
    <message>
        <source>SMART_TOLERANCE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tolérance&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Plus la valeur est élevée, plus de couleurs sont incluses dans la zone sélectionnée. À 0, le pinceau ne sélectionne que les zones où il passe.</translation>
    </message>
    <message>
        <source>Brush size</source>
        <translation>Taille du pinceau</translation>
    </message>
    <message>
        <source>PEN_SIZE_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Taille du pinceau&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Le diamètre du pinceau en pixels. Les touches &lt;b&gt;[&lt;/b&gt; et &lt;b&gt;]&lt;/b&gt; le réduisent et l&apos;agrandissent.</translation>
    </message>
    <message>
        <source>Brush hardness</source>
        <translation>Dureté du pinceau</translation>
    </message>
    <message>
        <source>BRUSH_HARD_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dureté du pinceau&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Plus la valeur est élevée, plus le bord du trait est net ; les valeurs faibles donnent un bord doux.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Paste</source>
        <translation>Coller</translation>
    </message>
    <message>
        <source>Flip State</source>
        <translation>Basculer l&apos;état</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Annuler %1</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Rétablir %1</translation>
    </message>
    <message>
        <source>Position State</source>
        <translation>Choisir l&apos;état</translation>
    </message>
    <message>
        <source>Delete States</source>
        <translation>Supprimer les états</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Auto Save</source>
        <translation>Enregistrement automatique</translation>
    </message>
    <message>
        <source>End Group</source>
        <translation>Terminer le groupe</translation>
    </message>
    <message>
        <source>End %1</source>
        <translation>Terminer %1</translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation>Sélection elliptique</translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation>Lasso</translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation>Lasso polygonal</translation>
    </message>
    <message>
        <source>Rectangle Selection</source>
        <translation>Sélection rectangulaire</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>Effacer les repères</translation>
    </message>
    <message>
        <source>New Guidelines</source>
        <translation>Nouveaux repères</translation>
    </message>
    <message>
        <source>Process Mattecore</source>
        <translation>Traitement Mattecore</translation>
    </message>
    <message>
        <source>Refine</source>
        <translation>Affinage des contours</translation>
    </message>
    <message>
        <source>ChromaKey</source>
        <translation>Incrustation</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Inverser la sélection</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Désélectionner</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Question, avertissement ou message</translation>
    </message>
</context>
<context>
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation>Publication</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Se déconnecter</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Nouvel album</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Envoyer</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Afficher</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
</TS>
