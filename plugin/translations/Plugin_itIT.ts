<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="it_IT">
<context>
    <name>GCSPUSaveAsQuillaretPDFDialog</name>
    <message>
        <source>All</source>
        <translation>Tutte</translation>
    </message>
    <message>
        <source>Range:</source>
        <translation>Intervallo:</translation>
    </message>
    <message>
        <source>e.g. 1-5,8,11-13</source>
        <translation>ad es. 1-5,8,11-13</translation>
    </message>
    <message>
        <source>Include File Package</source>
        <translation>Includi pacchetto file</translation>
    </message>
    <message>
        <source>Check this option to deliver an InDesign file Package.</source>
        <translation>Selezionare questa opzione per consegnare un pacchetto file InDesign.</translation>
    </message>
    <message>
        <source>PDF Settings:</source>
        <translation>Impostazioni PDF:</translation>
    </message>
    <message>
        <source>Pages:</source>
        <translation>Pagine:</translation>
    </message>
    <message>
        <source>Hold down the "Alt" key to remove a Connector from the list.</source>
        <translation>Tenere premuto il tasto "Alt" per rimuovere un Connector dall'elenco.</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>Export as Quillaret PDF Error</source>
        <translation>Errore di esportazione come PDF Quillaret</translation>
    </message>
    <message>
        <source>PDF settings are missing for </source>
        <translation>Mancano le impostazioni PDF per </translation>
    </message>
    <message>
        <source>. Launch the Connector manually and try again.</source>
        <translation>. Avviare il Connector manualmente e riprovare.</translation>
    </message>
    <message>
        <source>No PDF Settings found</source>
        <translation>Nessuna impostazione PDF trovata</translation>
    </message>
    <message>
        <source>Export as Quillaret PDF error</source>
        <translation>Errore di esportazione come PDF Quillaret</translation>
    </message>
    <message>
        <source>Unable to remove selected PDF setting.</source>
        <translation>Impossibile rimuovere l'impostazione PDF selezionata.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Rimuovi</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>The page range "%1" is unfinished: end it with a page number.</source>
        <translation>L'intervallo di pagine "%1" è incompleto: terminarlo con un numero di pagina.</translation>
    </message>
    <message>
        <source>Part of a name, in any case</source>
        <translation>Parte di un nome, maiuscole o minuscole</translation>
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
        <translation>Nessuna impostazione PDF corrisponde a "%1".</translation>
    </message>
</context>
<context>
    <name>GCUSPDFSettingsAdjWdt</name>
    <message>
        <source>Select marks to be included in the final PDF.</source>
        <translation>Selezionare i segni da includere nel PDF finale.</translation>
    </message>
    <message>
        <source>Enter the line weight amount for crop and bleed mark lines.</source>
        <translation>Immettere lo spessore delle linee dei crocini di taglio e dei segni di pagina al vivo.</translation>
    </message>
    <message>
        <source>Marks are offset from the page by this value.</source>
        <translation>I segni vengono distanziati dalla pagina di questo valore.</translation>
    </message>
    <message>
        <source>Bleed:</source>
        <translation>Pagina al vivo:</translation>
    </message>
    <message>
        <source>Check this option and enter the bleed amount.</source>
        <translation>Selezionare questa opzione e immettere il valore di pagina al vivo.</translation>
    </message>
    <message>
        <source>Use Document Bleed Settings</source>
        <translation>Usa impostazioni pagina al vivo del documento</translation>
    </message>
    <message>
        <source>Check this option to use the bleed amounts defined within the original document</source>
        <translation>Selezionare questa opzione per usare i valori di pagina al vivo definiti nel documento originale</translation>
    </message>
    <message>
        <source>Include Slug Area (For Bleed)</source>
        <translation>Includi area indicazioni (per pagina al vivo)</translation>
    </message>
    <message>
        <source>Check this option to include a slug area in the bleed.</source>
        <translation>Selezionare questa opzione per includere un'area indicazioni nella pagina al vivo.</translation>
    </message>
    <message>
        <source>Print Spreads</source>
        <translation>Stampa pagine affiancate</translation>
    </message>
    <message>
        <source>Check this to print spreads from an InDesign document.</source>
        <translation>Selezionare questa opzione per stampare le pagine affiancate di un documento InDesign.</translation>
    </message>
    <message>
        <source>All Printer's Marks</source>
        <translation>Tutti i segni di stampa</translation>
    </message>
    <message>
        <source>Weight:</source>
        <translation>Spessore:</translation>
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
        <translation>Barre dei colori</translation>
    </message>
    <message>
        <source>Page Information</source>
        <translation>Informazioni pagina</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Crocini di taglio</translation>
    </message>
    <message>
        <source>Bleed</source>
        <translation>Pagina al vivo</translation>
    </message>
    <message>
        <source>Registration</source>
        <translation>Registro</translation>
    </message>
    <message>
        <source>Offset:</source>
        <translation>Distanza:</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Export to Connector</source>
        <translation>Esporta in Connector</translation>
    </message>
    <message>
        <source>&amp;Export to Connector...</source>
        <translation>&amp;Esporta in Connector...</translation>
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
        <translation>Annulla</translation>
    </message>
</context>
</TS>