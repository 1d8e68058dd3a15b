<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>Adjustments</name>
    <message>
        <source>Levels</source>
        <translation>Niveles</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Curvas</translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation>Equilibrio de color</translation>
    </message>
    <message>
        <source>Brigtness/Contrast</source>
        <translation>Brillo/Contraste</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>Tono/Saturación</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Invertir</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Umbral</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Posterizar</translation>
    </message>
</context>
<context>
    <name>ArtisticLayerUIClass</name>
    <message>
        <source>Background</source>
        <translation>Fondo</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Transición</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation>Intensidad, %</translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensidad&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El grado de restauración del estado original: los valores bajos restauran menos y mezclan más, 100 % restaura el original por completo.</translation>
    </message>
    <message>
        <source>Eraser_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensidad&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cuanto mayor es el valor, más transparente es la línea que deja el pincel.</translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation>Desvanecer</translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desvanecer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Suaviza los bordes de la selección.</translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation>Suavizado</translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Suavizado&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Suaviza los bordes dentados de la selección. ¡Active esta opción &lt;i&gt;antes&lt;/i&gt; de crear una selección!</translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation>Desde el centro</translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desde el centro&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Crea la selección (un rectángulo o una elipse) tomando el punto inicial bajo el cursor como centro. Si no, las selecciones se crean desde una esquina.</translation>
    </message>
    <message>
        <source>Style</source>
        <comment>SelectionTool</comment>
        <translation>Estilo</translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Estilo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Puede fijar un tamaño de la selección (para &lt;strong&gt;Tamaño fijo&lt;/strong&gt; y &lt;strong&gt;Proporción fija&lt;/strong&gt;).</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>SelectionTool</comment>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <comment>SelectionTool</comment>
        <translation>Proporción fija</translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation>Tamaño fijo</translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation>Anchura</translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Anchura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Introduzca la anchura de la selección.</translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation>Altura</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Altura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Introduzca la altura de la selección.</translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation>No se admiten datos de capa vacíos</translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation>Nueva</translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation>Restar</translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation>Intersecar</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_New</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nueva&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Al crear una nueva selección, la selección anterior desaparece.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Include</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Añadir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La selección crece con los nuevos fragmentos.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Exclude</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Restar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El nuevo contorno quita su parte de la selección.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Intersect</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intersecar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Solo queda seleccionada la zona donde el nuevo contorno y la selección actual se superponen.</translation>
    </message>
