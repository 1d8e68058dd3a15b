<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>Adjustments</name>
    <message>
        <source>Levels</source>
        <translation>Níveis</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Curvas</translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation>Equilíbrio de cor</translation>
    </message>
    <message>
        <source>Brigtness/Contrast</source>
        <translation>Brilho/Contraste</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>Matiz/Saturação</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Inverter</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Limiar</translation>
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
        <translation>Fundo</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Transição</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation>Intensidade, %</translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O grau de restauro do estado original: valores baixos restauram menos e misturam mais, 100 % restaura o original por completo.</translation>
    </message>
    <message>
        <source>Eraser_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanto maior o valor, mais transparente é a linha deixada pelo pincel.</translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation>Esbater</translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Esbater&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Esbate as arestas da seleção.</translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation>Suavização</translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Suavização&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Suaviza as arestas serrilhadas da seleção. Ative esta opção &lt;i&gt;antes&lt;/i&gt; de criar uma seleção!</translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation>A partir do centro</translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;A partir do centro&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cria a seleção (um retângulo ou uma elipse) com o ponto inicial sob o cursor como centro. Caso contrário, as seleções são criadas a partir de um canto.</translation>
    </message>
    <message>
        <source>Style</source>
        <comment>SelectionTool</comment>
        <translation>Estilo</translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Estilo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pode fixar um tamanho da seleção (para &lt;strong&gt;Tamanho fixo&lt;/strong&gt; e &lt;strong&gt;Proporção fixa&lt;/strong&gt;).</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>SelectionTool</comment>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <comment>SelectionTool</comment>
        <translation>Proporção fixa</translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation>Tamanho fixo</translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation>Largura</translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Largura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Introduza a largura da seleção.</translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation>Altura</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Altura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Introduza a altura da seleção.</translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation>Não são admitidos dados de camada vazios</translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation>Nova</translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation>Acrescentar</translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation>Subtrair</translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation>Intersetar</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_New</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nova&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ao criar uma nova seleção, a seleção anterior desaparece.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Include</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Acrescentar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A seleção cresce com os novos fragmentos.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Exclude</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Subtrair&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O novo contorno retira a sua parte da seleção.</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Intersect</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intersetar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fica selecionada apenas a área onde o novo contorno e a seleção atual se sobrepõem.</translation>
    </message>
