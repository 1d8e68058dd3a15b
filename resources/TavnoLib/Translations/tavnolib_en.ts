<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Adjustments</name>
    <message>
        <source>Levels</source>
        <translation>Levels</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Curves</translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation>Color Balance</translation>
    </message>
    <message>
        <source>Brigtness/Contrast</source>
        <translation>Brightness/Contrast</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>Hue/Saturation</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Invert</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Threshold</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Posterize</translation>
    </message>
</context>
<context>
    <name>ArtisticLayerUIClass</name>
    <message>
        <source>Background</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Transition</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation>Feather</translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation>Anti-aliasing</translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation>From Center</translation>
    </message>
    <message>
        <source>Style</source>
        <comment>SelectionTool</comment>
        <translation>Style</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>SelectionTool</comment>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <comment>SelectionTool</comment>
        <translation>Fixed Ratio</translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation>Fixed Size</translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation>Width</translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation>Height</translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Feather&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The parameter lets blurring edges of the selection.</translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Anti-aliasing&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The check-box lets smoothing the jagged edges of the selection. Enable this option &lt;i&gt;before&lt;/i&gt; creating a selection!</translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;From Center&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The check-box lets creating a selection (a rectangle or an ellipse) using a start point, where the cursor is, as a center. Otherwise, selections are created from a corner.</translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Style&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;You can specify a size of the selection (for &lt;strong&gt;Fixed Size&lt;/strong&gt; and &lt;strong&gt;Fixed Ratio&lt;/strong&gt;). </translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Width&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Enter the width of the selection.</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Height&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Enter the height of the selection.</translation>
    </message>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation>Strength, %</translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Strength&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The degree of restoration to the original state: lower values restore less and blend more, 100 % restores the original most completely.</translation>
    </message>
    <message>
        <source>Eraser_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Strength&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The higher the value, the more transparent the line left by the brush.</translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation>Empty layer data inadmissible</translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation>New</translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation>Add</translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation>Subtract</translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation>Intersect</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_New</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;New&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;When creating a new selection, the previous selection disappears.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Include</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Add&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The selection area will be increased by adding new fragments.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Exclude</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Subtract&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The new outline removes its part from the selection.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Intersect</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intersect&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Only the area where the new outline and the current selection overlap stays selected.</translation>
    </message>