</context>
<context>
    <name>ChromaKeyUIClass</name>
    <message>
        <source>Remove Less</source>
        <translation>Eliminar menos</translation>
    </message>
    <message>
        <source>Leave Over</source>
        <translation>Conservar más</translation>
    </message>
    <message>
        <source>Chroma Keys</source>
        <translation>Colores clave</translation>
    </message>
    <message>
        <source>Decontamination</source>
        <translation>Descontaminación</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>Desaturación</translation>
    </message>
    <message>
        <source>Blur Radius</source>
        <translation>Radio de desenfoque</translation>
    </message>
    <message>
        <source>Smart Blur</source>
        <translation>Desenfoque inteligente</translation>
    </message>
    <message>
        <source>Use Lumimance</source>
        <translation>Usar la luminancia</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>HINT_ChromaKeyColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colores clave&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Los colores del fondo que se elimina. Haga clic en un recuadro de color y después en el fondo de la imagen para tomar su color; un clic derecho vacía el recuadro.</translation>
    </message>
    <message>
        <source>HINT_RemoveLeave</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Eliminar menos / Conservar más&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Los puntos más cercanos a un color clave que el valor izquierdo se eliminan, los más lejanos que el valor derecho se conservan; entre ambos quedan parcialmente transparentes.</translation>
    </message>
    <message>
        <source>HINT_Decontame</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Descontaminación&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Elimina el color clave que se transparenta en los bordes del objeto, para que no quede un halo de color en el pelo y los bordes suaves.</translation>
    </message>
    <message>
        <source>HINT_Desaturate</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desaturación&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quita el color de los puntos del borde parcialmente transparentes, lo que oculta los halos de color del fondo anterior.</translation>
    </message>
    <message>
        <source>HINT_BlurRadius</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Radio de desenfoque&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Suaviza los bordes de la máscara: cuanto mayor es el valor, más ancha es la transición suave.</translation>
    </message>
    <message>
        <source>HINT_SmartBlur</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desenfoque inteligente&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Suaviza la máscara manteniendo nítidos los bordes del objeto; cuanto mayor es el valor, más fuerte es el suavizado.</translation>
    </message>
    <message>
        <source>HINT_UseLuminance</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Usar la luminancia&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Si está marcada, también se compara el brillo de los puntos con los colores clave, no solo su tono; ayuda con las sombras y las luces del fondo.</translation>
    </message>
    <message>
        <source>HINT_ViewMode</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Modo de vista&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cómo se muestra el resultado mientras ajusta el filtro: el original, el recorte sobre negro o blanco, la máscara o la máscara invertida.</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Seleccionar color</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>Color Overlay</source>
        <translation>Superposición de color</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de fusión</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color actual&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Elija un color en el diálogo con un clic izquierdo en el recuadro, en la paleta de colores, o tómelo de la imagen con el cuentagotas.</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>Trazo</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de fusión</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el recuadro de color para abrir el diálogo «Seleccionar color».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Suavizar</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Borde</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posición</translation>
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
        <translation>Modo de fusión</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Canales</translation>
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
        <translation>Fusionar si</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Esta capa</translation>
    </message>
    <message>
        <source>255 / 255</source>
        <translation>255 / 255</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Capa subyacente</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Pasar a través</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Disolver</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Oscurecer</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Multiplicar</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Subexponer color</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Aclarar</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Trama</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Sobreexponer color</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Sobreexposición lineal</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Superponer</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Luz suave</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Luz fuerte</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Diferencia</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Exclusión</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Restar</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Dividir</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Cargar imagen desde archivo</translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Abrir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cargar una imagen desde un archivo.</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Guardar la imagen resultante en un archivo</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Guardar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Guardar la imagen resultante en un archivo.</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Imprimir la imagen resultante</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Imprimir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Imprimir la imagen resultante.</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ayuda&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostrar las páginas de ayuda.</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>Acerca del programa</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Acerca de&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostrar información sobre el programa.</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Aplicar el resultado a la imagen</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aplicar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Aplicar el resultado a la imagen.</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Preferencias&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cambiar los ajustes del programa.</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Ejecutar</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ejecutar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Calcular la máscara a partir de los trazos de conservar y de eliminar.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Deshacer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Deshacer el último cambio.</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Rehacer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Rehacer el último cambio deshecho.</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Procesamiento por lotes</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Procesamiento por lotes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Procesar varias imágenes de una vez.</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Compartir</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Compartir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Subir el resultado a un servicio de fotos o una red social.</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Layer %1</source>
        <translation>Capa %1</translation>
    </message>
    <message>
        <source> Delete the group &apos;%1&apos; and its contents or delete only the group ?</source>
        <translation>¿Eliminar el grupo «%1» con su contenido o solo el grupo?</translation>
    </message>
    <message>
        <source>Group and Contents</source>
        <translation>Grupo y contenido</translation>
    </message>
    <message>
        <source>Group Only</source>
        <translation>Solo el grupo</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>copia</translation>
    </message>
    <message>
        <source>Checkpoint %1</source>
        <translation>Punto de control %1</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Grupo %1</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>Selección %1</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Fondo</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Work Space not defined</source>
        <translation>Espacio de trabajo no definido</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Espacio de trabajo en una transacción</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Direct</source>
        <translation>Directo</translation>
    </message>
    <message>
        <source>Direct 3 Map</source>
        <translation>Directo, 3 tonos</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Máscara</translation>
    </message>
    <message>
        <source>Inverted Mask</source>
        <translation>Máscara invertida</translation>
    </message>
    <message>
        <source>On Black</source>
        <translation>Sobre negro</translation>
    </message>
    <message>
        <source>On White</source>
        <translation>Sobre blanco</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_EllipseSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Selección elíptica&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Arrastre sobre la imagen para seleccionar una elipse. Mantenga &lt;b&gt;Mayús&lt;/b&gt; para un círculo; los botones del panel de la herramienta añaden a la selección actual, restan de ella o dejan la intersección.</translation>
    </message>
    <message>
        <source>HINT_FreelinesSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lazo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mantenga pulsado el botón del ratón y dibuje a mano el contorno de la zona; al soltar el botón se cierra la selección.</translation>
    </message>
    <message>
        <source>HINT_PolylinesSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lazo poligonal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic punto a punto para rodear la zona con líneas rectas; un doble clic cierra la selección.</translation>
    </message>
    <message>
        <source>HINT_RectangleSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Selección rectangular&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Arrastre sobre la imagen para seleccionar un rectángulo. Mantenga &lt;b&gt;Mayús&lt;/b&gt; para un cuadrado; los botones del panel de la herramienta añaden a la selección actual, restan de ella o dejan la intersección.</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>Sombra paralela</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de fusión</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el recuadro de color para abrir el diálogo «Seleccionar color».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distancia</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotación</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Extensión</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>Bevel</source>
        <translation>Bisel</translation>
    </message>
    <message>
        <source>BaseEmboss</source>
        <translation>Relieve</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Relieve de almohadilla</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>Emboss</source>
        <translation>Relieve</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de fusión</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>Opacidad de la sombra</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el recuadro de color para abrir el diálogo «Seleccionar color».</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>Opacidad de las luces</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Suavizar</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotación</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Altitud</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Profundidad</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Borde</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posición</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Detener</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>LookIn</source>
        <translation>En la carpeta:</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>Carpeta</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>Nombre de archivo</translation>
    </message>
    <message>
        <source>FileType</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>AcceptOpen</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>AcceptSave</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>Seleccionar archivos para abrir</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>Seleccionar archivo para abrir</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Guardar como</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Cambiar nombre</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Eliminar</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>Mostrar archivos &amp;ocultos</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>&amp;Nueva carpeta</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Ordenar</translation>
    </message>
    <message>
        <source>Sort Ascending</source>
        <translation>Ascendente</translation>
    </message>
    <message>
        <source>Sort Descending</source>
        <translation>Descendente</translation>
    </message>
    <message>
        <source>Attention! Lost data:</source>
        <comment>Attention</comment>
        <translation>¡Atención! Datos perdidos:</translation>
    </message>
    <message>
        <source>Transparency</source>
        <comment>Attention</comment>
        <translation>Transparencia</translation>
    </message>
    <message>
        <source>Profile</source>
        <comment>Attention</comment>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>EXIF/IPTC</source>
        <comment>Attention</comment>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <comment>Attention</comment>
        <translation>Capas</translation>
    </message>
    <message>
        <source>Color Space</source>
        <comment>Attention</comment>
        <translation>Espacio de color</translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <comment>Attention</comment>
        <translation>Profundidad de bits</translation>
    </message>
    <message>
        <source>Tavno Info</source>
        <comment>Attention</comment>
        <translation>Información de Tavno</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 ya existe.