</context>
<context>
    <name>ChromaKeyUIClass</name>
    <message>
        <source>Remove Less</source>
        <translation>Remover menos</translation>
    </message>
    <message>
        <source>Leave Over</source>
        <translation>Manter mais</translation>
    </message>
    <message>
        <source>Chroma Keys</source>
        <translation>Cores-chave</translation>
    </message>
    <message>
        <source>Decontamination</source>
        <translation>Descontaminação</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>Dessaturação</translation>
    </message>
    <message>
        <source>Blur Radius</source>
        <translation>Raio de desfocagem</translation>
    </message>
    <message>
        <source>Smart Blur</source>
        <translation>Desfocagem inteligente</translation>
    </message>
    <message>
        <source>Use Lumimance</source>
        <translation>Usar a luminância</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinido</translation>
    </message>
    <message>
        <source>HINT_ChromaKeyColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cores-chave&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;As cores do fundo a remover. Clique num quadrado de cor e depois no fundo da imagem para recolher a sua cor; um clique direito esvazia o quadrado.</translation>
    </message>
    <message>
        <source>HINT_RemoveLeave</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Remover menos / Manter mais&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Os pontos mais próximos de uma cor-chave do que o valor esquerdo são removidos, os mais afastados do que o valor direito são mantidos; entre os dois ficam parcialmente transparentes.</translation>
    </message>
    <message>
        <source>HINT_Decontame</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Descontaminação&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Remove a cor-chave que transparece nas arestas do objeto, para que não fique uma franja colorida no cabelo e nas arestas suaves.</translation>
    </message>
    <message>
        <source>HINT_Desaturate</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dessaturação&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Retira a cor dos pontos da aresta parcialmente transparentes, o que esconde as franjas coloridas deixadas pelo fundo antigo.</translation>
    </message>
    <message>
        <source>HINT_BlurRadius</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Raio de desfocagem&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Suaviza as arestas da máscara: quanto maior o valor, mais larga a transição suave.</translation>
    </message>
    <message>
        <source>HINT_SmartBlur</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Desfocagem inteligente&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Suaviza a máscara mantendo nítidas as arestas do objeto; quanto maior o valor, mais forte a suavização.</translation>
    </message>
    <message>
        <source>HINT_UseLuminance</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Usar a luminância&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Se estiver marcada, também o brilho dos pontos é comparado com as cores-chave, não apenas o matiz; ajuda com sombras e realces no fundo.</translation>
    </message>
    <message>
        <source>HINT_ViewMode</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Modo de visualização&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Como o resultado é mostrado enquanto ajusta o filtro: o original, o recorte sobre preto ou branco, a máscara ou a máscara invertida.</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Selecionar cor</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>Color Overlay</source>
        <translation>Sobreposição de cor</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mistura</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor atual&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Escolha uma cor na caixa de diálogo com um clique esquerdo no quadrado, na paleta de cores, ou recolha-a da imagem com o conta-gotas.</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>Traço</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mistura</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo «Selecionar cor».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Suavizar</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Limite</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posição</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>Geral</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mistura</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Canais</translation>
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
        <translation>Misturar se</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Esta camada</translation>
    </message>
    <message>
        <source>255 / 255</source>
        <translation>255 / 255</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Camada subjacente</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Passagem</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Dissolver</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Escurecer</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Multiplicar</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Superexposição de cor</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Clarear</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Ecrã</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Subexposição de cor</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Subexposição linear</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Sobrepor</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Luz suave</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Luz forte</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Diferença</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Exclusão</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Subtrair</translation>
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
        <translation>Carregar imagem de ficheiro</translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Abrir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Carregar uma imagem de um ficheiro.</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Guardar a imagem resultante num ficheiro</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Guardar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Guardar a imagem resultante num ficheiro.</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Imprimir a imagem resultante</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Imprimir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Imprimir a imagem resultante.</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ajuda</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Ajuda&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostrar as páginas de ajuda.</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>Acerca do programa</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Acerca de&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mostrar informações sobre o programa.</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Aplicar o resultado à imagem</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aplicar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Aplicar o resultado à imagem.</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferências</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Preferências&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Alterar as definições do programa.</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Executar</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Executar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Calcular a máscara a partir dos traços de manter e de remover.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Anular</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Anular&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Anular a última alteração.</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Refazer</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Refazer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Refazer a última alteração anulada.</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Processamento em lote</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Processamento em lote&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Processar várias imagens de uma só vez.</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Partilhar</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Partilhar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Enviar o resultado para um serviço de fotografias ou rede social.</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Layer %1</source>
        <translation>Camada %1</translation>
    </message>
    <message>
        <source> Delete the group &apos;%1&apos; and its contents or delete only the group ?</source>
        <translation>Eliminar o grupo «%1» com o seu conteúdo ou apenas o grupo?</translation>
    </message>
    <message>
        <source>Group and Contents</source>
        <translation>Grupo e conteúdo</translation>
    </message>
    <message>
        <source>Group Only</source>
        <translation>Apenas o grupo</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>cópia</translation>
    </message>
    <message>
        <source>Checkpoint %1</source>
        <translation>Ponto de controlo %1</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Grupo %1</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>Seleção %1</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Fundo</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Work Space not defined</source>
        <translation>Área de trabalho não definida</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Área de trabalho numa transação</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Direct</source>
        <translation>Direto</translation>
    </message>
    <message>
        <source>Direct 3 Map</source>
        <translation>Direto, 3 tons</translation>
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
        <translation>Sobre preto</translation>
    </message>
    <message>
        <source>On White</source>
        <translation>Sobre branco</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_EllipseSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Seleção elíptica&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Arraste sobre a imagem para selecionar uma elipse. Mantenha &lt;b&gt;Shift&lt;/b&gt; premido para um círculo; os botões do painel da ferramenta acrescentam à seleção atual, subtraem dela ou deixam a interseção.</translation>
    </message>
    <message>
        <source>HINT_FreelinesSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Laço&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Mantenha o botão do rato premido e desenhe à mão o contorno da área; ao soltar o botão, a seleção fecha-se.</translation>
    </message>
    <message>
        <source>HINT_PolylinesSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Laço poligonal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique ponto a ponto para contornar a área com linhas retas; um duplo clique fecha a seleção.</translation>
    </message>
    <message>
        <source>HINT_RectangleSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Seleção retangular&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Arraste sobre a imagem para selecionar um retângulo. Mantenha &lt;b&gt;Shift&lt;/b&gt; premido para um quadrado; os botões do painel da ferramenta acrescentam à seleção atual, subtraem dela ou deixam a interseção.</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>Sombra projetada</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mistura</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo «Selecionar cor».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distância</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotação</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Expansão</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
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
        <translation>Relevo</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Relevo almofadado</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>Emboss</source>
        <translation>Relevo</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mistura</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>Opacidade da sombra</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo «Selecionar cor».</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>Opacidade dos realces</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Suavizar</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotação</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Altitude</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Profundidade</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Limite</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posição</translation>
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
        <translation>Parar</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>LookIn</source>
        <translation>Na pasta:</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>Pasta</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>Nome do ficheiro</translation>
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
        <translation>Selecionar ficheiros para abrir</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>Selecionar ficheiro para abrir</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Guardar como</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Mudar o nome</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Eliminar</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>Mostrar ficheiros &amp;ocultos</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>&amp;Nova pasta</translation>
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
        <translation>Atenção! Dados perdidos:</translation>
    </message>
    <message>
        <source>Transparency</source>
        <comment>Attention</comment>
        <translation>Transparência</translation>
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
        <translation>Camadas</translation>
    </message>
    <message>
        <source>Color Space</source>
        <comment>Attention</comment>
        <translation>Espaço de cor</translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <comment>Attention</comment>
        <translation>Profundidade de bits</translation>
    </message>
    <message>
        <source>Tavno Info</source>
        <comment>Attention</comment>
        <translation>Informações Tavno</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 já existe.
