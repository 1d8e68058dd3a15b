<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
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
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>HINT_LoadImage</source>
        <translation>&lt;html&gt;&lt;font color="#18115A"&gt;&lt;b&gt;Open&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Load an image from a file.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>&lt;html&gt;&lt;font color="#18115A"&gt;&lt;b&gt;Save&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Save the result image into a file.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>&lt;html&gt;&lt;font color="#18115A"&gt;&lt;b&gt;Print&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Print the result image.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>&lt;html&gt;&lt;font color="#18115A"&gt;&lt;b&gt;Help&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Show the help pages.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>&lt;html&gt;&lt;font color="#18115A"&gt;&lt;b&gt;About&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Show information about the program.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>&lt;html&gt;&lt;font color="#18115A"&gt;&lt;b&gt;Apply&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Apply the result to the image.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;html&gt;&lt;font color="#18115A"&gt;&lt;b&gt;Preferences&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Change the program's settings.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>&lt;html&gt;&lt;font color="#18115A"&gt;&lt;b&gt;Run&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Compute the mask from the keep and drop strokes.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;html&gt;&lt;font color="#18115A"&gt;&lt;b&gt;Undo&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Undo the last change.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;html&gt;&lt;font color="#18115A"&gt;&lt;b&gt;Redo&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Redo the change last undone.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;html&gt;&lt;font color="#18115A"&gt;&lt;b&gt;Batch processing&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Process several images in one run.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;html&gt;&lt;font color="#18115A"&gt;&lt;b&gt;Share&lt;/b&gt;&lt;/font&gt;&lt;br&gt;&lt;br&gt;Upload the result to a photo or social service.&lt;/html&gt;</translation>
    </message>
</context>
</TS>
