<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="nl_NL">
<context>
    <name>GCSPUSaveAsQuillaretPDFDialog</name>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Range:</source>
        <translation>Bereik:</translation>
    </message>
    <message>
        <source>e.g. 1-5,8,11-13</source>
        <translation>bijv. 1-5,8,11-13</translation>
    </message>
    <message>
        <source>Include File Package</source>
        <translation>Bestandspakket opnemen</translation>
    </message>
    <message>
        <source>Check this option to deliver an InDesign file Package.</source>
        <translation>Schakel deze optie in om een InDesign-bestandspakket te leveren.</translation>
    </message>
    <message>
        <source>PDF Settings:</source>
        <translation>PDF-instellingen:</translation>
    </message>
    <message>
        <source>Pages:</source>
        <translation>Pagina's:</translation>
    </message>
    <message>
        <source>Hold down the "Alt" key to remove a Connector from the list.</source>
        <translation>Houd de toets "Alt" ingedrukt om een Connector uit de lijst te verwijderen.</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opties</translation>
    </message>
    <message>
        <source>Export as Quillaret PDF Error</source>
        <translation>Fout bij exporteren als Quillaret-PDF</translation>
    </message>
    <message>
        <source>PDF settings are missing for </source>
        <translation>PDF-instellingen ontbreken voor </translation>
    </message>
    <message>
        <source>. Launch the Connector manually and try again.</source>
        <translation>. Start de Connector handmatig en probeer het opnieuw.</translation>
    </message>
    <message>
        <source>No PDF Settings found</source>
        <translation>Geen PDF-instellingen gevonden</translation>
    </message>
    <message>
        <source>Export as Quillaret PDF error</source>
        <translation>Fout bij exporteren als Quillaret-PDF</translation>
    </message>
    <message>
        <source>Unable to remove selected PDF setting.</source>
        <translation>De geselecteerde PDF-instelling kan niet worden verwijderd.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Verwijderen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>The page range "%1" is unfinished: end it with a page number.</source>
        <translation>Het paginabereik "%1" is onvolledig: sluit het af met een paginanummer.</translation>
    </message>
    <message>
        <source>Part of a name, in any case</source>
        <translation>Deel van een naam, hoofdletters of kleine letters</translation>
    </message>
    <message>
        <source>Filter:</source>
        <translation>Filter:</translation>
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
        <translation>Geen PDF-instellingen komen overeen met "%1".</translation>
    </message>
</context>
<context>
    <name>GCUSPDFSettingsAdjWdt</name>
    <message>
        <source>Select marks to be included in the final PDF.</source>
        <translation>Selecteer de markeringen die in de uiteindelijke PDF worden opgenomen.</translation>
    </message>
    <message>
        <source>Enter the line weight amount for crop and bleed mark lines.</source>
        <translation>Voer de lijndikte in voor snijtekens en afloopmarkeringen.</translation>
    </message>
    <message>
        <source>Marks are offset from the page by this value.</source>
        <translation>Markeringen worden met deze waarde van de pagina verschoven.</translation>
    </message>
    <message>
        <source>Bleed:</source>
        <translation>Afloop:</translation>
    </message>
    <message>
        <source>Check this option and enter the bleed amount.</source>
        <translation>Schakel deze optie in en voer de afloop in.</translation>
    </message>
    <message>
        <source>Use Document Bleed Settings</source>
        <translation>Afloopinstellingen van document gebruiken</translation>
    </message>
    <message>
        <source>Check this option to use the bleed amounts defined within the original document</source>
        <translation>Schakel deze optie in om de afloopwaarden uit het oorspronkelijke document te gebruiken</translation>
    </message>
    <message>
        <source>Include Slug Area (For Bleed)</source>
        <translation>Witruimte opnemen (voor afloop)</translation>
    </message>
    <message>
        <source>Check this option to include a slug area in the bleed.</source>
        <translation>Schakel deze optie in om witruimte in de afloop op te nemen.</translation>
    </message>
    <message>
        <source>Print Spreads</source>
        <translation>Spreads afdrukken</translation>
    </message>
    <message>
        <source>Check this to print spreads from an InDesign document.</source>
        <translation>Schakel dit in om spreads uit een InDesign-document af te drukken.</translation>
    </message>
    <message>
        <source>All Printer's Marks</source>
        <translation>Alle printermarkeringen</translation>
    </message>
    <message>
        <source>Weight:</source>
        <translation>Dikte:</translation>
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
        <translation>Kleurenbalken</translation>
    </message>
    <message>
        <source>Page Information</source>
        <translation>Paginagegevens</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Snijtekens</translation>
    </message>
    <message>
        <source>Bleed</source>
        <translation>Afloop</translation>
    </message>
    <message>
        <source>Registration</source>
        <translation>Registratie</translation>
    </message>
    <message>
        <source>Offset:</source>
        <translation>Verschuiving:</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Export to Connector</source>
        <translation>Exporteren naar Connector</translation>
    </message>
    <message>
        <source>&amp;Export to Connector...</source>
        <translation>&amp;Exporteren naar Connector...</translation>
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
        <translation>Annuleren</translation>
    </message>
</context>
</TS>