Pretende substituí-lo?</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
Ficheiro não encontrado.
Verifique se o nome do ficheiro está correto.</translation>
    </message>
    <message>
        <source>Image types</source>
        <translation>Tipos de imagem</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Todos os ficheiros (*)</translation>
    </message>
    <message>
        <source>Show Options</source>
        <translation>Mostrar opções</translation>
    </message>
    <message>
        <source>Hide Options</source>
        <translation>Ocultar opções</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remover</translation>
    </message>
    <message>
        <source>Recent Places</source>
        <translation>Locais recentes</translation>
    </message>
    <message>
        <source>Do you want to delete &quot;%1&quot; for good?</source>
        <translation>Pretende eliminar «%1» definitivamente?</translation>
    </message>
    <message>
        <source>Do you want to delete these %1 items for good?</source>
        <translation>Pretende eliminar estes %1 itens definitivamente?</translation>
    </message>
    <message>
        <source>A folder goes with everything in it.</source>
        <translation>Uma pasta é eliminada com todo o seu conteúdo.</translation>
    </message>
    <message>
        <source>These could not be deleted:</source>
        <translation>Não foi possível eliminar:</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>e mais %1</translation>
    </message>
    <message>
        <source>JPEG compression takes 8-bit images only.</source>
        <translation>A compressão JPEG só aceita imagens de 8 bits.</translation>
    </message>
    <message>
        <source>JPEG compression cannot keep the transparency of an RGB or CMYK image.</source>
        <translation>A compressão JPEG não consegue manter a transparência de uma imagem RGB ou CMYK.</translation>
    </message>
    <message>
        <source>JPEG compression takes strips of at most 65500 pixels a side.</source>
        <translation>A compressão JPEG aceita faixas de no máximo 65500 píxeis de lado.</translation>
    </message>
    <message>
        <source>A document can hold at most %1 layers.</source>
        <translation>Um documento pode conter no máximo %1 camadas.</translation>
    </message>
    <message>
        <source>Layers can lie at most %1 groups deep.</source>
        <translation>As camadas podem estar aninhadas em no máximo %1 grupos.</translation>
    </message>
    <message>
        <source>A document can hold at most %1 selections.</source>
        <translation>Um documento pode conter no máximo %1 seleções.</translation>
    </message>
    <message>
        <source>The text and painted layers of the document&apos;s states are too large for one file.</source>
        <translation>As camadas de texto e de pintura dos estados do documento são grandes demais para um único arquivo.</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Formato de ficheiro inválido</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>Etiqueta TIFF inválida!</translation>
    </message>
    <message>
        <source>Bad tag!</source>
        <translation>Etiqueta inválida!</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>Erro de CRC!</translation>
    </message>
    <message>
        <source>Can not create Cr2FileStruct!</source>
        <translation>Não é possível criar Cr2FileStruct!</translation>
    </message>
    <message>
        <source>Can not create CrwFileStruct!</source>
        <translation>Não é possível criar CrwFileStruct!</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>Não é possível criar JpegFileStruct!</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>Não é possível criar PsdFileStruct!</translation>
    </message>
    <message>
        <source>Can not create RafFileStruct!</source>
        <translation>Não é possível criar RafFileStruct!</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>Não é possível criar TiffFileStruct!</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>Não é possível abrir o ficheiro</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Cancelado pelo utilizador</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>Ficheiro danificado!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erro</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>O ficheiro é sequencial!</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>A altura da imagem é zero!</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>A largura da imagem é zero!</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>Profundidade de bits inválida!</translation>
    </message>
    <message>
        <source>Invalid block size!</source>
        <translation>Tamanho de bloco inválido!</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>Tipo de cor inválido!</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>Tamanho de paleta inválido!</translation>
    </message>
    <message>
        <source>Missing &apos;IDAT&apos; chunk!</source>
        <translation>Falta o bloco «IDAT»!</translation>
    </message>
    <message>
        <source>Missing &apos;IEND&apos; chunk!</source>
        <translation>Falta o bloco «IEND»!</translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation>Erro de leitura</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>Leitura para lá do fim do ficheiro!</translation>
    </message>
    <message>
        <source>Read error!</source>
        <translation>Erro de leitura!</translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation>Erro de posicionamento!</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>Método de compressão desconhecido!</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Exceção desconhecida</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>Método de filtro desconhecido!</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>Método de entrelaçamento desconhecido!</translation>
    </message>
    <message>
        <source>Unknown profile compression method!</source>
        <translation>Método de compressão do perfil desconhecido!</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>Profundidade de bits não suportada!</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>Espaço de cor não suportado!</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Compressão não suportada: %1</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>Erro de escrita!</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>Não há espaço disponível no dispositivo</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>Quota do disco excedida</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Permissão negada</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>Operação não permitida</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>Sistema de ficheiros só de leitura</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>É uma pasta</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>Não é uma pasta</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>Ficheiro ou pasta inexistente</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>Nome de ficheiro demasiado longo</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>Demasiados níveis de ligações simbólicas</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>Erro de entrada/saída</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>Ficheiro demasiado grande</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>Demasiados ficheiros abertos</translation>
    </message>
    <message>
        <source>Too many open files in system</source>
        <translation>Demasiados ficheiros abertos no sistema</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>Dispositivo ou recurso ocupado</translation>
    </message>
    <message>
        <source>Text file busy</source>
        <translation>Ficheiro de texto ocupado</translation>
    </message>
    <message>
        <source>Invalid cross-device link</source>
        <translation>Ligação entre dispositivos inválida</translation>
    </message>
    <message>
        <source>Cannot allocate memory</source>
        <translation>Não é possível alocar memória</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>O ficheiro já existe</translation>
    </message>
    <message>
        <source>Too many links</source>
        <translation>Demasiadas ligações</translation>
    </message>
    <message>
        <source>Could not open the file %1: %2</source>
        <translation>Não foi possível abrir o ficheiro %1: %2</translation>
    </message>
    <message>
        <source>Could not save the file %1: %2</source>
        <translation>Não foi possível guardar o ficheiro %1: %2</translation>
    </message>
    <message>
        <source>%1 file</source>
        <translation>Ficheiro %1</translation>
    </message>
    <message>
        <source>Broken link</source>
        <translation>Ligação quebrada</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Ficheiro</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Pasta</translation>
    </message>
    <message>
        <source>Not a regular file</source>
        <translation>Não é um ficheiro normal</translation>
    </message>
    <message>
        <source>Can not embed the color profile in the file.</source>
        <translation>Não é possível incorporar o perfil de cor no ficheiro.</translation>
    </message>
    <message>
        <source>Can not read row %1 of the image.</source>
        <translation>Não é possível ler a linha %1 da imagem.</translation>
    </message>
    <message>
        <source>Can not read strip %1 of the image.</source>
        <translation>Não é possível ler a faixa %1 da imagem.</translation>
    </message>
    <message>
        <source>Can not read tile %1 of the image.</source>
        <translation>Não é possível ler o mosaico %1 da imagem.</translation>
    </message>
    <message>
        <source>The file is too short for the size of its image.</source>
        <translation>O ficheiro é demasiado curto para o tamanho da sua imagem.</translation>
    </message>
    <message>
        <source>TAVNO Document</source>
        <translation>Documento TAVNO</translation>
    </message>
    <message>
        <source>Canon raw format</source>
        <translation>Formato RAW Canon</translation>
    </message>
    <message>
        <source>Panasonic raw format</source>
        <translation>Formato RAW Panasonic</translation>
    </message>
    <message>
        <source>Olympus raw format</source>
        <translation>Formato RAW Olympus</translation>
    </message>
    <message>
        <source>Nikon raw format</source>
        <translation>Formato RAW Nikon</translation>
    </message>
    <message>
        <source>Sony raw format</source>
        <translation>Formato RAW Sony</translation>
    </message>
    <message>
        <source>Samsung raw format</source>
        <translation>Formato RAW Samsung</translation>
    </message>
    <message>
        <source>Pentax raw format</source>
        <translation>Formato RAW Pentax</translation>
    </message>
    <message>
        <source>Fujifilm raw format</source>
        <translation>Formato RAW Fujifilm</translation>
    </message>
    <message>
        <source>Kodak raw format</source>
        <translation>Formato RAW Kodak</translation>
    </message>
    <message>
        <source>Mamiya RAW format</source>
        <translation>Formato RAW Mamiya</translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation>O ficheiro está vazio.</translation>
    </message>
    <message>
        <source>An internal check of the JPEG compression failed.</source>
        <translation>Falhou uma verificação interna da compressão JPEG.</translation>
    </message>
    <message>
        <source>Can not read the image directory of the file.</source>
        <translation>Não é possível ler o diretório de imagem do ficheiro.</translation>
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
        <translation>Tons de cinzento %1 (alfa)</translation>
    </message>
    <message>
        <source>Gray %1</source>
        <translation>Tons de cinzento %1</translation>
    </message>
    <message>
        <source>Palette %1</source>
        <translation>Cor indexada %1</translation>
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
        <translation>O terminal de transporte não está conectado</translation>
    </message>
    <message>
        <source>Stale file handle</source>
        <translation>Identificador de arquivo obsoleto</translation>
    </message>
    <message>
        <source>Connection timed out</source>
        <translation>O tempo de espera da ligação esgotou-se</translation>
    </message>
    <message>
        <source>Connection refused</source>
        <translation>Ligação recusada</translation>
    </message>
    <message>
        <source>Connection reset by peer</source>
        <translation>Ligação reposta pelo outro extremo</translation>
    </message>
    <message>
        <source>Software caused connection abort</source>
        <translation>O software interrompeu a ligação</translation>
    </message>
    <message>
        <source>Host is down</source>
        <translation>O servidor não está ativo</translation>
    </message>
    <message>
        <source>No route to host</source>
        <translation>Não há caminho para o servidor</translation>
    </message>
    <message>
        <source>Network is down</source>
        <translation>A rede não está ativa</translation>
    </message>
    <message>
        <source>Network is unreachable</source>
        <translation>A rede está inacessível</translation>
    </message>
    <message>
        <source>Network dropped connection on reset</source>
        <translation>A rede cortou a ligação ao reiniciar</translation>
    </message>
    <message>
        <source>Remote I/O error</source>
        <translation>Erro de entrada/saída remoto</translation>
    </message>
    <message>
        <source>Protocol error</source>
        <translation>Erro de protocolo</translation>
    </message>
    <message>
        <source>No buffer space available</source>
        <translation>Não há espaço de memória intermédia disponível</translation>
    </message>
    <message>
        <source>No locks available</source>
        <translation>Não há bloqueios disponíveis</translation>
    </message>
    <message>
        <source>Key has expired</source>
        <translation>A chave expirou</translation>
    </message>
    <message>
        <source>Required key not available</source>
        <translation>A chave necessária não está disponível</translation>
    </message>
    <message>
        <source>No medium found</source>
        <translation>Nenhum suporte encontrado</translation>
    </message>
    <message>
        <source>No such device</source>
        <translation>Dispositivo inexistente</translation>
    </message>
    <message>
        <source>No such device or address</source>
        <translation>Dispositivo ou endereço inexistente</translation>
    </message>
    <message>
        <source>Structure needs cleaning</source>
        <translation>O sistema de ficheiros precisa de ser reparado</translation>
    </message>
    <message>
        <source>Bad message</source>
        <translation>Mensagem inválida</translation>
    </message>
    <message>
        <source>No data available</source>
        <translation>Não há dados disponíveis</translation>
    </message>
    <message>
        <source>Invalid or incomplete multibyte or wide character</source>
        <translation>Carácter multibyte ou largo inválido ou incompleto</translation>
    </message>
    <message>
        <source>Value too large for defined data type</source>
        <translation>Valor demasiado grande para o tipo de dados definido</translation>
    </message>
    <message>
        <source>Directory not empty</source>
        <translation>A pasta não está vazia</translation>
    </message>
    <message>
        <source>Resource temporarily unavailable</source>
        <translation>Recurso temporariamente indisponível</translation>
    </message>
    <message>
        <source>Operation not supported</source>
        <translation>Operação não suportada</translation>
    </message>
    <message>
        <source>Function not implemented</source>
        <translation>Função não implementada</translation>
    </message>
    <message>
        <source>Operation canceled</source>
        <translation>Operação cancelada</translation>
    </message>
    <message>
        <source>Interrupted system call</source>
        <translation>Chamada ao sistema interrompida</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>Argumento inválido</translation>
    </message>
    <message>
        <source>Bad file descriptor</source>
        <translation>Descritor de ficheiro inválido</translation>
    </message>
    <message>
        <source>Bad address</source>
        <translation>Endereço inválido</translation>
    </message>
    <message>
        <source>Broken pipe</source>
        <translation>Canal interrompido</translation>
    </message>
    <message>
        <source>Illegal seek</source>
        <translation>Posicionamento não permitido</translation>
    </message>
    <message>
        <source>Destination address required</source>
        <translation>É necessário um endereço de destino</translation>
    </message>
    <message>
        <source>Could not create the folder &quot;%1&quot;: %2</source>
        <translation>Não foi possível criar a pasta «%1»: %2</translation>
    </message>
    <message>
        <source>Could not rename &quot;%1&quot; to &quot;%2&quot;: %3</source>
        <translation>Não foi possível mudar o nome de «%1» para «%2»: %3</translation>
    </message>
    <message>
        <source>These could not be deleted (%1):</source>
        <translation>Não foi possível eliminar (%1):</translation>
    </message>
    <message>
        <source>This name is too long for a file in this folder.</source>
        <translation>Este nome é demasiado longo para um ficheiro desta pasta.</translation>
    </message>
    <message>
        <source>The file is a TIFF image, but TIFF images are opened only under a name ending in .tif or .tiff.</source>
        <translation>O arquivo é uma imagem TIFF, mas as imagens TIFF só são abertas com um nome terminado em .tif ou .tiff.</translation>
    </message>
    <message>
        <source>A %1 file can be at most 4 GB large, and this picture needs more.</source>
        <translation>Um arquivo %1 pode ter no máximo 4 GB, e esta imagem precisa de mais.</translation>
    </message>
    <message>
        <source>A %1 file can hold pictures of at most %2 pixels a side.</source>
        <translation>Um arquivo %1 comporta imagens de no máximo %2 pixels de lado.</translation>
    </message>
    <message>
        <source>Protocol not supported</source>
        <translation>Protocolo não suportado</translation>
    </message>
    <message>
        <source>Object is remote</source>
        <translation>O objeto é remoto</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>New Document</source>
        <translation>Novo documento</translation>
    </message>
    <message>
        <source>Create Snapshot</source>
        <translation>Criar instantâneo</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Histórico&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cada passo do seu trabalho, com os seus pontos de controlo. Clique num passo para voltar a ele.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Thumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pré-visualização&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Uma pequena imagem do estado escolhido no histórico.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_InfoLabel</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Estado&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O nome do estado escolhido no histórico.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Histórico&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cada passo do seu trabalho. Clique num passo para voltar a ele; a edição seguinte abre ali um novo ramo.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnFlipState</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Alternar estado&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Alterna entre o estado atual e o escolhido antes dele, para os comparar.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnEndGroup</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Terminar grupo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fecha o grupo de passos aberto, para que os passos seguintes fiquem listados à parte.</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnNewDoc</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Criar novo documento&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cria um novo documento a partir do estado escolhido.</translation>
    </message>
    <message>
        <source>Create New Document</source>
        <translation>Criar novo documento</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCheckpoint</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Criar ponto de controlo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Guarda o estado atual como ponto de controlo ao qual pode voltar a qualquer momento.</translation>
    </message>
    <message>
        <source>Create Checkpoint</source>
        <translation>Criar ponto de controlo</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnDelete</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Eliminar estados&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Elimina do histórico os estados escolhidos.</translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation>Eliminar estados</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCollapse</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Fechar grupo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Recolhe os passos de um grupo numa só linha.</translation>
    </message>
    <message>
        <source>Collapse Group</source>
        <translation>Fechar grupo</translation>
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
        <translation>Brilho interior</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mistura</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo «Selecionar cor».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Intervalo</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Contração</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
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
        <translation>Modo de mistura</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo «Selecionar cor».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distância</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotação</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Contração</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