</context>
<context>
    <name>ChromaKeyUIClass</name>
    <message>
        <source>Remove Less</source>
        <translation>Remove Less</translation>
    </message>
    <message>
        <source>Leave Over</source>
        <translation>Leave Over</translation>
    </message>
    <message>
        <source>Chroma Keys</source>
        <translation>Chroma Keys</translation>
    </message>
    <message>
        <source>Decontamination</source>
        <translation>Decontamination</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>Desaturation</translation>
    </message>
    <message>
        <source>Blur Radius</source>
        <translation>Blur Radius</translation>
    </message>
    <message>
        <source>Smart Blur</source>
        <translation>Smart Blur</translation>
    </message>
    <message>
        <source>Use Lumimance</source>
        <translation>Use Luminance</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>HINT_ChromaKeyColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Key Colors&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The colours of the background to remove. Click a colour square, then click the background in the image to pick its colour; a right click empties the square.</translation>
    </message>
    <message>
        <source>HINT_RemoveLeave</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Remove Less / Leave Over&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Points closer to a key colour than the left value are removed, points farther than the right value are kept; between the two they become partly transparent.</translation>
    </message>
    <message>
        <source>HINT_Decontame</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Decontamination&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Removes the key colour that shines through at the edges of the object, so no coloured fringe stays on hair and soft edges.</translation>
    </message>
    <message>
        <source>HINT_Desaturate</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desaturation&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Takes the colour out of the partly transparent edge points, which hides coloured fringes left by the old background.</translation>
    </message>
    <message>
        <source>HINT_BlurRadius</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Blur Radius&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Softens the edges of the mask: the higher the value, the wider the soft transition.</translation>
    </message>
    <message>
        <source>HINT_SmartBlur</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Smart Blur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Smooths the mask while keeping the edges of the object sharp; the higher the value, the stronger the smoothing.</translation>
    </message>
    <message>
        <source>HINT_UseLuminance</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Use Luminance&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;When checked, the brightness of the points is compared with the key colours as well, not only their hue; helps with shadows and highlights on the background.</translation>
    </message>
    <message>
        <source>HINT_ViewMode</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;View Mode&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;How the result is shown while you adjust the filter: the original, the cut-out over black or white, the mask or the inverted mask.</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Select Color</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Current Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Select a color from the dialog with a left-click on the square, or from the color palette, or use the Eyedropper tool to choose a color from the image.</translation>
    </message>
    <message>
        <source>Color Overlay</source>
        <translation>Color Overlay</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Blend Mode</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.</translation>
    </message>
    <message>
        <source>Color Stroke</source>
        <translation>Color Stroke</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Blend Mode</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Smooth</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Border</translation>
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
        <translation>General</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Blend Mode</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Channels</translation>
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
        <translation>Blend If</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>This Layer</translation>
    </message>
    <message>
        <source>255 / 255</source>
        <translation>255 / 255</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Underlying Layer</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Pass Through</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Dissolve</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Darken</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Multiply</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Color Burn</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Lighten</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Screen</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Color Dodge</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Linear Dodge</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Overlay</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Soft Light</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Hard Light</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Difference</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Exclusion</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Subtract</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Divide</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>HINT_LoadImage</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Open&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Load an image from a file.</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Save&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Save the result image into a file.</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Print&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Print the result image.</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Help&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Show the help pages.</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;About&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Show information about the program.</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Apply&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Apply the result to the image.</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Preferences&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Change the program&apos;s settings.</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Run&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Compute the mask from the keep and drop strokes.</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Undo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Undo the last change.</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Redo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Redo the change last undone.</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Batch processing&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Process several images in one run.</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Share&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Upload the result to a photo or social service.</translation>
    </message>
    <message>
        <source>Load image from file</source>
        <translation>Load image from file</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Save result image into file</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Print result image on printer</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>About the program</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Apply the result to the image</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Batch processing</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Share</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>copy</source>
        <translation>copy</translation>
    </message>
    <message>
        <source>Checkpoint %1</source>
        <translation>Checkpoint %1</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Group %1</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>Layer %1</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>Selection %1</translation>
    </message>
    <message>
        <source> Delete the group &apos;%1&apos; and its contents or delete only the group ?</source>
        <translation> Delete the group &apos;%1&apos; and its contents or delete only the group ?</translation>
    </message>
    <message>
        <source>Group and Contents</source>
        <translation>Group and Contents</translation>
    </message>
    <message>
        <source>Group Only</source>
        <translation>Group Only</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Background</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Work Space not defined</source>
        <translation>Work Space not defined</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Work Space in transaction</translation>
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
        <translation>Direct 3 Map</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Mask</translation>
    </message>
    <message>
        <source>Inverted Mask</source>
        <translation>Inverted Mask</translation>
    </message>
    <message>
        <source>On Black</source>
        <translation>On Black</translation>
    </message>
    <message>
        <source>On White</source>
        <translation>On White</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_EllipseSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Elliptical Selection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Drag over the image to select an ellipse. Hold &lt;b&gt;Shift&lt;/b&gt; for a circle; the buttons of the tool panel add to, subtract from or intersect with the current selection.</translation>
    </message>
    <message>
        <source>HINT_FreelinesSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lasso&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Hold the mouse button and draw the outline of the area by hand; releasing the button closes the selection.</translation>
    </message>
    <message>
        <source>HINT_PolylinesSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Polygonal Lasso&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click point after point to outline the area with straight lines; a double click closes the selection.</translation>
    </message>
    <message>
        <source>HINT_RectangleSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rectangular Selection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Drag over the image to select a rectangle. Hold &lt;b&gt;Shift&lt;/b&gt; for a square; the buttons of the tool panel add to, subtract from or intersect with the current selection.</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Angle</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.</translation>
    </message>
    <message>
        <source>Drop Shadow</source>
        <translation>Drop Shadow</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Blend Mode</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Spread</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Size</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>BaseEmboss</source>
        <translation>Emboss</translation>
    </message>
    <message>
        <source>Bevel</source>
        <translation>Bevel</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Scarf</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>Angle</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.</translation>
    </message>
    <message>
        <source>Emboss</source>
        <translation>Emboss</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Blend Mode</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>Shadow Opacity</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>Highlight Opacity</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Smooth</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Altitude</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Depth</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Border</translation>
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
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Stop</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>JPEG compression takes 8-bit images only.</source>
        <translation>JPEG compression takes 8-bit images only.</translation>
    </message>
    <message>
        <source>JPEG compression cannot keep the transparency of an RGB or CMYK image.</source>
        <translation>JPEG compression cannot keep the transparency of an RGB or CMYK image.</translation>
    </message>
    <message>
        <source>JPEG compression takes strips of at most 65500 pixels a side.</source>
        <translation>JPEG compression takes strips of at most 65500 pixels a side.</translation>
    </message>
    <message>
        <source>A document can hold at most %1 layers.</source>
        <translation>A document can hold at most %1 layers.</translation>
    </message>
    <message>
        <source>Layers can lie at most %1 groups deep.</source>
        <translation>Layers can lie at most %1 groups deep.</translation>
    </message>
    <message>
        <source>A document can hold at most %1 selections.</source>
        <translation>A document can hold at most %1 selections.</translation>
    </message>
    <message>
        <source>The text and painted layers of the document&apos;s states are too large for one file.</source>
        <translation>The text and painted layers of the document&apos;s states are too large for one file.</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Bad File Format</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>Bad TIFF tag!</translation>
    </message>
    <message>
        <source>Bad tag!</source>
        <translation>Bad tag!</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>CRC error!</translation>
    </message>
    <message>
        <source>Can not create Cr2FileStruct!</source>
        <translation>Can not create Cr2FileStruct!</translation>
    </message>
    <message>
        <source>Can not create CrwFileStruct!</source>
        <translation>Can not create CrwFileStruct!</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>Can not create JpegFileStruct!</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>Can not create PsdFileStruct!</translation>
    </message>
    <message>
        <source>Can not create RafFileStruct!</source>
        <translation>Can not create RafFileStruct!</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>Can not create TiffFileStruct!</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>Can not open file</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Canceled by user</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>Damaged file!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>File is sequential!</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>Image height is zero!</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>Image width is zero!</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>Invalid bit depth!</translation>
    </message>
    <message>
        <source>Invalid block size!</source>
        <translation>Invalid block size!</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>Invalid color type!</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>Invalid palette size!</translation>
    </message>
    <message>
        <source>Missing &apos;IDAT&apos; chunk!</source>
        <translation>Missing &apos;IDAT&apos; chunk!</translation>
    </message>
    <message>
        <source>Missing &apos;IEND&apos; chunk!</source>
        <translation>Missing &apos;IEND&apos; chunk!</translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation>Read Error</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>Read beyond of file!</translation>
    </message>
    <message>
        <source>Read error!</source>
        <translation>Read error!</translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation>Seek error!</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>Unknown compression method!</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Unknown exception</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>Unknown filter method!</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>Unknown interlace method!</translation>
    </message>
    <message>
        <source>Unknown profile compression method!</source>
        <translation>Unknown profile compression method!</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>Unsupported bit depth!</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>Unsupported color space!</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Unsupported compression: %1</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>Write error!</translation>
    </message>
    <message>
        <source>LookIn</source>
        <translation>In Folder:</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>Directory</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>FileType</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>AcceptOpen</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>AcceptSave</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>Select Files To Open</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>Select File To Open</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Rename</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>Show &amp;hidden files</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>&amp;New Folder</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Sort</translation>
    </message>
    <message>
        <source>Sort Ascending</source>
        <translation>Ascending</translation>
    </message>
    <message>
        <source>Sort Descending</source>
        <translation>Descending</translation>
    </message>
    <message>
        <source>Attention! Lost data:</source>
        <comment>Attention</comment>
        <translation>Attention! Lost data:</translation>
    </message>
    <message>
        <source>Transparency</source>
        <comment>Attention</comment>
        <translation>Transparency</translation>
    </message>
    <message>
        <source>Profile</source>
        <comment>Attention</comment>
        <translation>Profile</translation>
    </message>
    <message>
        <source>EXIF/IPTC</source>
        <comment>Attention</comment>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <comment>Attention</comment>
        <translation>Layers</translation>
    </message>
    <message>
        <source>Color Space</source>
        <comment>Attention</comment>
        <translation>Color Space</translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <comment>Attention</comment>
        <translation>Bit Depth</translation>
    </message>
    <message>
        <source>Tavno Info</source>
        <comment>Attention</comment>
        <translation>Tavno Info</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 already exists.
