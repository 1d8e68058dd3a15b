<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>BrowserLink</name>
    <message>
        <source>No web browser could be started.</source>
        <translation>Não foi possível iniciar um navegador web.</translation>
    </message>
    <message>
        <source>Open this address in your web browser:</source>
        <translation>Abra este endereço no seu navegador web:</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_HandTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mão&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Arraste a imagem para ver outra parte dela. Um duplo clique no botão ajusta a imagem à janela.</translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Zoom&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique para ampliar, Alt+clique para reduzir. Um duplo clique no botão mostra a imagem a 100 %.</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>The file holds no single image layer to open.</source>
        <translation>O ficheiro não contém uma única camada de imagem para abrir.</translation>
    </message>
    <message>
        <source>Not enough memory</source>
        <translation>Memória insuficiente</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Exceção desconhecida</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Histórico&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cada passo do seu trabalho. Clique num passo para voltar a ele; a edição seguinte abre ali um novo ramo.</translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Control Panel</source>
        <translation>Painel de controlo</translation>
    </message>
    <message>
        <source>Other Tools</source>
        <translation>Outras ferramentas</translation>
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
        <translation>Abrir imagem</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>Guardar imagem</translation>
    </message>
    <message>
        <source>Print Image</source>
        <translation>Imprimir imagem</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Abrir projeto</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Guardar projeto</translation>
    </message>
    <message>
        <source>Show Stroke</source>
        <translation>Mostrar traços</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Anular</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Refazer</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ajuda</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferências</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Mão</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Ampliar</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Reduzir</translation>
    </message>
    <message>
        <source>Brush Size Decrement</source>
        <translation>Diminuir o pincel</translation>
    </message>
    <message>
        <source>Brush Size Increment</source>
        <translation>Aumentar o pincel</translation>
    </message>
    <message>
        <source>Clear select</source>
        <translation>Limpar a seleção</translation>
    </message>
    <message>
        <source>Clear out of select</source>
        <translation>Limpar fora da seleção</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Desmarcar</translation>
    </message>
    <message>
        <source>All select</source>
        <translation>Selecionar tudo</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Inverter a seleção</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Executar</translation>
    </message>
    <message>
        <source>BluePen</source>
        <translation>Lápis de manter</translation>
    </message>
    <message>
        <source>RedPen</source>
        <translation>Lápis de remover</translation>
    </message>
    <message>
        <source>GreenPen</source>
        <translation>Lápis de transição</translation>
    </message>
    <message>
        <source>ErasePen</source>
        <translation>Borracha de traços</translation>
    </message>
    <message>
        <source>Next Pen</source>
        <translation>Lápis seguinte</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Seleção rápida</translation>
    </message>
    <message>
        <source>Next Selection Tool</source>
        <translation>Ferramenta de seleção seguinte</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>Pincel mágico</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Pincel de restauro</translation>
    </message>
    <message>
        <source>Erase Brush</source>
        <translation>Pincel borracha</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>Pincel de desfocagem</translation>
    </message>
    <message>
        <source>Keep Eyedropper</source>
        <translation>Conta-gotas de manter</translation>
    </message>
    <message>
        <source>Drop Eyedropper</source>
        <translation>Conta-gotas de remover</translation>
    </message>
    <message>
        <source>Switch Eyedropper</source>
        <translation>Trocar de conta-gotas</translation>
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
        <translation>&amp;Executar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Ajuda</translation>
    </message>
    <message>
        <source>TAVNO web-site</source>
        <translation>Sítio web da TAVNO</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Preferências...</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Página inicial do %1...</translation>
    </message>
    <message>
        <source>&amp;New...</source>
        <translation>&amp;Novo...</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>Clear Recent</source>
        <translation>Limpar a lista</translation>
    </message>
    <message>
        <source>Batch processing...</source>
        <translation>Processamento em lote...</translation>
    </message>
    <message>
        <source>%1 &amp;help...</source>
        <translation>&amp;Ajuda do %1...</translation>
    </message>
    <message>
        <source>About %1...</source>
        <translation>Acerca do %1...</translation>
    </message>
    <message>
        <source>Quit %1</source>
        <translation>Sair do %1</translation>
    </message>
</context>
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>Ficheiro</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Predefinições</translation>
    </message>
    <message>
        <source>Load preset...</source>
        <translation>Carregar predefinição...</translation>
    </message>
    <message>
        <source>Save preset...</source>
        <translation>Guardar predefinição...</translation>
    </message>
