<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Adjustments</name>
    <message>
        <source>Levels</source>
        <translation>Уровни</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Кривые</translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation>Цветовой баланс</translation>
    </message>
    <message>
        <source>Brigtness/Contrast</source>
        <translation>Яркость/Контраст</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>Цветовой тон/Насыщенность</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Инверсия</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Порог</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Постеризация</translation>
    </message>
</context>
<context>
    <name>ArtisticLayerUIClass</name>
    <message>
        <source>Background</source>
        <translation>Фон</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Переход</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation>Сила, %</translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Сила&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Степень возврата к исходному состоянию: малые значения восстанавливают меньше и сильнее смешивают, 100 % восстанавливает оригинал полнее всего.</translation>
    </message>
    <message>
        <source>Eraser_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Сила&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Чем больше значение, тем прозрачнее линия, оставленная кистью.</translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation>Растушёвка</translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Растушёвка&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Размывает края выделения.</translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation>Сглаживание</translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Сглаживание&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сглаживает зубчатые края выделения. Включите этот параметр &lt;i&gt;до&lt;/i&gt; создания выделения!</translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation>От центра</translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;От центра&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Строит выделение (прямоугольник или эллипс) от начальной точки под курсором как от центра. Иначе выделение строится от угла.</translation>
    </message>
    <message>
        <source>Style</source>
        <comment>SelectionTool</comment>
        <translation>Стиль</translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Стиль&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Можно задать размер выделения (для &lt;strong&gt;Заданного размера&lt;/strong&gt; и &lt;strong&gt;Заданных пропорций&lt;/strong&gt;).</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>SelectionTool</comment>
        <translation>Обычный</translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <comment>SelectionTool</comment>
        <translation>Заданные пропорции</translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation>Заданный размер</translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation>Ширина</translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ширина&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Введите ширину выделения.</translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation>Высота</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Высота&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Введите высоту выделения.</translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation>Пустые данные слоя недопустимы</translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation>Новое</translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation>Вычесть</translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation>Пересечение</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_New</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Новое&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;При создании нового выделения прежнее выделение исчезает.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Include</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Добавить&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Выделение увеличивается за счёт новых фрагментов.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Exclude</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Вычесть&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Новый контур удаляет свою часть из выделения.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Intersect</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Пересечение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Выделенной остаётся только область, где новый контур и текущее выделение перекрываются.</translation>
    </message>