Do you want to replace it?</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
File not found.
Please verify the correct file name was given.</translation>
    </message>
    <message>
        <source>Image types</source>
        <translation>Image types</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>Show Options</source>
        <translation>Show Options</translation>
    </message>
    <message>
        <source>Hide Options</source>
        <translation>Hide Options</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Recent Places</source>
        <translation>Recent Places</translation>
    </message>
    <message>
        <source>Do you want to delete &quot;%1&quot; for good?</source>
        <translation>Do you want to delete &quot;%1&quot; for good?</translation>
    </message>
    <message>
        <source>Do you want to delete these %1 items for good?</source>
        <translation>Do you want to delete these %1 items for good?</translation>
    </message>
    <message>
        <source>A folder goes with everything in it.</source>
        <translation>A folder goes with everything in it.</translation>
    </message>
    <message>
        <source>These could not be deleted:</source>
        <translation>These could not be deleted:</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>and %1 more</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>No space left on device</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>Disk quota exceeded</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Permission denied</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>Operation not permitted</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>Read-only file system</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>Is a directory</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>Not a directory</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>No such file or directory</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>File name too long</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>Too many levels of symbolic links</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>Input/output error</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>File too large</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>Too many open files</translation>
    </message>
    <message>
        <source>Too many open files in system</source>
        <translation>Too many open files in system</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>Device or resource busy</translation>
    </message>
    <message>
        <source>Text file busy</source>
        <translation>Text file busy</translation>
    </message>
    <message>
        <source>Invalid cross-device link</source>
        <translation>Invalid cross-device link</translation>
    </message>
    <message>
        <source>Cannot allocate memory</source>
        <translation>Cannot allocate memory</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>File exists</translation>
    </message>
    <message>
        <source>Too many links</source>
        <translation>Too many links</translation>
    </message>
    <message>
        <source>Could not open the file %1: %2</source>
        <translation>Could not open the file %1: %2</translation>
    </message>
    <message>
        <source>Could not save the file %1: %2</source>
        <translation>Could not save the file %1: %2</translation>
    </message>
    <message>
        <source>%1 file</source>
        <translation>%1 file</translation>
    </message>
    <message>
        <source>Broken link</source>
        <translation>Broken link</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>Not a regular file</source>
        <translation>Not a regular file</translation>
    </message>
    <message>
        <source>Can not embed the color profile in the file.</source>
        <translation>Can not embed the color profile in the file.</translation>
    </message>
    <message>
        <source>Can not read row %1 of the image.</source>
        <translation>Can not read row %1 of the image.</translation>
    </message>
    <message>
        <source>Can not read strip %1 of the image.</source>
        <translation>Can not read strip %1 of the image.</translation>
    </message>
    <message>
        <source>Can not read tile %1 of the image.</source>
        <translation>Can not read tile %1 of the image.</translation>
    </message>
    <message>
        <source>The file is too short for the size of its image.</source>
        <translation>The file is too short for the size of its image.</translation>
    </message>
    <message>
        <source>TAVNO Document</source>
        <translation>TAVNO Document</translation>
    </message>
    <message>
        <source>Canon raw format</source>
        <translation>Canon raw format</translation>
    </message>
    <message>
        <source>Panasonic raw format</source>
        <translation>Panasonic raw format</translation>
    </message>
    <message>
        <source>Olympus raw format</source>
        <translation>Olympus raw format</translation>
    </message>
    <message>
        <source>Nikon raw format</source>
        <translation>Nikon raw format</translation>
    </message>
    <message>
        <source>Sony raw format</source>
        <translation>Sony raw format</translation>
    </message>
    <message>
        <source>Samsung raw format</source>
        <translation>Samsung raw format</translation>
    </message>
    <message>
        <source>Pentax raw format</source>
        <translation>Pentax raw format</translation>
    </message>
    <message>
        <source>Fujifilm raw format</source>
        <translation>Fujifilm raw format</translation>
    </message>
    <message>
        <source>Kodak raw format</source>
        <translation>Kodak raw format</translation>
    </message>
    <message>
        <source>Mamiya RAW format</source>
        <translation>Mamiya RAW format</translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation>The file is empty.</translation>
    </message>
    <message>
        <source>An internal check of the JPEG compression failed.</source>
        <translation>An internal check of the JPEG compression failed.</translation>
    </message>
    <message>
        <source>Can not read the image directory of the file.</source>
        <translation>Can not read the image directory of the file.</translation>
    </message>
    <message>
        <source>CIE Lab %1 (Alpha)</source>
        <translation>CIE Lab %1 (Alpha)</translation>
    </message>
    <message>
        <source>CIE Lab %1</source>
        <translation>CIE Lab %1</translation>
    </message>
    <message>
        <source>CMYK %1 (Alpha)</source>
        <translation>CMYK %1 (Alpha)</translation>
    </message>
    <message>
        <source>CMYK %1</source>
        <translation>CMYK %1</translation>
    </message>
    <message>
        <source>Gray %1 (Alpha)</source>
        <translation>Gray %1 (Alpha)</translation>
    </message>
    <message>
        <source>Gray %1</source>
        <translation>Gray %1</translation>
    </message>
    <message>
        <source>Palette %1</source>
        <translation>Palette %1</translation>
    </message>
    <message>
        <source>RGB %1 (Alpha)</source>
        <translation>RGB %1 (Alpha)</translation>
    </message>
    <message>
        <source>RGB %1</source>
        <translation>RGB %1</translation>
    </message>
    <message>
        <source>Transport endpoint is not connected</source>
        <translation>Transport endpoint is not connected</translation>
    </message>
    <message>
        <source>Stale file handle</source>
        <translation>Stale file handle</translation>
    </message>
    <message>
        <source>Connection timed out</source>
        <translation>Connection timed out</translation>
    </message>
    <message>
        <source>Connection refused</source>
        <translation>Connection refused</translation>
    </message>
    <message>
        <source>Connection reset by peer</source>
        <translation>Connection reset by peer</translation>
    </message>
    <message>
        <source>Software caused connection abort</source>
        <translation>Software caused connection abort</translation>
    </message>
    <message>
        <source>Host is down</source>
        <translation>Host is down</translation>
    </message>
    <message>
        <source>No route to host</source>
        <translation>No route to host</translation>
    </message>
    <message>
        <source>Network is down</source>
        <translation>Network is down</translation>
    </message>
    <message>
        <source>Network is unreachable</source>
        <translation>Network is unreachable</translation>
    </message>
    <message>
        <source>Network dropped connection on reset</source>
        <translation>Network dropped connection on reset</translation>
    </message>
    <message>
        <source>Remote I/O error</source>
        <translation>Remote I/O error</translation>
    </message>
    <message>
        <source>Protocol error</source>
        <translation>Protocol error</translation>
    </message>
    <message>
        <source>No buffer space available</source>
        <translation>No buffer space available</translation>
    </message>
    <message>
        <source>No locks available</source>
        <translation>No locks available</translation>
    </message>
    <message>
        <source>Key has expired</source>
        <translation>Key has expired</translation>
    </message>
    <message>
        <source>Required key not available</source>
        <translation>Required key not available</translation>
    </message>
    <message>
        <source>No medium found</source>
        <translation>No medium found</translation>
    </message>
    <message>
        <source>No such device</source>
        <translation>No such device</translation>
    </message>
    <message>
        <source>No such device or address</source>
        <translation>No such device or address</translation>
    </message>
    <message>
        <source>Structure needs cleaning</source>
        <translation>Structure needs cleaning</translation>
    </message>
    <message>
        <source>Bad message</source>
        <translation>Bad message</translation>
    </message>
    <message>
        <source>No data available</source>
        <translation>No data available</translation>
    </message>
    <message>
        <source>Invalid or incomplete multibyte or wide character</source>
        <translation>Invalid or incomplete multibyte or wide character</translation>
    </message>
    <message>
        <source>Value too large for defined data type</source>
        <translation>Value too large for defined data type</translation>
    </message>
    <message>
        <source>Directory not empty</source>
        <translation>Directory not empty</translation>
    </message>
    <message>
        <source>Resource temporarily unavailable</source>
        <translation>Resource temporarily unavailable</translation>
    </message>
    <message>
        <source>Operation not supported</source>
        <translation>Operation not supported</translation>
    </message>
    <message>
        <source>Function not implemented</source>
        <translation>Function not implemented</translation>
    </message>
    <message>
        <source>Operation canceled</source>
        <translation>Operation canceled</translation>
    </message>
    <message>
        <source>Interrupted system call</source>
        <translation>Interrupted system call</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>Invalid argument</translation>
    </message>
    <message>
        <source>Bad file descriptor</source>
        <translation>Bad file descriptor</translation>
    </message>
    <message>
        <source>Bad address</source>
        <translation>Bad address</translation>
    </message>
    <message>
        <source>Broken pipe</source>
        <translation>Broken pipe</translation>
    </message>
    <message>
        <source>Illegal seek</source>
        <translation>Illegal seek</translation>
    </message>
    <message>
        <source>Destination address required</source>
        <translation>Destination address required</translation>
    </message>
    <message>
        <source>Could not create the folder &quot;%1&quot;: %2</source>
        <translation>Could not create the folder &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Could not rename &quot;%1&quot; to &quot;%2&quot;: %3</source>
        <translation>Could not rename &quot;%1&quot; to &quot;%2&quot;: %3</translation>
    </message>
    <message>
        <source>These could not be deleted (%1):</source>
        <translation>These could not be deleted (%1):</translation>
    </message>
    <message>
        <source>This name is too long for a file in this folder.</source>
        <translation>This name is too long for a file in this folder.</translation>
    </message>
    <message>
        <source>The file is a TIFF image, but TIFF images are opened only under a name ending in .tif or .tiff.</source>
        <translation>The file is a TIFF image, but TIFF images are opened only under a name ending in .tif or .tiff.</translation>
    </message>
    <message>
        <source>A %1 file can be at most 4 GB large, and this picture needs more.</source>
        <translation>A %1 file can be at most 4 GB large, and this picture needs more.</translation>
    </message>
    <message>
        <source>A %1 file can hold pictures of at most %2 pixels a side.</source>
        <translation>A %1 file can hold pictures of at most %2 pixels a side.</translation>
    </message>
    <message>
        <source>Protocol not supported</source>
        <translation>Protocol not supported</translation>
    </message>
    <message>
        <source>Object is remote</source>
        <translation>Object is remote</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>New Document</source>
        <translation>New Document</translation>
    </message>
    <message>
        <source>Create Snapshot</source>
        <translation>Create Snapshot</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>Collapse</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;History&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Every step of your work, with its checkpoints. Click a step to go back to it.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Thumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Preview&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A small picture of the state chosen in the history.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_InfoLabel</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;State&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The name of the state chosen in the history.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;History&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Every step of your work. Click a step to go back to it; the next edit starts a new branch from there.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnFlipState</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Flip State&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Switches between the current state and the one chosen before it, to compare the two.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnEndGroup</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;End Group&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Closes the group of steps that is open, so the next steps are listed on their own.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnNewDoc</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Create New Document&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Makes a new document from the chosen state.</translation>
    </message>
    <message>
        <source>Create New Document</source>
        <translation>Create New Document</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCheckpoint</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Create Checkpoint&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Keeps the current state as a checkpoint you can return to at any time.</translation>
    </message>
    <message>
        <source>Create Checkpoint</source>
        <translation>Create Checkpoint</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnDelete</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Delete States&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Deletes the chosen states from the history.</translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation>Delete states</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCollapse</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Collapse Group&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Folds the steps of a group into one line.</translation>
    </message>
    <message>
        <source>Collapse Group</source>
        <translation>Collapse Group</translation>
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
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.</translation>
    </message>
    <message>
        <source>Inner Glow</source>
        <translation>Inner Glow</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Blend Mode</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Choke</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Size</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>Angle</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.</translation>
    </message>
    <message>
        <source>Inner Shadow</source>
        <translation>Inner Shadow</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Blend Mode</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Choke</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Size</translation>
    </message>