</context>
<context>
    <name>Mattecore</name>
    <message>
        <source>Mattecore preset</source>
        <translation>Predefinição do Mattecore</translation>
    </message>
    <message>
        <source>Save current preset as</source>
        <translation>Guardar a predefinição atual como</translation>
    </message>
    <message>
        <source>Load preset from</source>
        <translation>Carregar predefinição de</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Options</source>
        <translation>Opções</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Tema da interface</translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation>Escala inicial</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Ajustar à vista</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Painel de dicas</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Sob a janela da imagem</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Sob o painel de definições</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ocultar</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Ficheiros recentes</translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation>Usar a caixa de diálogo de ficheiros do sistema</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Bloquear o painel de controlo</translation>
    </message>
    <message>
        <source>Hot Keys</source>
        <translation>Teclas de atalho</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinido</translation>
    </message>
</context>
<context>
    <name>PluginErrorMessage</name>
    <message>
        <source>Installation</source>
        <translation>Instalação</translation>
    </message>
    <message>
        <source>This file is a plug-in of your image editor. Drag it into the editor&apos;s Plug-ins folder and start the editor again.</source>
        <translation>Este ficheiro é um plug-in do seu editor de imagens. Arraste-o para a pasta «Plug-ins» do editor e reinicie o editor.</translation>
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
        <translation>Limpar tudo</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;TAVNO Mattecore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Abra uma imagem, marque o que quer manter com o lápis azul e o que quer remover com o vermelho e prima &lt;b&gt;Executar&lt;/b&gt;.&lt;br&gt;Pouse o ponteiro sobre um controlo para ler aqui a sua dica.</translation>
    </message>
    <message>
        <source>Close the open panel before you do this.</source>
        <translation>Feche primeiro o painel aberto.</translation>
    </message>
    <message>
        <source>The image is busy. Wait until the current work has finished, or stop it.</source>
        <translation>A imagem está ocupada. Aguarde até que o trabalho em curso termine ou interrompa-o.</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is incomplete or damaged. The part of the image that could be read is shown; the rest is filled in.</source>
        <translation>O ficheiro «%1» está incompleto ou danificado. É mostrada a parte da imagem que foi possível ler; o resto foi preenchido.</translation>
    </message>
    <message>
        <source>NO_TOOL_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nenhuma ferramenta escolhida&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clicar de novo no botão da ferramenta ativa desativou-a: os traços na imagem agora não fazem nada.&lt;br&gt;Escolha uma ferramenta na coluna de ferramentas para continuar.</translation>
    </message>
    <message>
        <source>MAGICBRUSH_NO_COLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;O pincel mágico precisa de cores&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;As listas de cores a manter e a remover não contêm nenhuma das cores com que o pincel trabalha, por isso os seus traços não alteram nada.&lt;br&gt;Adicione cores primeiro: recolha-as na imagem com os conta-gotas de manter e de remover.</translation>
    </message>
    <message>
        <source>The Magic Brush changed nothing: the keep and drop color lists hold none of the colors it works with. Pick colors on the image first.</source>
        <translation>O pincel mágico não alterou nada: as listas de cores a manter e a remover não contêm nenhuma das cores com que trabalha. Recolha primeiro cores na imagem.</translation>
    </message>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Desenhe traços de remover (vermelhos)</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Desenhe traços de manter (azuis)</translation>
    </message>
    <message>
        <source>Please, define included(blue) and excluded(red) strokes</source>
        <translation>Desenhe traços de manter (azuis) e traços de remover (vermelhos)</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erro</translation>
    </message>
    <message>
        <source>Another program cut short the temporary file that held parts of the open images: those parts are lost and now show as blank. Check the image before you save it over the original.</source>
        <translation>Outro programa truncou o arquivo temporário que continha partes das imagens abertas: essas partes foram perdidas e agora aparecem em branco. Verifique a imagem antes de salvá-la sobre o original.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Parameters</source>
        <translation>Parâmetros</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Histórico</translation>
    </message>
    <message>
        <source>The number of colors is limited by 5</source>
        <translation>O número de cores está limitado a 5</translation>
    </message>
    <message>
        <source>Show Transparent Background</source>
        <translation>Mostrar fundo transparente</translation>
    </message>
    <message>
        <source>VIEWMODE_ALPHA_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fundo transparente&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra o objeto recortado sobre o padrão de transparência.</translation>
    </message>
    <message>
        <source>Show Color Background</source>
        <translation>Mostrar fundo colorido</translation>
    </message>
    <message>
        <source>VIEWMODE_COLOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fundo colorido&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra o objeto recortado sobre a cor de fundo. Aponte para o botão para escolher outra cor.</translation>
    </message>
    <message>
        <source>Show halftone mask map</source>
        <translation>Mostrar a máscara em tons de cinzento</translation>
    </message>
    <message>
        <source>VIEWMODE_MASK_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Máscara em tons de cinzento&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra a máscara em tons de cinzento: o branco é mantido, o preto é removido; quanto mais escuro o cinzento, mais transparente.</translation>
    </message>
    <message>
        <source>Show tricolor mask map</source>
        <translation>Mostrar a máscara em três tons</translation>
    </message>
    <message>
        <source>VIEWMODE_TRIMAP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Máscara em três tons&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra a máscara em três tons: o branco é mantido, o preto é removido, o cinzento marca cada píxel parcialmente transparente, também onde a imagem apenas parece removida.</translation>
    </message>
    <message>
        <source>Change view mode...</source>
        <translation>Mudar o modo de visualização...</translation>
    </message>
    <message>
        <source>VIEWMODE_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Modo de visualização&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Escolha como o resultado é mostrado: sobre um fundo transparente ou colorido, ou como máscara cinzenta ou em três tons. Um clique direito também abre a lista.</translation>
    </message>
    <message>
        <source>Load Project</source>
        <translation>Carregar projeto</translation>
    </message>
    <message>
        <source>BTN_LOADPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Carregar projeto&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Carrega um ficheiro de projeto guardado (&lt;b&gt;.tavno&lt;/b&gt;): a imagem de origem, o estado atual, os parâmetros das ferramentas, os grupos de cores e os instantâneos.</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Guardar projeto</translation>
    </message>
    <message>
        <source>BTN_SAVEPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Guardar projeto&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Guarda o projeto num ficheiro com a extensão &lt;b&gt;.tavno&lt;/b&gt;: a imagem de origem, o estado atual, os parâmetros das ferramentas, os grupos de cores e os instantâneos.</translation>
    </message>
    <message>
        <source>Show Stroke</source>
        <translation>Mostrar/ocultar traços</translation>
    </message>
    <message>
        <source>BTN_SHOWSTROKES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mostrar/ocultar traços&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostra ou oculta os traços vermelhos, azuis e verdes desenhados.</translation>
    </message>
    <message>
        <source>Refine Edges</source>
        <comment>Auto/Manual mode</comment>
        <translation>Refinar arestas</translation>
    </message>
    <message>
        <source>HINT_btnRefine</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Refinar arestas&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Edição rápida das arestas de seleções ou de objetos recortados.</translation>
    </message>
    <message>
        <source>Chroma Key</source>
        <comment>Auto/Manual mode</comment>
        <translation>Chave de cor</translation>
    </message>
    <message>
        <source>HINT_btnChroma</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Chave de cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Remove um fundo de uma só cor, por exemplo um ecrã verde ou azul: escolha as cores-chave e defina quanto delas é removido.</translation>
    </message>
    <message>
        <source>Auto</source>
        <comment>Auto/Manual mode</comment>
        <translation>Auto</translation>
    </message>
    <message>
        <source>HINT_btnAuto</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Auto&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ferramentas que criam a seleção automaticamente. Ideais para imagens contrastadas e objetos de arestas nítidas, e como primeira fase para objetos complexos.</translation>
    </message>
    <message>
        <source>Manual</source>
        <comment>Auto/Manual mode</comment>
        <translation>Manual</translation>
    </message>
    <message>
        <source>HINT_btnManual</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Manual&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pincéis inteligentes e ferramentas de retoque, para objetos simples e uniformes e para objetos complexos (vidro, árvores), e para melhorar um resultado automático.&lt;br&gt;Voltar ao modo automático e processar de novo faz perder o trabalho com pincel: &lt;b&gt;primeiro automático, depois manual&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Learning center</source>
        <translation>Tutoriais...</translation>
    </message>
    <message>
        <source>BTN_LEARNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tutoriais...&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ligações para instruções, vídeos, artigos e dicas.</translation>
    </message>
    <message>
        <source>Keep Area Pencil</source>
        <translation>Lápis de manter</translation>
    </message>
    <message>
        <source>BTN_HARD_BLUEPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lápis de manter&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Desenhe um contorno dentro das áreas a manter, por exemplo ao longo do interior da silhueta de uma pessoa.</translation>
    </message>
    <message>
        <source>Drop Area Pencil</source>
        <translation>Lápis de remover</translation>
    </message>
    <message>
        <source>BTN_HARD_REDPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lápis de remover&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Contorne as partes indesejadas a eliminar, por exemplo à volta da silhueta da pessoa.</translation>
    </message>
    <message>
        <source>Transition Area Pencil</source>
        <translation>Lápis de transição</translation>
    </message>
    <message>
        <source>BTN_SOFT_GREENPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Lápis de transição&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Marque as áreas de transição (cabelo, penugem, pelo, ramos): os seus pontos recebem transparências entre 0 e 100 %.</translation>
    </message>
    <message>
        <source>Stroke Eraser</source>
        <translation>Borracha</translation>
    </message>
    <message>
        <source>BTN_HARD_ERASER_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Borracha&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Apaga os traços desenhados.</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Seleção rápida</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_QUICKBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Seleção rápida&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Seleciona analisando as cores dos píxeis vizinhos; a seleção cresce ao longo das arestas enquanto desenha.</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>Pincel mágico</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_MAGICBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pincel mágico&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mantém os pontos com as cores da lista de &lt;b&gt;manter&lt;/b&gt;, elimina os pontos com as cores da lista de &lt;b&gt;remover&lt;/b&gt; e decide as outras cores pela proximidade a um ou outro conjunto.</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>Pincel de desfocagem</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLURBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pincel de desfocagem&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Desfoca reduzindo o contraste dos píxeis vizinhos; uma &lt;b&gt;intensidade&lt;/b&gt; maior desfoca mais.</translation>
    </message>
    <message>
        <source>Erase opacity Brush</source>
        <translation>Borracha de fundo</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_ERASERBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Borracha de fundo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Apaga onde é aplicada, preservando as arestas do objeto.</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Pincel de histórico</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_RESTOREBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pincel de histórico&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Devolve a área ao seu estado não editado.</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;TAVNO Mattecore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Desenhe traços de manter e de remover e deixe o programa recortar o objeto.&lt;br&gt;Comece no modo &lt;b&gt;automático&lt;/b&gt; e refine depois no modo &lt;b&gt;manual&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Background color</source>
        <translation>Cor de fundo</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navegador&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A moldura vermelha mostra a parte visível da imagem; arraste-a para deslocar a janela da imagem.</translation>
    </message>
    <message>
        <source>Edge Priority</source>
        <translation>Prioridade das arestas</translation>
    </message>
    <message>
        <source>SHARP_EDGEPRIORITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Prioridade das arestas&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Como são tratados os pontos indefinidos entre os contornos vermelhos e azuis: valores altos colocam a aresta no limite entre os objetos marcados, valores baixos dão prioridade à gama de cores; 50 pondera ambos por igual.</translation>
    </message>
    <message>
        <source>Find similar areas</source>
        <translation>Procurar áreas semelhantes</translation>
    </message>
    <message>
        <source>SHARP_SIMILIARAREAS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Procurar áreas semelhantes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Desmarcada: os pontos tomam a classe dos traços desenhados perto.&lt;br&gt;Marcada: os pontos indefinidos são comparados com as gamas de cores das zonas vermelhas e azuis em toda a imagem (útil para letreiros ou grades).</translation>
    </message>
    <message>
        <source>Mask Smoothing</source>
        <translation>Suavização da máscara</translation>
    </message>
    <message>
        <source>SHARP_MASKSMOOTHING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Suavização da máscara&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Valores mais altos dão arestas de máscara mais suaves.</translation>
    </message>
    <message>
        <source>Sharpen Edges</source>
        <translation>Nitidez das arestas</translation>
    </message>
    <message>
        <source>SHARP_SHARPENEDGES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nitidez das arestas&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Valores mais altos dão arestas do objeto mais nítidas.</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <comment>SOFT_PAGE</comment>
        <translation>Sensibilidade</translation>
    </message>
    <message>
        <source>SOFT_SENSITIVITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sensibilidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Valores mais altos revelam mais detalhe semitransparente em áreas difíceis.</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>COMPLEX_KEEPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cores a manter&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;As cores da lista são incluídas na seleção. Recolha-as com o conta-gotas.</translation>
    </message>
    <message>
        <source>Keep Eye Dropper</source>
        <translation>Conta-gotas de manter</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLUEEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Conta-gotas de manter&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Recolha as cores a manter; vão para a lista de manter.</translation>
    </message>
    <message>
        <source>Delete Color</source>
        <translation>Eliminar cor</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_KEEPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Eliminar cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Elimina as cores escolhidas; escolha várias com &lt;b&gt;Ctrl&lt;/b&gt;. O menu de contexto da lista esvazia-a.</translation>
    </message>
    <message>
        <source>COMPLEX_DROPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cores a remover&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;As cores da lista são excluídas da seleção.</translation>
    </message>
    <message>
        <source>Drop Eye Dropper</source>
        <translation>Conta-gotas de remover</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_REDEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Conta-gotas de remover&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Recolha as cores a eliminar; vão para a lista de remover.</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_DROPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Eliminar cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Elimina as cores escolhidas da lista de remover; escolha várias com &lt;b&gt;Ctrl&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Load color list</source>
        <translation>Carregar lista de cores</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_LOADCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Carregar cores&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Carrega cores de um ficheiro.</translation>
    </message>
    <message>
        <source>Save color list</source>
        <translation>Guardar lista de cores</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_SAVECOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Guardar cores&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Guarda as listas de cores (um ficheiro XML).</translation>
    </message>
    <message>
        <source>Keep colors</source>
        <comment>List header</comment>
        <translation>Cores a manter</translation>
    </message>
    <message>
        <source>Drop colors</source>
        <comment>List header</comment>
        <translation>Cores a remover</translation>
    </message>
    <message>
        <source>How it to make?</source>
        <translation>Artigos e vídeos práticos</translation>
    </message>
    <message>
        <source>topBar</source>
        <translation>Barra de ferramentas</translation>
    </message>
