<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="ja_JP">
<context>
    <name>GCSPUSaveAsQuillaretPDFDialog</name>
    <message>
        <source>All</source>
        <translation>すべて</translation>
    </message>
    <message>
        <source>Range:</source>
        <translation>範囲:</translation>
    </message>
    <message>
        <source>e.g. 1-5,8,11-13</source>
        <translation>例: 1-5,8,11-13</translation>
    </message>
    <message>
        <source>Include File Package</source>
        <translation>ファイルパッケージを含める</translation>
    </message>
    <message>
        <source>Check this option to deliver an InDesign file Package.</source>
        <translation>InDesign ファイルパッケージを渡すには、このオプションをオンにします。</translation>
    </message>
    <message>
        <source>PDF Settings:</source>
        <translation>PDF 設定:</translation>
    </message>
    <message>
        <source>Pages:</source>
        <translation>ページ:</translation>
    </message>
    <message>
        <source>Hold down the "Alt" key to remove a Connector from the list.</source>
        <translation>「Alt」キーを押したままにすると、リストから Connector を削除できます。</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Export as Quillaret PDF Error</source>
        <translation>Quillaret PDF 書き出しエラー</translation>
    </message>
    <message>
        <source>PDF settings are missing for </source>
        <translation>PDF 設定がありません: </translation>
    </message>
    <message>
        <source>. Launch the Connector manually and try again.</source>
        <translation>。Connector を手動で起動してから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>No PDF Settings found</source>
        <translation>PDF 設定が見つかりません</translation>
    </message>
    <message>
        <source>Export as Quillaret PDF error</source>
        <translation>Quillaret PDF 書き出しエラー</translation>
    </message>
    <message>
        <source>Unable to remove selected PDF setting.</source>
        <translation>選択した PDF 設定を削除できません。</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>The page range "%1" is unfinished: end it with a page number.</source>
        <translation>ページ範囲「%1」が未完成です。最後にページ番号を入力してください。</translation>
    </message>
    <message>
        <source>Part of a name, in any case</source>
        <translation>名前の一部（大文字・小文字を区別しない）</translation>
    </message>
    <message>
        <source>Filter:</source>
        <translation>絞り込み:</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1（%2）</translation>
    </message>
    <message>
        <source>Connector: %1</source>
        <translation>Connector: %1</translation>
    </message>
    <message>
        <source>No PDF settings match "%1".</source>
        <translation>「%1」に一致する PDF 設定はありません。</translation>
    </message>
</context>
<context>
    <name>GCUSPDFSettingsAdjWdt</name>
    <message>
        <source>Select marks to be included in the final PDF.</source>
        <translation>最終的な PDF に含めるマークを選択します。</translation>
    </message>
    <message>
        <source>Enter the line weight amount for crop and bleed mark lines.</source>
        <translation>トリムマークと裁ち落としマークの線幅を入力します。</translation>
    </message>
    <message>
        <source>Marks are offset from the page by this value.</source>
        <translation>マークはこの値だけページから離して配置されます。</translation>
    </message>
    <message>
        <source>Bleed:</source>
        <translation>裁ち落とし:</translation>
    </message>
    <message>
        <source>Check this option and enter the bleed amount.</source>
        <translation>このオプションをオンにして、裁ち落としの量を入力します。</translation>
    </message>
    <message>
        <source>Use Document Bleed Settings</source>
        <translation>ドキュメントの裁ち落とし設定を使用</translation>
    </message>
    <message>
        <source>Check this option to use the bleed amounts defined within the original document</source>
        <translation>元のドキュメントで定義された裁ち落としの量を使用するには、このオプションをオンにします</translation>
    </message>
    <message>
        <source>Include Slug Area (For Bleed)</source>
        <translation>印刷可能領域を含める (裁ち落とし用)</translation>
    </message>
    <message>
        <source>Check this option to include a slug area in the bleed.</source>
        <translation>裁ち落としに印刷可能領域を含めるには、このオプションをオンにします。</translation>
    </message>
    <message>
        <source>Print Spreads</source>
        <translation>見開きで印刷</translation>
    </message>
    <message>
        <source>Check this to print spreads from an InDesign document.</source>
        <translation>InDesign ドキュメントを見開きで印刷するには、このオプションをオンにします。</translation>
    </message>
    <message>
        <source>All Printer's Marks</source>
        <translation>すべてのプリンターマーク</translation>
    </message>
    <message>
        <source>Weight:</source>
        <translation>線幅:</translation>
    </message>
    <message>
        <source>0.125 pt</source>
        <translation>0.125 pt</translation>
    </message>
    <message>
        <source>0.25 pt</source>
        <translation>0.25 pt</translation>
    </message>
    <message>
        <source>0.50 pt</source>
        <translation>0.50 pt</translation>
    </message>
    <message>
        <source>Color Bars</source>
        <translation>カラーバー</translation>
    </message>
    <message>
        <source>Page Information</source>
        <translation>ページ情報</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>トリムマーク</translation>
    </message>
    <message>
        <source>Bleed</source>
        <translation>裁ち落とし</translation>
    </message>
    <message>
        <source>Registration</source>
        <translation>レジストレーションマーク</translation>
    </message>
    <message>
        <source>Offset:</source>
        <translation>オフセット:</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Export to Connector</source>
        <translation>Connector に書き出し</translation>
    </message>
    <message>
        <source>&amp;Export to Connector...</source>
        <translation>Connector に書き出し(&amp;E)...</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
</TS>