<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>Adjustments</name>
    <message>
        <source>Levels</source>
        <translation>レベル補正</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>トーンカーブ</translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation>カラーバランス</translation>
    </message>
    <message>
        <source>Brigtness/Contrast</source>
        <translation>明るさ・コントラスト</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>色相・彩度</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>階調の反転</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>2階調化</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>ポスタリゼーション</translation>
    </message>
</context>
<context>
    <name>ArtisticLayerUIClass</name>
    <message>
        <source>Background</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>境界</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Strength, %</source>
        <comment>Common</comment>
        <translation>強さ (%)</translation>
    </message>
    <message>
        <source>HistoryBrush_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;強さ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;元の状態への復元の度合いです。値が小さいほど復元は弱く混ざり合い、100 %で元の状態を最も完全に復元します。</translation>
    </message>
    <message>
        <source>Eraser_HINT_Strength</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;強さ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;値が大きいほど、ブラシが残す線が透明になります。</translation>
    </message>
    <message>
        <source>Feather</source>
        <comment>SelectionTool</comment>
        <translation>ぼかし</translation>
    </message>
    <message>
        <source>All_HINT_Feather</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ぼかし&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選択範囲のエッジをぼかします。</translation>
    </message>
    <message>
        <source>Antialias</source>
        <comment>SelectionTool</comment>
        <translation>アンチエイリアス</translation>
    </message>
    <message>
        <source>Antialias_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;アンチエイリアス&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選択範囲のギザギザのエッジを滑らかにします。このオプションは選択範囲を作成する&lt;i&gt;前に&lt;/i&gt;オンにしてください。</translation>
    </message>
    <message>
        <source>From center</source>
        <comment>SelectionTool</comment>
        <translation>中心から</translation>
    </message>
    <message>
        <source>From center_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;中心から&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カーソル位置の開始点を中心として選択範囲（長方形または楕円）を作成します。オフのときは角から作成します。</translation>
    </message>
    <message>
        <source>Style</source>
        <comment>SelectionTool</comment>
        <translation>スタイル</translation>
    </message>
    <message>
        <source>StyleBounds_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;スタイル&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選択範囲のサイズを指定できます（&lt;strong&gt;サイズを固定&lt;/strong&gt;と&lt;strong&gt;縦横比を固定&lt;/strong&gt;の場合）。</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>SelectionTool</comment>
        <translation>標準</translation>
    </message>
    <message>
        <source>Fixed ratio</source>
        <comment>SelectionTool</comment>
        <translation>縦横比を固定</translation>
    </message>
    <message>
        <source>Fixed size</source>
        <comment>SelectionTool</comment>
        <translation>サイズを固定</translation>
    </message>
    <message>
        <source>Width</source>
        <comment>SelectionTool</comment>
        <translation>幅</translation>
    </message>
    <message>
        <source>Width_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;幅&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選択範囲の幅を入力します。</translation>
    </message>
    <message>
        <source>Height</source>
        <comment>SelectionTool</comment>
        <translation>高さ</translation>
    </message>
    <message>
        <source>Height_HINT</source>
        <comment>SelectionTool</comment>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;高さ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選択範囲の高さを入力します。</translation>
    </message>
    <message>
        <source>Empty layer data inadmissible</source>
        <translation>空のレイヤーデータは使用できません</translation>
    </message>
    <message>
        <source>New selection</source>
        <comment>SelectionTool</comment>
        <translation>新規</translation>
    </message>
    <message>
        <source>Include to selection</source>
        <comment>SelectionTool</comment>
        <translation>追加</translation>
    </message>
    <message>
        <source>Exclude from selection</source>
        <comment>SelectionTool</comment>
        <translation>削除</translation>
    </message>
    <message>
        <source>Intersect with selection</source>
        <comment>SelectionTool</comment>
        <translation>共通範囲</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_New</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;新規&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;新しい選択範囲を作成すると、前の選択範囲は消えます。</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Include</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;追加&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;新しい部分を加えて選択範囲を広げます。</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Exclude</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;削除&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;新しい輪郭の部分を選択範囲から取り除きます。</translation>
    </message>
    <message>
        <source>HINT_Selection_MODE_Intersect</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;共通範囲&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;新しい輪郭と現在の選択範囲が重なる部分だけが選択されたまま残ります。</translation>
    </message>