</context>
<context>
    <name>QFileSystemModel</name>
    <message>
        <source>&lt;b&gt;The name &quot;%1&quot; cannot be used.&lt;/b&gt;&lt;p&gt;Try using another name, with fewer characters or no punctuation marks.</source>
        <translation>&lt;b&gt;O nome &quot;%1&quot; não pode ser utilizado.&lt;/b&gt;&lt;p&gt;Experimente outro nome, com menos caracteres ou sem sinais de pontuação.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Error during preset saving</source>
        <translation>Erro ao guardar a predefinição</translation>
    </message>
    <message>
        <source>Error during preset loading</source>
        <translation>Erro ao carregar a predefinição</translation>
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
        <translation>Escuro</translation>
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
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navegador&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A moldura vermelha mostra a parte visível da imagem; arraste-a para deslocar a janela da imagem.</translation>
    </message>
</context>
<context>
    <name>TavnoApplication</name>
    <message>
        <source>The settings file %1 could not be read; it was kept as %2, and the default settings are used.</source>
        <translation>Não foi possível ler o ficheiro de definições %1; foi guardado como %2 e são usadas as definições predefinidas.</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read: it is not a regular file, or it is larger than %2 MB. The default settings are used, and changes made in this session will not be kept.</source>
        <translation>Não é possível ler o ficheiro de definições %1: não é um ficheiro normal, ou tem mais de %2 MB. São usadas as definições predefinidas, e as alterações desta sessão não serão guardadas.</translation>
    </message>
    <message>
        <source>No log is kept in this session: the folder %1 cannot be written.</source>
        <translation>Nesta sessão não é mantido nenhum registo: não é possível escrever na pasta %1.</translation>
    </message>
    <message>
        <source>, </source>
        <comment>between the names of reset settings</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>Stored settings that could not be used have been reset: %1.</source>
        <translation>As definições guardadas que não podiam ser usadas foram repostas: %1.</translation>
    </message>
    <message>
        <source>Stored settings that could not be used have been reset: %1 and %2 more, which the log %3 names.</source>
        <translation>As definições guardadas que não podiam ser usadas foram repostas: %1 e mais %2, indicadas no registo %3.</translation>
    </message>
    <message>
        <source>The settings cannot be saved in %1: %2. Changes made in this session will not be kept.</source>
        <translation>Não é possível guardar as definições em %1: %2. As alterações desta sessão não serão mantidas.</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read: %2. The default settings are used.</source>
        <translation>Não é possível ler o ficheiro de definições %1: %2. São usadas as definições predefinidas.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Hand Tool</source>
        <translation>Mão</translation>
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
        <translation>Teclas de atalho</translation>
    </message>
    <message>
        <source>Use double pressing by the mouse to change a hotkey</source>
        <translation>Faça duplo clique para mudar uma tecla de atalho</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinido</translation>
    </message>
</context>
</TS>