¿Desea reemplazarlo?</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
No se encontró el archivo.
Compruebe que el nombre del archivo es correcto.</translation>
    </message>
    <message>
        <source>Image types</source>
        <translation>Tipos de imagen</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Show Options</source>
        <translation>Mostrar opciones</translation>
    </message>
    <message>
        <source>Hide Options</source>
        <translation>Ocultar opciones</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Recent Places</source>
        <translation>Lugares recientes</translation>
    </message>
    <message>
        <source>Do you want to delete &quot;%1&quot; for good?</source>
        <translation>¿Desea eliminar «%1» definitivamente?</translation>
    </message>
    <message>
        <source>Do you want to delete these %1 items for good?</source>
        <translation>¿Desea eliminar estos %1 elementos definitivamente?</translation>
    </message>
    <message>
        <source>A folder goes with everything in it.</source>
        <translation>Una carpeta se elimina con todo su contenido.</translation>
    </message>
    <message>
        <source>These could not be deleted:</source>
        <translation>No se pudo eliminar lo siguiente:</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>y %1 más</translation>
    </message>
    <message>
        <source>JPEG compression takes 8-bit images only.</source>
        <translation>La compresión JPEG solo admite imágenes de 8 bits.</translation>
    </message>
    <message>
        <source>JPEG compression cannot keep the transparency of an RGB or CMYK image.</source>
        <translation>La compresión JPEG no puede conservar la transparencia de una imagen RGB o CMYK.</translation>
    </message>
    <message>
        <source>JPEG compression takes strips of at most 65500 pixels a side.</source>
        <translation>La compresión JPEG admite franjas de 65500 píxeles de lado como máximo.</translation>
    </message>
    <message>
        <source>A document can hold at most %1 layers.</source>
        <translation>Un documento puede contener como máximo %1 capas.</translation>
    </message>
    <message>
        <source>Layers can lie at most %1 groups deep.</source>
        <translation>Las capas pueden estar anidadas en como máximo %1 grupos.</translation>
    </message>
    <message>
        <source>A document can hold at most %1 selections.</source>
        <translation>Un documento puede contener como máximo %1 selecciones.</translation>
    </message>
    <message>
        <source>The text and painted layers of the document&apos;s states are too large for one file.</source>
        <translation>Las capas de texto y de pintura de los estados del documento son demasiado grandes para un solo archivo.</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Formato de archivo incorrecto</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>¡Etiqueta TIFF incorrecta!</translation>
    </message>
    <message>
        <source>Bad tag!</source>
        <translation>¡Etiqueta incorrecta!</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>¡Error de CRC!</translation>
    </message>
    <message>
        <source>Can not create Cr2FileStruct!</source>
        <translation>¡No se puede crear Cr2FileStruct!</translation>
    </message>
    <message>
        <source>Can not create CrwFileStruct!</source>
        <translation>¡No se puede crear CrwFileStruct!</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>¡No se puede crear JpegFileStruct!</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>¡No se puede crear PsdFileStruct!</translation>
    </message>
    <message>
        <source>Can not create RafFileStruct!</source>
        <translation>¡No se puede crear RafFileStruct!</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>¡No se puede crear TiffFileStruct!</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>No se puede abrir el archivo</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Cancelado por el usuario</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>¡Archivo dañado!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>¡El archivo es secuencial!</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>¡La altura de la imagen es cero!</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>¡La anchura de la imagen es cero!</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>¡Profundidad de bits no válida!</translation>
    </message>
    <message>
        <source>Invalid block size!</source>
        <translation>¡Tamaño de bloque no válido!</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>¡Tipo de color no válido!</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>¡Tamaño de paleta no válido!</translation>
    </message>
    <message>
        <source>Missing &apos;IDAT&apos; chunk!</source>
        <translation>¡Falta el bloque «IDAT»!</translation>
    </message>
    <message>
        <source>Missing &apos;IEND&apos; chunk!</source>
        <translation>¡Falta el bloque «IEND»!</translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation>Error de lectura</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>¡Lectura más allá del final del archivo!</translation>
    </message>
    <message>
        <source>Read error!</source>
        <translation>¡Error de lectura!</translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation>¡Error de posicionamiento!</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>¡Método de compresión desconocido!</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Excepción desconocida</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>¡Método de filtro desconocido!</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>¡Método de entrelazado desconocido!</translation>
    </message>
    <message>
        <source>Unknown profile compression method!</source>
        <translation>¡Método de compresión del perfil desconocido!</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>¡Profundidad de bits no admitida!</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>¡Espacio de color no admitido!</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Compresión no admitida: %1</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>¡Error de escritura!</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>No queda espacio en el dispositivo</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>Se ha excedido la cuota de disco</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Permiso denegado</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>Operación no permitida</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>Sistema de archivos de solo lectura</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>Es un directorio</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>No es un directorio</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>No existe el archivo o el directorio</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>Nombre de archivo demasiado largo</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>Demasiados niveles de enlaces simbólicos</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>Error de entrada/salida</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>Archivo demasiado grande</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>Demasiados archivos abiertos</translation>
    </message>
    <message>
        <source>Too many open files in system</source>
        <translation>Demasiados archivos abiertos en el sistema</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>Dispositivo o recurso ocupado</translation>
    </message>
    <message>
        <source>Text file busy</source>
        <translation>Archivo de texto ocupado</translation>
    </message>
    <message>
        <source>Invalid cross-device link</source>
        <translation>Enlace entre dispositivos no válido</translation>
    </message>
    <message>
        <source>Cannot allocate memory</source>
        <translation>No se puede asignar memoria</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>El archivo ya existe</translation>
    </message>
    <message>
        <source>Too many links</source>
        <translation>Demasiados enlaces</translation>
    </message>
    <message>
        <source>Could not open the file %1: %2</source>
        <translation>No se pudo abrir el archivo %1: %2</translation>
    </message>
    <message>
        <source>Could not save the file %1: %2</source>
        <translation>No se pudo guardar el archivo %1: %2</translation>
    </message>
    <message>
        <source>%1 file</source>
        <translation>Archivo %1</translation>
    </message>
    <message>
        <source>Broken link</source>
        <translation>Enlace roto</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Carpeta</translation>
    </message>
    <message>
        <source>Not a regular file</source>
        <translation>No es un archivo normal</translation>
    </message>
    <message>
        <source>Can not embed the color profile in the file.</source>
        <translation>No se puede incrustar el perfil de color en el archivo.</translation>
    </message>
    <message>
        <source>Can not read row %1 of the image.</source>
        <translation>No se puede leer la fila %1 de la imagen.</translation>
    </message>
    <message>
        <source>Can not read strip %1 of the image.</source>
        <translation>No se puede leer la franja %1 de la imagen.</translation>
    </message>
    <message>
        <source>Can not read tile %1 of the image.</source>
        <translation>No se puede leer el mosaico %1 de la imagen.</translation>
    </message>
    <message>
        <source>The file is too short for the size of its image.</source>
        <translation>El archivo es demasiado corto para el tamaño de su imagen.</translation>
    </message>
    <message>
        <source>TAVNO Document</source>
        <translation>Documento TAVNO</translation>
    </message>
    <message>
        <source>Canon raw format</source>
        <translation>Formato RAW de Canon</translation>
    </message>
    <message>
        <source>Panasonic raw format</source>
        <translation>Formato RAW de Panasonic</translation>
    </message>
    <message>
        <source>Olympus raw format</source>
        <translation>Formato RAW de Olympus</translation>
    </message>
    <message>
        <source>Nikon raw format</source>
        <translation>Formato RAW de Nikon</translation>
    </message>
    <message>
        <source>Sony raw format</source>
        <translation>Formato RAW de Sony</translation>
    </message>
    <message>
        <source>Samsung raw format</source>
        <translation>Formato RAW de Samsung</translation>
    </message>
    <message>
        <source>Pentax raw format</source>
        <translation>Formato RAW de Pentax</translation>
    </message>
    <message>
        <source>Fujifilm raw format</source>
        <translation>Formato RAW de Fujifilm</translation>
    </message>
    <message>
        <source>Kodak raw format</source>
        <translation>Formato RAW de Kodak</translation>
    </message>
    <message>
        <source>Mamiya RAW format</source>
        <translation>Formato RAW de Mamiya</translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation>El archivo está vacío.</translation>
    </message>
    <message>
        <source>An internal check of the JPEG compression failed.</source>
        <translation>Ha fallado una comprobación interna de la compresión JPEG.</translation>
    </message>
    <message>
        <source>Can not read the image directory of the file.</source>
        <translation>No se puede leer el directorio de imagen del archivo.</translation>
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
        <translation>Escala de grises %1 (alfa)</translation>
    </message>
    <message>
        <source>Gray %1</source>
        <translation>Escala de grises %1</translation>
    </message>
    <message>
        <source>Palette %1</source>
        <translation>Color indexado %1</translation>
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
        <translation>El otro extremo de la conexión no está conectado</translation>
    </message>
    <message>
        <source>Stale file handle</source>
        <translation>Identificador de fichero obsoleto</translation>
    </message>
    <message>
        <source>Connection timed out</source>
        <translation>Se agotó el tiempo de espera de la conexión</translation>
    </message>
    <message>
        <source>Connection refused</source>
        <translation>Conexión rechazada</translation>
    </message>
    <message>
        <source>Connection reset by peer</source>
        <translation>La conexión fue restablecida por el otro extremo</translation>
    </message>
    <message>
        <source>Software caused connection abort</source>
        <translation>El software provocó la interrupción de la conexión</translation>
    </message>
    <message>
        <source>Host is down</source>
        <translation>El servidor no está activo</translation>
    </message>
    <message>
        <source>No route to host</source>
        <translation>No hay ruta hasta el servidor</translation>
    </message>
    <message>
        <source>Network is down</source>
        <translation>La red no está activa</translation>
    </message>
    <message>
        <source>Network is unreachable</source>
        <translation>La red es inaccesible</translation>
    </message>
    <message>
        <source>Network dropped connection on reset</source>
        <translation>La red cortó la conexión al reiniciarse</translation>
    </message>
    <message>
        <source>Remote I/O error</source>
        <translation>Error de entrada/salida remoto</translation>
    </message>
    <message>
        <source>Protocol error</source>
        <translation>Error de protocolo</translation>
    </message>
    <message>
        <source>No buffer space available</source>
        <translation>No queda espacio de búfer disponible</translation>
    </message>
    <message>
        <source>No locks available</source>
        <translation>No hay bloqueos disponibles</translation>
    </message>
    <message>
        <source>Key has expired</source>
        <translation>La clave ha caducado</translation>
    </message>
    <message>
        <source>Required key not available</source>
        <translation>La clave necesaria no está disponible</translation>
    </message>
    <message>
        <source>No medium found</source>
        <translation>No se encontró ningún soporte</translation>
    </message>
    <message>
        <source>No such device</source>
        <translation>No existe el dispositivo</translation>
    </message>
    <message>
        <source>No such device or address</source>
        <translation>No existe el dispositivo o la dirección</translation>
    </message>
    <message>
        <source>Structure needs cleaning</source>
        <translation>El sistema de archivos necesita una reparación</translation>
    </message>
    <message>
        <source>Bad message</source>
        <translation>Mensaje incorrecto</translation>
    </message>
    <message>
        <source>No data available</source>
        <translation>No hay datos disponibles</translation>
    </message>
    <message>
        <source>Invalid or incomplete multibyte or wide character</source>
        <translation>Carácter multibyte o ancho no válido o incompleto</translation>
    </message>
    <message>
        <source>Value too large for defined data type</source>
        <translation>Valor demasiado grande para el tipo de datos definido</translation>
    </message>
    <message>
        <source>Directory not empty</source>
        <translation>El directorio no está vacío</translation>
    </message>
    <message>
        <source>Resource temporarily unavailable</source>
        <translation>Recurso no disponible temporalmente</translation>
    </message>
    <message>
        <source>Operation not supported</source>
        <translation>Operación no admitida</translation>
    </message>
    <message>
        <source>Function not implemented</source>
        <translation>Función no implementada</translation>
    </message>
    <message>
        <source>Operation canceled</source>
        <translation>Operación cancelada</translation>
    </message>
    <message>
        <source>Interrupted system call</source>
        <translation>Llamada al sistema interrumpida</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>Argumento no válido</translation>
    </message>
    <message>
        <source>Bad file descriptor</source>
        <translation>Descriptor de archivo incorrecto</translation>
    </message>
    <message>
        <source>Bad address</source>
        <translation>Dirección incorrecta</translation>
    </message>
    <message>
        <source>Broken pipe</source>
        <translation>Tubería rota</translation>
    </message>
    <message>
        <source>Illegal seek</source>
        <translation>Desplazamiento no permitido</translation>
    </message>
    <message>
        <source>Destination address required</source>
        <translation>Se requiere una dirección de destino</translation>
    </message>
    <message>
        <source>Could not create the folder &quot;%1&quot;: %2</source>
        <translation>No se pudo crear la carpeta «%1»: %2</translation>
    </message>
    <message>
        <source>Could not rename &quot;%1&quot; to &quot;%2&quot;: %3</source>
        <translation>No se pudo cambiar el nombre de «%1» a «%2»: %3</translation>
    </message>
    <message>
        <source>These could not be deleted (%1):</source>
        <translation>No se pudo eliminar lo siguiente (%1):</translation>
    </message>
    <message>
        <source>This name is too long for a file in this folder.</source>
        <translation>Este nombre es demasiado largo para un archivo de esta carpeta.</translation>
    </message>
    <message>
        <source>The file is a TIFF image, but TIFF images are opened only under a name ending in .tif or .tiff.</source>
        <translation>El archivo es una imagen TIFF, pero las imágenes TIFF solo se abren con un nombre que termine en .tif o .tiff.</translation>
    </message>
    <message>
        <source>A %1 file can be at most 4 GB large, and this picture needs more.</source>
        <translation>Un archivo %1 puede tener como máximo 4 GB, y esta imagen necesita más.</translation>
    </message>
    <message>
        <source>A %1 file can hold pictures of at most %2 pixels a side.</source>
        <translation>Un archivo %1 solo admite imágenes de como máximo %2 píxeles por lado.</translation>
    </message>
    <message>
        <source>Protocol not supported</source>
        <translation>Protocolo no admitido</translation>
    </message>
    <message>
        <source>Object is remote</source>
        <translation>El objeto es remoto</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>New Document</source>
        <translation>Nuevo documento</translation>
    </message>
    <message>
        <source>Create Snapshot</source>
        <translation>Crear instantánea</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>Contraer</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Historial&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cada paso de su trabajo, con sus puntos de control. Haga clic en un paso para volver a él.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Thumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Vista previa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Una pequeña imagen del estado elegido en el historial.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_InfoLabel</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Estado&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El nombre del estado elegido en el historial.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Historial&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cada paso de su trabajo. Haga clic en un paso para volver a él; la siguiente edición abre una nueva rama desde allí.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnFlipState</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Alternar estado&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Alterna entre el estado actual y el elegido antes, para compararlos.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnEndGroup</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Terminar grupo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cierra el grupo de pasos abierto, de modo que los pasos siguientes se listan por separado.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnNewDoc</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Crear documento nuevo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Crea un documento nuevo a partir del estado elegido.</translation>
    </message>
    <message>
        <source>Create New Document</source>
        <translation>Crear documento nuevo</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCheckpoint</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Crear punto de control&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Guarda el estado actual como punto de control al que puede volver en cualquier momento.</translation>
    </message>
    <message>
        <source>Create Checkpoint</source>
        <translation>Crear punto de control</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnDelete</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Eliminar estados&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Elimina del historial los estados elegidos.</translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation>Eliminar estados</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCollapse</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Contraer grupo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pliega los pasos de un grupo en una sola línea.</translation>
    </message>
    <message>
        <source>Collapse Group</source>
        <translation>Contraer grupo</translation>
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
        <translation>Resplandor interior</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de fusión</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el recuadro de color para abrir el diálogo «Seleccionar color».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Rango</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Contraer</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>Inner Shadow</source>
        <translation>Sombra interior</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de fusión</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el recuadro de color para abrir el diálogo «Seleccionar color».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distancia</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotación</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Contraer</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