</context>
<context>
    <name>LayerEffects</name>
    <message>
        <source>Emboss</source>
        <translation>Relevo</translation>
    </message>
    <message>
        <source>Color Overlay</source>
        <translation>Sobreposição de cor</translation>
    </message>
    <message>
        <source>Drop Shadow</source>
        <translation>Sombra projetada</translation>
    </message>
    <message>
        <source>Inner Shadow</source>
        <translation>Sombra interior</translation>
    </message>
    <message>
        <source>Satin</source>
        <translation>Cetim</translation>
    </message>
    <message>
        <source>Outer Glow</source>
        <translation>Brilho exterior</translation>
    </message>
    <message>
        <source>Inner Glow</source>
        <translation>Brilho interior</translation>
    </message>
    <message>
        <source>Color Stroke</source>
        <translation>Traço</translation>
    </message>
    <message>
        <source>Bevel</source>
        <translation>Bisel</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Relevo almofadado</translation>
    </message>
    <message>
        <source>Perspective Shadow</source>
        <translation>Sombra em perspetiva</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>%1 home page...</source>
        <translation>Página inicial do %1...</translation>
    </message>
</context>
<context>
    <name>MaskingRun</name>
    <message>
        <source>The masking run of this image needs about %1 of memory, but only %2 can be used here. Close other programs or work on a smaller image.</source>
        <translation>O cálculo da máscara desta imagem precisa de cerca de %1 de memória, mas aqui só podem ser usados %2. Feche outros programas ou trabalhe com uma imagem mais pequena.</translation>
    </message>
    <message>
        <source>The masking run of this image needs about %1 of free disk space in %2 for its temporary data, but only %3 is free.</source>
        <translation>O cálculo da máscara desta imagem precisa de cerca de %1 de espaço livre em disco em %2 para os seus dados temporários, mas só estão livres %3.</translation>
    </message>
    <message>
        <source>There was not enough memory to finish the masking run. The image and its strokes are as they were.</source>
        <translation>Não houve memória suficiente para concluir o cálculo da máscara. A imagem e os seus traços ficaram como estavam.</translation>
    </message>
    <message>
        <source>The masking run stopped because its temporary data could not be written to %1: %2. The image and its strokes are as they were.</source>
        <translation>O cálculo da máscara parou porque os seus dados temporários não puderam ser escritos em %1: %2. A imagem e os seus traços ficaram como estavam.</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Default</source>
        <translation>Predefinido</translation>
    </message>