</context>
<context>
    <name>ChromaKeyUIClass</name>
    <message>
        <source>Remove Less</source>
        <translation>Удалять ниже</translation>
    </message>
    <message>
        <source>Leave Over</source>
        <translation>Оставлять выше</translation>
    </message>
    <message>
        <source>Chroma Keys</source>
        <translation>Ключевые цвета</translation>
    </message>
    <message>
        <source>Decontamination</source>
        <translation>Очистка цвета</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>Обесцвечивание</translation>
    </message>
    <message>
        <source>Blur Radius</source>
        <translation>Радиус размытия</translation>
    </message>
    <message>
        <source>Smart Blur</source>
        <translation>Умное размытие</translation>
    </message>
    <message>
        <source>Use Lumimance</source>
        <translation>Учитывать яркость</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>HINT_ChromaKeyColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ключевые цвета&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Цвета удаляемого фона. Щёлкните цветовой квадрат, затем фон на изображении, чтобы взять его цвет; правый щелчок очищает квадрат.</translation>
    </message>
    <message>
        <source>HINT_RemoveLeave</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Удалять ниже / Оставлять выше&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Точки, которые ближе к ключевому цвету, чем левое значение, удаляются, дальше правого — сохраняются; между ними они становятся частично прозрачными.</translation>
    </message>
    <message>
        <source>HINT_Decontame</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Очистка цвета&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Удаляет ключевой цвет, просвечивающий по краям объекта, чтобы на волосах и мягких краях не оставалось цветной каймы.</translation>
    </message>
    <message>
        <source>HINT_Desaturate</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Обесцвечивание&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Убирает цвет из частично прозрачных точек края и тем скрывает цветную кайму от старого фона.</translation>
    </message>
    <message>
        <source>HINT_BlurRadius</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Радиус размытия&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Смягчает края маски: чем больше значение, тем шире мягкий переход.</translation>
    </message>
    <message>
        <source>HINT_SmartBlur</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Умное размытие&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сглаживает маску, сохраняя края объекта резкими; чем больше значение, тем сильнее сглаживание.</translation>
    </message>
    <message>
        <source>HINT_UseLuminance</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Учитывать яркость&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Если флажок установлен, с ключевыми цветами сравнивается и яркость точек, а не только их цветовой тон; помогает при тенях и бликах на фоне.</translation>
    </message>
    <message>
        <source>HINT_ViewMode</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Режим просмотра&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Как показывать результат при настройке фильтра: оригинал, вырезанный объект на чёрном или белом, маску или инвертированную маску.</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Выбор цвета</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>Color Overlay</source>
        <translation>Наложение цвета</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Текущий цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Выберите цвет в диалоге левым щелчком по квадрату, в палитре цветов или возьмите его пипеткой с изображения.</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>Обводка</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните цветовой квадрат, чтобы открыть диалог «Выбор цвета».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Смягчение</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Граница</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Положение</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>Общие</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Каналы</translation>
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
        <translation>Наложение, если</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Этот слой</translation>
    </message>
    <message>
        <source>255 / 255</source>
        <translation>255 / 255</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Подлежащий слой</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Пропустить</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Обычный</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Затухание</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Затемнение</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Умножение</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Затемнение основы</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Замена светлым</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Экран</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Осветление основы</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Линейный осветлитель</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Перекрытие</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Мягкий свет</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Жёсткий свет</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Разница</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Исключение</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Вычитание</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Разделить</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Загрузить изображение из файла</translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Открыть&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Загрузить изображение из файла.</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Сохранить результат в файл</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Сохранить&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сохранить результат в файл.</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Напечатать результат на принтере</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Печать&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Напечатать результат.</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Справка&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Показать страницы справки.</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;О программе&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Показать сведения о программе.</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Применить результат к изображению</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Применить&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Применить результат к изображению.</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Настройки&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Изменить настройки программы.</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Запуск</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Запуск&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Рассчитать маску по штрихам сохранения и удаления.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Отменить&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Отменить последнее изменение.</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Повторить&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Повторить последнее отменённое изменение.</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Пакетная обработка</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Пакетная обработка&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Обработать несколько изображений за один раз.</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Поделиться</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Поделиться&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Отправить результат в фотосервис или социальную сеть.</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Layer %1</source>
        <translation>Слой %1</translation>
    </message>
    <message>
        <source> Delete the group &apos;%1&apos; and its contents or delete only the group ?</source>
        <translation>Удалить группу «%1» вместе с содержимым или только группу?</translation>
    </message>
    <message>
        <source>Group and Contents</source>
        <translation>Группу и содержимое</translation>
    </message>
    <message>
        <source>Group Only</source>
        <translation>Только группу</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>копия</translation>
    </message>
    <message>
        <source>Checkpoint %1</source>
        <translation>Контрольная точка %1</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Группа %1</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>Выделение %1</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Фон</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Work Space not defined</source>
        <translation>Рабочая область не задана</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Рабочая область в транзакции</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Оригинал</translation>
    </message>
    <message>
        <source>Direct</source>
        <translation>Прямой</translation>
    </message>
    <message>
        <source>Direct 3 Map</source>
        <translation>Прямой, 3 тона</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Маска</translation>
    </message>
    <message>
        <source>Inverted Mask</source>
        <translation>Инвертированная маска</translation>
    </message>
    <message>
        <source>On Black</source>
        <translation>На чёрном</translation>
    </message>
    <message>
        <source>On White</source>
        <translation>На белом</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_EllipseSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Эллиптическое выделение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Проведите по изображению, чтобы выделить эллипс. С клавишей &lt;b&gt;Shift&lt;/b&gt; получится круг; кнопки панели инструмента добавляют к текущему выделению, вычитают из него или оставляют пересечение.</translation>
    </message>
    <message>
        <source>HINT_FreelinesSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Лассо&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Удерживая кнопку мыши, обведите область от руки; когда кнопка отпущена, выделение замыкается.</translation>
    </message>
    <message>
        <source>HINT_PolylinesSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Многоугольное лассо&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкайте точку за точкой, чтобы обвести область прямыми линиями; двойной щелчок замыкает выделение.</translation>
    </message>
    <message>
        <source>HINT_RectangleSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Прямоугольное выделение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Проведите по изображению, чтобы выделить прямоугольник. С клавишей &lt;b&gt;Shift&lt;/b&gt; получится квадрат; кнопки панели инструмента добавляют к текущему выделению, вычитают из него или оставляют пересечение.</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>Тень</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните цветовой квадрат, чтобы открыть диалог «Выбор цвета».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Смещение</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Поворот</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Размах</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>Bevel</source>
        <translation>Фаска</translation>
    </message>
    <message>
        <source>BaseEmboss</source>
        <translation>Тиснение</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Контурное тиснение</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>Emboss</source>
        <translation>Тиснение</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>Непрозрачность тени</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните цветовой квадрат, чтобы открыть диалог «Выбор цвета».</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>Непрозрачность подсветки</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Смягчение</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Поворот</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Высота</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Глубина</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Граница</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Положение</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Стоп</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>LookIn</source>
        <translation>В папке:</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>Папка</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>Имя файла</translation>
    </message>
    <message>
        <source>FileType</source>
        <translation>Формат</translation>
    </message>
    <message>
        <source>AcceptOpen</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>AcceptSave</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>Выберите файлы для открытия</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>Выберите файл для открытия</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Сохранить как</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Переименовать</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Удалить</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>Показать &amp;скрытые файлы</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>&amp;Новая папка</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Сортировка</translation>
    </message>
    <message>
        <source>Sort Ascending</source>
        <translation>По возрастанию</translation>
    </message>
    <message>
        <source>Sort Descending</source>
        <translation>По убыванию</translation>
    </message>
    <message>
        <source>Attention! Lost data:</source>
        <comment>Attention</comment>
        <translation>Внимание! Потерянные данные:</translation>
    </message>
    <message>
        <source>Transparency</source>
        <comment>Attention</comment>
        <translation>Прозрачность</translation>
    </message>
    <message>
        <source>Profile</source>
        <comment>Attention</comment>
        <translation>Профиль</translation>
    </message>
    <message>
        <source>EXIF/IPTC</source>
        <comment>Attention</comment>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <comment>Attention</comment>
        <translation>Слои</translation>
    </message>
    <message>
        <source>Color Space</source>
        <comment>Attention</comment>
        <translation>Цветовое пространство</translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <comment>Attention</comment>
        <translation>Глубина цвета</translation>
    </message>
    <message>
        <source>Tavno Info</source>
        <comment>Attention</comment>
        <translation>Сведения Tavno</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 уже существует.
