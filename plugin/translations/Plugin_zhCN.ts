<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="zh_CN">
<context>
    <name>GCSPUSaveAsQuillaretPDFDialog</name>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Range:</source>
        <translation>范围:</translation>
    </message>
    <message>
        <source>e.g. 1-5,8,11-13</source>
        <translation>例如 1-5,8,11-13</translation>
    </message>
    <message>
        <source>Include File Package</source>
        <translation>包含文件包</translation>
    </message>
    <message>
        <source>Check this option to deliver an InDesign file Package.</source>
        <translation>选中此选项以交付 InDesign 文件包。</translation>
    </message>
    <message>
        <source>PDF Settings:</source>
        <translation>PDF 设置:</translation>
    </message>
    <message>
        <source>Pages:</source>
        <translation>页面:</translation>
    </message>
    <message>
        <source>Hold down the "Alt" key to remove a Connector from the list.</source>
        <translation>按住“Alt”键可从列表中删除 Connector。</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>选项</translation>
    </message>
    <message>
        <source>Export as Quillaret PDF Error</source>
        <translation>导出为 Quillaret PDF 时出错</translation>
    </message>
    <message>
        <source>PDF settings are missing for </source>
        <translation>缺少以下项的 PDF 设置：</translation>
    </message>
    <message>
        <source>. Launch the Connector manually and try again.</source>
        <translation>。请手动启动 Connector 后重试。</translation>
    </message>
    <message>
        <source>No PDF Settings found</source>
        <translation>未找到 PDF 设置</translation>
    </message>
    <message>
        <source>Export as Quillaret PDF error</source>
        <translation>导出为 Quillaret PDF 时出错</translation>
    </message>
    <message>
        <source>Unable to remove selected PDF setting.</source>
        <translation>无法删除所选的 PDF 设置。</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>The page range "%1" is unfinished: end it with a page number.</source>
        <translation>页面范围“%1”不完整：请以页码结尾。</translation>
    </message>
    <message>
        <source>Part of a name, in any case</source>
        <translation>名称的一部分，不区分大小写</translation>
    </message>
    <message>
        <source>Filter:</source>
        <translation>筛选:</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1（%2）</translation>
    </message>
    <message>
        <source>Connector: %1</source>
        <translation>Connector：%1</translation>
    </message>
    <message>
        <source>No PDF settings match "%1".</source>
        <translation>没有与“%1”匹配的 PDF 设置。</translation>
    </message>
</context>
<context>
    <name>GCUSPDFSettingsAdjWdt</name>
    <message>
        <source>Select marks to be included in the final PDF.</source>
        <translation>选择要包含在最终 PDF 中的标记。</translation>
    </message>
    <message>
        <source>Enter the line weight amount for crop and bleed mark lines.</source>
        <translation>输入裁切标记和出血标记线条的粗细。</translation>
    </message>
    <message>
        <source>Marks are offset from the page by this value.</source>
        <translation>标记与页面之间相隔此距离。</translation>
    </message>
    <message>
        <source>Bleed:</source>
        <translation>出血:</translation>
    </message>
    <message>
        <source>Check this option and enter the bleed amount.</source>
        <translation>选中此选项并输入出血量。</translation>
    </message>
    <message>
        <source>Use Document Bleed Settings</source>
        <translation>使用文档出血设置</translation>
    </message>
    <message>
        <source>Check this option to use the bleed amounts defined within the original document</source>
        <translation>选中此选项以使用原始文档中定义的出血量</translation>
    </message>
    <message>
        <source>Include Slug Area (For Bleed)</source>
        <translation>包含辅助信息区 (用于出血)</translation>
    </message>
    <message>
        <source>Check this option to include a slug area in the bleed.</source>
        <translation>选中此选项以在出血中包含辅助信息区。</translation>
    </message>
    <message>
        <source>Print Spreads</source>
        <translation>打印跨页</translation>
    </message>
    <message>
        <source>Check this to print spreads from an InDesign document.</source>
        <translation>选中此项以打印 InDesign 文档中的跨页。</translation>
    </message>
    <message>
        <source>All Printer's Marks</source>
        <translation>所有印刷标记</translation>
    </message>
    <message>
        <source>Weight:</source>
        <translation>粗细:</translation>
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
        <translation>颜色条</translation>
    </message>
    <message>
        <source>Page Information</source>
        <translation>页面信息</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>裁切标记</translation>
    </message>
    <message>
        <source>Bleed</source>
        <translation>出血标记</translation>
    </message>
    <message>
        <source>Registration</source>
        <translation>套准标记</translation>
    </message>
    <message>
        <source>Offset:</source>
        <translation>位移:</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Export to Connector</source>
        <translation>导出到 Connector</translation>
    </message>
    <message>
        <source>&amp;Export to Connector...</source>
        <translation>导出到 Connector(&amp;E)...</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
</TS>