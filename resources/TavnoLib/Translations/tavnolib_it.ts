<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>Adjustments</name>
    <message>
        <source>Levels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Curves</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brigtness/Contrast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ArtisticLayerUIClass</name>
    <message>
        <source>Background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transition</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Eraser_HINT_Strength</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Style</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_New</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Include</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Exclude</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Intersect</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChromaKeyUIClass</name>
    <message>
        <source>Remove Less</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leave Over</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chroma Keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decontamination</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blur Radius</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smart Blur</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use Lumimance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_ChromaKeyColor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_RemoveLeave</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_Decontame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_Desaturate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_BlurRadius</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_SmartBlur</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_UseLuminance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_ViewMode</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>Color Overlay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Border</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>K</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>255 / 255</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Darken</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Difference</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Divide</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About the program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Share</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Layer %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Delete the group &apos;%1&apos; and its contents or delete only the group ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group and Contents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group Only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checkpoint %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Work Space not defined</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Original</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Direct</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Direct 3 Map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inverted Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On Black</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On White</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Distance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spread</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>Bevel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BaseEmboss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>Emboss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Depth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Border</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>JPEG compression takes 8-bit images only.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JPEG compression cannot keep the transparency of an RGB or CMYK image.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JPEG compression takes strips of at most 65500 pixels a side.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bad tag!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not create Cr2FileStruct!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not create CrwFileStruct!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not create RafFileStruct!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid block size!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missing &apos;IDAT&apos; chunk!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missing &apos;IEND&apos; chunk!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read error!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown profile compression method!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>New Document</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create Snapshot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_HistoryComponent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Thumbnail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_InfoLabel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnFlipState</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnEndGroup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnNewDoc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create New Document</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCheckpoint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create Checkpoint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnDelete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCollapse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Collapse Group</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>%1%</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InnerGlowUIClass</name>
    <message>
        <source>Inner Glow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choke</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>Inner Shadow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Distance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choke</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LayerEffects</name>
    <message>
        <source>Emboss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color Overlay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop Shadow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inner Shadow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Satin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outer Glow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inner Glow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color Stroke</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bevel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Perspective Shadow</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>%1 home page...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OuterGlowUIClass</name>
    <message>
        <source>Outer Glow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spread</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PerspectiveShadowUIClass</name>
    <message>
        <source>Perspective Shadow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Damp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spread</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>All images (%1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>&amp;Don&apos;t save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attention</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Refine</name>
    <message>
        <source>Feather</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shift</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View Mode:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RefineEdgeUIClass</name>
    <message>
        <source>Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_SelectionOrMask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_Feather</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_Contrast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_Shift</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_Desaturate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_ViewMode</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>STEP1</name>
    <message>
        <source>Few excluded(red) marks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Few included(blue) marks</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>STEP2</name>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>Satin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Distance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invert</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Tavno::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Tools</name>
    <message>
        <source>SMART_COMMAND_MENU_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SET_DEFAULTS_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bluring</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BLURING_PARAM_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ERASE_SAMPLING_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tolerance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep Colors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop Colors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMPLEX_SENS_KEEPDROP_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMPLEX_SENS_BRUSH_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clean</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECLEAN_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calculate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECALCULATE_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repair</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODEREPAIR_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fine Tuning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMPLEX_FINETUNING_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Foreground Recovery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMPLEX_FOREGROUNDRECOVERY_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Strength</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMPLEX_FG_STRENGTH_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SMART_MODE_REPLACE_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SMART_MODE_ADD_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SMART_MODE_SUBTRACT_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SMART_TOLERANCE_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brush size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PEN_SIZE_PARAM_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brush hardness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BRUSH_HARD_PARAM_HINT</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flip State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete States</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