</context>
<context>
    <name>LayerEffects</name>
    <message>
        <source>Emboss</source>
        <translation>Emboss</translation>
    </message>
    <message>
        <source>Color Overlay</source>
        <translation>Color Overlay</translation>
    </message>
    <message>
        <source>Drop Shadow</source>
        <translation>Drop Shadow</translation>
    </message>
    <message>
        <source>Inner Shadow</source>
        <translation>Inner Shadow</translation>
    </message>
    <message>
        <source>Satin</source>
        <translation>Satin</translation>
    </message>
    <message>
        <source>Outer Glow</source>
        <translation>Outer Glow</translation>
    </message>
    <message>
        <source>Inner Glow</source>
        <translation>Inner Glow</translation>
    </message>
    <message>
        <source>Color Stroke</source>
        <translation>Color Stroke</translation>
    </message>
    <message>
        <source>Bevel</source>
        <translation>Bevel</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Scarf</translation>
    </message>
    <message>
        <source>Perspective Shadow</source>
        <translation>Perspective Shadow</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>%1 home page...</source>
        <translation>%1 home page...</translation>
    </message>
</context>
<context>
    <name>MaskingRun</name>
    <message>
        <source>The masking run of this image needs about %1 of memory, but only %2 can be used here. Close other programs or work on a smaller image.</source>
        <translation>The masking run of this image needs about %1 of memory, but only %2 can be used here. Close other programs or work on a smaller image.</translation>
    </message>
    <message>
        <source>The masking run of this image needs about %1 of free disk space in %2 for its temporary data, but only %3 is free.</source>
        <translation>The masking run of this image needs about %1 of free disk space in %2 for its temporary data, but only %3 is free.</translation>
    </message>
    <message>
        <source>There was not enough memory to finish the masking run. The image and its strokes are as they were.</source>
        <translation>There was not enough memory to finish the masking run. The image and its strokes are as they were.</translation>
    </message>
    <message>
        <source>The masking run stopped because its temporary data could not be written to %1: %2. The image and its strokes are as they were.</source>
        <translation>The masking run stopped because its temporary data could not be written to %1: %2. The image and its strokes are as they were.</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