</context>
<context>
    <name>OuterGlowUIClass</name>
    <message>
        <source>Outer Glow</source>
        <translation>Brilho exterior</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mistura</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo «Selecionar cor».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Intervalo</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Expansão</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
</context>
<context>
    <name>PerspectiveShadowUIClass</name>
    <message>
        <source>Perspective Shadow</source>
        <translation>Sombra em perspetiva</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mistura</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo «Selecionar cor».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Damp</source>
        <translation>Atenuação</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotação</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Altitude</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Expansão</translation>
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
        <translation>polegadas</translation>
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
        <translation>pol.</translation>
    </message>
</context>
<context>
    <name>PrintFilter</name>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>No printer found</source>
        <translation>Nenhuma impressora encontrada</translation>
    </message>
    <message>
        <source>nothing was written</source>
        <translation>nada foi escrito</translation>
    </message>
    <message>
        <source>Print to File (PDF)</source>
        <translation>Imprimir para ficheiro (PDF)</translation>
    </message>
    <message>
        <source>The PDF file &quot;%1&quot; could not be written: %2</source>
        <translation>Não foi possível escrever o ficheiro PDF «%1»: %2</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>Ficheiros PDF (*.pdf)</translation>
    </message>
    <message>
        <source>each copy of the picture would be smaller than one printer dot</source>
        <translation>cada cópia da imagem seria menor que um ponto da impressora</translation>
    </message>
    <message>
        <source>the margins leave no room on the page for the picture</source>
        <translation>as margens não deixam espaço na página para a imagem</translation>
    </message>
