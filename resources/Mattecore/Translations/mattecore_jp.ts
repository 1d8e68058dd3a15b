<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>BrowserLink</name>
    <message>
        <source>No web browser could be started.</source>
        <translation>Webブラウザーを起動できませんでした。</translation>
    </message>
    <message>
        <source>Open this address in your web browser:</source>
        <translation>次のアドレスをWebブラウザーで開いてください:</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_HandTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;手のひらツール&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像をドラッグして別の部分を表示します。ボタンをダブルクリックすると画像をウィンドウに合わせます。</translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ズームツール&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;クリックで拡大、Alt+クリックで縮小します。ボタンをダブルクリックすると画像を100 %で表示します。</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>The file holds no single image layer to open.</source>
        <translation>このファイルには開くことのできる単一の画像レイヤーがありません。</translation>
    </message>
    <message>
        <source>Not enough memory</source>
        <translation>メモリが不足しています</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>不明な例外</translation>
    </message>
</context>
<context>
    <name>HistoryComponent</name>
    <message>
        <source>HINT_HistoryComponent_Tree</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ヒストリー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;作業のすべてのステップです。ステップをクリックするとそこに戻ります。次の編集はそこから新しい分岐を始めます。</translation>
    </message>
</context>
<context>
    <name>HotkeysUI</name>
    <message>
        <source>Control Panel</source>
        <translation>コントロールパネル</translation>
    </message>
    <message>
        <source>Other Tools</source>
        <translation>その他のツール</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>コマンド</translation>
    </message>
    <message>
        <source>Auto Mode</source>
        <translation>自動モード</translation>
    </message>
    <message>
        <source>Manual Mode</source>
        <translation>手動モード</translation>
    </message>
    <message>
        <source>Open Image</source>
        <translation>画像を開く</translation>
    </message>
    <message>
        <source>Save Image</source>
        <translation>画像を保存</translation>
    </message>
    <message>
        <source>Print Image</source>
        <translation>画像を印刷</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>プロジェクトを開く</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>プロジェクトを保存</translation>
    </message>
    <message>
        <source>Show Stroke</source>
        <translation>ストロークを表示</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>取り消し</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>やり直し</translation>
    </message>
    <message>
        <source>About</source>
        <translation>バージョン情報</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>手のひらツール</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>ズームツール</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>拡大</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>縮小</translation>
    </message>
    <message>
        <source>Brush Size Decrement</source>
        <translation>ブラシサイズを小さく</translation>
    </message>
    <message>
        <source>Brush Size Increment</source>
        <translation>ブラシサイズを大きく</translation>
    </message>
    <message>
        <source>Clear select</source>
        <translation>選択範囲をクリア</translation>
    </message>
    <message>
        <source>Clear out of select</source>
        <translation>選択範囲の外をクリア</translation>
    </message>
    <message>
        <source>Deselect</source>
        <translation>選択を解除</translation>
    </message>
    <message>
        <source>All select</source>
        <translation>すべてを選択</translation>
    </message>
    <message>
        <source>Inverse select</source>
        <translation>選択範囲を反転</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>実行</translation>
    </message>
    <message>
        <source>BluePen</source>
        <translation>保持鉛筆</translation>
    </message>
    <message>
        <source>RedPen</source>
        <translation>削除鉛筆</translation>
    </message>
    <message>
        <source>GreenPen</source>
        <translation>境界鉛筆</translation>
    </message>
    <message>
        <source>ErasePen</source>
        <translation>ストローク消しゴム</translation>
    </message>
    <message>
        <source>Next Pen</source>
        <translation>次の鉛筆</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>クイック選択</translation>
    </message>
    <message>
        <source>Next Selection Tool</source>
        <translation>次の選択ツール</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>マジックブラシ</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>復元ブラシ</translation>
    </message>
    <message>
        <source>Erase Brush</source>
        <translation>消しゴムブラシ</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>ぼかしブラシ</translation>
    </message>
    <message>
        <source>Keep Eyedropper</source>
        <translation>保持スポイト</translation>
    </message>
    <message>
        <source>Drop Eyedropper</source>
        <translation>削除スポイト</translation>
    </message>
    <message>
        <source>Switch Eyedropper</source>
        <translation>スポイトを切り替え</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>Original</source>
        <translation>オリジナル</translation>
    </message>
    <message>
        <source>Masking</source>
        <translation>切り抜き</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>&amp;Open...</source>
        <translation>開く(&amp;O)...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>保存(&amp;S)...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>印刷(&amp;P)...</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>実行(&amp;R)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>ヘルプ(&amp;H)</translation>
    </message>
    <message>
        <source>TAVNO web-site</source>
        <translation>TAVNO Webサイト</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>環境設定...</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>%1 ホームページ...</translation>
    </message>
    <message>
        <source>&amp;New...</source>
        <translation>新規(&amp;N)...</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>適用</translation>
    </message>
    <message>
        <source>Clear Recent</source>
        <translation>履歴をクリア</translation>
    </message>
    <message>
        <source>Batch processing...</source>
        <translation>バッチ処理...</translation>
    </message>
    <message>
        <source>%1 &amp;help...</source>
        <translation>%1 ヘルプ(&amp;H)...</translation>
    </message>
    <message>
        <source>About %1...</source>
        <translation>%1について...</translation>
    </message>
    <message>
        <source>Quit %1</source>
        <translation>%1を終了</translation>
    </message>