Заменить его?</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
Файл не найден.
Проверьте правильность имени файла.</translation>
    </message>
    <message>
        <source>Image types</source>
        <translation>Типы изображений</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Все файлы (*)</translation>
    </message>
    <message>
        <source>Show Options</source>
        <translation>Показать параметры</translation>
    </message>
    <message>
        <source>Hide Options</source>
        <translation>Скрыть параметры</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Убрать</translation>
    </message>
    <message>
        <source>Recent Places</source>
        <translation>Недавние места</translation>
    </message>
    <message>
        <source>Do you want to delete &quot;%1&quot; for good?</source>
        <translation>Удалить «%1» безвозвратно?</translation>
    </message>
    <message>
        <source>Do you want to delete these %1 items for good?</source>
        <translation>Удалить эти элементы (%1) безвозвратно?</translation>
    </message>
    <message>
        <source>A folder goes with everything in it.</source>
        <translation>Папка удаляется вместе со всем содержимым.</translation>
    </message>
    <message>
        <source>These could not be deleted:</source>
        <translation>Не удалось удалить:</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>и ещё %1</translation>
    </message>
    <message>
        <source>JPEG compression takes 8-bit images only.</source>
        <translation>Сжатие JPEG принимает только 8-битные изображения.</translation>
    </message>
    <message>
        <source>JPEG compression cannot keep the transparency of an RGB or CMYK image.</source>
        <translation>Сжатие JPEG не может сохранить прозрачность изображения RGB или CMYK.</translation>
    </message>
    <message>
        <source>JPEG compression takes strips of at most 65500 pixels a side.</source>
        <translation>Сжатие JPEG принимает полосы не больше 65500 пикселей по стороне.</translation>
    </message>
    <message>
        <source>A document can hold at most %1 layers.</source>
        <translation>Документ может содержать не более %1 слоёв.</translation>
    </message>
    <message>
        <source>Layers can lie at most %1 groups deep.</source>
        <translation>Слои могут быть вложены не более чем в %1 групп.</translation>
    </message>
    <message>
        <source>A document can hold at most %1 selections.</source>
        <translation>Документ может содержать не более %1 выделений.</translation>
    </message>
    <message>
        <source>The text and painted layers of the document&apos;s states are too large for one file.</source>
        <translation>Текстовые и живописные слои состояний документа слишком велики для одного файла.</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Неверный формат файла</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>Неверный тег TIFF!</translation>
    </message>
    <message>
        <source>Bad tag!</source>
        <translation>Неверный тег!</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>Ошибка CRC!</translation>
    </message>
    <message>
        <source>Can not create Cr2FileStruct!</source>
        <translation>Не удаётся создать Cr2FileStruct!</translation>
    </message>
    <message>
        <source>Can not create CrwFileStruct!</source>
        <translation>Не удаётся создать CrwFileStruct!</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>Не удаётся создать JpegFileStruct!</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>Не удаётся создать PsdFileStruct!</translation>
    </message>
    <message>
        <source>Can not create RafFileStruct!</source>
        <translation>Не удаётся создать RafFileStruct!</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>Не удаётся создать TiffFileStruct!</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>Не удаётся открыть файл</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Отменено пользователем</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>Файл повреждён!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>Файл последовательный!</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>Высота изображения равна нулю!</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>Ширина изображения равна нулю!</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>Недопустимая глубина цвета!</translation>
    </message>
    <message>
        <source>Invalid block size!</source>
        <translation>Недопустимый размер блока!</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>Недопустимый тип цвета!</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>Недопустимый размер палитры!</translation>
    </message>
    <message>
        <source>Missing &apos;IDAT&apos; chunk!</source>
        <translation>Нет блока «IDAT»!</translation>
    </message>
    <message>
        <source>Missing &apos;IEND&apos; chunk!</source>
        <translation>Нет блока «IEND»!</translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation>Ошибка чтения</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>Чтение за концом файла!</translation>
    </message>
    <message>
        <source>Read error!</source>
        <translation>Ошибка чтения!</translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation>Ошибка позиционирования!</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>Неизвестный метод сжатия!</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Неизвестное исключение</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>Неизвестный метод фильтрации!</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>Неизвестный метод чересстрочности!</translation>
    </message>
    <message>
        <source>Unknown profile compression method!</source>
        <translation>Неизвестный метод сжатия профиля!</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>Глубина цвета не поддерживается!</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>Цветовое пространство не поддерживается!</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Сжатие не поддерживается: %1</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>Ошибка записи!</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>На устройстве не осталось свободного места</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>Превышена дисковая квота</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Отказано в доступе</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>Операция не позволена</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>Файловая система доступна только для чтения</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>Это каталог</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>Это не каталог</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>Нет такого файла или каталога</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>Слишком длинное имя файла</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>Слишком много уровней символьных ссылок</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>Ошибка ввода/вывода</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>Файл слишком велик</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>Слишком много открытых файлов</translation>
    </message>
    <message>
        <source>Too many open files in system</source>
        <translation>Слишком много открытых файлов в системе</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>Устройство или ресурс занято</translation>
    </message>
    <message>
        <source>Text file busy</source>
        <translation>Текстовый файл занят</translation>
    </message>
    <message>
        <source>Invalid cross-device link</source>
        <translation>Неверная ссылка между устройствами</translation>
    </message>
    <message>
        <source>Cannot allocate memory</source>
        <translation>Невозможно выделить память</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>Файл уже существует</translation>
    </message>
    <message>
        <source>Too many links</source>
        <translation>Слишком много ссылок</translation>
    </message>
    <message>
        <source>Could not open the file %1: %2</source>
        <translation>Не удалось открыть файл %1: %2</translation>
    </message>
    <message>
        <source>Could not save the file %1: %2</source>
        <translation>Не удалось сохранить файл %1: %2</translation>
    </message>
    <message>
        <source>%1 file</source>
        <translation>Файл %1</translation>
    </message>
    <message>
        <source>Broken link</source>
        <translation>Битая ссылка</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Папка</translation>
    </message>
    <message>
        <source>Not a regular file</source>
        <translation>Это не обычный файл</translation>
    </message>
    <message>
        <source>Can not embed the color profile in the file.</source>
        <translation>Не удаётся встроить цветовой профиль в файл.</translation>
    </message>
    <message>
        <source>Can not read row %1 of the image.</source>
        <translation>Не удаётся прочитать строку %1 изображения.</translation>
    </message>
    <message>
        <source>Can not read strip %1 of the image.</source>
        <translation>Не удаётся прочитать полосу %1 изображения.</translation>
    </message>
    <message>
        <source>Can not read tile %1 of the image.</source>
        <translation>Не удаётся прочитать тайл %1 изображения.</translation>
    </message>
    <message>
        <source>The file is too short for the size of its image.</source>
        <translation>Файл слишком короткий для размера его изображения.</translation>
    </message>
    <message>
        <source>TAVNO Document</source>
        <translation>Документ TAVNO</translation>
    </message>
    <message>
        <source>Canon raw format</source>
        <translation>Формат RAW Canon</translation>
    </message>
    <message>
        <source>Panasonic raw format</source>
        <translation>Формат RAW Panasonic</translation>
    </message>
    <message>
        <source>Olympus raw format</source>
        <translation>Формат RAW Olympus</translation>
    </message>
    <message>
        <source>Nikon raw format</source>
        <translation>Формат RAW Nikon</translation>
    </message>
    <message>
        <source>Sony raw format</source>
        <translation>Формат RAW Sony</translation>
    </message>
    <message>
        <source>Samsung raw format</source>
        <translation>Формат RAW Samsung</translation>
    </message>
    <message>
        <source>Pentax raw format</source>
        <translation>Формат RAW Pentax</translation>
    </message>
    <message>
        <source>Fujifilm raw format</source>
        <translation>Формат RAW Fujifilm</translation>
    </message>
    <message>
        <source>Kodak raw format</source>
        <translation>Формат RAW Kodak</translation>
    </message>
    <message>
        <source>Mamiya RAW format</source>
        <translation>Формат RAW Mamiya</translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation>Файл пуст.</translation>
    </message>
    <message>
        <source>An internal check of the JPEG compression failed.</source>
        <translation>Внутренняя проверка сжатия JPEG не пройдена.</translation>
    </message>
    <message>
        <source>Can not read the image directory of the file.</source>
        <translation>Не удаётся прочитать каталог изображения в файле.</translation>
    </message>
    <message>
        <source>CIE Lab %1 (Alpha)</source>
        <translation>CIE Lab %1 (альфа)</translation>
    </message>
    <message>
        <source>CIE Lab %1</source>
        <translation>CIE Lab %1</translation>
    </message>
    <message>
        <source>CMYK %1 (Alpha)</source>
        <translation>CMYK %1 (альфа)</translation>
    </message>
    <message>
        <source>CMYK %1</source>
        <translation>CMYK %1</translation>
    </message>
    <message>
        <source>Gray %1 (Alpha)</source>
        <translation>Оттенки серого %1 (альфа)</translation>
    </message>
    <message>
        <source>Gray %1</source>
        <translation>Оттенки серого %1</translation>
    </message>
    <message>
        <source>Palette %1</source>
        <translation>Индексированные цвета %1</translation>
    </message>
    <message>
        <source>RGB %1 (Alpha)</source>
        <translation>RGB %1 (альфа)</translation>
    </message>
    <message>
        <source>RGB %1</source>
        <translation>RGB %1</translation>
    </message>
    <message>
        <source>Transport endpoint is not connected</source>
        <translation>Конечная точка передачи не подсоединена</translation>
    </message>
    <message>
        <source>Stale file handle</source>
        <translation>Устаревший дескриптор файла</translation>
    </message>
    <message>
        <source>Connection timed out</source>
        <translation>Время ожидания соединения истекло</translation>
    </message>
    <message>
        <source>Connection refused</source>
        <translation>В соединении отказано</translation>
    </message>
    <message>
        <source>Connection reset by peer</source>
        <translation>Соединение сброшено другой стороной</translation>
    </message>
    <message>
        <source>Software caused connection abort</source>
        <translation>Программа вызвала разрыв соединения</translation>
    </message>
    <message>
        <source>Host is down</source>
        <translation>Узел не работает</translation>
    </message>
    <message>
        <source>No route to host</source>
        <translation>Нет маршрута до узла</translation>
    </message>
    <message>
        <source>Network is down</source>
        <translation>Сеть не работает</translation>
    </message>
    <message>
        <source>Network is unreachable</source>
        <translation>Сеть недоступна</translation>
    </message>
    <message>
        <source>Network dropped connection on reset</source>
        <translation>Сеть разорвала соединение при сбросе</translation>
    </message>
    <message>
        <source>Remote I/O error</source>
        <translation>Ошибка удалённого ввода/вывода</translation>
    </message>
    <message>
        <source>Protocol error</source>
        <translation>Ошибка протокола</translation>
    </message>
    <message>
        <source>No buffer space available</source>
        <translation>Недостаточно места в буфере</translation>
    </message>
    <message>
        <source>No locks available</source>
        <translation>Нет доступных блокировок</translation>
    </message>
    <message>
        <source>Key has expired</source>
        <translation>Срок действия ключа истёк</translation>
    </message>
    <message>
        <source>Required key not available</source>
        <translation>Требуемый ключ недоступен</translation>
    </message>
    <message>
        <source>No medium found</source>
        <translation>Носитель не найден</translation>
    </message>
    <message>
        <source>No such device</source>
        <translation>Нет такого устройства</translation>
    </message>
    <message>
        <source>No such device or address</source>
        <translation>Нет такого устройства или адреса</translation>
    </message>
    <message>
        <source>Structure needs cleaning</source>
        <translation>Файловую систему необходимо восстановить</translation>
    </message>
    <message>
        <source>Bad message</source>
        <translation>Неправильное сообщение</translation>
    </message>
    <message>
        <source>No data available</source>
        <translation>Нет доступных данных</translation>
    </message>
    <message>
        <source>Invalid or incomplete multibyte or wide character</source>
        <translation>Неверный или неполный многобайтовый или широкий символ</translation>
    </message>
    <message>
        <source>Value too large for defined data type</source>
        <translation>Значение слишком велико для заданного типа данных</translation>
    </message>
    <message>
        <source>Directory not empty</source>
        <translation>Каталог не пуст</translation>
    </message>
    <message>
        <source>Resource temporarily unavailable</source>
        <translation>Ресурс временно недоступен</translation>
    </message>
    <message>
        <source>Operation not supported</source>
        <translation>Операция не поддерживается</translation>
    </message>
    <message>
        <source>Function not implemented</source>
        <translation>Функция не реализована</translation>
    </message>
    <message>
        <source>Operation canceled</source>
        <translation>Операция отменена</translation>
    </message>
    <message>
        <source>Interrupted system call</source>
        <translation>Системный вызов прерван</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>Недопустимый аргумент</translation>
    </message>
    <message>
        <source>Bad file descriptor</source>
        <translation>Неверный дескриптор файла</translation>
    </message>
    <message>
        <source>Bad address</source>
        <translation>Неверный адрес</translation>
    </message>
    <message>
        <source>Broken pipe</source>
        <translation>Канал разорван</translation>
    </message>
    <message>
        <source>Illegal seek</source>
        <translation>Недопустимое смещение</translation>
    </message>
    <message>
        <source>Destination address required</source>
        <translation>Требуется адрес назначения</translation>
    </message>
    <message>
        <source>Could not create the folder &quot;%1&quot;: %2</source>
        <translation>Не удалось создать папку «%1»: %2</translation>
    </message>
    <message>
        <source>Could not rename &quot;%1&quot; to &quot;%2&quot;: %3</source>
        <translation>Не удалось переименовать «%1» в «%2»: %3</translation>
    </message>
    <message>
        <source>These could not be deleted (%1):</source>
        <translation>Не удалось удалить (%1):</translation>
    </message>
    <message>
        <source>This name is too long for a file in this folder.</source>
        <translation>Это имя слишком длинное для файла в этой папке.</translation>
    </message>
    <message>
        <source>The file is a TIFF image, but TIFF images are opened only under a name ending in .tif or .tiff.</source>
        <translation>Файл является изображением TIFF, но изображения TIFF открываются только под именем, оканчивающимся на .tif или .tiff.</translation>
    </message>
    <message>
        <source>A %1 file can be at most 4 GB large, and this picture needs more.</source>
        <translation>Файл %1 может занимать не более 4 ГБ, а этому изображению нужно больше.</translation>
    </message>
    <message>
        <source>A %1 file can hold pictures of at most %2 pixels a side.</source>
        <translation>Файл %1 может содержать изображения не более %2 пикселей по каждой стороне.</translation>
    </message>
    <message>
        <source>Protocol not supported</source>
        <translation>Протокол не поддерживается</translation>
    </message>
    <message>
        <source>Object is remote</source>
        <translation>Объект является удалённым</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>New Document</source>
        <translation>Новый документ</translation>
    </message>
    <message>
        <source>Create Snapshot</source>
        <translation>Создать снимок</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>Свернуть</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;История&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Каждый шаг вашей работы с контрольными точками. Щёлкните шаг, чтобы вернуться к нему.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Thumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Миниатюра&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Маленькое изображение состояния, выбранного в истории.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_InfoLabel</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Состояние&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Название состояния, выбранного в истории.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;История&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Каждый шаг вашей работы. Щёлкните шаг, чтобы вернуться к нему; следующая правка начнёт оттуда новую ветвь.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnFlipState</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Переключить состояние&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Переключает между текущим состоянием и выбранным до него, чтобы их сравнить.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnEndGroup</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Завершить группу&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Закрывает открытую группу шагов, чтобы следующие шаги шли отдельно.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnNewDoc</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Создать новый документ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Создаёт новый документ из выбранного состояния.</translation>
    </message>
    <message>
        <source>Create New Document</source>
        <translation>Создать новый документ</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCheckpoint</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Создать контрольную точку&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сохраняет текущее состояние как контрольную точку, к которой можно вернуться в любой момент.</translation>
    </message>
    <message>
        <source>Create Checkpoint</source>
        <translation>Создать контрольную точку</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnDelete</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Удалить состояния&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Удаляет выбранные состояния из истории.</translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation>Удалить состояния</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCollapse</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Свернуть группу&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сворачивает шаги группы в одну строку.</translation>
    </message>
    <message>
        <source>Collapse Group</source>
        <translation>Свернуть группу</translation>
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
        <translation>Внутреннее свечение</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните цветовой квадрат, чтобы открыть диалог «Выбор цвета».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Диапазон</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Стягивание</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>Inner Shadow</source>
        <translation>Внутренняя тень</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните цветовой квадрат, чтобы открыть диалог «Выбор цвета».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Смещение</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Поворот</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Стягивание</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
