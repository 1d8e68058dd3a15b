<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>BrowserLink</name>
    <message>
        <source>No web browser could be started.</source>
        <translation>No web browser could be started.</translation>
    </message>
    <message>
        <source>Open this address in your web browser:</source>
        <translation>Open this address in your web browser:</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_HandTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Hand Tool&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Drag the image to see another part of it. A double click on the button fits the image into the window.</translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Zoom Tool&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click to zoom in, Alt+click to zoom out. A double click on the button shows the image at 100 %.</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>The file holds no single image layer to open.</source>
        <translation>The file holds no single image layer to open.</translation>
    </message>
    <message>
        <source>Not enough memory</source>
        <translation>Not enough memory</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Unknown exception</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;History&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Every step of your work. Click a step to go back to it; the next edit starts a new branch from there.</translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Control Panel</source>
        <translation>Control Panel</translation>
    </message>
    <message>
        <source>Other Tools</source>
        <translation>Other Tools</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Commands</translation>
    </message>
    <message>
        <source>Auto Mode</source>
        <translation>Auto Mode</translation>
    </message>
    <message>
        <source>Manual Mode</source>
        <translation>Manual Mode</translation>
    </message>
    <message>
        <source>Open Image</source>
        <translation>Open Image</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>Save Image</translation>
    </message>
    <message>
        <source>Print Image</source>
        <translation>Print Image</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Open Project</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Save Project</translation>
    </message>
    <message>
        <source>Show Stroke</source>
        <translation>Show Stroke</translation>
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
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Hand Tool</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Zoom Tool</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>Brush Size Decrement</source>
        <translation>Brush Size Decrement</translation>
    </message>
    <message>
        <source>Brush Size Increment</source>
        <translation>Brush Size Increment</translation>
    </message>
    <message>
        <source>Clear select</source>
        <translation>Clear select</translation>
    </message>
    <message>
        <source>Clear out of select</source>
        <translation>Clear out of select</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Deselect</translation>
    </message>
    <message>
        <source>All select</source>
        <translation>All select</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Inverse select</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>BluePen</source>
        <translation>Keep Area Pencil</translation>
    </message>
    <message>
        <source>RedPen</source>
        <translation>Drop Area Pencil</translation>
    </message>
    <message>
        <source>GreenPen</source>
        <translation>Transition Area Pencil</translation>
    </message>
    <message>
        <source>ErasePen</source>
        <translation>Stroke Eraser</translation>
    </message>
    <message>
        <source>Next Pen</source>
        <translation>Next Pen</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Quick Selection</translation>
    </message>
    <message>
        <source>Next Selection Tool</source>
        <translation>Next Selection Tool</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>Magic Brush</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Restore Brush</translation>
    </message>
    <message>
        <source>Erase Brush</source>
        <translation>Erase Brush</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>Blur Brush</translation>
    </message>
    <message>
        <source>Keep Eyedropper</source>
        <translation>Keep Eyedropper</translation>
    </message>
    <message>
        <source>Drop Eyedropper</source>
        <translation>Drop Eyedropper</translation>
    </message>
    <message>
        <source>Switch Eyedropper</source>
        <translation>Switch Eyedropper</translation>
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
        <translation>Masking</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Save...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Print...</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Run</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>TAVNO web-site</source>
        <translation>TAVNO web-site</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Preferences...</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>%1 home page...</translation>
    </message>
    <message>
        <source>&amp;New...</source>
        <translation>&amp;New...</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Clear Recent</source>
        <translation>Clear Recent</translation>
    </message>
    <message>
        <source>Batch processing...</source>
        <translation>Batch processing...</translation>
    </message>
    <message>
        <source>%1 &amp;help...</source>
        <translation>%1 &amp;help...</translation>
    </message>
    <message>
        <source>About %1...</source>
        <translation>About %1...</translation>
    </message>
    <message>
        <source>Quit %1</source>
        <translation>Quit %1</translation>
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
        <translation>Presets</translation>
    </message>
    <message>
        <source>Load preset...</source>
        <translation>Load preset...</translation>
    </message>
    <message>
        <source>Save preset...</source>
        <translation>Save preset...</translation>
    </message>
