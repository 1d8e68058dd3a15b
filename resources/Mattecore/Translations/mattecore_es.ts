<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>BrowserLink</name>
    <message>
        <source>No web browser could be started.</source>
        <translation>No se pudo iniciar ningún navegador web.</translation>
    </message>
    <message>
        <source>Open this address in your web browser:</source>
        <translation>Abra esta dirección en su navegador web:</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_HandTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mano&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Arrastre la imagen para ver otra parte de ella. Un doble clic en el botón ajusta la imagen a la ventana.</translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Zoom&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic para acercar, Alt+clic para alejar. Un doble clic en el botón muestra la imagen al 100 %.</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>The file holds no single image layer to open.</source>
        <translation>El archivo no contiene una única capa de imagen que abrir.</translation>
    </message>
    <message>
        <source>Not enough memory</source>
        <translation>Memoria insuficiente</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Excepción desconocida</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Historial&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cada paso de su trabajo. Haga clic en un paso para volver a él; la siguiente edición abre una nueva rama desde allí.</translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Control Panel</source>
        <translation>Panel de control</translation>
    </message>
    <message>
        <source>Other Tools</source>
        <translation>Otras herramientas</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Comandos</translation>
    </message>
    <message>
        <source>Auto Mode</source>
        <translation>Modo automático</translation>
    </message>
    <message>
        <source>Manual Mode</source>
        <translation>Modo manual</translation>
    </message>
    <message>
        <source>Open Image</source>
        <translation>Abrir imagen</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>Guardar imagen</translation>
    </message>
    <message>
        <source>Print Image</source>
        <translation>Imprimir imagen</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Abrir proyecto</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Guardar proyecto</translation>
    </message>
    <message>
        <source>Show Stroke</source>
        <translation>Mostrar trazos</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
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
        <translation>Acercar</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Alejar</translation>
    </message>
    <message>
        <source>Brush Size Decrement</source>
        <translation>Reducir el tamaño del pincel</translation>
    </message>
    <message>
        <source>Brush Size Increment</source>
        <translation>Aumentar el tamaño del pincel</translation>
    </message>
    <message>
        <source>Clear select</source>
        <translation>Borrar la selección</translation>
    </message>
    <message>
        <source>Clear out of select</source>
        <translation>Borrar fuera de la selección</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Deseleccionar</translation>
    </message>
    <message>
        <source>All select</source>
        <translation>Seleccionar todo</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Invertir la selección</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Ejecutar</translation>
    </message>
    <message>
        <source>BluePen</source>
        <translation>Lápiz de conservar</translation>
    </message>
    <message>
        <source>RedPen</source>
        <translation>Lápiz de eliminar</translation>
    </message>
    <message>
        <source>GreenPen</source>
        <translation>Lápiz de transición</translation>
    </message>
    <message>
        <source>ErasePen</source>
        <translation>Borrador de trazos</translation>
    </message>
    <message>
        <source>Next Pen</source>
        <translation>Lápiz siguiente</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Selección rápida</translation>
    </message>
    <message>
        <source>Next Selection Tool</source>
        <translation>Herramienta de selección siguiente</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>Pincel mágico</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Pincel de restauración</translation>
    </message>
    <message>
        <source>Erase Brush</source>
        <translation>Pincel borrador</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>Pincel de desenfoque</translation>
    </message>
    <message>
        <source>Keep Eyedropper</source>
        <translation>Cuentagotas de conservar</translation>
    </message>
    <message>
        <source>Drop Eyedropper</source>
        <translation>Cuentagotas de eliminar</translation>
    </message>
    <message>
        <source>Switch Eyedropper</source>
        <translation>Cambiar de cuentagotas</translation>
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
        <translation>Recorte</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Abrir...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Guardar...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Imprimir...</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Ejecutar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Ayuda</translation>
    </message>
    <message>
        <source>TAVNO web-site</source>
        <translation>Sitio web de TAVNO</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Preferencias...</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Página de inicio de %1...</translation>
    </message>
    <message>
        <source>&amp;New...</source>
        <translation>&amp;Nuevo...</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>Clear Recent</source>
        <translation>Borrar la lista</translation>
    </message>
    <message>
        <source>Batch processing...</source>
        <translation>Procesamiento por lotes...</translation>
    </message>
    <message>
        <source>%1 &amp;help...</source>
        <translation>&amp;Ayuda de %1...</translation>
    </message>
    <message>
        <source>About %1...</source>
        <translation>Acerca de %1...</translation>
    </message>
    <message>
        <source>Quit %1</source>
        <translation>Salir de %1</translation>
    </message>