</context>
<context>
    <name>LayerEffects</name>
    <message>
        <source>Emboss</source>
        <translation>Тиснение</translation>
    </message>
    <message>
        <source>Color Overlay</source>
        <translation>Наложение цвета</translation>
    </message>
    <message>
        <source>Drop Shadow</source>
        <translation>Тень</translation>
    </message>
    <message>
        <source>Inner Shadow</source>
        <translation>Внутренняя тень</translation>
    </message>
    <message>
        <source>Satin</source>
        <translation>Глянец</translation>
    </message>
    <message>
        <source>Outer Glow</source>
        <translation>Внешнее свечение</translation>
    </message>
    <message>
        <source>Inner Glow</source>
        <translation>Внутреннее свечение</translation>
    </message>
    <message>
        <source>Color Stroke</source>
        <translation>Обводка</translation>
    </message>
    <message>
        <source>Bevel</source>
        <translation>Фаска</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Контурное тиснение</translation>
    </message>
    <message>
        <source>Perspective Shadow</source>
        <translation>Перспективная тень</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>%1 home page...</source>
        <translation>Домашняя страница %1...</translation>
    </message>
</context>
<context>
    <name>MaskingRun</name>
    <message>
        <source>The masking run of this image needs about %1 of memory, but only %2 can be used here. Close other programs or work on a smaller image.</source>
        <translation>Для расчёта маски этого изображения нужно около %1 памяти, но здесь можно использовать только %2. Закройте другие программы или работайте с изображением меньшего размера.</translation>
    </message>
    <message>
        <source>The masking run of this image needs about %1 of free disk space in %2 for its temporary data, but only %3 is free.</source>
        <translation>Для расчёта маски этого изображения нужно около %1 свободного места на диске в %2 для временных данных, но свободно только %3.</translation>
    </message>
    <message>
        <source>There was not enough memory to finish the masking run. The image and its strokes are as they were.</source>
        <translation>Не хватило памяти, чтобы завершить расчёт маски. Изображение и его штрихи остались без изменений.</translation>
    </message>
    <message>
        <source>The masking run stopped because its temporary data could not be written to %1: %2. The image and its strokes are as they were.</source>
        <translation>Расчёт маски прерван: не удалось записать временные данные в %1: %2. Изображение и его штрихи остались без изменений.</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