</context>
<context>
    <name>Mattecore</name>
    <message>
        <source>Mattecore preset</source>
        <translation>Mattecore preset</translation>
    </message>
    <message>
        <source>Save current preset as</source>
        <translation>Save current preset as</translation>
    </message>
    <message>
        <source>Load preset from</source>
        <translation>Load preset from</translation>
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
        <translation>Language</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Interface Theme</translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation>Initial Scale</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Fit to view</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Hints Panel</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Under Image Window</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Under Settings Panel</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Recent Files</translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation>Use OS File Dialog</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Lock the Control Panel</translation>
    </message>
    <message>
        <source>Hot Keys</source>
        <translation>Hot Keys</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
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
        <translation>This file is a plug-in of your image editor. Drag it into the editor&apos;s Plug-ins folder and start the editor again.</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Clear All</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;TAVNO Mattecore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Open an image, mark what to keep with the blue pencil and what to drop with the red one, then press &lt;b&gt;Run&lt;/b&gt;.&lt;br&gt;Rest the pointer on any control to read its hint here.</translation>
    </message>
    <message>
        <source>Close the open panel before you do this.</source>
        <translation>Close the open panel before you do this.</translation>
    </message>
    <message>
        <source>The image is busy. Wait until the current work has finished, or stop it.</source>
        <translation>The image is busy. Wait until the current work has finished, or stop it.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is incomplete or damaged. The part of the image that could be read is shown; the rest is filled in.</source>
        <translation>The file &quot;%1&quot; is incomplete or damaged. The part of the image that could be read is shown; the rest is filled in.</translation>
    </message>
    <message>
        <source>NO_TOOL_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;No tool chosen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clicking the active tool&apos;s button again put the tool away: strokes on the image do nothing now.&lt;br&gt;Choose a tool in the tool column to go on.</translation>
    </message>
    <message>
        <source>MAGICBRUSH_NO_COLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Magic Brush needs colors&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The keep and drop color lists hold none of the colors the brush works with, so its strokes change nothing.&lt;br&gt;Add colors first: pick them on the image with the keep and drop color pickers.</translation>
    </message>
    <message>
        <source>The Magic Brush changed nothing: the keep and drop color lists hold none of the colors it works with. Pick colors on the image first.</source>
        <translation>The Magic Brush changed nothing: the keep and drop color lists hold none of the colors it works with. Pick colors on the image first.</translation>
    </message>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Please, define excluded(red) strokes</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Please, define included(blue) strokes</translation>
    </message>
    <message>
        <source>Please, define included(blue) and excluded(red) strokes</source>
        <translation>Please, define included(blue) and excluded(red) strokes</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Another program cut short the temporary file that held parts of the open images: those parts are lost and now show as blank. Check the image before you save it over the original.</source>
        <translation>Another program cut short the temporary file that held parts of the open images: those parts are lost and now show as blank. Check the image before you save it over the original.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Show Transparent Background</source>
        <translation>Show Transparent Background</translation>
    </message>
    <message>
        <source>VIEWMODE_ALPHA_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Transparent Background&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Shows the cut-out object over the transparency pattern.</translation>
    </message>
    <message>
        <source>Show Color Background</source>
        <translation>Show Color Background</translation>
    </message>
    <message>
        <source>VIEWMODE_COLOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color Background&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Shows the cut-out object over the background colour. Point at the button to choose another colour.</translation>
    </message>
    <message>
        <source>Show halftone mask map</source>
        <translation>Show halftone mask map</translation>
    </message>
    <message>
        <source>VIEWMODE_MASK_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Halftone Mask Map&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Shows the mask in shades of grey: white is kept, black is removed, the darker the grey the more transparent.</translation>
    </message>
    <message>
        <source>Show tricolor mask map</source>
        <translation>Show tricolor mask map</translation>
    </message>
    <message>
        <source>VIEWMODE_TRIMAP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tricolor Mask Map&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Shows the mask in three tones: white is kept, black is removed, grey marks every partly transparent pixel, also where the image only looks removed.</translation>
    </message>
    <message>
        <source>Load Project</source>
        <translation>Load Project</translation>
    </message>
    <message>
        <source>BTN_LOADPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Load Project&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Loads a saved project file (&lt;b&gt;.tavno&lt;/b&gt;): the source image, the current state, the tools&apos; parameters, the colour groups and the snapshots.</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Save Project</translation>
    </message>
    <message>
        <source>BTN_SAVEPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Save Project&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Saves the project into a file with the extension &lt;b&gt;.tavno&lt;/b&gt;: the source image, the current state, the tools&apos; parameters, the colour groups and the snapshots.</translation>
    </message>
    <message>
        <source>Show Stroke</source>
        <translation>Show/Hide Strokes</translation>
    </message>
    <message>
        <source>BTN_SHOWSTROKES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Show/Hide Strokes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Turns the drawn red, blue and green strokes on and off.</translation>
    </message>
    <message>
        <source>Refine Edges</source>
        <comment>Auto/Manual mode</comment>
        <translation>Refine Edges</translation>
    </message>
    <message>
        <source>HINT_btnRefine</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Refine Edges&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quick editing of the edges of selections or cut-out objects.</translation>
    </message>
    <message>
        <source>Chroma Key</source>
        <comment>Auto/Manual mode</comment>
        <translation>Chroma Key</translation>
    </message>
    <message>
        <source>HINT_btnChroma</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Chroma Key&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Removes a background of one colour, for example a green or blue screen: pick the key colours and set how much of them is removed.</translation>
    </message>
    <message>
        <source>Auto</source>
        <comment>Auto/Manual mode</comment>
        <translation>Auto</translation>
    </message>
    <message>
        <source>HINT_btnAuto</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Auto&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Tools that make the selection automatically. Best for contrasty images and sharp-edged objects, and a first stage for complex ones.</translation>
    </message>
    <message>
        <source>Manual</source>
        <comment>Auto/Manual mode</comment>
        <translation>Manual</translation>
    </message>
    <message>
        <source>HINT_btnManual</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Manual&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Smart brushes and post-processing tools, for simple uniform objects and complex ones (glass, trees), and to improve an automatic result.&lt;br&gt;Switching back to automatic mode and processing again loses the brush work: &lt;b&gt;automatic first, manual second&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Learning center</source>
        <translation>How To...</translation>
    </message>
    <message>
        <source>BTN_LEARNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;How To...&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Links to instructions, videos, articles and hints.</translation>
    </message>
    <message>
        <source>Keep Area Pencil</source>
        <translation>Keep Area Pencil</translation>
    </message>
    <message>
        <source>BTN_HARD_BLUEPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Keep Area Pencil&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Draw an outline inside the areas to keep, for example along the inside of a person&apos;s silhouette.</translation>
    </message>
    <message>
        <source>Drop Area Pencil</source>
        <translation>Drop Area Pencil</translation>
    </message>
    <message>
        <source>BTN_HARD_REDPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Drop Area Pencil&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Outline the unwanted parts that are to be deleted, for example around the person&apos;s silhouette.</translation>
    </message>
    <message>
        <source>Transition Area Pencil</source>
        <translation>Transition Area Pencil</translation>
    </message>
    <message>
        <source>BTN_SOFT_GREENPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Transition Area Pencill&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mark transition areas (hair, fluff, fur, branches): their points get transparencies between 0 and 100 %.</translation>
    </message>
    <message>
        <source>Stroke Eraser</source>
        <translation>Eraser</translation>
    </message>
    <message>
        <source>BTN_HARD_ERASER_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Eraser&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Erases drawn strokes.</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Quick Selection</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_QUICKBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Quick Selection&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Selects by analysing the colours of neighbouring pixels; the selection grows along the edges while you draw.</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>Magic Brush</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_MAGICBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Magic Brush&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Keeps points of the &lt;b&gt;keep&lt;/b&gt; list&apos;s colours, deletes points of the &lt;b&gt;drop&lt;/b&gt; list&apos;s colours and decides other colours by their closeness to either set.</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>Blur Brush</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLURBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Blur Brush&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Blurs by lowering the contrast of adjacent pixels; a higher &lt;b&gt;Strength&lt;/b&gt; blurs more.</translation>
    </message>
    <message>
        <source>Erase opacity Brush</source>
        <translation>Background Eraser</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_ERASERBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Background Eraser&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Erases where applied while keeping the object&apos;s edges.</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>History Brush</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_RESTOREBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;History Brush&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Restores the area to its unedited state.</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;TAVNO Mattecore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Paint keep and drop strokes and let the program cut the object out.&lt;br&gt;Start in the &lt;b&gt;automatic&lt;/b&gt; mode, then refine in the &lt;b&gt;manual&lt;/b&gt; mode.</translation>
    </message>
    <message>
        <source>Background color</source>
        <translation>Background Color</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navigator&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The red frame shows the visible part of the image; drag it to scroll the image window.</translation>
    </message>
    <message>
        <source>Edge Priority</source>
        <translation>Edge Priority</translation>
    </message>
    <message>
        <source>SHARP_EDGEPRIORITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Edge Priority&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;How the undefined points between the red and blue outlines are treated: higher values put the edge at the border between the marked objects, lower values give priority to the colour range; 50 weighs both equally.</translation>
    </message>
    <message>
        <source>Find similar areas</source>
        <translation>Find Similar Areas</translation>
    </message>
    <message>
        <source>SHARP_SIMILIARAREAS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Find Similar Areas&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Unchecked: points take the class of strokes drawn nearby.&lt;br&gt;Checked: undefined points are compared with the colour ranges of the red and blue zones over the whole image (useful for lettering or lattices).</translation>
    </message>
    <message>
        <source>Mask Smoothing</source>
        <translation>Mask Smoothing</translation>
    </message>
    <message>
        <source>SHARP_MASKSMOOTHING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mask Smoothing&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Higher values give smoother mask edges.</translation>
    </message>
    <message>
        <source>Sharpen Edges</source>
        <translation>Sharpen Edges</translation>
    </message>
    <message>
        <source>SHARP_SHARPENEDGES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sharpen Edges&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Higher values give sharper object edges.</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <comment>SOFT_PAGE</comment>
        <translation>Sensitivity</translation>
    </message>
    <message>
        <source>SOFT_SENSITIVITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sensitivity&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Higher values reveal more semi-transparent detail in difficult areas.</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>COMPLEX_KEEPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Keep Colors&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Listed colours are included in the selection. Pick them with the eyedropper.</translation>
    </message>
    <message>
        <source>Keep Eye Dropper</source>
        <translation>Keep Color Picker</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLUEEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Keep Color Picker&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pick the colours to keep; they go to the keep list.</translation>
    </message>
    <message>
        <source>Delete Color</source>
        <translation>Delete Color</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_KEEPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Delete Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Deletes the chosen colours; choose several with &lt;b&gt;Ctrl&lt;/b&gt;. The list&apos;s right-click menu clears it.</translation>
    </message>
    <message>
        <source>COMPLEX_DROPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Drop Colors&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Listed colours are excluded from the selection.</translation>
    </message>
    <message>
        <source>Drop Eye Dropper</source>
        <translation>Drop Color Picker</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_REDEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Drop Color Picker&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pick the colours to delete; they go to the drop list.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_DROPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Delete Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Deletes the chosen colours of the drop list; choose several with &lt;b&gt;Ctrl&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Load color list</source>
        <translation>Load Color List</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_LOADCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Load Colors&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Loads colours from a file.</translation>
    </message>
    <message>
        <source>Save color list</source>
        <translation>Save Color List</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_SAVECOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Save Colors&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Saves the colour lists (an XML file).</translation>
    </message>
    <message>
        <source>Keep colors</source>
        <comment>List header</comment>
        <translation>Keep Colors</translation>
    </message>
    <message>
        <source>Drop colors</source>
        <comment>List header</comment>
        <translation>Drop Colors</translation>
    </message>
    <message>
        <source>How it to make?</source>
        <translation>How-To Articles &amp; Videos</translation>
    </message>
    <message>
        <source>topBar</source>
        <translation>topBar</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>History</source>
        <translation>History</translation>
    </message>
    <message>
        <source>The number of colors is limited by 5</source>
        <translation>The number of colors is limited by 5</translation>
    </message>
    <message>
        <source>Change view mode...</source>
        <translation>Change view mode...</translation>
    </message>
    <message>
        <source>VIEWMODE_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;View Mode&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Choose how the result is shown: over a transparent or a coloured background, or as a grey or a three-tone mask map. A right click opens the list as well.</translation>
    </message>