</context>
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Ajustes preestablecidos</translation>
    </message>
    <message>
        <source>Load preset...</source>
        <translation>Cargar ajuste preestablecido...</translation>
    </message>
    <message>
        <source>Save preset...</source>
        <translation>Guardar ajuste preestablecido...</translation>
    </message>
</context>
<context>
    <name>Mattecore</name>
    <message>
        <source>Mattecore preset</source>
        <translation>Ajuste preestablecido de Mattecore</translation>
    </message>
    <message>
        <source>Save current preset as</source>
        <translation>Guardar el ajuste preestablecido actual como</translation>
    </message>
    <message>
        <source>Load preset from</source>
        <translation>Cargar ajuste preestablecido desde</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Tema de la interfaz</translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation>Escala inicial</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Ajustar a la vista</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Panel de consejos</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Bajo la ventana de imagen</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Bajo el panel de ajustes</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ocultar</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Archivos recientes</translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation>Usar el diálogo de archivos del sistema</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Bloquear el panel de control</translation>
    </message>
    <message>
        <source>Hot Keys</source>
        <translation>Atajos de teclado</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
</context>
<context>
    <name>PluginErrorMessage</name>
    <message>
        <source>Installation</source>
        <translation>Instalación</translation>
    </message>
    <message>
        <source>This file is a plug-in of your image editor. Drag it into the editor&apos;s Plug-ins folder and start the editor again.</source>
        <translation>Este archivo es un complemento de su editor de imágenes. Arrástrelo a la carpeta «Plug-ins» del editor y vuelva a iniciar el editor.</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Borrar todo</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;TAVNO Mattecore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Abra una imagen, marque lo que desea conservar con el lápiz azul y lo que desea eliminar con el rojo, y pulse &lt;b&gt;Ejecutar&lt;/b&gt;.&lt;br&gt;Deje el puntero sobre un control para leer aquí su consejo.</translation>
    </message>
    <message>
        <source>Close the open panel before you do this.</source>
        <translation>Cierre primero el panel abierto.</translation>
    </message>
    <message>
        <source>The image is busy. Wait until the current work has finished, or stop it.</source>
        <translation>La imagen está ocupada. Espere a que termine el trabajo en curso o deténgalo.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is incomplete or damaged. The part of the image that could be read is shown; the rest is filled in.</source>
        <translation>El archivo «%1» está incompleto o dañado. Se muestra la parte de la imagen que se pudo leer; el resto se ha rellenado.</translation>
    </message>
    <message>
        <source>NO_TOOL_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ninguna herramienta elegida&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Al volver a pulsar el botón de la herramienta activa, esta se ha desactivado: los trazos sobre la imagen ya no hacen nada.&lt;br&gt;Elija una herramienta en la columna de herramientas para continuar.</translation>
    </message>
    <message>
        <source>MAGICBRUSH_NO_COLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;El pincel mágico necesita colores&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Las listas de colores a conservar y a eliminar no contienen ninguno de los colores con los que trabaja el pincel, así que sus trazos no cambian nada.&lt;br&gt;Añada colores primero: tómelos de la imagen con los cuentagotas de conservar y de eliminar.</translation>
    </message>
    <message>
        <source>The Magic Brush changed nothing: the keep and drop color lists hold none of the colors it works with. Pick colors on the image first.</source>
        <translation>El pincel mágico no ha cambiado nada: las listas de colores a conservar y a eliminar no contienen ninguno de los colores con los que trabaja. Tome primero colores de la imagen.</translation>
    </message>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Dibuje trazos de eliminar (rojos)</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Dibuje trazos de conservar (azules)</translation>
    </message>
    <message>
        <source>Please, define included(blue) and excluded(red) strokes</source>
        <translation>Dibuje trazos de conservar (azules) y trazos de eliminar (rojos)</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Another program cut short the temporary file that held parts of the open images: those parts are lost and now show as blank. Check the image before you save it over the original.</source>
        <translation>Otro programa ha recortado el archivo temporal que contenía partes de las imágenes abiertas: esas partes se han perdido y ahora aparecen en blanco. Revise la imagen antes de guardarla sobre el original.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Parameters</source>
        <translation>Parámetros</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historial</translation>
    </message>
    <message>
        <source>The number of colors is limited by 5</source>
        <translation>El número de colores está limitado a 5</translation>
    </message>
    <message>
        <source>Show Transparent Background</source>
        <translation>Mostrar fondo transparente</translation>
    </message>
    <message>
        <source>VIEWMODE_ALPHA_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fondo transparente&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Muestra el objeto recortado sobre el patrón de transparencia.</translation>
    </message>
    <message>
        <source>Show Color Background</source>
        <translation>Mostrar fondo de color</translation>
    </message>
    <message>
        <source>VIEWMODE_COLOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fondo de color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Muestra el objeto recortado sobre el color de fondo. Señale el botón para elegir otro color.</translation>
    </message>
    <message>
        <source>Show halftone mask map</source>
        <translation>Mostrar la máscara en escala de grises</translation>
    </message>
    <message>
        <source>VIEWMODE_MASK_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Máscara en escala de grises&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Muestra la máscara en tonos de gris: el blanco se conserva, el negro se elimina; cuanto más oscuro el gris, más transparente.</translation>
    </message>
    <message>
        <source>Show tricolor mask map</source>
        <translation>Mostrar la máscara en tres tonos</translation>
    </message>
    <message>
        <source>VIEWMODE_TRIMAP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Máscara en tres tonos&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Muestra la máscara en tres tonos: el blanco se conserva, el negro se elimina y el gris marca cada píxel parcialmente transparente, también donde la imagen solo parece eliminada.</translation>
    </message>
    <message>
        <source>Change view mode...</source>
        <translation>Cambiar el modo de vista...</translation>
    </message>
    <message>
        <source>VIEWMODE_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Modo de vista&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Elija cómo se muestra el resultado: sobre un fondo transparente o de color, o como máscara gris o de tres tonos. Un clic derecho también abre la lista.</translation>
    </message>
    <message>
        <source>Load Project</source>
        <translation>Cargar proyecto</translation>
    </message>
    <message>
        <source>BTN_LOADPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cargar proyecto&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Carga un archivo de proyecto guardado (&lt;b&gt;.tavno&lt;/b&gt;): la imagen de origen, el estado actual, los parámetros de las herramientas, los grupos de colores y las instantáneas.</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Guardar proyecto</translation>
    </message>
    <message>
        <source>BTN_SAVEPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Guardar proyecto&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Guarda el proyecto en un archivo con la extensión &lt;b&gt;.tavno&lt;/b&gt;: la imagen de origen, el estado actual, los parámetros de las herramientas, los grupos de colores y las instantáneas.</translation>
    </message>
    <message>
        <source>Show Stroke</source>
        <translation>Mostrar/ocultar trazos</translation>
    </message>
    <message>
        <source>BTN_SHOWSTROKES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mostrar/ocultar trazos&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Muestra u oculta los trazos rojos, azules y verdes dibujados.</translation>
    </message>
    <message>
        <source>Refine Edges</source>
        <comment>Auto/Manual mode</comment>
        <translation>Refinar bordes</translation>
    </message>
    <message>
        <source>HINT_btnRefine</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Refinar bordes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Edición rápida de los bordes de selecciones u objetos recortados.</translation>
    </message>
    <message>
        <source>Chroma Key</source>
        <comment>Auto/Manual mode</comment>
        <translation>Clave de color</translation>
    </message>
    <message>
        <source>HINT_btnChroma</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Clave de color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Elimina un fondo de un solo color, por ejemplo una pantalla verde o azul: elija los colores clave y ajuste cuánto de ellos se elimina.</translation>
    </message>
    <message>
        <source>Auto</source>
        <comment>Auto/Manual mode</comment>
        <translation>Auto</translation>
    </message>
    <message>
        <source>HINT_btnAuto</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Auto&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Herramientas que crean la selección automáticamente. Ideales para imágenes contrastadas y objetos de bordes nítidos, y como primera fase para objetos complejos.</translation>
    </message>
    <message>
        <source>Manual</source>
        <comment>Auto/Manual mode</comment>
        <translation>Manual</translation>
    </message>
    <message>
        <source>HINT_btnManual</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Manual&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pinceles inteligentes y herramientas de retoque, para objetos simples y uniformes y para objetos complejos (cristal, árboles), y para mejorar un resultado automático.&lt;br&gt;Volver al modo automático y procesar de nuevo hace perder el trabajo con pincel: &lt;b&gt;primero automático, después manual&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Learning center</source>
        <translation>Tutoriales...</translation>
    </message>
    <message>
        <source>BTN_LEARNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tutoriales...&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Enlaces a instrucciones, vídeos, artículos y consejos.</translation>
    </message>
    <message>
        <source>Keep Area Pencil</source>
        <translation>Lápiz de conservar</translation>
    </message>
    <message>
        <source>BTN_HARD_BLUEPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lápiz de conservar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dibuje un contorno dentro de las zonas que desea conservar, por ejemplo a lo largo del interior de la silueta de una persona.</translation>
    </message>
    <message>
        <source>Drop Area Pencil</source>
        <translation>Lápiz de eliminar</translation>
    </message>
    <message>
        <source>BTN_HARD_REDPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lápiz de eliminar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Rodee las partes no deseadas que se van a eliminar, por ejemplo alrededor de la silueta de la persona.</translation>
    </message>
    <message>
        <source>Transition Area Pencil</source>
        <translation>Lápiz de transición</translation>
    </message>
    <message>
        <source>BTN_SOFT_GREENPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lápiz de transición&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Marque las zonas de transición (pelo, pelusa, pelaje, ramas): sus puntos reciben transparencias entre 0 y 100 %.</translation>
    </message>
    <message>
        <source>Stroke Eraser</source>
        <translation>Borrador</translation>
    </message>
    <message>
        <source>BTN_HARD_ERASER_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Borrador&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Borra los trazos dibujados.</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Selección rápida</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_QUICKBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Selección rápida&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Selecciona analizando los colores de los píxeles vecinos; la selección crece a lo largo de los bordes mientras dibuja.</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>Pincel mágico</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_MAGICBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pincel mágico&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Conserva los puntos con los colores de la lista de &lt;b&gt;conservar&lt;/b&gt;, elimina los puntos con los colores de la lista de &lt;b&gt;eliminar&lt;/b&gt; y decide los demás colores según su cercanía a uno u otro grupo.</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>Pincel de desenfoque</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLURBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pincel de desenfoque&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Desenfoca reduciendo el contraste de los píxeles vecinos; una &lt;b&gt;intensidad&lt;/b&gt; mayor desenfoca más.</translation>
    </message>
    <message>
        <source>Erase opacity Brush</source>
        <translation>Borrador de fondo</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_ERASERBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Borrador de fondo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Borra donde se aplica conservando los bordes del objeto.</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Pincel de historia</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_RESTOREBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pincel de historia&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Devuelve la zona a su estado sin editar.</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;TAVNO Mattecore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dibuje trazos de conservar y de eliminar y deje que el programa recorte el objeto.&lt;br&gt;Empiece en el modo &lt;b&gt;automático&lt;/b&gt; y refine después en el modo &lt;b&gt;manual&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Background color</source>
        <translation>Color de fondo</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navegador&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El marco rojo muestra la parte visible de la imagen; arrástrelo para desplazar la ventana de imagen.</translation>
    </message>
    <message>
        <source>Edge Priority</source>
        <translation>Prioridad de bordes</translation>
    </message>
    <message>
        <source>SHARP_EDGEPRIORITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Prioridad de bordes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cómo se tratan los puntos indefinidos entre los contornos rojos y azules: los valores altos sitúan el borde en el límite entre los objetos marcados, los valores bajos dan prioridad a la gama de colores; 50 pondera ambos por igual.</translation>
    </message>
    <message>
        <source>Find similar areas</source>
        <translation>Buscar zonas similares</translation>
    </message>
    <message>
        <source>SHARP_SIMILIARAREAS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Buscar zonas similares&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sin marcar: los puntos toman la clase de los trazos dibujados cerca.&lt;br&gt;Marcada: los puntos indefinidos se comparan con las gamas de colores de las zonas rojas y azules en toda la imagen (útil para rótulos o celosías).</translation>
    </message>
    <message>
        <source>Mask Smoothing</source>
        <translation>Suavizado de la máscara</translation>
    </message>
    <message>
        <source>SHARP_MASKSMOOTHING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Suavizado de la máscara&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Los valores más altos dan bordes de máscara más suaves.</translation>
    </message>
    <message>
        <source>Sharpen Edges</source>
        <translation>Nitidez de bordes</translation>
    </message>
    <message>
        <source>SHARP_SHARPENEDGES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nitidez de bordes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Los valores más altos dan bordes de objeto más nítidos.</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <comment>SOFT_PAGE</comment>
        <translation>Sensibilidad</translation>
    </message>
    <message>
        <source>SOFT_SENSITIVITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sensibilidad&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Los valores más altos revelan más detalle semitransparente en zonas difíciles.</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>COMPLEX_KEEPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colores a conservar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Los colores de la lista se incluyen en la selección. Tómelos con el cuentagotas.</translation>
    </message>
    <message>
        <source>Keep Eye Dropper</source>
        <translation>Cuentagotas de conservar</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLUEEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cuentagotas de conservar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Tome los colores que desea conservar; pasan a la lista de conservar.</translation>
    </message>
    <message>
        <source>Delete Color</source>
        <translation>Eliminar color</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_KEEPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Eliminar color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Elimina los colores elegidos; elija varios con &lt;b&gt;Ctrl&lt;/b&gt;. El menú contextual de la lista la vacía.</translation>
    </message>
    <message>
        <source>COMPLEX_DROPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colores a eliminar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Los colores de la lista se excluyen de la selección.</translation>
    </message>
    <message>
        <source>Drop Eye Dropper</source>
        <translation>Cuentagotas de eliminar</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_REDEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cuentagotas de eliminar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Tome los colores que desea eliminar; pasan a la lista de eliminar.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_DROPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Eliminar color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Elimina los colores elegidos de la lista de eliminar; elija varios con &lt;b&gt;Ctrl&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Load color list</source>
        <translation>Cargar lista de colores</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_LOADCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cargar colores&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Carga colores desde un archivo.</translation>
    </message>
    <message>
        <source>Save color list</source>
        <translation>Guardar lista de colores</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_SAVECOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Guardar colores&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Guarda las listas de colores (un archivo XML).</translation>
    </message>
    <message>
        <source>Keep colors</source>
        <comment>List header</comment>
        <translation>Colores a conservar</translation>
    </message>
    <message>
        <source>Drop colors</source>
        <comment>List header</comment>
        <translation>Colores a eliminar</translation>
    </message>
    <message>
        <source>How it to make?</source>
        <translation>Artículos y vídeos prácticos</translation>
    </message>
    <message>
        <source>topBar</source>
        <translation>Barra de herramientas</translation>
    </message>