</context>
<context>
    <name>OuterGlowUIClass</name>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.</translation>
    </message>
    <message>
        <source>Outer Glow</source>
        <translation>Outer Glow</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Blend Mode</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Spread</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Size</translation>
    </message>
</context>
<context>
    <name>PerspectiveShadowUIClass</name>
    <message>
        <source>Angle</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.</translation>
    </message>
    <message>
        <source>Perspective Shadow</source>
        <translation>Perspective Shadow</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Blend Mode</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>Damp</source>
        <translation>Damp</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Altitude</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Spread</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Smooth</translation>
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
        <translation>inches</translation>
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
        <translation>Warning</translation>
    </message>
    <message>
        <source>No printer found</source>
        <translation>No printer found</translation>
    </message>
    <message>
        <source>nothing was written</source>
        <translation>nothing was written</translation>
    </message>
    <message>
        <source>Print to File (PDF)</source>
        <translation>Print to File (PDF)</translation>
    </message>
    <message>
        <source>The PDF file &quot;%1&quot; could not be written: %2</source>
        <translation>The PDF file &quot;%1&quot; could not be written: %2</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>PDF files (*.pdf)</translation>
    </message>
    <message>
        <source>each copy of the picture would be smaller than one printer dot</source>
        <translation>each copy of the picture would be smaller than one printer dot</translation>
    </message>
    <message>
        <source>the margins leave no room on the page for the picture</source>
        <translation>the margins leave no room on the page for the picture</translation>
    </message>