</context>
<context>
    <name>OuterGlowUIClass</name>
    <message>
        <source>Outer Glow</source>
        <translation>Внешнее свечение</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните цветовой квадрат, чтобы открыть диалог «Выбор цвета».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Диапазон</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Размах</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
</context>
<context>
    <name>PerspectiveShadowUIClass</name>
    <message>
        <source>Perspective Shadow</source>
        <translation>Перспективная тень</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните цветовой квадрат, чтобы открыть диалог «Выбор цвета».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Damp</source>
        <translation>Затухание</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Поворот</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Высота</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Размах</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Смягчение</translation>
    </message>
</context>
<context>
    <name>PrintDlgClass</name>
    <message>
        <source>cm</source>
        <translation>см</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>мм</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>дюймы</translation>
    </message>
</context>
<context>
    <name>PrintFiler</name>
    <message>
        <source>cm</source>
        <translation>см</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>мм</translation>
    </message>
    <message>
        <source>in</source>
        <translation>дюйм</translation>
    </message>
</context>
<context>
    <name>PrintFilter</name>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>No printer found</source>
        <translation>Принтер не найден</translation>
    </message>
    <message>
        <source>nothing was written</source>
        <translation>ничего не записано</translation>
    </message>
    <message>
        <source>Print to File (PDF)</source>
        <translation>Печать в файл (PDF)</translation>
    </message>
    <message>
        <source>The PDF file &quot;%1&quot; could not be written: %2</source>
        <translation>Не удалось записать файл PDF «%1»: %2</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>Файлы PDF (*.pdf)</translation>
    </message>
    <message>
        <source>each copy of the picture would be smaller than one printer dot</source>
        <translation>каждая копия изображения была бы меньше одной точки принтера</translation>
    </message>
    <message>
        <source>the margins leave no room on the page for the picture</source>
        <translation>поля не оставляют на странице места для изображения</translation>
    </message>