</context>
<context>
    <name>PrintFilterCore</name>
    <message>
        <source>Resolution</source>
        <translation>Resolução</translation>
    </message>
    <message>
        <source>Print copies</source>
        <translation>Imprimir cópias</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Paisagem</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Retrato</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Orientação</translation>
    </message>
    <message>
        <source>Page Setup</source>
        <translation>Configurar página</translation>
    </message>
    <message>
        <source>Reset margins</source>
        <translation>Repor margens</translation>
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
        <translation>Largura</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Altura</translation>
    </message>
    <message>
        <source>Fit to Page</source>
        <translation>Ajustar à página</translation>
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
        <translation>polegadas</translation>
    </message>
    <message>
        <source>Print Frame</source>
        <translation>Imprimir moldura</translation>
    </message>
    <message>
        <source> cm</source>
        <translation> cm</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>Cor de fundo</translation>
    </message>
    <message>
        <source>Horizontally</source>
        <translation>Na horizontal</translation>
    </message>
    <message>
        <source>Copies per Page</source>
        <translation>Cópias por página</translation>
    </message>
    <message>
        <source>Vertically</source>
        <translation>Na vertical</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>Espaçamento</translation>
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
        <translation>Margens de colagem</translation>
    </message>
    <message>
        <source>Page Numbers</source>
        <translation>Números de página</translation>
    </message>
    <message>
        <source>Lines of the cut</source>
        <translation>Linhas de corte</translation>
    </message>
    <message>
        <source>Poster</source>
        <translation>Cartaz</translation>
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
        <translation>Nova pasta</translation>
    </message>
    <message>
        <source>%1 File</source>
        <translation>Ficheiro %1</translation>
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
        <translation>&amp;Não guardar</translation>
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
        <translation>Atenção</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>Pretende guardar as alterações?</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>Pretende guardar as alterações em %1?</translation>
    </message>
</context>
<context>
    <name>Refine</name>
    <message>
        <source>Feather</source>
        <translation>Esbater</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contraste</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Deslocar</translation>
    </message>
    <message>
        <source>View Mode:</source>
        <translation>Modo de visualização:</translation>
    </message>
</context>
<context>
    <name>RefineEdgeUIClass</name>
    <message>
        <source>Data</source>
        <translation>Dados</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Seleção</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Máscara</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>Dessaturação</translation>
    </message>
    <message>
        <source>HINT_SelectionOrMask</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dados&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O que o filtro refina: a &lt;b&gt;seleção&lt;/b&gt; ou a &lt;b&gt;máscara&lt;/b&gt; do objeto recortado.</translation>
    </message>
    <message>
        <source>HINT_Feather</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Esbater&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Suaviza a aresta: quanto maior o valor, mais larga e suave a transição entre o objeto e o fundo.</translation>
    </message>
    <message>
        <source>HINT_Contrast</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Contraste&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Torna a aresta mais nítida: valores mais altos endurecem a transição entre o objeto e o fundo.</translation>
    </message>
    <message>
        <source>HINT_Shift</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Deslocar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Desloca a aresta: valores negativos encolhem o objeto, valores positivos alargam-no.</translation>
    </message>
    <message>
        <source>HINT_Desaturate</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dessaturação&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Retira a cor dos pontos da aresta parcialmente transparentes, o que esconde as franjas coloridas deixadas pelo fundo antigo.</translation>
    </message>
    <message>
        <source>HINT_ViewMode</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Modo de visualização&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Como o resultado é mostrado enquanto ajusta o filtro: o original, o recorte sobre preto ou branco, a máscara ou a máscara invertida.</translation>
    </message>
</context>
<context>
    <name>Rulers</name>
    <message>
        <source>Pixels</source>
        <translation>Pixels</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Polegadas</translation>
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
        <translation>Pontos</translation>
    </message>
    <message>
        <source>Picas</source>
        <translation>Paicas</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Percentagem</translation>
    </message>
</context>
<context>
    <name>STEP1</name>
    <message>
        <source>Few excluded(red) marks</source>
        <translation>Marcas de remover (vermelhas) insuficientes</translation>
    </message>
    <message>
        <source>Few included(blue) marks</source>
        <translation>Marcas de manter (azuis) insuficientes</translation>
    </message>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Desenhe traços de remover (vermelhos)</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Desenhe traços de manter (azuis)</translation>
    </message>