</context>
<context>
    <name>LayerEffects</name>
    <message>
        <source>Emboss</source>
        <translation>Relieve</translation>
    </message>
    <message>
        <source>Color Overlay</source>
        <translation>Superposición de color</translation>
    </message>
    <message>
        <source>Drop Shadow</source>
        <translation>Sombra paralela</translation>
    </message>
    <message>
        <source>Inner Shadow</source>
        <translation>Sombra interior</translation>
    </message>
    <message>
        <source>Satin</source>
        <translation>Satinado</translation>
    </message>
    <message>
        <source>Outer Glow</source>
        <translation>Resplandor exterior</translation>
    </message>
    <message>
        <source>Inner Glow</source>
        <translation>Resplandor interior</translation>
    </message>
    <message>
        <source>Color Stroke</source>
        <translation>Trazo</translation>
    </message>
    <message>
        <source>Bevel</source>
        <translation>Bisel</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Relieve de almohadilla</translation>
    </message>
    <message>
        <source>Perspective Shadow</source>
        <translation>Sombra en perspectiva</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>%1 home page...</source>
        <translation>Página de inicio de %1...</translation>
    </message>
</context>
<context>
    <name>MaskingRun</name>
    <message>
        <source>The masking run of this image needs about %1 of memory, but only %2 can be used here. Close other programs or work on a smaller image.</source>
        <translation>El enmascarado de esta imagen necesita unos %1 de memoria, pero aquí solo se pueden usar %2. Cierre otros programas o trabaje con una imagen más pequeña.</translation>
    </message>
    <message>
        <source>The masking run of this image needs about %1 of free disk space in %2 for its temporary data, but only %3 is free.</source>
        <translation>El enmascarado de esta imagen necesita unos %1 de espacio libre en disco en %2 para sus datos temporales, pero solo hay %3 libres.</translation>
    </message>
    <message>
        <source>There was not enough memory to finish the masking run. The image and its strokes are as they were.</source>
        <translation>No hubo memoria suficiente para terminar el enmascarado. La imagen y sus trazos siguen como estaban.</translation>
    </message>
    <message>
        <source>The masking run stopped because its temporary data could not be written to %1: %2. The image and its strokes are as they were.</source>
        <translation>El enmascarado se detuvo porque sus datos temporales no se pudieron escribir en %1: %2. La imagen y sus trazos siguen como estaban.</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