</context>
<context>
    <name>PrintFilterCore</name>
    <message>
        <source>Resolution</source>
        <translation>Разрешение</translation>
    </message>
    <message>
        <source>Print copies</source>
        <translation>Печать копий</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Альбомная</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Книжная</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Ориентация</translation>
    </message>
    <message>
        <source>Page Setup</source>
        <translation>Параметры страницы</translation>
    </message>
    <message>
        <source>Reset margins</source>
        <translation>Сбросить поля</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Масштаб</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Ширина</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Высота</translation>
    </message>
    <message>
        <source>Fit to Page</source>
        <translation>По размеру страницы</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>см</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>мм</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>дюймы</translation>
    </message>
    <message>
        <source>Print Frame</source>
        <translation>Печатать рамку</translation>
    </message>
    <message>
        <source> cm</source>
        <translation> см</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>Цвет фона</translation>
    </message>
    <message>
        <source>Horizontally</source>
        <translation>По горизонтали</translation>
    </message>
    <message>
        <source>Copies per Page</source>
        <translation>Копий на странице</translation>
    </message>
    <message>
        <source>Vertically</source>
        <translation>По вертикали</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>Интервал</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Страница</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Страницы</translation>
    </message>
    <message>
        <source>Glue Margins</source>
        <translation>Поля для склейки</translation>
    </message>
    <message>
        <source>Page Numbers</source>
        <translation>Номера страниц</translation>
    </message>
    <message>
        <source>Lines of the cut</source>
        <translation>Линии разреза</translation>
    </message>
    <message>
        <source>Poster</source>
        <translation>Плакат</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Печать</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>New Folder</source>
        <translation>Новая папка</translation>
    </message>
    <message>
        <source>%1 File</source>
        <translation>Файл %1</translation>
    </message>
</context>
<context>
    <name>QFileSystemModel</name>
    <message>
        <source>%1 TB</source>
        <translation>%1 ТБ</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 ГБ</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 МБ</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 КБ</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 байт</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>&amp;Don&apos;t save</source>
        <translation>&amp;Не сохранять</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Сохранить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Attention</source>
        <translation>Внимание</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>Сохранить изменения?</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>Сохранить изменения в %1?</translation>
    </message>
</context>
<context>
    <name>Refine</name>
    <message>
        <source>Feather</source>
        <translation>Растушёвка</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Контраст</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Сдвиг</translation>
    </message>
    <message>
        <source>View Mode:</source>
        <translation>Режим просмотра:</translation>
    </message>
</context>
<context>
    <name>RefineEdgeUIClass</name>
    <message>
        <source>Data</source>
        <translation>Данные</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Выделение</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Маска</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>Обесцвечивание</translation>
    </message>
    <message>
        <source>HINT_SelectionOrMask</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Данные&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Что уточняет фильтр: &lt;b&gt;выделение&lt;/b&gt; или &lt;b&gt;маску&lt;/b&gt; вырезанного объекта.</translation>
    </message>
    <message>
        <source>HINT_Feather</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Растушёвка&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Смягчает край: чем больше значение, тем шире и мягче переход между объектом и фоном.</translation>
    </message>
    <message>
        <source>HINT_Contrast</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Контраст&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Делает край резче: чем больше значение, тем жёстче переход между объектом и фоном.</translation>
    </message>
    <message>
        <source>HINT_Shift</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Сдвиг&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сдвигает край: отрицательные значения уменьшают объект, положительные — увеличивают.</translation>
    </message>
    <message>
        <source>HINT_Desaturate</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Обесцвечивание&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Убирает цвет из частично прозрачных точек края и тем скрывает цветную кайму от старого фона.</translation>
    </message>
    <message>
        <source>HINT_ViewMode</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Режим просмотра&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Как показывать результат при настройке фильтра: оригинал, вырезанный объект на чёрном или белом, маску или инвертированную маску.</translation>
    </message>
</context>
<context>
    <name>Rulers</name>
    <message>
        <source>Pixels</source>
        <translation>Пиксели</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Дюймы</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>Сантиметры</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>Миллиметры</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Пункты</translation>
    </message>
    <message>
        <source>Picas</source>
        <translation>Пики</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Проценты</translation>
    </message>
