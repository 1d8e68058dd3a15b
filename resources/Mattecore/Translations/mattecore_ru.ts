<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>BrowserLink</name>
    <message>
        <source>No web browser could be started.</source>
        <translation>Не удалось запустить веб-браузер.</translation>
    </message>
    <message>
        <source>Open this address in your web browser:</source>
        <translation>Откройте этот адрес в своём веб-браузере:</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_HandTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Рука&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Перетаскивайте изображение, чтобы увидеть другую его часть. Двойной щелчок по кнопке вписывает изображение в окно.</translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Масштаб&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щелчок увеличивает, Alt+щелчок уменьшает. Двойной щелчок по кнопке показывает изображение в масштабе 100 %.</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>The file holds no single image layer to open.</source>
        <translation>В файле нет единственного слоя изображения, который можно открыть.</translation>
    </message>
    <message>
        <source>Not enough memory</source>
        <translation>Недостаточно памяти</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Неизвестное исключение</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;История&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Каждый шаг вашей работы. Щёлкните шаг, чтобы вернуться к нему; следующая правка начнёт оттуда новую ветвь.</translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Control Panel</source>
        <translation>Панель управления</translation>
    </message>
    <message>
        <source>Other Tools</source>
        <translation>Прочие инструменты</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Команды</translation>
    </message>
    <message>
        <source>Auto Mode</source>
        <translation>Автоматический режим</translation>
    </message>
    <message>
        <source>Manual Mode</source>
        <translation>Ручной режим</translation>
    </message>
    <message>
        <source>Open Image</source>
        <translation>Открыть изображение</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>Сохранить изображение</translation>
    </message>
    <message>
        <source>Print Image</source>
        <translation>Печать изображения</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Открыть проект</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Сохранить проект</translation>
    </message>
    <message>
        <source>Show Stroke</source>
        <translation>Показать штрихи</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Рука</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Масштаб</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Увеличить</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Уменьшить</translation>
    </message>
    <message>
        <source>Brush Size Decrement</source>
        <translation>Уменьшить кисть</translation>
    </message>
    <message>
        <source>Brush Size Increment</source>
        <translation>Увеличить кисть</translation>
    </message>
    <message>
        <source>Clear select</source>
        <translation>Очистить выделение</translation>
    </message>
    <message>
        <source>Clear out of select</source>
        <translation>Очистить вне выделения</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Снять выделение</translation>
    </message>
    <message>
        <source>All select</source>
        <translation>Выделить всё</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Инвертировать выделение</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Запуск</translation>
    </message>
    <message>
        <source>BluePen</source>
        <translation>Карандаш сохранения</translation>
    </message>
    <message>
        <source>RedPen</source>
        <translation>Карандаш удаления</translation>
    </message>
    <message>
        <source>GreenPen</source>
        <translation>Карандаш перехода</translation>
    </message>
    <message>
        <source>ErasePen</source>
        <translation>Ластик штрихов</translation>
    </message>
    <message>
        <source>Next Pen</source>
        <translation>Следующий карандаш</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Быстрое выделение</translation>
    </message>
    <message>
        <source>Next Selection Tool</source>
        <translation>Следующий инструмент выделения</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>Волшебная кисть</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Восстанавливающая кисть</translation>
    </message>
    <message>
        <source>Erase Brush</source>
        <translation>Кисть-ластик</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>Размывающая кисть</translation>
    </message>
    <message>
        <source>Keep Eyedropper</source>
        <translation>Пипетка сохранения</translation>
    </message>
    <message>
        <source>Drop Eyedropper</source>
        <translation>Пипетка удаления</translation>
    </message>
    <message>
        <source>Switch Eyedropper</source>
        <translation>Переключить пипетку</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>Original</source>
        <translation>Оригинал</translation>
    </message>
    <message>
        <source>Masking</source>
        <translation>Вырезание</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Открыть...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Сохранить...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Печать...</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Запуск</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Справка</translation>
    </message>
    <message>
        <source>TAVNO web-site</source>
        <translation>Сайт TAVNO</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Настройки...</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Домашняя страница %1...</translation>
    </message>
    <message>
        <source>&amp;New...</source>
        <translation>&amp;Создать...</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Clear Recent</source>
        <translation>Очистить список</translation>
    </message>
    <message>
        <source>Batch processing...</source>
        <translation>Пакетная обработка...</translation>
    </message>
    <message>
        <source>%1 &amp;help...</source>
        <translation>&amp;Справка %1...</translation>
    </message>
    <message>
        <source>About %1...</source>
        <translation>О программе %1...</translation>
    </message>
    <message>
        <source>Quit %1</source>
        <translation>Выйти из %1</translation>
    </message>