</context>
<context>
    <name>OuterGlowUIClass</name>
    <message>
        <source>Outer Glow</source>
        <translation>Resplandor exterior</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de fusión</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el recuadro de color para abrir el diálogo «Seleccionar color».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Rango</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Extensión</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
</context>
<context>
    <name>PerspectiveShadowUIClass</name>
    <message>
        <source>Perspective Shadow</source>
        <translation>Sombra en perspectiva</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de fusión</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el recuadro de color para abrir el diálogo «Seleccionar color».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Damp</source>
        <translation>Atenuación</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotación</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Altitud</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Extensión</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Suavizar</translation>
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
        <translation>pulgadas</translation>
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
        <translation>pulg.</translation>
    </message>
</context>
<context>
    <name>PrintFilter</name>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>No printer found</source>
        <translation>No se encontró ninguna impresora</translation>
    </message>
    <message>
        <source>nothing was written</source>
        <translation>no se escribió nada</translation>
    </message>
    <message>
        <source>Print to File (PDF)</source>
        <translation>Imprimir en archivo (PDF)</translation>
    </message>
    <message>
        <source>The PDF file &quot;%1&quot; could not be written: %2</source>
        <translation>No se pudo escribir el archivo PDF «%1»: %2</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>Archivos PDF (*.pdf)</translation>
    </message>
    <message>
        <source>each copy of the picture would be smaller than one printer dot</source>
        <translation>cada copia de la imagen sería más pequeña que un punto de impresora</translation>
    </message>
    <message>
        <source>the margins leave no room on the page for the picture</source>
        <translation>los márgenes no dejan espacio en la página para la imagen</translation>
    </message>