</context>
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>プリセット</translation>
    </message>
    <message>
        <source>Load preset...</source>
        <translation>プリセットを読み込む...</translation>
    </message>
    <message>
        <source>Save preset...</source>
        <translation>プリセットを保存...</translation>
    </message>
</context>
<context>
    <name>Mattecore</name>
    <message>
        <source>Mattecore preset</source>
        <translation>Mattecore プリセット</translation>
    </message>
    <message>
        <source>Save current preset as</source>
        <translation>現在のプリセットに名前を付けて保存</translation>
    </message>
    <message>
        <source>Load preset from</source>
        <translation>プリセットの読み込み元</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>インターフェイスのテーマ</translation>
    </message>
    <message>
        <source>Initial Scale</source>
        <translation>初期倍率</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>ビューに合わせる</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>ヒントパネル</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>画像ウィンドウの下</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>設定パネルの下</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>非表示</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>最近使ったファイル</translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation>OSのファイルダイアログを使用</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>コントロールパネルを固定</translation>
    </message>
    <message>
        <source>Hot Keys</source>
        <translation>ショートカットキー</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>デフォルト</translation>
    </message>
</context>
<context>
    <name>PluginErrorMessage</name>
    <message>
        <source>Installation</source>
        <translation>インストール</translation>
    </message>
    <message>
        <source>This file is a plug-in of your image editor. Drag it into the editor&apos;s Plug-ins folder and start the editor again.</source>
        <translation>このファイルは画像編集ソフトのプラグインです。編集ソフトの「Plug-ins」フォルダーにドラッグして、編集ソフトを再起動してください。</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>すべてクリア</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;TAVNO Mattecore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像を開き、残す部分を青い鉛筆で、削除する部分を赤い鉛筆でマークして、&lt;b&gt;実行&lt;/b&gt;を押します。&lt;br&gt;コントロールの上にポインターを置くと、ここにヒントが表示されます。</translation>
    </message>
    <message>
        <source>Close the open panel before you do this.</source>
        <translation>先に開いているパネルを閉じてください。</translation>
    </message>
    <message>
        <source>The image is busy. Wait until the current work has finished, or stop it.</source>
        <translation>画像は処理中です。現在の処理が終わるまで待つか、処理を中止してください。</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is incomplete or damaged. The part of the image that could be read is shown; the rest is filled in.</source>
        <translation>ファイル「%1」は不完全か破損しています。読み取れた部分の画像を表示し、残りは補完しています。</translation>
    </message>
    <message>
        <source>NO_TOOL_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ツールが選択されていません&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;アクティブなツールのボタンをもう一度クリックしたため、ツールが解除されました。現在、画像へのストロークは何も行いません。&lt;br&gt;続けるには、ツール列からツールを選んでください。</translation>
    </message>
    <message>
        <source>MAGICBRUSH_NO_COLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;マジックブラシには色が必要です&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;保持する色と削除する色のリストに、ブラシが使う色がないため、ストロークは何も変えません。&lt;br&gt;まず色を追加してください。保持スポイトと削除スポイトで画像から色を取ります。</translation>
    </message>
    <message>
        <source>The Magic Brush changed nothing: the keep and drop color lists hold none of the colors it works with. Pick colors on the image first.</source>
        <translation>マジックブラシは何も変えませんでした。保持する色と削除する色のリストに、ブラシが使う色がありません。まず画像から色を取ってください。</translation>
    </message>
    <message>
        <source>Please, define excluded(red) strokes</source>
        <translation>削除ストローク（赤）を描いてください</translation>
    </message>
    <message>
        <source>Please, define included(blue) strokes</source>
        <translation>保持ストローク（青）を描いてください</translation>
    </message>
    <message>
        <source>Please, define included(blue) and excluded(red) strokes</source>
        <translation>保持ストローク（青）と削除ストローク（赤）を描いてください</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>Another program cut short the temporary file that held parts of the open images: those parts are lost and now show as blank. Check the image before you save it over the original.</source>
        <translation>別のプログラムが、開いている画像の一部を保持していた一時ファイルを切り詰めました。その部分は失われ、空白で表示されます。元のファイルに上書き保存する前に画像を確認してください。</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Parameters</source>
        <translation>パラメーター</translation>
    </message>
    <message>
        <source>History</source>
        <translation>ヒストリー</translation>
    </message>
    <message>
        <source>The number of colors is limited by 5</source>
        <translation>色の数は5つまでです</translation>
    </message>
    <message>
        <source>Show Transparent Background</source>
        <translation>透明な背景を表示</translation>
    </message>
    <message>
        <source>VIEWMODE_ALPHA_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;透明な背景&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;切り抜いた被写体を透明パターンの上に表示します。</translation>
    </message>
    <message>
        <source>Show Color Background</source>
        <translation>カラー背景を表示</translation>
    </message>
    <message>
        <source>VIEWMODE_COLOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー背景&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;切り抜いた被写体を背景色の上に表示します。ボタンをポイントすると別の色を選べます。</translation>
    </message>
    <message>
        <source>Show halftone mask map</source>
        <translation>グレーのマスクマップを表示</translation>
    </message>
    <message>
        <source>VIEWMODE_MASK_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;グレーのマスクマップ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;マスクをグレーの濃淡で表示します。白は保持、黒は削除され、グレーが濃いほど透明になります。</translation>
    </message>
    <message>
        <source>Show tricolor mask map</source>
        <translation>3色のマスクマップを表示</translation>
    </message>
    <message>
        <source>VIEWMODE_TRIMAP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;3色のマスクマップ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;マスクを3つの色調で表示します。白は保持、黒は削除、グレーは部分的に透明なすべてのピクセルを示します。削除されたように見えるだけの部分も含みます。</translation>
    </message>
    <message>
        <source>Change view mode...</source>
        <translation>表示モードを変更...</translation>
    </message>
    <message>
        <source>VIEWMODE_MENU_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;表示モード&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;結果の表示方法を選びます。透明またはカラーの背景の上、あるいはグレーまたは3色のマスクマップとして表示します。右クリックでもリストが開きます。</translation>
    </message>
    <message>
        <source>Load Project</source>
        <translation>プロジェクトを読み込む</translation>
    </message>
    <message>
        <source>BTN_LOADPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;プロジェクトを読み込む&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;保存したプロジェクトファイル (&lt;b&gt;.tavno&lt;/b&gt;) を読み込みます。元画像、現在の状態、ツールのパラメーター、カラーグループ、スナップショットが含まれます。</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>プロジェクトを保存</translation>
    </message>
    <message>
        <source>BTN_SAVEPROJECT_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;プロジェクトを保存&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;プロジェクトを拡張子 &lt;b&gt;.tavno&lt;/b&gt; のファイルに保存します。元画像、現在の状態、ツールのパラメーター、カラーグループ、スナップショットが含まれます。</translation>
    </message>
    <message>
        <source>Show Stroke</source>
        <translation>ストロークの表示/非表示</translation>
    </message>
    <message>
        <source>BTN_SHOWSTROKES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ストロークの表示/非表示&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;描いた赤、青、緑のストロークの表示と非表示を切り替えます。</translation>
    </message>
    <message>
        <source>Refine Edges</source>
        <comment>Auto/Manual mode</comment>
        <translation>エッジを調整</translation>
    </message>
    <message>
        <source>HINT_btnRefine</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;エッジを調整&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選択範囲や切り抜いた被写体のエッジをすばやく編集します。</translation>
    </message>
    <message>
        <source>Chroma Key</source>
        <comment>Auto/Manual mode</comment>
        <translation>クロマキー</translation>
    </message>
    <message>
        <source>HINT_btnChroma</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;クロマキー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;グリーンバックやブルーバックなど単色の背景を削除します。キーカラーを選び、どれだけ削除するかを設定します。</translation>
    </message>
    <message>
        <source>Auto</source>
        <comment>Auto/Manual mode</comment>
        <translation>自動</translation>
    </message>
    <message>
        <source>HINT_btnAuto</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;自動&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選択範囲を自動で作成するツールです。コントラストの強い画像やエッジのはっきりした被写体に最適で、複雑な被写体の最初の段階にも使えます。</translation>
    </message>
    <message>
        <source>Manual</source>
        <comment>Auto/Manual mode</comment>
        <translation>手動</translation>
    </message>
    <message>
        <source>HINT_btnManual</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;手動&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;スマートブラシと仕上げ用のツールです。単純で均一な被写体にも、複雑な被写体（ガラス、樹木）にも使え、自動処理の結果を改善できます。&lt;br&gt;自動モードに戻って再び処理すると、ブラシでの作業は失われます。&lt;b&gt;自動が先、手動が後&lt;/b&gt;です。</translation>
    </message>
    <message>
        <source>Learning center</source>
        <translation>ハウツー...</translation>
    </message>
    <message>
        <source>BTN_LEARNING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ハウツー...&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;説明、ビデオ、記事、ヒントへのリンクです。</translation>
    </message>
    <message>
        <source>Keep Area Pencil</source>
        <translation>保持鉛筆</translation>
    </message>
    <message>
        <source>BTN_HARD_BLUEPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;保持鉛筆&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;残す部分の内側に輪郭を描きます。たとえば人物のシルエットの内側に沿って描きます。</translation>
    </message>
    <message>
        <source>Drop Area Pencil</source>
        <translation>削除鉛筆</translation>
    </message>
    <message>
        <source>BTN_HARD_REDPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;削除鉛筆&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;削除する不要な部分を囲みます。たとえば人物のシルエットの外側を囲みます。</translation>
    </message>
    <message>
        <source>Transition Area Pencil</source>
        <translation>境界鉛筆</translation>
    </message>
    <message>
        <source>BTN_SOFT_GREENPEN_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;境界鉛筆&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;境界の部分（髪、綿毛、毛皮、枝）をマークします。その点には0～100 %の透明度が付きます。</translation>
    </message>
    <message>
        <source>Stroke Eraser</source>
        <translation>消しゴム</translation>
    </message>
    <message>
        <source>BTN_HARD_ERASER_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;消しゴム&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;描いたストロークを消去します。</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>クイック選択</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_QUICKBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;クイック選択&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;隣接するピクセルの色を分析して選択します。描くにつれて、選択範囲がエッジに沿って広がります。</translation>
    </message>
    <message>
        <source>Magic Brush</source>
        <translation>マジックブラシ</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_MAGICBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;マジックブラシ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;&lt;b&gt;保持&lt;/b&gt;リストの色の点を残し、&lt;b&gt;削除&lt;/b&gt;リストの色の点を削除し、それ以外の色はどちらの色に近いかで判断します。</translation>
    </message>
    <message>
        <source>Blur Brush</source>
        <translation>ぼかしブラシ</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLURBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ぼかしブラシ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;隣接するピクセルのコントラストを下げてぼかします。&lt;b&gt;強さ&lt;/b&gt;を上げるほど強くぼけます。</translation>
    </message>
    <message>
        <source>Erase opacity Brush</source>
        <translation>背景消しゴム</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_ERASERBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;背景消しゴム&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;被写体のエッジを保ちながら、なぞった部分を消去します。</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>ヒストリーブラシ</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_RESTOREBRUSH_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ヒストリーブラシ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;その部分を編集前の状態に戻します。</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;TAVNO Mattecore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;保持と削除のストロークを描くと、プログラムが被写体を切り抜きます。&lt;br&gt;&lt;b&gt;自動&lt;/b&gt;モードで始め、&lt;b&gt;手動&lt;/b&gt;モードで仕上げます。</translation>
    </message>
    <message>
        <source>Background color</source>
        <translation>背景色</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ナビゲーター&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;赤い枠は画像の表示部分を示します。枠をドラッグすると画像ウィンドウがスクロールします。</translation>
    </message>
    <message>
        <source>Edge Priority</source>
        <translation>エッジの優先度</translation>
    </message>
    <message>
        <source>SHARP_EDGEPRIORITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;エッジの優先度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;赤と青の輪郭の間にある未定義の点の扱い方です。値が大きいとマークした被写体の境目にエッジを置き、値が小さいと色の範囲を優先します。50では両方を同じ重みで扱います。</translation>
    </message>
    <message>
        <source>Find similar areas</source>
        <translation>類似範囲を検索</translation>
    </message>
    <message>
        <source>SHARP_SIMILIARAREAS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;類似範囲を検索&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;オフ：点は近くに描かれたストロークの種類に従います。&lt;br&gt;オン：未定義の点を画像全体で赤と青の領域の色範囲と比較します（文字や格子に便利です）。</translation>
    </message>
    <message>
        <source>Mask Smoothing</source>
        <translation>マスクのスムージング</translation>
    </message>
    <message>
        <source>SHARP_MASKSMOOTHING_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;マスクのスムージング&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;値が大きいほど、マスクのエッジが滑らかになります。</translation>
    </message>
    <message>
        <source>Sharpen Edges</source>
        <translation>エッジのシャープ化</translation>
    </message>
    <message>
        <source>SHARP_SHARPENEDGES_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;エッジのシャープ化&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;値が大きいほど、被写体のエッジがシャープになります。</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <comment>SOFT_PAGE</comment>
        <translation>感度</translation>
    </message>
    <message>
        <source>SOFT_SENSITIVITY_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;感度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;値が大きいほど、難しい部分で半透明の細部がより多く現れます。</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>COMPLEX_KEEPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;保持する色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;リストの色は選択範囲に含まれます。スポイトで採取します。</translation>
    </message>
    <message>
        <source>Keep Eye Dropper</source>
        <translation>保持スポイト</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_BLUEEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;保持スポイト&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;残す色を採取します。採取した色は保持リストに入ります。</translation>
    </message>
    <message>
        <source>Delete Color</source>
        <translation>色を削除</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_KEEPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;色を削除&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選んだ色を削除します。&lt;b&gt;Ctrl&lt;/b&gt;キーで複数を選べます。リストの右クリックメニューでリストを空にできます。</translation>
    </message>
    <message>
        <source>COMPLEX_DROPCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;削除する色&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;リストの色は選択範囲から除外されます。</translation>
    </message>
    <message>
        <source>Drop Eye Dropper</source>
        <translation>削除スポイト</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_REDEYEDROP_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;削除スポイト&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;削除する色を採取します。採取した色は削除リストに入ります。</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_DROPDELETE_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;色を削除&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;削除リストで選んだ色を削除します。&lt;b&gt;Ctrl&lt;/b&gt;キーで複数を選べます。</translation>
    </message>
    <message>
        <source>Load color list</source>
        <translation>カラーリストを読み込む</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_LOADCOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;色を読み込む&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ファイルから色を読み込みます。</translation>
    </message>
    <message>
        <source>Save color list</source>
        <translation>カラーリストを保存</translation>
    </message>
    <message>
        <source>COMPLEX_BTN_SAVECOLORS_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;色を保存&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーリストを保存します（XMLファイル）。</translation>
    </message>
    <message>
        <source>Keep colors</source>
        <comment>List header</comment>
        <translation>保持する色</translation>
    </message>
    <message>
        <source>Drop colors</source>
        <comment>List header</comment>
        <translation>削除する色</translation>
    </message>
    <message>
        <source>How it to make?</source>
        <translation>ハウツー記事とビデオ</translation>
    </message>
    <message>
        <source>topBar</source>
        <translation>ツールバー</translation>
    </message>
