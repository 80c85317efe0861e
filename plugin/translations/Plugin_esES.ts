<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="es_ES">
<context>
    <name>GCSPUSaveAsQuillaretPDFDialog</name>
    <message>
        <source>All</source>
        <translation>Todas</translation>
    </message>
    <message>
        <source>Range:</source>
        <translation>Intervalo:</translation>
    </message>
    <message>
        <source>e.g. 1-5,8,11-13</source>
        <translation>p. ej. 1-5,8,11-13</translation>
    </message>
    <message>
        <source>Include File Package</source>
        <translation>Incluir paquete de archivos</translation>
    </message>
    <message>
        <source>Check this option to deliver an InDesign file Package.</source>
        <translation>Active esta opción para entregar un paquete de archivos de InDesign.</translation>
    </message>
    <message>
        <source>PDF Settings:</source>
        <translation>Ajustes de PDF:</translation>
    </message>
    <message>
        <source>Pages:</source>
        <translation>Páginas:</translation>
    </message>
    <message>
        <source>Hold down the "Alt" key to remove a Connector from the list.</source>
        <translation>Mantenga pulsada la tecla «Alt» para quitar un Connector de la lista.</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Export as Quillaret PDF Error</source>
        <translation>Error al exportar como PDF de Quillaret</translation>
    </message>
    <message>
        <source>PDF settings are missing for </source>
        <translation>Faltan los ajustes de PDF de </translation>
    </message>
    <message>
        <source>. Launch the Connector manually and try again.</source>
        <translation>. Inicie el Connector manualmente e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>No PDF Settings found</source>
        <translation>No se encontraron ajustes de PDF</translation>
    </message>
    <message>
        <source>Export as Quillaret PDF error</source>
        <translation>Error al exportar como PDF de Quillaret</translation>
    </message>
    <message>
        <source>Unable to remove selected PDF setting.</source>
        <translation>No se puede quitar el ajuste de PDF seleccionado.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>The page range "%1" is unfinished: end it with a page number.</source>
        <translation>El intervalo de páginas «%1» está incompleto: termínelo con un número de página.</translation>
    </message>
    <message>
        <source>Part of a name, in any case</source>
        <translation>Parte de un nombre, en mayúsculas o minúsculas</translation>
    </message>
    <message>
        <source>Filter:</source>
        <translation>Filtro:</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Connector: %1</source>
        <translation>Connector: %1</translation>
    </message>
    <message>
        <source>No PDF settings match "%1".</source>
        <translation>Ningún ajuste de PDF coincide con «%1».</translation>
    </message>
</context>
<context>
    <name>GCUSPDFSettingsAdjWdt</name>
    <message>
        <source>Select marks to be included in the final PDF.</source>
        <translation>Seleccione las marcas que se incluirán en el PDF final.</translation>
    </message>
    <message>
        <source>Enter the line weight amount for crop and bleed mark lines.</source>
        <translation>Introduzca el grosor de línea de las marcas de recorte y de sangrado.</translation>
    </message>
    <message>
        <source>Marks are offset from the page by this value.</source>
        <translation>Las marcas se desplazan de la página según este valor.</translation>
    </message>
    <message>
        <source>Bleed:</source>
        <translation>Sangrado:</translation>
    </message>
    <message>
        <source>Check this option and enter the bleed amount.</source>
        <translation>Active esta opción e introduzca el valor de sangrado.</translation>
    </message>
    <message>
        <source>Use Document Bleed Settings</source>
        <translation>Usar configuración de sangrado del documento</translation>
    </message>
    <message>
        <source>Check this option to use the bleed amounts defined within the original document</source>
        <translation>Active esta opción para usar los valores de sangrado definidos en el documento original</translation>
    </message>
    <message>
        <source>Include Slug Area (For Bleed)</source>
        <translation>Incluir área de indicaciones (para sangrado)</translation>
    </message>
    <message>
        <source>Check this option to include a slug area in the bleed.</source>
        <translation>Active esta opción para incluir un área de indicaciones en el sangrado.</translation>
    </message>
    <message>
        <source>Print Spreads</source>
        <translation>Imprimir pliegos</translation>
    </message>
    <message>
        <source>Check this to print spreads from an InDesign document.</source>
        <translation>Active esta opción para imprimir pliegos de un documento de InDesign.</translation>
    </message>
    <message>
        <source>All Printer's Marks</source>
        <translation>Todas las marcas de impresora</translation>
    </message>
    <message>
        <source>Weight:</source>
        <translation>Grosor:</translation>
    </message>
    <message>
        <source>0.125 pt</source>
        <translation>0,125 pt</translation>
    </message>
    <message>
        <source>0.25 pt</source>
        <translation>0,25 pt</translation>
    </message>
    <message>
        <source>0.50 pt</source>
        <translation>0,50 pt</translation>
    </message>
    <message>
        <source>Color Bars</source>
        <translation>Barras de color</translation>
    </message>
    <message>
        <source>Page Information</source>
        <translation>Información de página</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Recorte</translation>
    </message>
    <message>
        <source>Bleed</source>
        <translation>Sangrado</translation>
    </message>
    <message>
        <source>Registration</source>
        <translation>Registro</translation>
    </message>
    <message>
        <source>Offset:</source>
        <translation>Desplazamiento:</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Export to Connector</source>
        <translation>Exportar a Connector</translation>
    </message>
    <message>
        <source>&amp;Export to Connector...</source>
        <translation>&amp;Exportar a Connector...</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
</TS>