</context>
<context>
    <name>PrintFilterCore</name>
    <message>
        <source>Resolution</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>Print copies</source>
        <translation>Print copies</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Album</translation>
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
        <translation>Page Setup</translation>
    </message>
    <message>
        <source>Reset margins</source>
        <translation>Reset margins</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Fit to Page</source>
        <translation>Fit to Page</translation>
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
        <translation>inches</translation>
    </message>
    <message>
        <source>Print Frame</source>
        <translation>Print Frame</translation>
    </message>
    <message>
        <source> cm</source>
        <translation> cm</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>Background Color</translation>
    </message>
    <message>
        <source>Horizontally</source>
        <translation>Horizontally</translation>
    </message>
    <message>
        <source>Copies per Page</source>
        <translation>Copies per Page</translation>
    </message>
    <message>
        <source>Vertically</source>
        <translation>Vertically</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>Spacing</translation>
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
        <translation>Glue Margins</translation>
    </message>
    <message>
        <source>Page Numbers</source>
        <translation>Page Numbers</translation>
    </message>
    <message>
        <source>Lines of the cut</source>
        <translation>Lines of the cut</translation>
    </message>
    <message>
        <source>Poster</source>
        <translation>Poster</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>New Folder</source>
        <translation>New Folder</translation>
    </message>
    <message>
        <source>%1 File</source>
        <translation>%1 File</translation>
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
        <translation>%1 bytes</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>&amp;Don&apos;t save</source>
        <translation>&amp;Don&apos;t save</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Attention</source>
        <translation>Attention</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>Do you want to save the changes?</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>Do you want to save the changes to %1?</translation>
    </message>
</context>
<context>
    <name>Refine</name>
    <message>
        <source>Feather</source>
        <translation>Feather</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contrast</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Shift</translation>
    </message>
    <message>
        <source>View Mode:</source>
        <translation>View Mode:</translation>
    </message>
</context>
<context>
    <name>RefineEdgeUIClass</name>
    <message>
        <source>Data</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Selection</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Mask</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>Desaturation</translation>
    </message>
    <message>
        <source>HINT_SelectionOrMask</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Data&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;What the filter refines: the &lt;b&gt;selection&lt;/b&gt; or the &lt;b&gt;mask&lt;/b&gt; of the cut-out object.</translation>
    </message>
    <message>
        <source>HINT_Feather</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Feather&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Softens the edge: the higher the value, the wider and smoother the transition between the object and the background.</translation>
    </message>
    <message>
        <source>HINT_Contrast</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Contrast&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sharpens the edge: higher values make the transition between the object and the background harder.</translation>
    </message>
    <message>
        <source>HINT_Shift</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Shift&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Moves the edge: negative values shrink the object, positive values expand it.</translation>
    </message>
    <message>
        <source>HINT_Desaturate</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desaturation&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Takes the colour out of the partly transparent edge points, which hides coloured fringes left by the old background.</translation>
    </message>
    <message>
        <source>HINT_ViewMode</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;View Mode&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;How the result is shown while you adjust the filter: the original, the cut-out over black or white, the mask or the inverted mask.</translation>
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
        <translation>Inches</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>Centimeters</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>Millimeters</translation>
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
        <translation>Percent</translation>
    </message>
</context>
<context>
    <name>STEP1</name>
    <message>
        <source>Few excluded(red) marks</source>
        <translation>Few excluded(red) marks</translation>
    </message>
    <message>
        <source>Few included(blue) marks</source>
        <translation>Few included(blue) marks</translation>
    </message>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Please, define excluded(red) strokes</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Please, define included(blue) strokes</translation>
    </message>