</context>
<context>
    <name>QFileSystemModel</name>
    <message>
        <source>&lt;b&gt;The name &quot;%1&quot; cannot be used.&lt;/b&gt;&lt;p&gt;Try using another name, with fewer characters or no punctuation marks.</source>
        <translation>&lt;b&gt;ファイル名 &quot;%1&quot; は使用できません。&lt;/b&gt;&lt;p&gt;名前を短くしたり、句読点などを削除して再度試してください。</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Error during preset saving</source>
        <translation>プリセットの保存中にエラーが発生しました</translation>
    </message>
    <message>
        <source>Error during preset loading</source>
        <translation>プリセットの読み込み中にエラーが発生しました</translation>
    </message>
</context>
<context>
    <name>StyleName</name>
    <message>
        <source>TavnoStyle</source>
        <translation>ライト</translation>
    </message>
    <message>
        <source>DarkStyle</source>
        <translation>ダーク</translation>
    </message>
</context>
<context>
    <name>Tavno::DataView::Navigator</name>
    <message>
        <source>Navigator</source>
        <translation>ナビゲーター</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;ナビゲーター&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;赤い枠は画像の表示部分を示します。枠をドラッグすると画像ウィンドウがスクロールします。</translation>
    </message>
</context>
<context>
    <name>TavnoApplication</name>
    <message>
        <source>The settings file %1 could not be read; it was kept as %2, and the default settings are used.</source>
        <translation>設定ファイル %1 を読み込めませんでした。%2 として保存し、既定の設定を使用します。</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read: it is not a regular file, or it is larger than %2 MB. The default settings are used, and changes made in this session will not be kept.</source>
        <translation>設定ファイル %1 を読み込めません。通常のファイルではないか、%2 MB を超えています。既定の設定が使われ、このセッションでの変更は保存されません。</translation>
    </message>
    <message>
        <source>No log is kept in this session: the folder %1 cannot be written.</source>
        <translation>このセッションではログを記録しません。フォルダー %1 に書き込めません。</translation>
    </message>
    <message>
        <source>, </source>
        <comment>between the names of reset settings</comment>
        <translation>、</translation>
    </message>
    <message>
        <source>Stored settings that could not be used have been reset: %1.</source>
        <translation>使用できない保存済みの設定を元に戻しました: %1。</translation>
    </message>
    <message>
        <source>Stored settings that could not be used have been reset: %1 and %2 more, which the log %3 names.</source>
        <translation>使用できない保存済みの設定を元に戻しました: %1 ほか %2 件。すべてログ %3 に記録されています。</translation>
    </message>
    <message>
        <source>The settings cannot be saved in %1: %2. Changes made in this session will not be kept.</source>
        <translation>設定を %1 に保存できません: %2。このセッションでの変更は保持されません。</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read: %2. The default settings are used.</source>
        <translation>設定ファイル %1 を読み込めません: %2。既定の設定を使用します。</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>Hand Tool</source>
        <translation>手のひらツール</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>ズームツール</translation>
    </message>
</context>
<context>
    <name>hotkeysClass</name>
    <message>
        <source>Hot Keys</source>
        <translation>ショートカットキー</translation>
    </message>
    <message>
        <source>Use double pressing by the mouse to change a hotkey</source>
        <translation>ショートカットキーを変更するにはダブルクリックします</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>デフォルト</translation>
    </message>
</context>
</TS>
