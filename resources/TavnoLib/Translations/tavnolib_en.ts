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
        <translation>Brigtness/Contrast</translation>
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
        <translation>&lt;html&gt;&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Feather&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;The parameter lets blurring edges of the selection.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;html&gt;&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Anti-aliasing&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;The check-box lets smoothing the jagged edges of the selection. Enable this option &lt;i&gt;before&lt;/i&gt; creating a selection!&lt;/html&gt;</translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;html&gt;&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;From Center&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;The check-box lets creating a selection (a rectangle or an ellipse) using a start point, where the cursor is, as a center. Otherwise, selections are created from a corner.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;html&gt;&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Style&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;You can specify a size of the selection (for &lt;strong&gt;Fixed Size&lt;/strong&gt; and &lt;strong&gt;Fixed Ratio&lt;/strong&gt;). &lt;/html&gt;</translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;html&gt;&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Width&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Enter the width of the selection.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;html&gt;&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Height&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Enter the height of the selection.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation>Strength, %</translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation>HistoryBrush_HINT_Strength</translation>
    </message>
    <message>
        <source>Eraser_HINT_Strength</source>
        <translation>Eraser_HINT_Strength</translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation>Empty layer data inadmissible</translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation>New selection</translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation>Include to selection</translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation>Exclude from selection</translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation>Intersect with selection</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_New</source>
        <translation>HINT_Selection_MODE_New</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Include</source>
        <translation>HINT_Selection_MODE_Include</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Exclude</source>
        <translation>HINT_Selection_MODE_Exclude</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Intersect</source>
        <translation>HINT_Selection_MODE_Intersect</translation>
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
        <translation>Use Lumimance</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>HINT_ChromaKeyColor</source>
        <translation>HINT_ChromaKeyColor</translation>
    </message>
    <message>
        <source>HINT_RemoveLeave</source>
        <translation>HINT_RemoveLeave</translation>
    </message>
    <message>
        <source>HINT_Decontame</source>
        <translation>HINT_Decontame</translation>
    </message>
    <message>
        <source>HINT_Desaturate</source>
        <translation>HINT_Desaturate</translation>
    </message>
    <message>
        <source>HINT_BlurRadius</source>
        <translation>HINT_BlurRadius</translation>
    </message>
    <message>
        <source>HINT_SmartBlur</source>
        <translation>HINT_SmartBlur</translation>
    </message>
    <message>
        <source>HINT_UseLuminance</source>
        <translation>HINT_UseLuminance</translation>
    </message>
    <message>
        <source>HINT_ViewMode</source>
        <translation>HINT_ViewMode</translation>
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
        <translation>&lt;html&gt;&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Current Color&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Select a color from the dialog with a left-click on the square, or from the color palette, or use the Eyedropper tool to choose a color from the image.&lt;/html&gt;</translation>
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
        <translation>&lt;html&gt;&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.&lt;/html&gt;</translation>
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
        <translation>&lt;html&gt;&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Open&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Load an image from a file.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>&lt;html&gt;&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Save&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Save the result image into a file.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>&lt;html&gt;&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Print&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Print the result image.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>&lt;html&gt;&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Help&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Show the help pages.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>&lt;html&gt;&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;About&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Show information about the program.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>&lt;html&gt;&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Apply&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Apply the result to the image.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;html&gt;&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Preferences&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Change the program&apos;s settings.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>&lt;html&gt;&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Run&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Compute the mask from the keep and drop strokes.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;html&gt;&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Undo&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Undo the last change.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;html&gt;&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Redo&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Redo the change last undone.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;html&gt;&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Batch processing&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Process several images in one run.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;html&gt;&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Share&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Upload the result to a photo or social service.&lt;/html&gt;</translation>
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
    <name>DropShadowUIClass</name>
    <message>
        <source>Angle</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;html&gt;&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.&lt;/html&gt;</translation>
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
        <translation>&lt;html&gt;&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.&lt;/html&gt;</translation>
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
        <translation>HINT_HistoryComponent</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Thumbnail</source>
        <translation>HINT_HistoryComponent_Thumbnail</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_InfoLabel</source>
        <translation>HINT_HistoryComponent_InfoLabel</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation>HINT_HistoryComponent_Tree</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnFlipState</source>
        <translation>HINT_HistoryComponent_btnFlipState</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnEndGroup</source>
        <translation>HINT_HistoryComponent_btnEndGroup</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnNewDoc</source>
        <translation>HINT_HistoryComponent_btnNewDoc</translation>
    </message>
    <message>
        <source>Create New Document</source>
        <translation>Create New Document</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCheckpoint</source>
        <translation>HINT_HistoryComponent_btnCheckpoint</translation>
    </message>
    <message>
        <source>Create Checkpoint</source>
        <translation>Create Checkpoint</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnDelete</source>
        <translation>HINT_HistoryComponent_btnDelete</translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation>Delete states</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCollapse</source>
        <translation>HINT_HistoryComponent_btnCollapse</translation>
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
        <translation>&lt;html&gt;&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.&lt;/html&gt;</translation>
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
        <translation>&lt;html&gt;&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.&lt;/html&gt;</translation>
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
        <translation>&lt;html&gt;&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.&lt;/html&gt;</translation>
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
        <translation>&lt;html&gt;&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.&lt;/html&gt;</translation>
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
    <name>QFileDialog</name>
    <message>
        <source>All images (%1)</source>
        <translation>All images (%1)</translation>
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
        <translation>HINT_SelectionOrMask</translation>
    </message>
    <message>
        <source>HINT_Feather</source>
        <translation>HINT_Feather</translation>
    </message>
    <message>
        <source>HINT_Contrast</source>
        <translation>HINT_Contrast</translation>
    </message>
    <message>
        <source>HINT_Shift</source>
        <translation>HINT_Shift</translation>
    </message>
    <message>
        <source>HINT_Desaturate</source>
        <translation>HINT_Desaturate</translation>
    </message>
    <message>
        <source>HINT_ViewMode</source>
        <translation>HINT_ViewMode</translation>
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
        <translation>&lt;html&gt;&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.&lt;/html&gt;</translation>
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
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation>To set a tab mode or anything split mode</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>To swap views in split mode</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>To set a color of view background</translation>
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
        <translation>NAVIGATOR_HINT</translation>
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
    <name>Tools</name>
    <message>
        <source>Set Defaults</source>
        <translation>Reset to Defaults </translation>
    </message>
    <message>
        <source>SET_DEFAULTS_HINT</source>
        <translation>&lt;html&gt;&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Defaults&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Click on the button to restore the default settings.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>SMART_COMMAND_MENU_HINT</source>
        <translation>&lt;html&gt;&lt;font color=&quot;#18115A&quot;&gt;&lt;b&gt;Edit&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Choose a command - what to do with the selection.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Bluring</source>
        <translation>Bluring</translation>
    </message>
    <message>
        <source>BLURING_PARAM_HINT</source>
        <translation>BLURING_PARAM_HINT</translation>
    </message>
    <message>
        <source>ERASE_SAMPLING_HINT</source>
        <translation>ERASE_SAMPLING_HINT</translation>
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
        <translation>COMPLEX_SENS_KEEPDROP_HINT</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation>Sensitivity</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_BRUSH_HINT</source>
        <translation>COMPLEX_SENS_BRUSH_HINT</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>Clean</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECLEAN_HINT</source>
        <translation>COMPLEX_BRUSHMODECLEAN_HINT</translation>
    </message>
    <message>
        <source>Calculate</source>
        <translation>Calculate</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECALCULATE_HINT</source>
        <translation>COMPLEX_BRUSHMODECALCULATE_HINT</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Repair</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODEREPAIR_HINT</source>
        <translation>COMPLEX_BRUSHMODEREPAIR_HINT</translation>
    </message>
    <message>
        <source>Fine Tuning</source>
        <translation>Fine Tuning</translation>
    </message>
    <message>
        <source>COMPLEX_FINETUNING_HINT</source>
        <translation>COMPLEX_FINETUNING_HINT</translation>
    </message>
    <message>
        <source>Foreground Recovery</source>
        <translation>Foreground Recovery</translation>
    </message>
    <message>
        <source>COMPLEX_FOREGROUNDRECOVERY_HINT</source>
        <translation>COMPLEX_FOREGROUNDRECOVERY_HINT</translation>
    </message>
    <message>
        <source>Strength</source>
        <translation>Strength</translation>
    </message>
    <message>
        <source>COMPLEX_FG_STRENGTH_HINT</source>
        <translation>COMPLEX_FG_STRENGTH_HINT</translation>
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
        <translation>SMART_MODE_REPLACE_HINT</translation>
    </message>
    <message>
        <source>SMART_MODE_ADD_HINT</source>
        <translation>SMART_MODE_ADD_HINT</translation>
    </message>
    <message>
        <source>SMART_MODE_SUBTRACT_HINT</source>
        <translation>SMART_MODE_SUBTRACT_HINT</translation>
    </message>
    <message>
        <source>SMART_TOLERANCE_HINT</source>
        <translation>SMART_TOLERANCE_HINT</translation>
    </message>
    <message>
        <source>Brush size</source>
        <translation>Brush size</translation>
    </message>
    <message>
        <source>PEN_SIZE_PARAM_HINT</source>
        <translation>PEN_SIZE_PARAM_HINT</translation>
    </message>
    <message>
        <source>Brush hardness</source>
        <translation>Brush hardness</translation>
    </message>
    <message>
        <source>BRUSH_HARD_PARAM_HINT</source>
        <translation>BRUSH_HARD_PARAM_HINT</translation>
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
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>WarningDlg</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Question, Warning or Message</translation>
    </message>
</context>
</TS>