</context>
<context>
    <name>STEP2</name>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>Desenhe traços de remover (vermelhos)</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>Desenhe traços de manter (azuis)</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>Satin</source>
        <translation>Cetim</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mistura</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo «Selecionar cor».</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distância</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotação</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Inverter</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Options</source>
        <translation>Opções</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparência</translation>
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
        <translation>Inverter a ordem das linhas</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Options</source>
        <translation>Opções</translation>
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
        <translation>Qualidade</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPNGClass</name>
    <message>
        <source>Options</source>
        <translation>Opções</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparência</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Entrelaçado</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolução</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compressão</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPSDClass</name>
    <message>
        <source>Options</source>
        <translation>Opções</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparência</translation>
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
        <translation>Camadas</translation>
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
        <translation>Opções</translation>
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
        <translation>Compressão</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nenhuma</translation>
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
        <translation>Divisão</translation>
    </message>
    <message>
        <source>Whole</source>
        <translation>Inteiro</translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation>Em faixas</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>Em mosaicos</translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation>Linhas por faixa</translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation>Largura do mosaico</translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation>Altura do mosaico</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>Ordem dos bytes</translation>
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
        <translation>Ordem dos pixels</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>Intercalado (RGBRGB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>Por canal (RRGGBB)</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opções</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparência</translation>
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
        <translation>Camadas</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>Qualidade JPEG</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>Show the original and the result as tabs or side by side</source>
        <translation>Mostrar o original e o resultado em separadores ou lado a lado</translation>
    </message>
    <message>
        <source>Swap the two views</source>
        <translation>Trocar as duas vistas</translation>
    </message>
    <message>
        <source>Choose the custom color...</source>
        <translation>Escolher a cor personalizada...</translation>
    </message>
    <message>
        <source>Use the custom color</source>
        <translation>Usar a cor personalizada</translation>
    </message>
    <message>
        <source>Reset the custom color</source>
        <translation>Repor a cor personalizada</translation>
    </message>
    <message>
        <source>Choose the background color of the views</source>
        <translation>Escolher a cor de fundo das vistas</translation>
    </message>
</context>
<context>
    <name>Tavno::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation>Ajustar imagem</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Navegador&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A moldura vermelha mostra a parte visível da imagem; arraste-a para deslocar a janela da imagem.</translation>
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
        <translation>Reduzir escala</translation>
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
        <translation> Etapas de mistura de texturas insuficientes: %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> Formato de textura não suportado: %1
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> Tamanho de textura demasiado pequeno: %1x%1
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
        <translation>Não é possível inicializar a aceleração gráfica:
</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>Não foi encontrado nenhum acelerador gráfico 3D.
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>A placa gráfica &lt;%1&gt; não oferece as funções necessárias:
</translation>
    </message>
    <message>
        <source>
Please send us the log file &quot;%1&quot; to %2
</source>
        <translation>
Envie-nos o ficheiro de registo &quot;%1&quot; para %2
</translation>
    </message>
</context>
<context>
    <name>Tavno::Publish</name>
    <message>
        <source>New Album</source>
        <translation>Novo álbum</translation>
    </message>
    <message>
        <source>Made with </source>
        <translation>Feito com </translation>
    </message>
    <message>
        <source>Share on %1</source>
        <translation>Partilhar no %1</translation>
    </message>
    <message>
        <source>%1 Publishing</source>
        <translation>Publicação no %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Ocorreu um erro!</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>A ligar...</translation>
    </message>
    <message>
        <source>Creating new album...</source>
        <translation>A criar um novo álbum...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>Imagem publicada. Prima «Mostrar» para a ver</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>A preparar a imagem...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>Prima «Iniciar sessão» para entrar no %1</translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation>Publicar em nome de </translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation>Escolher blogue:</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Escolher álbum:</translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation>O programa precisa de acesso aos seus álbuns de fotografias e de permissão de publicação para enviar fotografias em seu nome</translation>
    </message>
    <message>
        <source>This product uses the Flickr API but is not endorsed or certified by Flickr.</source>
        <translation>Este produto usa a API do Flickr, mas não é aprovado nem certificado pelo Flickr.</translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation>Pasta de envio</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>A enviar...</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Escreva algo:</translation>
    </message>
    <message numerus="yes">
        <source>no answer came within %n second(s)</source>
        <translation>
            <numerusform>não chegou nenhuma resposta em %n segundo</numerusform>
            <numerusform>não chegou nenhuma resposta em %n segundos</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 cannot be reached: %2. Check the network connection, then press &apos;Login&apos; to try again.</source>
        <translation>Não é possível contactar o %1: %2. Verifique a ligação à rede e prima «Iniciar sessão» para tentar de novo.</translation>
    </message>
    <message>
        <source>Publishing to %1 is not set up: the application key or secret of %1 is missing.</source>
        <translation>A publicação no %1 não está configurada: falta a chave ou o segredo da aplicação do %1.</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as %1</source>
        <translation>Iniciou sessão como %1</translation>
    </message>
    <message>
        <source>No secure connection to %1 could be made, so nothing was sent: %2. Press &apos;Login&apos; to try again.</source>
        <translation>Não foi possível estabelecer uma ligação segura com o %1, por isso nada foi enviado: %2. Prima «Iniciar sessão» para tentar de novo.</translation>
    </message>
</context>
<context>
    <name>TavnoApplication</name>
    <message>
        <source>There is not enough memory to finish what was asked. Save your work and close other programs.</source>
        <translation>Não há memória suficiente para concluir o que foi pedido. Guarde o seu trabalho e feche outros programas.</translation>
    </message>
</context>
<context>
    <name>TavnoFileDialogClass</name>
    <message>
        <source>Back</source>
        <translation>Voltar</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Avançar</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>Subir um nível</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>Nova pasta</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>Lista</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>Detalhes</translation>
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
        <translation>Nome</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Kind</source>
        <comment>Match OS X Finder</comment>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Data de modificação</translation>
    </message>
    <message>
        <source>Image Properties</source>
        <translation>Propriedades da imagem</translation>
    </message>
</context>
<context>
    <name>Tools</name>
    <message>
        <source>SMART_COMMAND_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Editar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Escolha um comando: o que fazer com a seleção.</translation>
    </message>
    <message>
        <source>SET_DEFAULTS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Predefinições&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no botão para repor as definições predefinidas.</translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation>Repor predefinições</translation>
    </message>
    <message>
        <source>Bluring</source>
        <translation>Intensidade</translation>
    </message>
    <message>
        <source>BLURING_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanto maior o valor, mais forte a desfocagem.</translation>
    </message>
    <message>
        <source>ERASE_SAMPLING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tolerância&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Se estiver marcada, o pincel recolhe ao clicar a cor sob o seu centro e apaga apenas essa cor; quanto maior a tolerância, mais cores semelhantes são também apagadas.</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <translation>Tolerância</translation>
    </message>
    <message>
        <source>Keep Colors</source>
        <translation>Cores a manter</translation>
    </message>
    <message>
        <source>Drop Colors</source>
        <translation>Cores a remover</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_KEEPDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sensibilidade do pincel&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanto detalhe é revelado em áreas difíceis: o valor esquerdo define a sensibilidade às cores a manter, o direito às cores a remover.</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation>Sensibilidade</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_BRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sensibilidade geral&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanto maior o valor, mais detalhes semitransparentes ficam visíveis.</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>Remover</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECLEAN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Remover&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O pincel elimina apenas os pontos com as cores da lista de remover.</translation>
    </message>
    <message>
        <source>Calculate</source>
        <translation>Calcular</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECALCULATE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Manter e remover&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O pincel remove os pontos com as cores a remover e cores próximas, e restaura os pontos com as cores a manter e cores próximas.</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Manter</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODEREPAIR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Manter&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O pincel restaura apenas os pontos com as cores da lista de manter.</translation>
    </message>
    <message>
        <source>Fine Tuning</source>
        <translation>Ajuste fino</translation>
    </message>
    <message>
        <source>COMPLEX_FINETUNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sensibilidade do pincel&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A sensibilidade do pincel às cores a manter e a remover, e a sua sensibilidade geral ao detalhe semitransparente.</translation>
    </message>
    <message>
        <source>Foreground Recovery</source>
        <translation>Recuperação do primeiro plano</translation>
    </message>
    <message>
        <source>COMPLEX_FOREGROUNDRECOVERY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Recuperação do primeiro plano&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Remove dominantes de cor indesejadas das arestas. Escolha uma cor na paleta, ou a transparência (clique direito) para tomar as cores da lista de manter.</translation>
    </message>
    <message>
        <source>Strength</source>
        <translation>Intensidade</translation>
    </message>
    <message>
        <source>COMPLEX_FG_STRENGTH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Intensidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A influência da cor aplicada: quanto maior o valor, mais forte a mudança de cor.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Substituir</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Acrescentar</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Subtrair</translation>
    </message>
    <message>
        <source>SMART_MODE_REPLACE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Nova&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Neste modo é criada uma nova seleção; as áreas selecionadas da imagem são desmarcadas.&lt;br&gt;Assim que desenha com o pincel, o modo passa sozinho a &lt;b&gt;Acrescentar&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>SMART_MODE_ADD_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Acrescentar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A seleção cresce com os novos fragmentos.</translation>
    </message>
    <message>
        <source>SMART_MODE_SUBTRACT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Subtrair&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Retire da seleção as áreas indesejadas pintando sobre elas.</translation>
    </message>
    <message>
        <source>SMART_TOLERANCE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tolerância&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanto maior o valor, mais cores são incluídas na área selecionada. Com 0 o pincel seleciona apenas as áreas por onde passa.</translation>
    </message>
    <message>
        <source>Brush size</source>
        <translation>Tamanho do pincel</translation>
    </message>
    <message>
        <source>PEN_SIZE_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tamanho do pincel&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O diâmetro do pincel em píxeis. As teclas &lt;b&gt;[&lt;/b&gt; e &lt;b&gt;]&lt;/b&gt; diminuem-no e aumentam-no.</translation>
    </message>
    <message>
        <source>Brush hardness</source>
        <translation>Dureza do pincel</translation>
    </message>
    <message>
        <source>BRUSH_HARD_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dureza do pincel&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanto maior o valor, mais nítida a aresta da pincelada; valores baixos dão uma aresta suave.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Paste</source>
        <translation>Colar</translation>
    </message>
    <message>
        <source>Flip State</source>
        <translation>Alternar estado</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Anular %1</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Refazer %1</translation>
    </message>
    <message>
        <source>Position State</source>
        <translation>Escolher estado</translation>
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
        <translation>Guardar automaticamente</translation>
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
        <translation>Seleção elíptica</translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation>Laço</translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation>Laço poligonal</translation>
    </message>
    <message>
        <source>Rectangle Selection</source>
        <translation>Seleção retangular</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>Limpar guias</translation>
    </message>
    <message>
        <source>New Guidelines</source>
        <translation>Novas guias</translation>
    </message>
    <message>
        <source>Process Mattecore</source>
        <translation>Processamento do Mattecore</translation>
    </message>
    <message>
        <source>Refine</source>
        <translation>Refinar arestas</translation>
    </message>
    <message>
        <source>ChromaKey</source>
        <translation>Chave de cor</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Selecionar tudo</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>Inverter a seleção</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>Desmarcar</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Pergunta, aviso ou mensagem</translation>
    </message>
</context>
<context>
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation>Publicação</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Terminar sessão</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Novo álbum</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Iniciar sessão</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Enviar</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostrar</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Voltar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
</context>
</TS>