</context>
<context>
    <name>PrintFilterCore</name>
    <message>
        <source>Resolution</source>
        <translation>Resolución</translation>
    </message>
    <message>
        <source>Print copies</source>
        <translation>Imprimir copias</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Orientación</translation>
    </message>
    <message>
        <source>Page Setup</source>
        <translation>Configurar página</translation>
    </message>
    <message>
        <source>Reset margins</source>
        <translation>Restablecer márgenes</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Escala</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Ancho</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Alto</translation>
    </message>
    <message>
        <source>Fit to Page</source>
        <translation>Ajustar a la página</translation>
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
        <translation>pulgadas</translation>
    </message>
    <message>
        <source>Print Frame</source>
        <translation>Imprimir marco</translation>
    </message>
    <message>
        <source> cm</source>
        <translation> cm</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>Color de fondo</translation>
    </message>
    <message>
        <source>Horizontally</source>
        <translation>Horizontalmente</translation>
    </message>
    <message>
        <source>Copies per Page</source>
        <translation>Copias por página</translation>
    </message>
    <message>
        <source>Vertically</source>
        <translation>Verticalmente</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>Espaciado</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Página</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Páginas</translation>
    </message>
    <message>
        <source>Glue Margins</source>
        <translation>Márgenes de pegado</translation>
    </message>
    <message>
        <source>Page Numbers</source>
        <translation>Números de página</translation>
    </message>
    <message>
        <source>Lines of the cut</source>
        <translation>Líneas de corte</translation>
    </message>
    <message>
        <source>Poster</source>
        <translation>Póster</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>New Folder</source>
        <translation>Nueva carpeta</translation>
    </message>
    <message>
        <source>%1 File</source>
        <translation>Archivo %1</translation>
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
        <translation>&amp;No guardar</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Guardar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Attention</source>
        <translation>Atención</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>¿Desea guardar los cambios?</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>¿Desea guardar los cambios de %1?</translation>
    </message>
</context>
<context>
    <name>Refine</name>
    <message>
        <source>Feather</source>
        <translation>Desvanecer</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contraste</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Desplazar</translation>
    </message>
    <message>
        <source>View Mode:</source>
        <translation>Modo de vista:</translation>
    </message>
</context>
<context>
    <name>RefineEdgeUIClass</name>
    <message>
        <source>Data</source>
        <translation>Datos</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Selección</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Máscara</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>Desaturación</translation>
    </message>
    <message>
        <source>HINT_SelectionOrMask</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Datos&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lo que refina el filtro: la &lt;b&gt;selección&lt;/b&gt; o la &lt;b&gt;máscara&lt;/b&gt; del objeto recortado.</translation>
    </message>
    <message>
        <source>HINT_Feather</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desvanecer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Suaviza el borde: cuanto mayor es el valor, más ancha y suave es la transición entre el objeto y el fondo.</translation>
    </message>
    <message>
        <source>HINT_Contrast</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Contraste&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Acentúa el borde: los valores más altos endurecen la transición entre el objeto y el fondo.</translation>
    </message>
    <message>
        <source>HINT_Shift</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desplazar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mueve el borde: los valores negativos encogen el objeto, los positivos lo amplían.</translation>
    </message>
    <message>
        <source>HINT_Desaturate</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desaturación&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quita el color de los puntos del borde parcialmente transparentes, lo que oculta los halos de color del fondo anterior.</translation>
    </message>
    <message>
        <source>HINT_ViewMode</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Modo de vista&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cómo se muestra el resultado mientras ajusta el filtro: el original, el recorte sobre negro o blanco, la máscara o la máscara invertida.</translation>
    </message>
</context>
<context>
    <name>Rulers</name>
    <message>
        <source>Pixels</source>
        <translation>Píxeles</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Pulgadas</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>Centímetros</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>Milímetros</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Puntos</translation>
    </message>
    <message>
        <source>Picas</source>
        <translation>Picas</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Porcentaje</translation>
    </message>
</context>
<context>
    <name>STEP1</name>
    <message>
        <source>Few excluded(red) marks</source>
        <translation>Demasiado pocas marcas de eliminar (rojas)</translation>
    </message>
    <message>
        <source>Few included(blue) marks</source>
        <translation>Demasiado pocas marcas de conservar (azules)</translation>
    </message>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Dibuje trazos de eliminar (rojos)</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Dibuje trazos de conservar (azules)</translation>
    </message>