</context>
<context>
    <name>QFileSystemModel</name>
    <message>
        <source>&lt;b&gt;The name &quot;%1&quot; cannot be used.&lt;/b&gt;&lt;p&gt;Try using another name, with fewer characters or no punctuation marks.</source>
        <translation>&lt;b&gt;The name &quot;%1&quot; cannot be used.&lt;/b&gt;&lt;p&gt;Try using another name, with fewer characters or no punctuation marks.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Error during preset saving</source>
        <translation>Error during preset saving</translation>
    </message>
    <message>
        <source>Error during preset loading</source>
        <translation>Error during preset loading</translation>
    </message>
</context>
<context>
    <name>StyleName</name>
    <message>
        <source>TavnoStyle</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>DarkStyle</source>
        <translation>Dark</translation>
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
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navigator&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The red frame shows the visible part of the image; drag it to scroll the image window.</translation>
    </message>
</context>
<context>
    <name>TavnoApplication</name>
    <message>
        <source>The settings file %1 could not be read; it was kept as %2, and the default settings are used.</source>
        <translation>The settings file %1 could not be read; it was kept as %2, and the default settings are used.</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read: it is not a regular file, or it is larger than %2 MB. The default settings are used, and changes made in this session will not be kept.</source>
        <translation>The settings file %1 cannot be read: it is not a regular file, or it is larger than %2 MB. The default settings are used, and changes made in this session will not be kept.</translation>
    </message>
    <message>
        <source>No log is kept in this session: the folder %1 cannot be written.</source>
        <translation>No log is kept in this session: the folder %1 cannot be written.</translation>
    </message>
    <message>
        <source>, </source>
        <comment>between the names of reset settings</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>Stored settings that could not be used have been reset: %1.</source>
        <translation>Stored settings that could not be used have been reset: %1.</translation>
    </message>
    <message>
        <source>Stored settings that could not be used have been reset: %1 and %2 more, which the log %3 names.</source>
        <translation>Stored settings that could not be used have been reset: %1 and %2 more, which the log %3 names.</translation>
    </message>
    <message>
        <source>The settings cannot be saved in %1: %2. Changes made in this session will not be kept.</source>
        <translation>The settings cannot be saved in %1: %2. Changes made in this session will not be kept.</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read: %2. The default settings are used.</source>
        <translation>The settings file %1 cannot be read: %2. The default settings are used.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Hand Tool</source>
        <translation>Hand Tool</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Zoom Tool</translation>
    </message>
</context>
<context>
    <name>hotkeysClass</name>
    <message>
        <source>Hot Keys</source>
        <translation>Hot Keys</translation>
    </message>
    <message>
        <source>Use double pressing by the mouse to change a hotkey</source>
        <translation>Use double pressing by the mouse to change a hotkey</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
</context>
</TS>