</context>
<context>
    <name>ChromaKeyUIClass</name>
    <message>
        <source>Remove Less</source>
        <translation>削除を少なく</translation>
    </message>
    <message>
        <source>Leave Over</source>
        <translation>保持を多く</translation>
    </message>
    <message>
        <source>Chroma Keys</source>
        <translation>キーカラー</translation>
    </message>
    <message>
        <source>Decontamination</source>
        <translation>カラーの除去</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>彩度を下げる</translation>
    </message>
    <message>
        <source>Blur Radius</source>
        <translation>ぼかしの半径</translation>
    </message>
    <message>
        <source>Smart Blur</source>
        <translation>スマートぼかし</translation>
    </message>
    <message>
        <source>Use Lumimance</source>
        <translation>輝度を使用</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>デフォルト</translation>
    </message>
    <message>
        <source>HINT_ChromaKeyColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;キーカラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;削除する背景の色です。カラーボックスをクリックしてから画像の背景をクリックすると、その色を採取します。右クリックでボックスを空にします。</translation>
    </message>
    <message>
        <source>HINT_RemoveLeave</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;削除を少なく／保持を多く&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;キーカラーとの差が左の値より小さい点は削除され、右の値より大きい点は保持されます。その間の点は部分的に透明になります。</translation>
    </message>
    <message>
        <source>HINT_Decontame</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラーの除去&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;被写体のエッジに透けて見えるキーカラーを取り除き、髪や柔らかいエッジに色のフリンジが残らないようにします。</translation>
    </message>
    <message>
        <source>HINT_Desaturate</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;彩度を下げる&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;部分的に透明なエッジの点から色を抜き、古い背景が残した色のフリンジを目立たなくします。</translation>
    </message>
    <message>
        <source>HINT_BlurRadius</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ぼかしの半径&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;マスクのエッジを柔らかくします。値が大きいほど、柔らかい境界が広くなります。</translation>
    </message>
    <message>
        <source>HINT_SmartBlur</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;スマートぼかし&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;被写体のエッジをシャープに保ったまま、マスクを滑らかにします。値が大きいほど、強く滑らかになります。</translation>
    </message>
    <message>
        <source>HINT_UseLuminance</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;輝度を使用&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;オンにすると、色相だけでなく点の明るさもキーカラーと比較します。背景の影やハイライトに効果があります。</translation>
    </message>
    <message>
        <source>HINT_ViewMode</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;表示モード&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;フィルターを調整している間の結果の表示方法です。オリジナル、黒または白の上の切り抜き、マスク、反転したマスクがあります。</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>色を選択</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>Color Overlay</source>
        <translation>カラーオーバーレイ</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;現在の色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ボックスを左クリックしてダイアログで色を選ぶか、カラーパレットから選ぶか、スポイトで画像から色を採取します。</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>境界線</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーボックスをクリックすると「色を選択」ダイアログが開きます。</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>滑らかさ</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>縁</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>一般</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>チャンネル</translation>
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
        <translation>ブレンド条件</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>このレイヤー</translation>
    </message>
    <message>
        <source>255 / 255</source>
        <translation>255 / 255</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>下になっているレイヤー</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>通過</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>ディザ合成</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>比較（暗）</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>乗算</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>焼き込みカラー</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>比較（明）</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>スクリーン</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>覆い焼きカラー</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>覆い焼き（リニア）</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>オーバーレイ</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>ソフトライト</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>ハードライト</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>差の絶対値</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>除外</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>減算</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>除算</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>ファイルから画像を読み込む</translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;開く&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ファイルから画像を読み込みます。</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>結果の画像をファイルに保存</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;保存&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;結果の画像をファイルに保存します。</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>結果の画像をプリンターで印刷</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;印刷&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;結果の画像を印刷します。</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ヘルプ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ヘルプページを表示します。</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>プログラムについて</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;バージョン情報&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;プログラムの情報を表示します。</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>結果を画像に適用</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;適用&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;結果を画像に適用します。</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;環境設定&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;プログラムの設定を変更します。</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>実行</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;実行&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;保持と削除のストロークからマスクを計算します。</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>取り消し</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;取り消し&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;直前の変更を取り消します。</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>やり直し</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;やり直し&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;取り消した変更をやり直します。</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>バッチ処理</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;バッチ処理&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;複数の画像を一度に処理します。</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>共有</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;共有&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;結果を写真サービスやSNSにアップロードします。</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Layer %1</source>
        <translation>レイヤー %1</translation>
    </message>
    <message>
        <source> Delete the group &apos;%1&apos; and its contents or delete only the group ?</source>
        <translation>グループ「%1」を中身ごと削除しますか、それともグループだけを削除しますか?</translation>
    </message>
    <message>
        <source>Group and Contents</source>
        <translation>グループと中身</translation>
    </message>
    <message>
        <source>Group Only</source>
        <translation>グループのみ</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>コピー</translation>
    </message>
    <message>
        <source>Checkpoint %1</source>
        <translation>チェックポイント %1</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>グループ %1</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>選択範囲 %1</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>背景</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Work Space not defined</source>
        <translation>ワークスペースが定義されていません</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>ワークスペースはトランザクション中です</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>オリジナル</translation>
    </message>
    <message>
        <source>Direct</source>
        <translation>ダイレクト</translation>
    </message>
    <message>
        <source>Direct 3 Map</source>
        <translation>ダイレクト（3色）</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>マスク</translation>
    </message>
    <message>
        <source>Inverted Mask</source>
        <translation>反転したマスク</translation>
    </message>
    <message>
        <source>On Black</source>
        <translation>黒の上</translation>
    </message>
    <message>
        <source>On White</source>
        <translation>白の上</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_EllipseSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;楕円形選択&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像上をドラッグして楕円を選択します。&lt;b&gt;Shift&lt;/b&gt;キーを押すと円になります。ツールパネルのボタンで現在の選択範囲への追加、削除、共通部分の抽出ができます。</translation>
    </message>
    <message>
        <source>HINT_FreelinesSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;なげなわ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;マウスボタンを押したまま、範囲の輪郭を手で描きます。ボタンを離すと選択範囲が閉じます。</translation>
    </message>
    <message>
        <source>HINT_PolylinesSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;多角形なげなわ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;点を順にクリックして、範囲を直線で囲みます。ダブルクリックで選択範囲が閉じます。</translation>
    </message>
    <message>
        <source>HINT_RectangleSelectionTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;長方形選択&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像上をドラッグして長方形を選択します。&lt;b&gt;Shift&lt;/b&gt;キーを押すと正方形になります。ツールパネルのボタンで現在の選択範囲への追加、削除、共通部分の抽出ができます。</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>ドロップシャドウ</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーボックスをクリックすると「色を選択」ダイアログが開きます。</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>距離</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>回転</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>スプレッド</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>Bevel</source>
        <translation>ベベル</translation>
    </message>
    <message>
        <source>BaseEmboss</source>
        <translation>エンボス</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>ピローエンボス</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>Emboss</source>
        <translation>エンボス</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>シャドウの不透明度</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーボックスをクリックすると「色を選択」ダイアログが開きます。</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>ハイライトの不透明度</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>滑らかさ</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>回転</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>高度</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>深さ</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>縁</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>停止</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>LookIn</source>
        <translation>フォルダー:</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>ファイル名</translation>
    </message>
    <message>
        <source>FileType</source>
        <translation>形式</translation>
    </message>
    <message>
        <source>AcceptOpen</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>AcceptSave</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>開くファイルを選択（複数可）</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>開くファイルを選択</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>名前を付けて保存</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>名前の変更(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>削除(&amp;D)</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>隠しファイルを表示(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>新しいフォルダー(&amp;N)</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>並べ替え</translation>
    </message>
    <message>
        <source>Sort Ascending</source>
        <translation>昇順</translation>
    </message>
    <message>
        <source>Sort Descending</source>
        <translation>降順</translation>
    </message>
    <message>
        <source>Attention! Lost data:</source>
        <comment>Attention</comment>
        <translation>注意！失われるデータ:</translation>
    </message>
    <message>
        <source>Transparency</source>
        <comment>Attention</comment>
        <translation>透明度</translation>
    </message>
    <message>
        <source>Profile</source>
        <comment>Attention</comment>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>EXIF/IPTC</source>
        <comment>Attention</comment>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <comment>Attention</comment>
        <translation>レイヤー</translation>
    </message>
    <message>
        <source>Color Space</source>
        <comment>Attention</comment>
        <translation>カラースペース</translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <comment>Attention</comment>
        <translation>ビット深度</translation>
    </message>
    <message>
        <source>Tavno Info</source>
        <comment>Attention</comment>
        <translation>Tavno 情報</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 は既に存在します。
置き換えますか?</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
ファイルが見つかりません。
ファイル名が正しいか確認してください。</translation>
    </message>
    <message>
        <source>Image types</source>
        <translation>画像の種類</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>すべてのファイル (*)</translation>
    </message>
    <message>
        <source>Show Options</source>
        <translation>オプションを表示</translation>
    </message>
    <message>
        <source>Hide Options</source>
        <translation>オプションを隠す</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>一覧から削除</translation>
    </message>
    <message>
        <source>Recent Places</source>
        <translation>最近の場所</translation>
    </message>
    <message>
        <source>Do you want to delete &quot;%1&quot; for good?</source>
        <translation>「%1」を完全に削除しますか?</translation>
    </message>
    <message>
        <source>Do you want to delete these %1 items for good?</source>
        <translation>これらの %1 個の項目を完全に削除しますか?</translation>
    </message>
    <message>
        <source>A folder goes with everything in it.</source>
        <translation>フォルダーは中身ごと削除されます。</translation>
    </message>
    <message>
        <source>These could not be deleted:</source>
        <translation>次の項目を削除できませんでした:</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>ほか %1 件</translation>
    </message>
    <message>
        <source>JPEG compression takes 8-bit images only.</source>
        <translation>JPEG圧縮は8ビットの画像にのみ対応しています。</translation>
    </message>
    <message>
        <source>JPEG compression cannot keep the transparency of an RGB or CMYK image.</source>
        <translation>JPEG圧縮ではRGBまたはCMYK画像の透明部分を保持できません。</translation>
    </message>
    <message>
        <source>JPEG compression takes strips of at most 65500 pixels a side.</source>
        <translation>JPEG圧縮で扱える帯は一辺65500ピクセルまでです。</translation>
    </message>
    <message>
        <source>A document can hold at most %1 layers.</source>
        <translation>ドキュメントに含められるレイヤーは最大 %1 個です。</translation>
    </message>
    <message>
        <source>Layers can lie at most %1 groups deep.</source>
        <translation>レイヤーを入れ子にできるグループは最大 %1 階層です。</translation>
    </message>
    <message>
        <source>A document can hold at most %1 selections.</source>
        <translation>ドキュメントに含められる選択範囲は最大 %1 個です。</translation>
    </message>
    <message>
        <source>The text and painted layers of the document&apos;s states are too large for one file.</source>
        <translation>ドキュメントの各状態のテキストレイヤーとペイントレイヤーは、1つのファイルには大きすぎます。</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>ファイル形式が正しくありません</translation>
    </message>
    <message>
        <source>Bad TIFF tag!</source>
        <translation>TIFFタグが正しくありません!</translation>
    </message>
    <message>
        <source>Bad tag!</source>
        <translation>タグが正しくありません!</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>CRCエラー!</translation>
    </message>
    <message>
        <source>Can not create Cr2FileStruct!</source>
        <translation>Cr2FileStructを作成できません!</translation>
    </message>
    <message>
        <source>Can not create CrwFileStruct!</source>
        <translation>CrwFileStructを作成できません!</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>JpegFileStructを作成できません!</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>PsdFileStructを作成できません!</translation>
    </message>
    <message>
        <source>Can not create RafFileStruct!</source>
        <translation>RafFileStructを作成できません!</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>TiffFileStructを作成できません!</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>ファイルを開けません</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>ユーザーによってキャンセルされました</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>ファイルが破損しています!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>ファイルがシーケンシャルです!</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>画像の高さがゼロです!</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>画像の幅がゼロです!</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>ビット深度が正しくありません!</translation>
    </message>
    <message>
        <source>Invalid block size!</source>
        <translation>ブロックサイズが正しくありません!</translation>
    </message>
    <message>
        <source>Invalid color type!</source>
        <translation>カラータイプが正しくありません!</translation>
    </message>
    <message>
        <source>Invalid palette size!</source>
        <translation>パレットのサイズが正しくありません!</translation>
    </message>
    <message>
        <source>Missing &apos;IDAT&apos; chunk!</source>
        <translation>「IDAT」チャンクがありません!</translation>
    </message>
    <message>
        <source>Missing &apos;IEND&apos; chunk!</source>
        <translation>「IEND」チャンクがありません!</translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation>読み込みエラー</translation>
    </message>
    <message>
        <source>Read beyond of file!</source>
        <translation>ファイルの終わりを超えて読み込みました!</translation>
    </message>
    <message>
        <source>Read error!</source>
        <translation>読み込みエラー!</translation>
    </message>
    <message>
        <source>Seek error!</source>
        <translation>シークエラー!</translation>
    </message>
    <message>
        <source>Unknown compression method!</source>
        <translation>不明な圧縮方式です!</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>不明な例外</translation>
    </message>
    <message>
        <source>Unknown filter method!</source>
        <translation>不明なフィルター方式です!</translation>
    </message>
    <message>
        <source>Unknown interlace method!</source>
        <translation>不明なインターレース方式です!</translation>
    </message>
    <message>
        <source>Unknown profile compression method!</source>
        <translation>プロファイルの圧縮方式が不明です!</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>対応していないビット深度です!</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>対応していない色空間です!</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>対応していない圧縮方式: %1</translation>
    </message>
    <message>
        <source>Write error!</source>
        <translation>書き込みエラー!</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>デバイスに空き領域がありません</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>ディスク使用量の制限を超えました</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>アクセスが拒否されました</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>許可されていない操作です</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>読み込み専用のファイルシステムです</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>フォルダーです</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>フォルダーではありません</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>そのようなファイルやフォルダーはありません</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>ファイル名が長すぎます</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>シンボリックリンクの階層が多すぎます</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>入出力エラーです</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>ファイルが大きすぎます</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>開いているファイルが多すぎます</translation>
    </message>
    <message>
        <source>Too many open files in system</source>
        <translation>システム全体で開いているファイルが多すぎます</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>デバイスまたはリソースが使用中です</translation>
    </message>
    <message>
        <source>Text file busy</source>
        <translation>テキストファイルが使用中です</translation>
    </message>
    <message>
        <source>Invalid cross-device link</source>
        <translation>デバイスをまたぐリンクは無効です</translation>
    </message>
    <message>
        <source>Cannot allocate memory</source>
        <translation>メモリを確保できません</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>ファイルが既に存在します</translation>
    </message>
    <message>
        <source>Too many links</source>
        <translation>リンクが多すぎます</translation>
    </message>
    <message>
        <source>Could not open the file %1: %2</source>
        <translation>ファイル %1 を開けませんでした: %2</translation>
    </message>
    <message>
        <source>Could not save the file %1: %2</source>
        <translation>ファイル %1 を保存できませんでした: %2</translation>
    </message>
    <message>
        <source>%1 file</source>
        <translation>%1 ファイル</translation>
    </message>
    <message>
        <source>Broken link</source>
        <translation>壊れたリンク</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>Not a regular file</source>
        <translation>通常のファイルではありません</translation>
    </message>
    <message>
        <source>Can not embed the color profile in the file.</source>
        <translation>カラープロファイルをファイルに埋め込めません。</translation>
    </message>
    <message>
        <source>Can not read row %1 of the image.</source>
        <translation>画像の %1 行目を読み込めません。</translation>
    </message>
    <message>
        <source>Can not read strip %1 of the image.</source>
        <translation>画像のストリップ %1 を読み込めません。</translation>
    </message>
    <message>
        <source>Can not read tile %1 of the image.</source>
        <translation>画像のタイル %1 を読み込めません。</translation>
    </message>
    <message>
        <source>The file is too short for the size of its image.</source>
        <translation>ファイルが画像のサイズに対して短すぎます。</translation>
    </message>
    <message>
        <source>TAVNO Document</source>
        <translation>TAVNO ドキュメント</translation>
    </message>
    <message>
        <source>Canon raw format</source>
        <translation>Canon RAW 形式</translation>
    </message>
    <message>
        <source>Panasonic raw format</source>
        <translation>Panasonic RAW 形式</translation>
    </message>
    <message>
        <source>Olympus raw format</source>
        <translation>Olympus RAW 形式</translation>
    </message>
    <message>
        <source>Nikon raw format</source>
        <translation>Nikon RAW 形式</translation>
    </message>
    <message>
        <source>Sony raw format</source>
        <translation>Sony RAW 形式</translation>
    </message>
    <message>
        <source>Samsung raw format</source>
        <translation>Samsung RAW 形式</translation>
    </message>
    <message>
        <source>Pentax raw format</source>
        <translation>Pentax RAW 形式</translation>
    </message>
    <message>
        <source>Fujifilm raw format</source>
        <translation>Fujifilm RAW 形式</translation>
    </message>
    <message>
        <source>Kodak raw format</source>
        <translation>Kodak RAW 形式</translation>
    </message>
    <message>
        <source>Mamiya RAW format</source>
        <translation>Mamiya RAW 形式</translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation>ファイルが空です。</translation>
    </message>
    <message>
        <source>An internal check of the JPEG compression failed.</source>
        <translation>JPEG 圧縮の内部チェックに失敗しました。</translation>
    </message>
    <message>
        <source>Can not read the image directory of the file.</source>
        <translation>ファイルの画像ディレクトリを読み込めません。</translation>
    </message>
    <message>
        <source>CIE Lab %1 (Alpha)</source>
        <translation>CIE Lab %1 (アルファ)</translation>
    </message>
    <message>
        <source>CIE Lab %1</source>
        <translation>CIE Lab %1</translation>
    </message>
    <message>
        <source>CMYK %1 (Alpha)</source>
        <translation>CMYK %1 (アルファ)</translation>
    </message>
    <message>
        <source>CMYK %1</source>
        <translation>CMYK %1</translation>
    </message>
    <message>
        <source>Gray %1 (Alpha)</source>
        <translation>グレースケール %1 (アルファ)</translation>
    </message>
    <message>
        <source>Gray %1</source>
        <translation>グレースケール %1</translation>
    </message>
    <message>
        <source>Palette %1</source>
        <translation>インデックスカラー %1</translation>
    </message>
    <message>
        <source>RGB %1 (Alpha)</source>
        <translation>RGB %1 (アルファ)</translation>
    </message>
    <message>
        <source>RGB %1</source>
        <translation>RGB %1</translation>
    </message>
    <message>
        <source>Transport endpoint is not connected</source>
        <translation>トランスポートエンドポイントが接続されていません</translation>
    </message>
    <message>
        <source>Stale file handle</source>
        <translation>古いファイルハンドルです</translation>
    </message>
    <message>
        <source>Connection timed out</source>
        <translation>接続がタイムアウトしました</translation>
    </message>
    <message>
        <source>Connection refused</source>
        <translation>接続が拒否されました</translation>
    </message>
    <message>
        <source>Connection reset by peer</source>
        <translation>接続が相手側からリセットされました</translation>
    </message>
    <message>
        <source>Software caused connection abort</source>
        <translation>ソフトウェアが接続を中断しました</translation>
    </message>
    <message>
        <source>Host is down</source>
        <translation>ホストが停止しています</translation>
    </message>
    <message>
        <source>No route to host</source>
        <translation>ホストへの経路がありません</translation>
    </message>
    <message>
        <source>Network is down</source>
        <translation>ネットワークが停止しています</translation>
    </message>
    <message>
        <source>Network is unreachable</source>
        <translation>ネットワークに到達できません</translation>
    </message>
    <message>
        <source>Network dropped connection on reset</source>
        <translation>リセットによりネットワークの接続が切断されました</translation>
    </message>
    <message>
        <source>Remote I/O error</source>
        <translation>リモートの入出力エラーです</translation>
    </message>
    <message>
        <source>Protocol error</source>
        <translation>プロトコルエラーです</translation>
    </message>
    <message>
        <source>No buffer space available</source>
        <translation>利用できるバッファ領域がありません</translation>
    </message>
    <message>
        <source>No locks available</source>
        <translation>利用できるロックがありません</translation>
    </message>
    <message>
        <source>Key has expired</source>
        <translation>キーの有効期限が切れています</translation>
    </message>
    <message>
        <source>Required key not available</source>
        <translation>必要なキーが利用できません</translation>
    </message>
    <message>
        <source>No medium found</source>
        <translation>メディアが見つかりません</translation>
    </message>
    <message>
        <source>No such device</source>
        <translation>そのようなデバイスはありません</translation>
    </message>
    <message>
        <source>No such device or address</source>
        <translation>そのようなデバイスまたはアドレスはありません</translation>
    </message>
    <message>
        <source>Structure needs cleaning</source>
        <translation>ファイルシステムの修復が必要です</translation>
    </message>
    <message>
        <source>Bad message</source>
        <translation>不正なメッセージです</translation>
    </message>
    <message>
        <source>No data available</source>
        <translation>利用できるデータがありません</translation>
    </message>
    <message>
        <source>Invalid or incomplete multibyte or wide character</source>
        <translation>無効または不完全なマルチバイト文字またはワイド文字です</translation>
    </message>
    <message>
        <source>Value too large for defined data type</source>
        <translation>定義されたデータ型に対して値が大きすぎます</translation>
    </message>
    <message>
        <source>Directory not empty</source>
        <translation>ディレクトリが空ではありません</translation>
    </message>
    <message>
        <source>Resource temporarily unavailable</source>
        <translation>リソースが一時的に利用できません</translation>
    </message>
    <message>
        <source>Operation not supported</source>
        <translation>サポートされていない操作です</translation>
    </message>
    <message>
        <source>Function not implemented</source>
        <translation>関数が実装されていません</translation>
    </message>
    <message>
        <source>Operation canceled</source>
        <translation>操作が取り消されました</translation>
    </message>
    <message>
        <source>Interrupted system call</source>
        <translation>システムコールが中断されました</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>無効な引数です</translation>
    </message>
    <message>
        <source>Bad file descriptor</source>
        <translation>不正なファイル記述子です</translation>
    </message>
    <message>
        <source>Bad address</source>
        <translation>不正なアドレスです</translation>
    </message>
    <message>
        <source>Broken pipe</source>
        <translation>パイプが切断されました</translation>
    </message>
    <message>
        <source>Illegal seek</source>
        <translation>不正なシークです</translation>
    </message>
    <message>
        <source>Destination address required</source>
        <translation>宛先アドレスが必要です</translation>
    </message>
    <message>
        <source>Could not create the folder &quot;%1&quot;: %2</source>
        <translation>フォルダー「%1」を作成できませんでした: %2</translation>
    </message>
    <message>
        <source>Could not rename &quot;%1&quot; to &quot;%2&quot;: %3</source>
        <translation>「%1」の名前を「%2」に変更できませんでした: %3</translation>
    </message>
    <message>
        <source>These could not be deleted (%1):</source>
        <translation>次の項目を削除できませんでした (%1):</translation>
    </message>
    <message>
        <source>This name is too long for a file in this folder.</source>
        <translation>この名前は、このフォルダー内のファイル名としては長すぎます。</translation>
    </message>
    <message>
        <source>The file is a TIFF image, but TIFF images are opened only under a name ending in .tif or .tiff.</source>
        <translation>このファイルは TIFF 画像ですが、TIFF 画像は名前が .tif または .tiff で終わる場合にのみ開かれます。</translation>
    </message>
    <message>
        <source>A %1 file can be at most 4 GB large, and this picture needs more.</source>
        <translation>%1 ファイルは最大 4 GB までですが、この画像にはそれ以上が必要です。</translation>
    </message>
    <message>
        <source>A %1 file can hold pictures of at most %2 pixels a side.</source>
        <translation>%1 ファイルに保存できる画像は、一辺 %2 ピクセルまでです。</translation>
    </message>
    <message>
        <source>Protocol not supported</source>
        <translation>プロトコルはサポートされていません</translation>
    </message>
    <message>
        <source>Object is remote</source>
        <translation>オブジェクトはリモートにあります</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>New Document</source>
        <translation>新規ドキュメント</translation>
    </message>
    <message>
        <source>Create Snapshot</source>
        <translation>スナップショットを作成</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation>折りたたむ</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ヒストリー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;作業のすべてのステップとチェックポイントです。ステップをクリックするとそこに戻ります。</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Thumbnail</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;プレビュー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ヒストリーで選んだ状態の小さな画像です。</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_InfoLabel</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;状態&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ヒストリーで選んだ状態の名前です。</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ヒストリー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;作業のすべてのステップです。ステップをクリックするとそこに戻ります。次の編集はそこから新しい分岐を始めます。</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnFlipState</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;状態を切り替え&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;現在の状態とその前に選んだ状態を切り替えて比較します。</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnEndGroup</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;グループを終了&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;開いているステップのグループを閉じ、次のステップを別に表示します。</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnNewDoc</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;新規ドキュメントを作成&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選んだ状態から新しいドキュメントを作成します。</translation>
    </message>
    <message>
        <source>Create New Document</source>
        <translation>新規ドキュメントを作成</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCheckpoint</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;チェックポイントを作成&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;現在の状態を、いつでも戻れるチェックポイントとして残します。</translation>
    </message>
    <message>
        <source>Create Checkpoint</source>
        <translation>チェックポイントを作成</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnDelete</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;状態を削除&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選んだ状態をヒストリーから削除します。</translation>
    </message>
    <message>
        <source>Delete states</source>
        <translation>状態を削除</translation>
    </message>
    <message>
        <source>HINT_HistoryComponent_btnCollapse</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;グループを折りたたむ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;グループのステップを1行にまとめます。</translation>
    </message>
    <message>
        <source>Collapse Group</source>
        <translation>グループを折りたたむ</translation>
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
        <translation>光彩（内側）</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーボックスをクリックすると「色を選択」ダイアログが開きます。</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>範囲</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>チョーク</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>Inner Shadow</source>
        <translation>シャドウ（内側）</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーボックスをクリックすると「色を選択」ダイアログが開きます。</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>距離</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>回転</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>チョーク</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
</context>
<context>
    <name>LayerEffects</name>
    <message>
        <source>Emboss</source>
        <translation>エンボス</translation>
    </message>
    <message>
        <source>Color Overlay</source>
        <translation>カラーオーバーレイ</translation>
    </message>
    <message>
        <source>Drop Shadow</source>
        <translation>ドロップシャドウ</translation>
    </message>
    <message>
        <source>Inner Shadow</source>
        <translation>シャドウ（内側）</translation>
    </message>
    <message>
        <source>Satin</source>
        <translation>サテン</translation>
    </message>
    <message>
        <source>Outer Glow</source>
        <translation>光彩（外側）</translation>
    </message>
    <message>
        <source>Inner Glow</source>
        <translation>光彩（内側）</translation>
    </message>
    <message>
        <source>Color Stroke</source>
        <translation>境界線</translation>
    </message>
    <message>
        <source>Bevel</source>
        <translation>ベベル</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>ピローエンボス</translation>
    </message>
    <message>
        <source>Perspective Shadow</source>
        <translation>遠近法シャドウ</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>%1 home page...</source>
        <translation>%1 ホームページ...</translation>
    </message>
</context>
<context>
    <name>MaskingRun</name>
    <message>
        <source>The masking run of this image needs about %1 of memory, but only %2 can be used here. Close other programs or work on a smaller image.</source>
        <translation>この画像のマスク処理には約 %1 のメモリが必要ですが、ここで使用できるのは %2 だけです。ほかのプログラムを閉じるか、より小さい画像で作業してください。</translation>
    </message>
    <message>
        <source>The masking run of this image needs about %1 of free disk space in %2 for its temporary data, but only %3 is free.</source>
        <translation>この画像のマスク処理には、一時データ用に %2 に約 %1 の空きディスク容量が必要ですが、空きは %3 だけです。</translation>
    </message>
    <message>
        <source>There was not enough memory to finish the masking run. The image and its strokes are as they were.</source>
        <translation>メモリが不足したため、マスク処理を完了できませんでした。画像とストロークは元のままです。</translation>
    </message>
    <message>
        <source>The masking run stopped because its temporary data could not be written to %1: %2. The image and its strokes are as they were.</source>
        <translation>一時データを %1 に書き込めなかったため、マスク処理を中止しました: %2。画像とストロークは元のままです。</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Default</source>
        <translation>デフォルト</translation>
    </message>
</context>
<context>
    <name>OuterGlowUIClass</name>
    <message>
        <source>Outer Glow</source>
        <translation>光彩（外側）</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーボックスをクリックすると「色を選択」ダイアログが開きます。</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>範囲</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>スプレッド</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
</context>
<context>
    <name>PerspectiveShadowUIClass</name>
    <message>
        <source>Perspective Shadow</source>
        <translation>遠近法シャドウ</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーボックスをクリックすると「色を選択」ダイアログが開きます。</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Damp</source>
        <translation>減衰</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>回転</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>高度</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>スプレッド</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>滑らかさ</translation>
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
        <translation>インチ</translation>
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
        <translation>in</translation>
    </message>
</context>
<context>
    <name>PrintFilter</name>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>No printer found</source>
        <translation>プリンターが見つかりません</translation>
    </message>
    <message>
        <source>nothing was written</source>
        <translation>何も書き込まれませんでした</translation>
    </message>
    <message>
        <source>Print to File (PDF)</source>
        <translation>ファイルに印刷 (PDF)</translation>
    </message>
    <message>
        <source>The PDF file &quot;%1&quot; could not be written: %2</source>
        <translation>PDF ファイル「%1」を書き込めませんでした: %2</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>PDF ファイル (*.pdf)</translation>
    </message>
    <message>
        <source>each copy of the picture would be smaller than one printer dot</source>
        <translation>画像の各コピーがプリンターの1ドットより小さくなります</translation>
    </message>
    <message>
        <source>the margins leave no room on the page for the picture</source>
        <translation>余白が大きすぎて、ページに画像を置く場所がありません</translation>
    </message>
</context>
<context>
    <name>PrintFilterCore</name>
    <message>
        <source>Resolution</source>
        <translation>解像度</translation>
    </message>
    <message>
        <source>Print copies</source>
        <translation>複数部印刷</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>横向き</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>縦向き</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>用紙の向き</translation>
    </message>
    <message>
        <source>Page Setup</source>
        <translation>ページ設定</translation>
    </message>
    <message>
        <source>Reset margins</source>
        <translation>余白をリセット</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>拡大率</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>幅</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高さ</translation>
    </message>
    <message>
        <source>Fit to Page</source>
        <translation>ページに合わせる</translation>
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
        <translation>インチ</translation>
    </message>
    <message>
        <source>Print Frame</source>
        <translation>枠を印刷</translation>
    </message>
    <message>
        <source> cm</source>
        <translation> cm</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>背景色</translation>
    </message>
    <message>
        <source>Horizontally</source>
        <translation>横</translation>
    </message>
    <message>
        <source>Copies per Page</source>
        <translation>1ページあたりの部数</translation>
    </message>
    <message>
        <source>Vertically</source>
        <translation>縦</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>間隔</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>ページ</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>ページ数</translation>
    </message>
    <message>
        <source>Glue Margins</source>
        <translation>のりしろ</translation>
    </message>
    <message>
        <source>Page Numbers</source>
        <translation>ページ番号</translation>
    </message>
    <message>
        <source>Lines of the cut</source>
        <translation>カットライン</translation>
    </message>
    <message>
        <source>Poster</source>
        <translation>ポスター</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>印刷</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>New Folder</source>
        <translation>新しいフォルダー</translation>
    </message>
    <message>
        <source>%1 File</source>
        <translation>%1 ファイル</translation>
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
        <translation>%1 バイト</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>&amp;Don&apos;t save</source>
        <translation>保存しない(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Attention</source>
        <translation>注意</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>変更を保存しますか?</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>%1 への変更を保存しますか?</translation>
    </message>
</context>
<context>
    <name>Refine</name>
    <message>
        <source>Feather</source>
        <translation>ぼかし</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>コントラスト</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>シフト</translation>
    </message>
    <message>
        <source>View Mode:</source>
        <translation>表示モード:</translation>
    </message>
</context>
<context>
    <name>RefineEdgeUIClass</name>
    <message>
        <source>Data</source>
        <translation>データ</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>選択範囲</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>マスク</translation>
    </message>
    <message>
        <source>Desaturation</source>
        <translation>彩度を下げる</translation>
    </message>
    <message>
        <source>HINT_SelectionOrMask</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;データ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;フィルターで調整する対象です。切り抜いた被写体の&lt;b&gt;選択範囲&lt;/b&gt;か&lt;b&gt;マスク&lt;/b&gt;を選びます。</translation>
    </message>
    <message>
        <source>HINT_Feather</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ぼかし&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;エッジを柔らかくします。値が大きいほど、被写体と背景の境界が広く滑らかになります。</translation>
    </message>
    <message>
        <source>HINT_Contrast</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;コントラスト&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;エッジをシャープにします。値が大きいほど、被写体と背景の境界がくっきりします。</translation>
    </message>
    <message>
        <source>HINT_Shift</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;シフト&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;エッジを移動します。負の値で被写体を縮小し、正の値で拡大します。</translation>
    </message>
    <message>
        <source>HINT_Desaturate</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;彩度を下げる&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;部分的に透明なエッジの点から色を抜き、古い背景が残した色のフリンジを目立たなくします。</translation>
    </message>
    <message>
        <source>HINT_ViewMode</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;表示モード&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;フィルターを調整している間の結果の表示方法です。オリジナル、黒または白の上の切り抜き、マスク、反転したマスクがあります。</translation>
    </message>
</context>
<context>
    <name>Rulers</name>
    <message>
        <source>Pixels</source>
        <translation>ピクセル</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>インチ</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>センチメートル</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>ミリメートル</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>ポイント</translation>
    </message>
    <message>
        <source>Picas</source>
        <translation>パイカ</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>パーセント</translation>
    </message>
</context>
<context>
    <name>STEP1</name>
    <message>
        <source>Few excluded(red) marks</source>
        <translation>削除マーク（赤）が足りません</translation>
    </message>
    <message>
        <source>Few included(blue) marks</source>
        <translation>保持マーク（青）が足りません</translation>
    </message>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>削除ストローク（赤）を描いてください</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>保持ストローク（青）を描いてください</translation>
    </message>
</context>
<context>
    <name>STEP2</name>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>削除ストローク（赤）を描いてください</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>保持ストローク（青）を描いてください</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>Satin</source>
        <translation>サテン</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーボックスをクリックすると「色を選択」ダイアログが開きます。</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>距離</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>回転</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>階調の反転</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明度</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>圧縮 (RLE)</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>行の順序を反転</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>画質</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPNGClass</name>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明度</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>インターレース</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>解像度</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>圧縮</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPSDClass</name>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明度</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>レイヤー</translation>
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
        <translation>オプション</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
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
        <translation>圧縮</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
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
        <translation>分割</translation>
    </message>
    <message>
        <source>Whole</source>
        <translation>全体</translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation>ストリップ</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>タイル</translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation>ストリップあたりの行数</translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation>タイルの幅</translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation>タイルの高さ</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>バイト順</translation>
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
        <translation>ピクセル順</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>インターリーブ (RGBRGB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>チャンネルごと (RRGGBB)</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明度</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>レイヤー</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>JPEG 画質</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>Show the original and the result as tabs or side by side</source>
        <translation>元画像と結果をタブまたは並べて表示</translation>
    </message>
    <message>
        <source>Swap the two views</source>
        <translation>2つのビューを入れ替え</translation>
    </message>
    <message>
        <source>Choose the custom color...</source>
        <translation>カスタムカラーを選択...</translation>
    </message>
    <message>
        <source>Use the custom color</source>
        <translation>カスタムカラーを使用</translation>
    </message>
    <message>
        <source>Reset the custom color</source>
        <translation>カスタムカラーをリセット</translation>
    </message>
    <message>
        <source>Choose the background color of the views</source>
        <translation>ビューの背景色を選択</translation>
    </message>
</context>
<context>
    <name>Tavno::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation>画像を合わせる</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ナビゲーター&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;赤い枠は画像の表示部分を示します。枠をドラッグすると画像ウィンドウがスクロールします。</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>ナビゲーター</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>倍率</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>縮小</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>拡大</translation>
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
        <translation> テクスチャ合成ステージが不足しています: %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> サポートされていないテクスチャ形式です: %1
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> テクスチャサイズが小さすぎます: %1x%1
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
        <translation>グラフィックアクセラレータを初期化できません:
</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>3D グラフィックアクセラレータが見つかりません。
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>ビデオカード &lt;%1&gt; は必要な機能に対応していません:
</translation>
    </message>
    <message>
        <source>
Please send us the log file &quot;%1&quot; to %2
</source>
        <translation>
ログファイル「%1」を %2 までお送りください。
</translation>
    </message>
</context>
<context>
    <name>Tavno::Publish</name>
    <message>
        <source>New Album</source>
        <translation>新しいアルバム</translation>
    </message>
    <message>
        <source>Made with </source>
        <translation>作成: </translation>
    </message>
    <message>
        <source>Share on %1</source>
        <translation>%1 で共有</translation>
    </message>
    <message>
        <source>%1 Publishing</source>
        <translation>%1 への公開</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>エラーが発生しました!</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>接続しています...</translation>
    </message>
    <message>
        <source>Creating new album...</source>
        <translation>新しいアルバムを作成しています...</translation>
    </message>
    <message>
        <source>Image published. Press &apos;Show&apos; to check it out</source>
        <translation>画像を公開しました。「表示」を押すと確認できます</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>画像を準備しています...</translation>
    </message>
    <message>
        <source>Press &apos;Login&apos; to log in %1</source>
        <translation>「ログイン」を押して %1 にログインします</translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation>次の名義で公開: </translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation>ブログを選択:</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>アルバムを選択:</translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation>代わりに写真をアップロードするため、フォトアルバムへのアクセスと公開の許可が必要です</translation>
    </message>
    <message>
        <source>This product uses the Flickr API but is not endorsed or certified by Flickr.</source>
        <translation>この製品は Flickr API を使用していますが、Flickr による承認や認定を受けたものではありません。</translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation>アップロード先フォルダー</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>アップロードしています...</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>コメントを入力:</translation>
    </message>
    <message numerus="yes">
        <source>no answer came within %n second(s)</source>
        <translation>
            <numerusform>%n 秒以内に応答がありませんでした</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 cannot be reached: %2. Check the network connection, then press &apos;Login&apos; to try again.</source>
        <translation>%1 に接続できません: %2。ネットワーク接続を確認してから、「ログイン」を押してもう一度お試しください。</translation>
    </message>
    <message>
        <source>Publishing to %1 is not set up: the application key or secret of %1 is missing.</source>
        <translation>%1 への公開は設定されていません: %1 のアプリケーション キーまたはシークレットがありません。</translation>
    </message>
    <message>
        <source>You&apos;ve signed in as %1</source>
        <translation>%1 としてサインインしています</translation>
    </message>
    <message>
        <source>No secure connection to %1 could be made, so nothing was sent: %2. Press &apos;Login&apos; to try again.</source>
        <translation>%1 との安全な接続を確立できなかったため、何も送信されませんでした: %2。「ログイン」を押してもう一度お試しください。</translation>
    </message>
</context>
<context>
    <name>TavnoApplication</name>
    <message>
        <source>There is not enough memory to finish what was asked. Save your work and close other programs.</source>
        <translation>要求された処理を完了するのに十分なメモリがありません。作業を保存し、ほかのプログラムを閉じてください。</translation>
    </message>
</context>
<context>
    <name>TavnoFileDialogClass</name>
    <message>
        <source>Back</source>
        <translation>戻る</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>進む</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>上のフォルダーへ</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>新しいフォルダー</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>一覧</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>詳細</translation>
    </message>
    <message>
        <source>Thumbnails View</source>
        <translation>サムネイル</translation>
    </message>
</context>
<context>
    <name>TavnoFileSystemModel</name>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Kind</source>
        <comment>Match OS X Finder</comment>
        <translation>種類</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>変更日</translation>
    </message>
    <message>
        <source>Image Properties</source>
        <translation>画像のプロパティ</translation>
    </message>
</context>
<context>
    <name>Tools</name>
    <message>
        <source>SMART_COMMAND_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;編集&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選択範囲に対して行うコマンドを選びます。</translation>
    </message>
    <message>
        <source>SET_DEFAULTS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;デフォルト&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ボタンをクリックするとデフォルトの設定に戻ります。</translation>
    </message>
    <message>
        <source>Set Defaults</source>
        <translation>デフォルトに戻す</translation>
    </message>
    <message>
        <source>Bluring</source>
        <translation>強さ</translation>
    </message>
    <message>
        <source>BLURING_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;強さ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;値が大きいほど、強くぼけます。</translation>
    </message>
    <message>
        <source>ERASE_SAMPLING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;許容値&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;オンにすると、クリックしたときにブラシの中心の色を採取し、その色だけを消去します。許容値が大きいほど、似た色も消去されます。</translation>
    </message>
    <message>
        <source>Tolerance</source>
        <translation>許容値</translation>
    </message>
    <message>
        <source>Keep Colors</source>
        <translation>保持する色</translation>
    </message>
    <message>
        <source>Drop Colors</source>
        <translation>削除する色</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_KEEPDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ブラシの感度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;難しい部分でどれだけ細部を出すかです。左の値は保持する色への感度、右の値は削除する色への感度です。</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation>感度</translation>
    </message>
    <message>
        <source>COMPLEX_SENS_BRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;全体の感度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;値が大きいほど、半透明の細部がより多く見えます。</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECLEAN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;削除&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;削除リストの色の点だけを削除します。</translation>
    </message>
    <message>
        <source>Calculate</source>
        <translation>計算</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODECALCULATE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;保持と削除&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;削除する色とそれに近い色の点を取り除き、保持する色とそれに近い色の点を復元します。</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>保持</translation>
    </message>
    <message>
        <source>COMPLEX_BRUSHMODEREPAIR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;保持&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;保持リストの色の点だけを復元します。</translation>
    </message>
    <message>
        <source>Fine Tuning</source>
        <translation>微調整</translation>
    </message>
    <message>
        <source>COMPLEX_FINETUNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ブラシの感度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;保持する色と削除する色へのブラシの感度と、半透明の細部への全体の感度です。</translation>
    </message>
    <message>
        <source>Foreground Recovery</source>
        <translation>前景の復元</translation>
    </message>
    <message>
        <source>COMPLEX_FOREGROUNDRECOVERY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;前景の復元&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;エッジの不要な色かぶりを取り除きます。カラープレートで色を選ぶか、透明（右クリック）を選ぶと保持リストの色を使います。</translation>
    </message>
    <message>
        <source>Strength</source>
        <translation>強さ</translation>
    </message>
    <message>
        <source>COMPLEX_FG_STRENGTH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;強さ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;適用する色の影響の大きさです。値が大きいほど、色が強く変わります。</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>置き換え</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>追加</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>減算</translation>
    </message>
    <message>
        <source>SMART_MODE_REPLACE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;新規&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;このモードでは新しい選択範囲を作成し、画像の選択されている範囲は解除されます。&lt;br&gt;ブラシで描き始めると、モードは自動的に&lt;b&gt;追加&lt;/b&gt;に切り替わります。</translation>
    </message>
    <message>
        <source>SMART_MODE_ADD_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;追加&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;新しい部分を加えて選択範囲を広げます。</translation>
    </message>
    <message>
        <source>SMART_MODE_SUBTRACT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;削除&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;不要な部分をブラシでなぞって選択範囲から取り除きます。</translation>
    </message>
    <message>
        <source>SMART_TOLERANCE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;許容値&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;値が大きいほど、多くの色が選択範囲に含まれます。0のときは、ブラシでなぞった部分だけを選択します。</translation>
    </message>
    <message>
        <source>Brush size</source>
        <translation>ブラシのサイズ</translation>
    </message>
    <message>
        <source>PEN_SIZE_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ブラシのサイズ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ブラシの直径（ピクセル）です。&lt;b&gt;[&lt;/b&gt;キーと&lt;b&gt;]&lt;/b&gt;キーで小さく、大きくできます。</translation>
    </message>
    <message>
        <source>Brush hardness</source>
        <translation>ブラシの硬さ</translation>
    </message>
    <message>
        <source>BRUSH_HARD_PARAM_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ブラシの硬さ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;値が大きいほど、ストロークの縁がくっきりします。値が小さいと縁が柔らかくなります。</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Paste</source>
        <translation>ペースト</translation>
    </message>
    <message>
        <source>Flip State</source>
        <translation>状態を切り替え</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>%1 を取り消し</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>%1 をやり直し</translation>
    </message>
    <message>
        <source>Position State</source>
        <translation>状態を選択</translation>
    </message>
    <message>
        <source>Delete States</source>
        <translation>状態を削除</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>Auto Save</source>
        <translation>自動保存</translation>
    </message>
    <message>
        <source>End Group</source>
        <translation>グループを終了</translation>
    </message>
    <message>
        <source>End %1</source>
        <translation>%1 を終了</translation>
    </message>
    <message>
        <source>Ellipse Selection</source>
        <translation>楕円形選択</translation>
    </message>
    <message>
        <source>Freelines Selection</source>
        <translation>なげなわ</translation>
    </message>
    <message>
        <source>Polylines Selection</source>
        <translation>多角形なげなわ</translation>
    </message>
    <message>
        <source>Rectangle Selection</source>
        <translation>長方形選択</translation>
    </message>
    <message>
        <source>Clear Guidelines</source>
        <translation>ガイドを消去</translation>
    </message>
    <message>
        <source>New Guidelines</source>
        <translation>新規ガイド</translation>
    </message>
    <message>
        <source>Process Mattecore</source>
        <translation>Mattecore 処理</translation>
    </message>
    <message>
        <source>Refine</source>
        <translation>エッジを調整</translation>
    </message>
    <message>
        <source>ChromaKey</source>
        <translation>クロマキー</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>すべてを選択</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>選択範囲を反転</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>選択を解除</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>質問、警告、またはメッセージ</translation>
    </message>
</context>
<context>
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation>公開</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>サインアウト</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>新しいアルバム</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>ログイン</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>アップロード</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>戻る</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
</context>
</TS>