</context>
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Наборы</translation>
    </message>
    <message>
        <source>Load preset...</source>
        <translation>Загрузить набор...</translation>
    </message>
    <message>
        <source>Save preset...</source>
        <translation>Сохранить набор...</translation>
    </message>
</context>
<context>
    <name>Mattecore</name>
    <message>
        <source>Mattecore preset</source>
        <translation>Набор Mattecore</translation>
    </message>
    <message>
        <source>Save current preset as</source>
        <translation>Сохранить текущий набор как</translation>
    </message>
    <message>
        <source>Load preset from</source>
        <translation>Загрузить набор из</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Тема интерфейса</translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation>Начальный масштаб</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Вписать в окно</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Панель подсказок</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Под окном изображения</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Под панелью настроек</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Скрыть</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Недавние файлы</translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation>Системный диалог выбора файлов</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Закрепить панель управления</translation>
    </message>
    <message>
        <source>Hot Keys</source>
        <translation>Горячие клавиши</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
</context>
<context>
    <name>PluginErrorMessage</name>
    <message>
        <source>Installation</source>
        <translation>Установка</translation>
    </message>
    <message>
        <source>This file is a plug-in of your image editor. Drag it into the editor&apos;s Plug-ins folder and start the editor again.</source>
        <translation>Этот файл — модуль вашего графического редактора. Перетащите его в папку «Plug-ins» редактора и перезапустите редактор.</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Очистить всё</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;TAVNO Mattecore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Откройте изображение, отметьте синим карандашом то, что нужно сохранить, а красным — то, что нужно удалить, и нажмите &lt;b&gt;Запуск&lt;/b&gt;.&lt;br&gt;Задержите указатель на любом элементе управления, чтобы прочитать здесь подсказку.</translation>
    </message>
    <message>
        <source>Close the open panel before you do this.</source>
        <translation>Сначала закройте открытую панель.</translation>
    </message>
    <message>
        <source>The image is busy. Wait until the current work has finished, or stop it.</source>
        <translation>Изображение занято. Дождитесь окончания текущей работы или остановите её.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is incomplete or damaged. The part of the image that could be read is shown; the rest is filled in.</source>
        <translation>Файл «%1» неполон или повреждён. Показана часть изображения, которую удалось прочитать; остальное заполнено.</translation>
    </message>
    <message>
        <source>NO_TOOL_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Инструмент не выбран&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Повторное нажатие кнопки активного инструмента отключило его: штрихи на изображении сейчас ничего не делают.&lt;br&gt;Выберите инструмент в колонке инструментов, чтобы продолжить.</translation>
    </message>
    <message>
        <source>MAGICBRUSH_NO_COLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Волшебной кисти нужны цвета&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Списки цветов сохранения и удаления не содержат цветов, с которыми работает кисть, поэтому её штрихи ничего не меняют.&lt;br&gt;Сначала добавьте цвета: возьмите их на изображении пипетками сохранения и удаления.</translation>
    </message>
    <message>
        <source>The Magic Brush changed nothing: the keep and drop color lists hold none of the colors it works with. Pick colors on the image first.</source>
        <translation>Волшебная кисть ничего не изменила: списки цветов сохранения и удаления не содержат цветов, с которыми она работает. Сначала возьмите цвета на изображении.</translation>
    </message>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Нарисуйте штрихи удаления (красные)</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Нарисуйте штрихи сохранения (синие)</translation>
    </message>
    <message>
        <source>Please, define included(blue) and excluded(red) strokes</source>
        <translation>Нарисуйте штрихи сохранения (синие) и штрихи удаления (красные)</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Another program cut short the temporary file that held parts of the open images: those parts are lost and now show as blank. Check the image before you save it over the original.</source>
        <translation>Другая программа укоротила временный файл, в котором хранились части открытых изображений: эти части потеряны и теперь выглядят пустыми. Проверьте изображение, прежде чем сохранять его поверх оригинала.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Parameters</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>History</source>
        <translation>История</translation>
    </message>
    <message>
        <source>The number of colors is limited by 5</source>
        <translation>Можно задать не более 5 цветов</translation>
    </message>
    <message>
        <source>Show Transparent Background</source>
        <translation>Показать прозрачный фон</translation>
    </message>
    <message>
        <source>VIEWMODE_ALPHA_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Прозрачный фон&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Показывает вырезанный объект на фоне шахматки прозрачности.</translation>
    </message>
    <message>
        <source>Show Color Background</source>
        <translation>Показать цветной фон</translation>
    </message>
    <message>
        <source>VIEWMODE_COLOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цветной фон&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Показывает вырезанный объект на фоне цвета фона. Наведите указатель на кнопку, чтобы выбрать другой цвет.</translation>
    </message>
    <message>
        <source>Show halftone mask map</source>
        <translation>Показать маску в оттенках серого</translation>
    </message>
    <message>
        <source>VIEWMODE_MASK_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Маска в оттенках серого&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Показывает маску в оттенках серого: белое сохраняется, чёрное удаляется, чем темнее серый, тем прозрачнее.</translation>
    </message>
    <message>
        <source>Show tricolor mask map</source>
        <translation>Показать трёхцветную маску</translation>
    </message>
    <message>
        <source>VIEWMODE_TRIMAP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Трёхцветная маска&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Показывает маску тремя тонами: белое сохраняется, чёрное удаляется, серым отмечен каждый частично прозрачный пиксель, даже там, где изображение лишь кажется удалённым.</translation>
    </message>
    <message>
        <source>Change view mode...</source>
        <translation>Изменить режим просмотра...</translation>
    </message>
    <message>
        <source>VIEWMODE_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Режим просмотра&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Выберите, как показывать результат: на прозрачном или цветном фоне, либо как серую или трёхцветную маску. Список открывается и правым щелчком.</translation>
    </message>
    <message>
        <source>Load Project</source>
        <translation>Загрузить проект</translation>
    </message>
    <message>
        <source>BTN_LOADPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Загрузить проект&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Загружает сохранённый файл проекта (&lt;b&gt;.tavno&lt;/b&gt;): исходное изображение, текущее состояние, параметры инструментов, группы цветов и снимки.</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Сохранить проект</translation>
    </message>
    <message>
        <source>BTN_SAVEPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Сохранить проект&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сохраняет проект в файл с расширением &lt;b&gt;.tavno&lt;/b&gt;: исходное изображение, текущее состояние, параметры инструментов, группы цветов и снимки.</translation>
    </message>
    <message>
        <source>Show Stroke</source>
        <translation>Показать/скрыть штрихи</translation>
    </message>
    <message>
        <source>BTN_SHOWSTROKES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Показать/скрыть штрихи&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Включает и выключает нарисованные красные, синие и зелёные штрихи.</translation>
    </message>
    <message>
        <source>Refine Edges</source>
        <comment>Auto/Manual mode</comment>
        <translation>Уточнить края</translation>
    </message>
    <message>
        <source>HINT_btnRefine</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Уточнить края&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Быстрая правка краёв выделений или вырезанных объектов.</translation>
    </message>
    <message>
        <source>Chroma Key</source>
        <comment>Auto/Manual mode</comment>
        <translation>Хромакей</translation>
    </message>
    <message>
        <source>HINT_btnChroma</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Хромакей&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Удаляет одноцветный фон, например зелёный или синий экран: выберите ключевые цвета и задайте, насколько сильно они удаляются.</translation>
    </message>
    <message>
        <source>Auto</source>
        <comment>Auto/Manual mode</comment>
        <translation>Авто</translation>
    </message>
    <message>
        <source>HINT_btnAuto</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Авто&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Инструменты, которые создают выделение автоматически. Лучше всего подходят для контрастных изображений и объектов с чёткими краями, а также как первый этап для сложных объектов.</translation>
    </message>
    <message>
        <source>Manual</source>
        <comment>Auto/Manual mode</comment>
        <translation>Вручную</translation>
    </message>
    <message>
        <source>HINT_btnManual</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Вручную&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Умные кисти и инструменты доработки — для простых однородных и для сложных объектов (стекло, деревья), а также для улучшения автоматического результата.&lt;br&gt;Если вернуться в автоматический режим и снова запустить обработку, работа кистями теряется: &lt;b&gt;сначала автоматически, затем вручную&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Learning center</source>
        <translation>Уроки...</translation>
    </message>
    <message>
        <source>BTN_LEARNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Уроки...&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ссылки на инструкции, видео, статьи и советы.</translation>
    </message>
    <message>
        <source>Keep Area Pencil</source>
        <translation>Карандаш сохранения</translation>
    </message>
    <message>
        <source>BTN_HARD_BLUEPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Карандаш сохранения&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Проведите контур внутри областей, которые нужно сохранить, например вдоль внутренней стороны силуэта человека.</translation>
    </message>
    <message>
        <source>Drop Area Pencil</source>
        <translation>Карандаш удаления</translation>
    </message>
    <message>
        <source>BTN_HARD_REDPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Карандаш удаления&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Обведите ненужные части, которые нужно удалить, например вокруг силуэта человека.</translation>
    </message>
    <message>
        <source>Transition Area Pencil</source>
        <translation>Карандаш перехода</translation>
    </message>
    <message>
        <source>BTN_SOFT_GREENPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Карандаш перехода&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Отметьте области перехода (волосы, пух, мех, ветки): их точки получат прозрачность от 0 до 100 %.</translation>
    </message>
    <message>
        <source>Stroke Eraser</source>
        <translation>Ластик</translation>
    </message>
    <message>
        <source>BTN_HARD_ERASER_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ластик&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Стирает нарисованные штрихи.</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Быстрое выделение</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_QUICKBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Быстрое выделение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Выделяет, анализируя цвета соседних пикселей; при рисовании выделение растёт вдоль краёв.</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>Волшебная кисть</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_MAGICBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Волшебная кисть&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сохраняет точки с цветами списка &lt;b&gt;сохранения&lt;/b&gt;, удаляет точки с цветами списка &lt;b&gt;удаления&lt;/b&gt;, а прочие цвета оценивает по близости к тому или другому набору.</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>Размывающая кисть</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLURBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Размывающая кисть&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Размывает, снижая контраст соседних пикселей; чем больше &lt;b&gt;сила&lt;/b&gt;, тем сильнее размытие.</translation>
    </message>
    <message>
        <source>Erase opacity Brush</source>
        <translation>Фоновый ластик</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_ERASERBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Фоновый ластик&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Стирает там, где применяется, сохраняя края объекта.</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Архивная кисть</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_RESTOREBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Архивная кисть&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Возвращает область в исходное, неотредактированное состояние.</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;TAVNO Mattecore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Нарисуйте штрихи сохранения и удаления, и программа вырежет объект.&lt;br&gt;Начните в &lt;b&gt;автоматическом&lt;/b&gt; режиме, затем уточните в &lt;b&gt;ручном&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Background color</source>
        <translation>Цвет фона</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Навигатор&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Красная рамка показывает видимую часть изображения; перетаскивайте её, чтобы прокручивать окно изображения.</translation>
    </message>
    <message>
        <source>Edge Priority</source>
        <translation>Приоритет краёв</translation>
    </message>
    <message>
        <source>SHARP_EDGEPRIORITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Приоритет краёв&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Как обрабатываются неопределённые точки между красными и синими контурами: большие значения помещают край на границу между отмеченными объектами, малые отдают приоритет диапазону цветов; 50 учитывает то и другое поровну.</translation>
    </message>
    <message>
        <source>Find similar areas</source>
        <translation>Искать похожие области</translation>
    </message>
    <message>
        <source>SHARP_SIMILIARAREAS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Искать похожие области&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Флажок снят: точки получают класс штрихов, нарисованных рядом.&lt;br&gt;Флажок установлен: неопределённые точки сравниваются с диапазонами цветов красных и синих зон по всему изображению (полезно для надписей и решёток).</translation>
    </message>
    <message>
        <source>Mask Smoothing</source>
        <translation>Сглаживание маски</translation>
    </message>
    <message>
        <source>SHARP_MASKSMOOTHING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Сглаживание маски&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Чем больше значение, тем глаже края маски.</translation>
    </message>
    <message>
        <source>Sharpen Edges</source>
        <translation>Резкость краёв</translation>
    </message>
    <message>
        <source>SHARP_SHARPENEDGES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Резкость краёв&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Чем больше значение, тем резче края объекта.</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <comment>SOFT_PAGE</comment>
        <translation>Чувствительность</translation>
    </message>
    <message>
        <source>SOFT_SENSITIVITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Чувствительность&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Чем больше значение, тем больше полупрозрачных деталей проявляется в сложных областях.</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>COMPLEX_KEEPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цвета сохранения&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Цвета из списка включаются в выделение. Выбирайте их пипеткой.</translation>
    </message>
    <message>
        <source>Keep Eye Dropper</source>
        <translation>Пипетка сохранения</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLUEEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Пипетка сохранения&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Выберите цвета, которые нужно сохранить; они попадут в список сохранения.</translation>
    </message>
    <message>
        <source>Delete Color</source>
        <translation>Удалить цвет</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_KEEPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Удалить цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Удаляет выбранные цвета; несколько цветов выбираются с &lt;b&gt;Ctrl&lt;/b&gt;. Контекстное меню списка очищает его.</translation>
    </message>
    <message>
        <source>COMPLEX_DROPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цвета удаления&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Цвета из списка исключаются из выделения.</translation>
    </message>
    <message>
        <source>Drop Eye Dropper</source>
        <translation>Пипетка удаления</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_REDEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Пипетка удаления&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Выберите цвета, которые нужно удалить; они попадут в список удаления.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_DROPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Удалить цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Удаляет выбранные цвета из списка удаления; несколько цветов выбираются с &lt;b&gt;Ctrl&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Load color list</source>
        <translation>Загрузить список цветов</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_LOADCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Загрузить цвета&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Загружает цвета из файла.</translation>
    </message>
    <message>
        <source>Save color list</source>
        <translation>Сохранить список цветов</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_SAVECOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Сохранить цвета&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сохраняет списки цветов (файл XML).</translation>
    </message>
    <message>
        <source>Keep colors</source>
        <comment>List header</comment>
        <translation>Цвета сохранения</translation>
    </message>
    <message>
        <source>Drop colors</source>
        <comment>List header</comment>
        <translation>Цвета удаления</translation>
    </message>
    <message>
        <source>How it to make?</source>
        <translation>Статьи и видеоуроки</translation>
    </message>
    <message>
        <source>topBar</source>
        <translation>Панель инструментов</translation>
    </message>