</context>
<context>
    <name>STEP2</name>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Please, define excluded(red) strokes</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Please, define included(blue) strokes</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>Angle</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.</translation>
    </message>
    <message>
        <source>Satin</source>
        <translation>Satin</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Blend Mode</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Invert</translation>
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
        <translation>Transparency</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Compress (RLE)</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Flip row order</translation>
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
        <translation>Profile</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Quality</translation>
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
        <translation>Transparency</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Interlaced</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolution</translation>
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
        <translation>Transparency</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Layers</translation>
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
        <translation>Profile</translation>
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
        <translation>None</translation>
    </message>
    <message>
        <source>LZW</source>
        <translation>LZW</translation>
    </message>
    <message>
        <source>Pack bits</source>
        <translation>Pack bits</translation>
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
        <translation>Division</translation>
    </message>
    <message>
        <source>Whole</source>
        <translation>Whole</translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation>Stripped</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>Tiled</translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation>Rows per strip</translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation>Tile width</translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation>Tile height</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>Byte order</translation>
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
        <translation>Pixel order</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>Interleaved (RGBRGB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>Per channel (RRGGBB)</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparency</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Layers</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>JPEG Quality</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>Show the original and the result as tabs or side by side</source>
        <translation>Show the original and the result as tabs or side by side</translation>
    </message>
    <message>
        <source>Swap the two views</source>
        <translation>Swap the two views</translation>
    </message>
    <message>
        <source>Choose the custom color...</source>
        <translation>Choose the custom color...</translation>
    </message>
    <message>
        <source>Use the custom color</source>
        <translation>Use the custom color</translation>
    </message>
    <message>
        <source>Reset the custom color</source>
        <translation>Reset the custom color</translation>
    </message>
    <message>
        <source>Choose the background color of the views</source>
        <translation>Choose the background color of the views</translation>
    </message>
</context>
<context>
    <name>Tavno::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation>Fit image</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navigator&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The red frame shows the visible part of the image; drag it to scroll the image window.</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>Navigator</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Scaling</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Reduce Scale</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Increase Scale</translation>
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
        <translation> Not enough blend stages: %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> Not supported texture format: %1
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> Too small texture size: %1x%1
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
        <translation>Can&apos;t initialize hardware accelerator:
</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>No graphic 3d accelerator has been found.
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>Videocard &lt;%1&gt; not supported required caps:
</translation>
    </message>
    <message>
        <source>
Please send us the log file &quot;%1&quot; to %2
</source>
        <translation>
Please send us the log file &quot;%1&quot; to %2
</translation>
    </message>
</context>
<context>
    <name>Tavno::Publish</name>
    <message>
        <source>New Album</source>
        <translation>New Album</translation>
    </message>
    <message>
        <source>Made with </source>
        <translation>Made with </translation>
    </message>
    <message>
        <source>Share on %1</source>
        <translation>Share on %1</translation>
    </message>
    <message>
        <source>%1 Publishing</source>
        <translation>%1 Publishing</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>An error occurred!</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>Creating new album...</source>
        <translation>Creating new album...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Image published. Press &apos;Show&apos; to check it out</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparing image...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Press &apos;Login&apos; to log in %1</translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation>Publish on behalf of </translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation>Select Blog:</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Select album:</translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation>The Program requires access to your photo albums and publish permission to upload photos on your behalf</translation>
    </message>
    <message>
        <source>This product uses the Flickr API but is not endorsed or certified by Flickr.</source>
        <translation>This product uses the Flickr API but is not endorsed or certified by Flickr.</translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation>Upload Directory</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Uploading...</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Write something:</translation>
    </message>
    <message numerus="yes">
        <source>no answer came within %n second(s)</source>
        <translation>
            <numerusform>no answer came within %n second</numerusform>
            <numerusform>no answer came within %n seconds</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 cannot be reached: %2. Check the network connection, then press &apos;Login&apos; to try again.</source>
        <translation>%1 cannot be reached: %2. Check the network connection, then press &apos;Login&apos; to try again.</translation>
    </message>
    <message>
        <source>Publishing to %1 is not set up: the application key or secret of %1 is missing.</source>
        <translation>Publishing to %1 is not set up: the application key or secret of %1 is missing.</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as %1</source>
        <translation>You&apos;ve signed in as %1</translation>
    </message>
    <message>
        <source>No secure connection to %1 could be made, so nothing was sent: %2. Press &apos;Login&apos; to try again.</source>
        <translation>No secure connection to %1 could be made, so nothing was sent: %2. Press &apos;Login&apos; to try again.</translation>
    </message>
</context>
<context>
    <name>TavnoApplication</name>
    <message>
        <source>There is not enough memory to finish what was asked. Save your work and close other programs.</source>
        <translation>There is not enough memory to finish what was asked. Save your work and close other programs.</translation>
    </message>
</context>
<context>
    <name>TavnoFileDialogClass</name>
    <message>
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>Up One Level</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>New Folder</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>List</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Thumbnails View</source>
        <translation>Thumbnails</translation>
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
        <translation>Size</translation>
    </message>
    <message>
        <source>Kind</source>
        <comment>Match OS X Finder</comment>
        <translation>Kind</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Date Modified</translation>
    </message>
    <message>
        <source>Image Properties</source>
        <translation>Image Properties</translation>
    </message>
</context>
<context>
    <name>Tools</name>
    <message>
        <source>Set Defaults</source>
        <translation>Reset to Defaults </translation>
    </message>
    <message>
        <source>SET_DEFAULTS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Defaults&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the button to restore the default settings.</translation>
    </message>
    <message>
        <source>SMART_COMMAND_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Edit&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Choose a command - what to do with the selection.</translation>
    </message>
    <message>
        <source>Bluring</source>
        <translation>Strength</translation>
    </message>
    <message>
        <source>BLURING_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Strength&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The higher the value, the stronger the blur.</translation>
    </message>
    <message>
        <source>ERASE_SAMPLING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tolerance&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;When checked, the brush takes the colour under its centre at the click and erases only that colour; the higher the tolerance, the more similar colours are erased too.</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <translation>Tolerance</translation>
    </message>
    <message>
        <source>Keep Colors</source>
        <translation>Keep Colors</translation>
    </message>
    <message>
        <source>Drop Colors</source>
        <translation>Drop Colors</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_KEEPDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Brush Sensitivity&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The amount of detail revealed in difficult areas: the left value sets the sensitivity to the keep colours, the right value to the drop colours.</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation>Sensitivity</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_BRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;General Sensitivity&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The higher the value, the more semi-transparent details are visible.</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>Clean</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECLEAN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Drop&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The brush deletes only points with the colours of the drop list.</translation>
    </message>
    <message>
        <source>Calculate</source>
        <translation>Calculate</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECALCULATE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Keep &amp;amp; Drop&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The brush removes points with the drop colours and colours close to them, and restores points with the keep colours and colours close to them.</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Repair</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODEREPAIR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Keep&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The brush restores only points with the colours of the keep list.</translation>
    </message>
    <message>
        <source>Fine Tuning</source>
        <translation>Fine Tuning</translation>
    </message>
    <message>
        <source>COMPLEX_FINETUNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Brush Sensitivity&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The sensitivity of the brush to the keep colours and to the drop colours, and its general sensitivity to semi-transparent detail.</translation>
    </message>
    <message>
        <source>Foreground Recovery</source>
        <translation>Foreground Recovery</translation>
    </message>
    <message>
        <source>COMPLEX_FOREGROUNDRECOVERY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Foreground Recovery&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Removes unwanted colour casts from the edges. Choose a colour on the colour plate, or transparency (right click) to take the colours from the keep list.</translation>
    </message>
    <message>
        <source>Strength</source>
        <translation>Strength</translation>
    </message>
    <message>
        <source>COMPLEX_FG_STRENGTH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Strength&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The influence of the applied colour: the higher the value, the stronger the colour change.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Subtract</translation>
    </message>
    <message>
        <source>SMART_MODE_REPLACE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;New&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In this mode a new selection will be created; selected areas of the image are deselected.&lt;br&gt;Once you draw with the brush, the mode switches to &lt;b&gt;Add&lt;/b&gt; by itself.</translation>
    </message>
    <message>
        <source>SMART_MODE_ADD_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Add&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The selection area will be increased by adding new fragments.</translation>
    </message>
    <message>
        <source>SMART_MODE_SUBTRACT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Subtract&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Remove the areas of the selection you don&apos;t want by drawing over them.</translation>
    </message>
    <message>
        <source>SMART_TOLERANCE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tolerance&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The higher the value, the more colours are included in the selected area. At 0 the brush selects only the areas where it is applied.</translation>
    </message>
    <message>
        <source>Brush size</source>
        <translation>Brush size</translation>
    </message>
    <message>
        <source>PEN_SIZE_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Brush Size&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The diameter of the brush in pixels. The keys &lt;b&gt;[&lt;/b&gt; and &lt;b&gt;]&lt;/b&gt; make it smaller and larger.</translation>
    </message>
    <message>
        <source>Brush hardness</source>
        <translation>Brush hardness</translation>
    </message>
    <message>
        <source>BRUSH_HARD_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Brush Hardness&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The higher the value, the sharper the edge of the brush stroke; low values give a soft edge.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Flip State</source>
        <translation>Flip State</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Undo %1</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Redo %1</translation>
    </message>
    <message>
        <source>Position State</source>
        <translation>Position State</translation>
    </message>
    <message>
        <source>Delete States</source>
        <translation>Delete States</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Auto Save</source>
        <translation>Auto Save</translation>
    </message>
    <message>
        <source>End Group</source>
        <translation>End Group</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>End %1</source>
        <translation>End %1</translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation>Elliptical Selection</translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation>Lasso</translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation>Polygonal Lasso</translation>
    </message>
    <message>
        <source>Rectangle Selection</source>
        <translation>Rectangular Selection</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>Clear Guidelines</translation>
    </message>
    <message>
        <source>New Guidelines</source>
        <translation>New Guidelines</translation>
    </message>
    <message>
        <source>Process Mattecore</source>
        <translation>Process Mattecore</translation>
    </message>
    <message>
        <source>Refine</source>
        <translation>Refine</translation>
    </message>
    <message>
        <source>ChromaKey</source>
        <translation>Chroma Key</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Inverse select</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Deselect</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Question, Warning or Message</translation>
    </message>
</context>
<context>
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation>Publishing</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Sign Out</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>New Album</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Upload</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
</TS>