</context>
<context>
    <name>QFileSystemModel</name>
    <message>
        <source>&lt;b&gt;The name &quot;%1&quot; cannot be used.&lt;/b&gt;&lt;p&gt;Try using another name, with fewer characters or no punctuation marks.</source>
        <translation>&lt;b&gt;No se puede utilizar el nombre «%1».&lt;/b&gt;&lt;p&gt;Intente usar otro nombre con menos caracteres o sin signos de puntuación.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Error during preset saving</source>
        <translation>Error al guardar el ajuste preestablecido</translation>
    </message>
    <message>
        <source>Error during preset loading</source>
        <translation>Error al cargar el ajuste preestablecido</translation>
    </message>
</context>
<context>
    <name>StyleName</name>
    <message>
        <source>TavnoStyle</source>
        <translation>Claro</translation>
    </message>
    <message>
        <source>DarkStyle</source>
        <translation>Oscuro</translation>
    </message>
</context>
<context>
    <name>Tavno::DataView::Navigator</name>
    <message>
        <source>Navigator</source>
        <translation>Navegador</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navegador&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El marco rojo muestra la parte visible de la imagen; arrástrelo para desplazar la ventana de imagen.</translation>
    </message>
</context>
<context>
    <name>TavnoApplication</name>
    <message>
        <source>The settings file %1 could not be read; it was kept as %2, and the default settings are used.</source>
        <translation>No se pudo leer el archivo de configuración %1; se ha guardado como %2 y se usa la configuración predeterminada.</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read: it is not a regular file, or it is larger than %2 MB. The default settings are used, and changes made in this session will not be kept.</source>
        <translation>No se puede leer el archivo de ajustes %1: no es un archivo normal o tiene más de %2 MB. Se usan los ajustes predeterminados y los cambios de esta sesión no se conservarán.</translation>
    </message>
    <message>
        <source>No log is kept in this session: the folder %1 cannot be written.</source>
        <translation>En esta sesión no se lleva ningún registro: no se puede escribir en la carpeta %1.</translation>
    </message>
    <message>
        <source>, </source>
        <comment>between the names of reset settings</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>Stored settings that could not be used have been reset: %1.</source>
        <translation>Se han restablecido ajustes guardados que no se podían usar: %1.</translation>
    </message>
    <message>
        <source>Stored settings that could not be used have been reset: %1 and %2 more, which the log %3 names.</source>
        <translation>Se han restablecido ajustes guardados que no se podían usar: %1 y %2 más, que el registro %3 enumera.</translation>
    </message>
    <message>
        <source>The settings cannot be saved in %1: %2. Changes made in this session will not be kept.</source>
        <translation>La configuración no se puede guardar en %1: %2. Los cambios de esta sesión no se conservarán.</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read: %2. The default settings are used.</source>
        <translation>No se puede leer el archivo de configuración %1: %2. Se usa la configuración predeterminada.</translation>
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
        <translation>Atajos de teclado</translation>
    </message>
    <message>
        <source>Use double pressing by the mouse to change a hotkey</source>
        <translation>Haga doble clic para cambiar un atajo de teclado</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
</context>
</TS>