</context>
<context>
    <name>STEP1</name>
    <message>
        <source>Few excluded(red) marks</source>
        <translation>Слишком мало меток удаления (красных)</translation>
    </message>
    <message>
        <source>Few included(blue) marks</source>
        <translation>Слишком мало меток сохранения (синих)</translation>
    </message>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Нарисуйте штрихи удаления (красные)</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Нарисуйте штрихи сохранения (синие)</translation>
    </message>
</context>
<context>
    <name>STEP2</name>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Нарисуйте штрихи удаления (красные)</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Нарисуйте штрихи сохранения (синие)</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>Satin</source>
        <translation>Глянец</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните цветовой квадрат, чтобы открыть диалог «Выбор цвета».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Смещение</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Поворот</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Инверсия</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Прозрачность</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Сжимать (RLE)</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Обратный порядок строк</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Качество</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPNGClass</name>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Прозрачность</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Чересстрочный</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Разрешение</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Сжатие</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPSDClass</name>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Прозрачность</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Слои</translation>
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
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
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
        <translation>Сжатие</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Нет</translation>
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
        <translation>Разбиение</translation>
    </message>
    <message>
        <source>Whole</source>
        <translation>Целиком</translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation>Полосами</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>Плитками</translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation>Строк в полосе</translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation>Ширина плитки</translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation>Высота плитки</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>Порядок байтов</translation>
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
        <translation>Порядок пикселей</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>Вперемешку (RGBRGB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>По каналам (RRGGBB)</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Прозрачность</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Слои</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>Качество JPEG</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>Show the original and the result as tabs or side by side</source>
        <translation>Показывать оригинал и результат на вкладках или рядом</translation>
    </message>
    <message>
        <source>Swap the two views</source>
        <translation>Поменять виды местами</translation>
    </message>
    <message>
        <source>Choose the custom color...</source>
        <translation>Выбрать свой цвет...</translation>
    </message>
    <message>
        <source>Use the custom color</source>
        <translation>Использовать свой цвет</translation>
    </message>
    <message>
        <source>Reset the custom color</source>
        <translation>Сбросить свой цвет</translation>
    </message>
    <message>
        <source>Choose the background color of the views</source>
        <translation>Выбрать цвет фона видов</translation>
    </message>
</context>
<context>
    <name>Tavno::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation>Вписать изображение</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Навигатор&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Красная рамка показывает видимую часть изображения; перетаскивайте её, чтобы прокручивать окно изображения.</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>Навигатор</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Масштаб</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Уменьшить масштаб</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Увеличить масштаб</translation>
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
        <translation> Недостаточно стадий смешивания текстур: %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> Неподдерживаемый формат текстур: %1
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> Слишком малый размер текстур: %1x%1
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
        <translation>Не удаётся инициализировать графический ускоритель:
</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>Графический 3D-ускоритель не найден.
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>Видеокарта &lt;%1&gt; не поддерживает необходимые возможности:
</translation>
    </message>
    <message>
        <source>
Please send us the log file &quot;%1&quot; to %2
</source>
        <translation>
Пожалуйста, отправьте нам файл журнала &quot;%1&quot; по адресу %2
</translation>
    </message>
</context>
<context>
    <name>Tavno::Publish</name>
    <message>
        <source>New Album</source>
        <translation>Новый альбом</translation>
    </message>
    <message>
        <source>Made with </source>
        <translation>Сделано в </translation>
    </message>
    <message>
        <source>Share on %1</source>
        <translation>Поделиться в %1</translation>
    </message>
    <message>
        <source>%1 Publishing</source>
        <translation>Публикация в %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Произошла ошибка!</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Подключение...</translation>
    </message>
    <message>
        <source>Creating new album...</source>
        <translation>Создание нового альбома...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Изображение опубликовано. Нажмите «Показать», чтобы посмотреть его</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Подготовка изображения...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Нажмите «Войти», чтобы войти в %1</translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation>Публиковать от имени </translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation>Выберите блог:</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Выберите альбом:</translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation>Программе нужен доступ к вашим фотоальбомам и разрешение на публикацию, чтобы загружать фотографии от вашего имени</translation>
    </message>
    <message>
        <source>This product uses the Flickr API but is not endorsed or certified by Flickr.</source>
        <translation>Этот продукт использует API Flickr, но не одобрен и не сертифицирован Flickr.</translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation>Папка для загрузки</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Загрузка...</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Напишите что-нибудь:</translation>
    </message>
    <message numerus="yes">
        <source>no answer came within %n second(s)</source>
        <translation>
            <numerusform>за %n секунду не пришло ответа</numerusform>
            <numerusform>за %n секунды не пришло ответа</numerusform>
            <numerusform>за %n секунд не пришло ответа</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 cannot be reached: %2. Check the network connection, then press &apos;Login&apos; to try again.</source>
        <translation>%1 недоступен: %2. Проверьте подключение к сети и нажмите «Войти», чтобы попробовать снова.</translation>
    </message>
    <message>
        <source>Publishing to %1 is not set up: the application key or secret of %1 is missing.</source>
        <translation>Публикация в %1 не настроена: отсутствует ключ или секрет приложения для %1.</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as %1</source>
        <translation>Вы вошли как %1</translation>
    </message>
    <message>
        <source>No secure connection to %1 could be made, so nothing was sent: %2. Press &apos;Login&apos; to try again.</source>
        <translation>Не удалось установить защищённое соединение с %1, поэтому ничего не было отправлено: %2. Нажмите «Войти», чтобы попробовать снова.</translation>
    </message>
</context>
<context>
    <name>TavnoApplication</name>
    <message>
        <source>There is not enough memory to finish what was asked. Save your work and close other programs.</source>
        <translation>Недостаточно памяти, чтобы завершить запрошенное действие. Сохраните работу и закройте другие программы.</translation>
    </message>
</context>
<context>
    <name>TavnoFileDialogClass</name>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Вперёд</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>На уровень вверх</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>Новая папка</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>Список</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>Подробно</translation>
    </message>
    <message>
        <source>Thumbnails View</source>
        <translation>Миниатюры</translation>
    </message>
</context>
<context>
    <name>TavnoFileSystemModel</name>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Kind</source>
        <comment>Match OS X Finder</comment>
        <translation>Тип</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Дата изменения</translation>
    </message>
    <message>
        <source>Image Properties</source>
        <translation>Свойства изображения</translation>
    </message>
</context>
<context>
    <name>Tools</name>
    <message>
        <source>SMART_COMMAND_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Правка&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Выберите команду — что сделать с выделением.</translation>
    </message>
    <message>
        <source>SET_DEFAULTS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;По умолчанию&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Нажмите кнопку, чтобы восстановить настройки по умолчанию.</translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation>Восстановить значения по умолчанию</translation>
    </message>
    <message>
        <source>Bluring</source>
        <translation>Сила</translation>
    </message>
    <message>
        <source>BLURING_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Сила&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Чем больше значение, тем сильнее размытие.</translation>
    </message>
    <message>
        <source>ERASE_SAMPLING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Допуск&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Если флажок установлен, кисть при щелчке берёт цвет под своим центром и стирает только этот цвет; чем больше допуск, тем больше похожих цветов стирается.</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <translation>Допуск</translation>
    </message>
    <message>
        <source>Keep Colors</source>
        <translation>Цвета сохранения</translation>
    </message>
    <message>
        <source>Drop Colors</source>
        <translation>Цвета удаления</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_KEEPDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Чувствительность кисти&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сколько деталей проявляется в сложных областях: левое значение задаёт чувствительность к цветам сохранения, правое — к цветам удаления.</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation>Чувствительность</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_BRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Общая чувствительность&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Чем больше значение, тем больше видно полупрозрачных деталей.</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>Удаление</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECLEAN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Удаление&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кисть удаляет только точки с цветами списка удаления.</translation>
    </message>
    <message>
        <source>Calculate</source>
        <translation>Расчёт</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECALCULATE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Сохранение и удаление&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кисть удаляет точки с цветами удаления и близкими к ним и восстанавливает точки с цветами сохранения и близкими к ним.</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Сохранение</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODEREPAIR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Сохранение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Кисть восстанавливает только точки с цветами списка сохранения.</translation>
    </message>
    <message>
        <source>Fine Tuning</source>
        <translation>Тонкая настройка</translation>
    </message>
    <message>
        <source>COMPLEX_FINETUNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Чувствительность кисти&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Чувствительность кисти к цветам сохранения и удаления и её общая чувствительность к полупрозрачным деталям.</translation>
    </message>
    <message>
        <source>Foreground Recovery</source>
        <translation>Восстановление переднего плана</translation>
    </message>
    <message>
        <source>COMPLEX_FOREGROUNDRECOVERY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Восстановление переднего плана&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Убирает нежелательные цветовые оттенки по краям. Выберите цвет на палитре или прозрачность (правый щелчок), чтобы брать цвета из списка сохранения.</translation>
    </message>
    <message>
        <source>Strength</source>
        <translation>Сила</translation>
    </message>
    <message>
        <source>COMPLEX_FG_STRENGTH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Сила&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Влияние наносимого цвета: чем больше значение, тем сильнее изменение цвета.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Заменить</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Вычитание</translation>
    </message>
    <message>
        <source>SMART_MODE_REPLACE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Новое&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;В этом режиме создаётся новое выделение; выделенные области изображения снимаются.&lt;br&gt;Как только вы рисуете кистью, режим сам переключается на &lt;b&gt;Добавить&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>SMART_MODE_ADD_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Добавить&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Выделение увеличивается за счёт новых фрагментов.</translation>
    </message>
    <message>
        <source>SMART_MODE_SUBTRACT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Вычесть&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Уберите из выделения ненужные области, закрашивая их.</translation>
    </message>
    <message>
        <source>SMART_TOLERANCE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Допуск&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Чем больше значение, тем больше цветов включается в выделенную область. При 0 кисть выделяет только те области, где она проходит.</translation>
    </message>
    <message>
        <source>Brush size</source>
        <translation>Размер кисти</translation>
    </message>
    <message>
        <source>PEN_SIZE_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Размер кисти&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Диаметр кисти в пикселях. Клавиши &lt;b&gt;[&lt;/b&gt; и &lt;b&gt;]&lt;/b&gt; уменьшают и увеличивают его.</translation>
    </message>
    <message>
        <source>Brush hardness</source>
        <translation>Жёсткость кисти</translation>
    </message>
    <message>
        <source>BRUSH_HARD_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Жёсткость кисти&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Чем больше значение, тем чётче край мазка; малые значения дают мягкий край.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Paste</source>
        <translation>Вставка</translation>
    </message>
    <message>
        <source>Flip State</source>
        <translation>Переключить состояние</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Отменить: %1</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Повторить: %1</translation>
    </message>
    <message>
        <source>Position State</source>
        <translation>Выбор состояния</translation>
    </message>
    <message>
        <source>Delete States</source>
        <translation>Удаление состояний</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открытие</translation>
    </message>
    <message>
        <source>Auto Save</source>
        <translation>Автосохранение</translation>
    </message>
    <message>
        <source>End Group</source>
        <translation>Завершение группы</translation>
    </message>
    <message>
        <source>End %1</source>
        <translation>Завершить: %1</translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation>Эллиптическое выделение</translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation>Лассо</translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation>Многоугольное лассо</translation>
    </message>
    <message>
        <source>Rectangle Selection</source>
        <translation>Прямоугольное выделение</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>Удалить направляющие</translation>
    </message>
    <message>
        <source>New Guidelines</source>
        <translation>Новые направляющие</translation>
    </message>
    <message>
        <source>Process Mattecore</source>
        <translation>Обработка Mattecore</translation>
    </message>
    <message>
        <source>Refine</source>
        <translation>Уточнение краёв</translation>
    </message>
    <message>
        <source>ChromaKey</source>
        <translation>Хромакей</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Выделить всё</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Инвертировать выделение</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Снять выделение</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Вопрос, предупреждение или сообщение</translation>
    </message>
</context>
<context>
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation>Публикация</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Выйти</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Новый альбом</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Войти</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Загрузить</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Показать</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
</context>
</TS>