</context>
<context>
    <name>STEP2</name>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Dibuje trazos de eliminar (rojos)</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Dibuje trazos de conservar (azules)</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>Satin</source>
        <translation>Satinado</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de fusión</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el recuadro de color para abrir el diálogo «Seleccionar color».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distancia</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotación</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Invertir</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparencia</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Comprimir (RLE)</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Invertir el orden de las filas</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Calidad</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPNGClass</name>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparencia</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Entrelazado</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolución</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compresión</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPSDClass</name>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparencia</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Capas</translation>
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
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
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
        <translation>Compresión</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguna</translation>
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
        <translation>División</translation>
    </message>
    <message>
        <source>Whole</source>
        <translation>Completo</translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation>En franjas</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>En mosaicos</translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation>Filas por franja</translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation>Ancho del mosaico</translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation>Alto del mosaico</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>Orden de bytes</translation>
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
        <translation>Orden de píxeles</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>Entrelazado (RGBRGB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>Por canal (RRGGBB)</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparencia</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Capas</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>Calidad JPEG</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>Show the original and the result as tabs or side by side</source>
        <translation>Mostrar el original y el resultado en pestañas o uno junto al otro</translation>
    </message>
    <message>
        <source>Swap the two views</source>
        <translation>Intercambiar las dos vistas</translation>
    </message>
    <message>
        <source>Choose the custom color...</source>
        <translation>Elegir el color personalizado...</translation>
    </message>
    <message>
        <source>Use the custom color</source>
        <translation>Usar el color personalizado</translation>
    </message>
    <message>
        <source>Reset the custom color</source>
        <translation>Restablecer el color personalizado</translation>
    </message>
    <message>
        <source>Choose the background color of the views</source>
        <translation>Elegir el color de fondo de las vistas</translation>
    </message>
</context>
<context>
    <name>Tavno::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation>Ajustar imagen</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navegador&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El marco rojo muestra la parte visible de la imagen; arrástrelo para desplazar la ventana de imagen.</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>Navegador</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Escala</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Reducir escala</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Aumentar escala</translation>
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
        <translation> No hay suficientes etapas de mezcla de texturas: %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> Formato de textura no admitido: %1
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> Tamaño de textura demasiado pequeño: %1x%1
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
        <translation>No se puede inicializar la aceleración gráfica:
</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>No se ha encontrado ningún acelerador gráfico 3D.
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>La tarjeta gráfica &lt;%1&gt; no ofrece las funciones necesarias:
</translation>
    </message>
    <message>
        <source>
Please send us the log file &quot;%1&quot; to %2
</source>
        <translation>
Envíenos el archivo de registro &quot;%1&quot; a %2
</translation>
    </message>
</context>
<context>
    <name>Tavno::Publish</name>
    <message>
        <source>New Album</source>
        <translation>Álbum nuevo</translation>
    </message>
    <message>
        <source>Made with </source>
        <translation>Hecho con </translation>
    </message>
    <message>
        <source>Share on %1</source>
        <translation>Compartir en %1</translation>
    </message>
    <message>
        <source>%1 Publishing</source>
        <translation>Publicación en %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>¡Se ha producido un error!</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Conectando...</translation>
    </message>
    <message>
        <source>Creating new album...</source>
        <translation>Creando un álbum nuevo...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Imagen publicada. Pulse «Mostrar» para verla</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparando la imagen...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Pulse «Iniciar sesión» para entrar en %1</translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation>Publicar en nombre de </translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation>Elegir blog:</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Elegir álbum:</translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation>El programa necesita acceso a sus álbumes de fotos y permiso de publicación para subir fotos en su nombre</translation>
    </message>
    <message>
        <source>This product uses the Flickr API but is not endorsed or certified by Flickr.</source>
        <translation>Este producto usa la API de Flickr, pero Flickr no lo respalda ni lo certifica.</translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation>Carpeta de subida</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Subiendo...</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Escriba algo:</translation>
    </message>
    <message numerus="yes">
        <source>no answer came within %n second(s)</source>
        <translation>
            <numerusform>no llegó ninguna respuesta en %n segundo</numerusform>
            <numerusform>no llegó ninguna respuesta en %n segundos</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 cannot be reached: %2. Check the network connection, then press &apos;Login&apos; to try again.</source>
        <translation>No se puede acceder a %1: %2. Compruebe la conexión de red y pulse «Iniciar sesión» para volver a intentarlo.</translation>
    </message>
    <message>
        <source>Publishing to %1 is not set up: the application key or secret of %1 is missing.</source>
        <translation>La publicación en %1 no está configurada: falta la clave o el secreto de aplicación de %1.</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as %1</source>
        <translation>Ha iniciado sesión como %1</translation>
    </message>
    <message>
        <source>No secure connection to %1 could be made, so nothing was sent: %2. Press &apos;Login&apos; to try again.</source>
        <translation>No se pudo establecer una conexión segura con %1, así que no se envió nada: %2. Pulse «Iniciar sesión» para volver a intentarlo.</translation>
    </message>
</context>
<context>
    <name>TavnoApplication</name>
    <message>
        <source>There is not enough memory to finish what was asked. Save your work and close other programs.</source>
        <translation>No hay memoria suficiente para terminar lo solicitado. Guarde su trabajo y cierre otros programas.</translation>
    </message>
</context>
<context>
    <name>TavnoFileDialogClass</name>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Adelante</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>Subir un nivel</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>Nueva carpeta</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>Lista</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>Detalles</translation>
    </message>
    <message>
        <source>Thumbnails View</source>
        <translation>Miniaturas</translation>
    </message>
</context>
<context>
    <name>TavnoFileSystemModel</name>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Kind</source>
        <comment>Match OS X Finder</comment>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Fecha de modificación</translation>
    </message>
    <message>
        <source>Image Properties</source>
        <translation>Propiedades de la imagen</translation>
    </message>
</context>
<context>
    <name>Tools</name>
    <message>
        <source>SMART_COMMAND_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Editar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Elija un comando: qué hacer con la selección.</translation>
    </message>
    <message>
        <source>SET_DEFAULTS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Valores predeterminados&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el botón para restablecer los ajustes predeterminados.</translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation>Restablecer valores predeterminados</translation>
    </message>
    <message>
        <source>Bluring</source>
        <translation>Intensidad</translation>
    </message>
    <message>
        <source>BLURING_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensidad&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cuanto mayor es el valor, más fuerte es el desenfoque.</translation>
    </message>
    <message>
        <source>ERASE_SAMPLING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tolerancia&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Si está marcada, el pincel toma al hacer clic el color bajo su centro y borra solo ese color; cuanto mayor es la tolerancia, más colores parecidos se borran también.</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <translation>Tolerancia</translation>
    </message>
    <message>
        <source>Keep Colors</source>
        <translation>Colores a conservar</translation>
    </message>
    <message>
        <source>Drop Colors</source>
        <translation>Colores a eliminar</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_KEEPDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sensibilidad del pincel&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cuánto detalle se revela en zonas difíciles: el valor izquierdo fija la sensibilidad a los colores a conservar, el derecho a los colores a eliminar.</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation>Sensibilidad</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_BRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sensibilidad general&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cuanto mayor es el valor, más detalles semitransparentes son visibles.</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECLEAN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Eliminar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El pincel elimina solo los puntos con los colores de la lista de eliminar.</translation>
    </message>
    <message>
        <source>Calculate</source>
        <translation>Calcular</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECALCULATE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Conservar y eliminar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El pincel elimina los puntos con los colores a eliminar y colores cercanos, y restaura los puntos con los colores a conservar y colores cercanos.</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Conservar</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODEREPAIR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Conservar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El pincel restaura solo los puntos con los colores de la lista de conservar.</translation>
    </message>
    <message>
        <source>Fine Tuning</source>
        <translation>Ajuste fino</translation>
    </message>
    <message>
        <source>COMPLEX_FINETUNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sensibilidad del pincel&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La sensibilidad del pincel a los colores a conservar y a eliminar, y su sensibilidad general al detalle semitransparente.</translation>
    </message>
    <message>
        <source>Foreground Recovery</source>
        <translation>Recuperación del primer plano</translation>
    </message>
    <message>
        <source>COMPLEX_FOREGROUNDRECOVERY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Recuperación del primer plano&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Elimina las dominantes de color no deseadas de los bordes. Elija un color en la paleta, o la transparencia (clic derecho) para tomar los colores de la lista de conservar.</translation>
    </message>
    <message>
        <source>Strength</source>
        <translation>Intensidad</translation>
    </message>
    <message>
        <source>COMPLEX_FG_STRENGTH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensidad&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La influencia del color aplicado: cuanto mayor es el valor, más fuerte es el cambio de color.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Reemplazar</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Restar</translation>
    </message>
    <message>
        <source>SMART_MODE_REPLACE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nueva&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;En este modo se crea una nueva selección; las zonas seleccionadas de la imagen se deseleccionan.&lt;br&gt;En cuanto dibuja con el pincel, el modo cambia solo a &lt;b&gt;Añadir&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>SMART_MODE_ADD_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Añadir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La selección crece con los nuevos fragmentos.</translation>
    </message>
    <message>
        <source>SMART_MODE_SUBTRACT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Restar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quite de la selección las zonas no deseadas dibujando sobre ellas.</translation>
    </message>
    <message>
        <source>SMART_TOLERANCE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tolerancia&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cuanto mayor es el valor, más colores se incluyen en la zona seleccionada. Con 0 el pincel solo selecciona las zonas por donde pasa.</translation>
    </message>
    <message>
        <source>Brush size</source>
        <translation>Tamaño del pincel</translation>
    </message>
    <message>
        <source>PEN_SIZE_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tamaño del pincel&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El diámetro del pincel en píxeles. Las teclas &lt;b&gt;[&lt;/b&gt; y &lt;b&gt;]&lt;/b&gt; lo reducen y lo amplían.</translation>
    </message>
    <message>
        <source>Brush hardness</source>
        <translation>Dureza del pincel</translation>
    </message>
    <message>
        <source>BRUSH_HARD_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dureza del pincel&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cuanto mayor es el valor, más nítido es el borde del trazo; los valores bajos dan un borde suave.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Paste</source>
        <translation>Pegar</translation>
    </message>
    <message>
        <source>Flip State</source>
        <translation>Alternar estado</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Deshacer %1</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Rehacer %1</translation>
    </message>
    <message>
        <source>Position State</source>
        <translation>Elegir estado</translation>
    </message>
    <message>
        <source>Delete States</source>
        <translation>Eliminar estados</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Auto Save</source>
        <translation>Guardado automático</translation>
    </message>
    <message>
        <source>End Group</source>
        <translation>Terminar grupo</translation>
    </message>
    <message>
        <source>End %1</source>
        <translation>Terminar %1</translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation>Selección elíptica</translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation>Lazo</translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation>Lazo poligonal</translation>
    </message>
    <message>
        <source>Rectangle Selection</source>
        <translation>Selección rectangular</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>Borrar guías</translation>
    </message>
    <message>
        <source>New Guidelines</source>
        <translation>Nuevas guías</translation>
    </message>
    <message>
        <source>Process Mattecore</source>
        <translation>Procesamiento de Mattecore</translation>
    </message>
    <message>
        <source>Refine</source>
        <translation>Refinar bordes</translation>
    </message>
    <message>
        <source>ChromaKey</source>
        <translation>Clave de color</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Seleccionar todo</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Invertir la selección</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Deseleccionar</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Pregunta, advertencia o mensaje</translation>
    </message>
</context>
<context>
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation>Publicación</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Cerrar sesión</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Álbum nuevo</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Iniciar sesión</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Subir</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostrar</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
</context>
</TS>