</context>
<context>
    <name>QFileSystemModel</name>
    <message>
        <source>&lt;b&gt;The name &quot;%1&quot; cannot be used.&lt;/b&gt;&lt;p&gt;Try using another name, with fewer characters or no punctuation marks.</source>
        <translation>&lt;b&gt;Имя «%1» не может быть использовано.&lt;/b&gt;&lt;p&gt;Попробуйте использовать имя меньшей длины и/или без символов пунктуации.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Error during preset saving</source>
        <translation>Ошибка при сохранении набора</translation>
    </message>
    <message>
        <source>Error during preset loading</source>
        <translation>Ошибка при загрузке набора</translation>
    </message>
</context>
<context>
    <name>StyleName</name>
    <message>
        <source>TavnoStyle</source>
        <translation>Светлая</translation>
    </message>
    <message>
        <source>DarkStyle</source>
        <translation>Тёмная</translation>
    </message>
</context>
<context>
    <name>Tavno::DataView::Navigator</name>
    <message>
        <source>Navigator</source>
        <translation>Навигатор</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Навигатор&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Красная рамка показывает видимую часть изображения; перетаскивайте её, чтобы прокручивать окно изображения.</translation>
    </message>
</context>
<context>
    <name>TavnoApplication</name>
    <message>
        <source>The settings file %1 could not be read; it was kept as %2, and the default settings are used.</source>
        <translation>Не удалось прочитать файл настроек %1; он сохранён как %2, используются настройки по умолчанию.</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read: it is not a regular file, or it is larger than %2 MB. The default settings are used, and changes made in this session will not be kept.</source>
        <translation>Не удаётся прочитать файл настроек %1: это не обычный файл, или он больше %2 МБ. Используются настройки по умолчанию, изменения этого сеанса не сохранятся.</translation>
    </message>
    <message>
        <source>No log is kept in this session: the folder %1 cannot be written.</source>
        <translation>В этом сеансе журнал не ведётся: в папку %1 нельзя записывать.</translation>
    </message>
    <message>
        <source>, </source>
        <comment>between the names of reset settings</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>Stored settings that could not be used have been reset: %1.</source>
        <translation>Сохранённые настройки, которые нельзя было использовать, сброшены: %1.</translation>
    </message>
    <message>
        <source>Stored settings that could not be used have been reset: %1 and %2 more, which the log %3 names.</source>
        <translation>Сохранённые настройки, которые нельзя было использовать, сброшены: %1 и ещё %2; все они перечислены в журнале %3.</translation>
    </message>
    <message>
        <source>The settings cannot be saved in %1: %2. Changes made in this session will not be kept.</source>
        <translation>Не удаётся сохранить настройки в %1: %2. Изменения этого сеанса не сохранятся.</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read: %2. The default settings are used.</source>
        <translation>Не удаётся прочитать файл настроек %1: %2. Используются настройки по умолчанию.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Hand Tool</source>
        <translation>Рука</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Масштаб</translation>
    </message>
</context>
<context>
    <name>hotkeysClass</name>
    <message>
        <source>Hot Keys</source>
        <translation>Горячие клавиши</translation>
    </message>
    <message>
        <source>Use double pressing by the mouse to change a hotkey</source>
        <translation>Дважды щёлкните мышью, чтобы изменить горячую клавишу</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
</context>
</TS>
