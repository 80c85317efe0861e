<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="fr_FR">
<context>
    <name>GCSPUSaveAsQuillaretPDFDialog</name>
    <message>
        <source>All</source>
        <translation>Toutes</translation>
    </message>
    <message>
        <source>Range:</source>
        <translation>Étendue :</translation>
    </message>
    <message>
        <source>e.g. 1-5,8,11-13</source>
        <translation>p. ex. 1-5,8,11-13</translation>
    </message>
    <message>
        <source>Include File Package</source>
        <translation>Inclure le dossier d'assemblage</translation>
    </message>
    <message>
        <source>Check this option to deliver an InDesign file Package.</source>
        <translation>Cochez cette option pour livrer un dossier d'assemblage InDesign.</translation>
    </message>
    <message>
        <source>PDF Settings:</source>
        <translation>Paramètres PDF :</translation>
    </message>
    <message>
        <source>Pages:</source>
        <translation>Pages :</translation>
    </message>
    <message>
        <source>Hold down the "Alt" key to remove a Connector from the list.</source>
        <translation>Maintenez la touche « Alt » enfoncée pour retirer un Connector de la liste.</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Export as Quillaret PDF Error</source>
        <translation>Erreur d'exportation en PDF Quillaret</translation>
    </message>
    <message>
        <source>PDF settings are missing for </source>
        <translation>Les paramètres PDF manquent pour </translation>
    </message>
    <message>
        <source>. Launch the Connector manually and try again.</source>
        <translation>. Lancez le Connector manuellement et réessayez.</translation>
    </message>
    <message>
        <source>No PDF Settings found</source>
        <translation>Aucun paramètre PDF trouvé</translation>
    </message>
    <message>
        <source>Export as Quillaret PDF error</source>
        <translation>Erreur d'exportation en PDF Quillaret</translation>
    </message>
    <message>
        <source>Unable to remove selected PDF setting.</source>
        <translation>Impossible de retirer le paramètre PDF sélectionné.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>The page range "%1" is unfinished: end it with a page number.</source>
        <translation>La plage de pages « %1 » est incomplète : terminez-la par un numéro de page.</translation>
    </message>
    <message>
        <source>Part of a name, in any case</source>
        <translation>Partie d'un nom, majuscules ou minuscules</translation>
    </message>
    <message>
        <source>Filter:</source>
        <translation>Filtre :</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Connector: %1</source>
        <translation>Connector : %1</translation>
    </message>
    <message>
        <source>No PDF settings match "%1".</source>
        <translation>Aucun paramètre PDF ne correspond à « %1 ».</translation>
    </message>
</context>
<context>
    <name>GCUSPDFSettingsAdjWdt</name>
    <message>
        <source>Select marks to be included in the final PDF.</source>
        <translation>Sélectionnez les marques à inclure dans le PDF final.</translation>
    </message>
    <message>
        <source>Enter the line weight amount for crop and bleed mark lines.</source>
        <translation>Saisissez l'épaisseur des traits de coupe et des marques de fond perdu.</translation>
    </message>
    <message>
        <source>Marks are offset from the page by this value.</source>
        <translation>Les marques sont décalées de la page de cette valeur.</translation>
    </message>
    <message>
        <source>Bleed:</source>
        <translation>Fond perdu :</translation>
    </message>
    <message>
        <source>Check this option and enter the bleed amount.</source>
        <translation>Cochez cette option et saisissez la valeur du fond perdu.</translation>
    </message>
    <message>
        <source>Use Document Bleed Settings</source>
        <translation>Utiliser les paramètres de fond perdu du document</translation>
    </message>
    <message>
        <source>Check this option to use the bleed amounts defined within the original document</source>
        <translation>Cochez cette option pour utiliser les valeurs de fond perdu définies dans le document d'origine</translation>
    </message>
    <message>
        <source>Include Slug Area (For Bleed)</source>
        <translation>Inclure la ligne-bloc (pour le fond perdu)</translation>
    </message>
    <message>
        <source>Check this option to include a slug area in the bleed.</source>
        <translation>Cochez cette option pour inclure une ligne-bloc dans le fond perdu.</translation>
    </message>
    <message>
        <source>Print Spreads</source>
        <translation>Imprimer les planches</translation>
    </message>
    <message>
        <source>Check this to print spreads from an InDesign document.</source>
        <translation>Cochez cette option pour imprimer les planches d'un document InDesign.</translation>
    </message>
    <message>
        <source>All Printer's Marks</source>
        <translation>Toutes les marques d'impression</translation>
    </message>
    <message>
        <source>Weight:</source>
        <translation>Épaisseur :</translation>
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
        <translation>Gammes de couleurs</translation>
    </message>
    <message>
        <source>Page Information</source>
        <translation>Informations de page</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Traits de coupe</translation>
    </message>
    <message>
        <source>Bleed</source>
        <translation>Fond perdu</translation>
    </message>
    <message>
        <source>Registration</source>
        <translation>Repères de montage</translation>
    </message>
    <message>
        <source>Offset:</source>
        <translation>Décalage :</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Export to Connector</source>
        <translation>Exporter vers Connector</translation>
    </message>
    <message>
        <source>&amp;Export to Connector...</source>
        <translation>&amp;Exporter vers Connector...</translation>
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
        <translation>Annuler</translation>
    </message>
</context>
</TS>