<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_HandTool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_RectangleSelectionTool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_EllipseSelectionTool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_FreelinesSelectionTool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_PolylinesSelectionTool</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>The file holds no single image layer to open.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not enough memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Control Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Commands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manual Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Stroke</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brush Size Decrement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brush Size Increment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear out of select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BluePen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RedPen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GreenPen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ErasePen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next Pen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next Selection Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erase Brush</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep Eyedropper</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop Eyedropper</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch Eyedropper</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>Original</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Masking</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>&amp;Open...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TAVNO web-site</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About TAVNO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;New...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Recent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Batch processing...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load preset...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save preset...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Mattecore</name>
    <message>
        <source>Mattecore preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save current preset as</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load preset from</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>100%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hot Keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PluginErrorMessage</name>
    <message>
        <source>Installation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This file is a plug-in of your image editor. Drag it into the editor&apos;s Plug-ins folder and start the editor again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The number of colors is limited by 5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Transparent Background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VIEWMODE_ALPHA_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Color Background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VIEWMODE_COLOR_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show halftone mask map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VIEWMODE_MASK_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show tricolor mask map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VIEWMODE_TRIMAP_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change view mode...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VIEWMODE_MENU_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_LOADPROJECT_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_SAVEPROJECT_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Stroke</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_SHOWSTROKES_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refine Edges</source>
        <comment>Auto/Manual mode</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_btnRefine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chroma Key</source>
        <comment>Auto/Manual mode</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_btnChroma</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto</source>
        <comment>Auto/Manual mode</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_btnAuto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manual</source>
        <comment>Auto/Manual mode</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HINT_btnManual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Learning center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_LEARNING_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep Area Pencil</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_HARD_BLUEPEN_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop Area Pencil</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_HARD_REDPEN_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transition Area Pencil</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_SOFT_GREENPEN_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stroke Eraser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_HARD_ERASER_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_COMPLEX_QUICKBRUSH_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_COMPLEX_MAGICBRUSH_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLURBRUSH_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erase opacity Brush</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_COMPLEX_ERASERBRUSH_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_COMPLEX_RESTOREBRUSH_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edge Priority</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SHARP_EDGEPRIORITY_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find similar areas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SHARP_SIMILIARAREAS_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mask Smoothing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SHARP_MASKSMOOTHING_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sharpen Edges</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SHARP_SHARPENEDGES_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <comment>SOFT_PAGE</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SOFT_SENSITIVITY_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMPLEX_KEEPCOLORS_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep Eye Dropper</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLUEEYEDROP_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMPLEX_BTN_KEEPDELETE_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMPLEX_DROPCOLORS_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop Eye Dropper</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTN_COMPLEX_REDEYEDROP_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMPLEX_BTN_DROPDELETE_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load color list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMPLEX_BTN_LOADCOLORS_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save color list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMPLEX_BTN_SAVECOLORS_HINT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep colors</source>
        <comment>List header</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop colors</source>
        <comment>List header</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How it to make?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>topBar</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PrintFilter</name>
    <message>
        <source>Printing is not available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Publish</name>
    <message>
        <source>Publishing is not available.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error during preset saving</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error during preset loading</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StyleName</name>
    <message>
        <source>TavnoStyle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DarkStyle</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Tavno::DataView::Navigator</name>
    <message>
        <source>Navigator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Hand Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rectangle Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>hotkeysClass</name>
    <message>
        <source>Hot Keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use double pressing by the mouse to change a hotkey</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
