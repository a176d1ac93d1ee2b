<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="fr_FR">
<context>
    <name>CMainWindow</name>
    <message>
        <source>Erreur</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Attention</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
</context>
<context>
    <name>CPlainTextEdit</name>
    <message>
        <source>Aller à</source>
        <translation>Go to</translation>
    </message>
    <message>
        <source>Numéro de ligne</source>
        <translation>Line number</translation>
    </message>
</context>
<context>
    <name>FindDlg</name>
    <message>
        <source>Rechercher</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>Rechercher/suivant</source>
        <translation>Find/next</translation>
    </message>
    <message>
        <source>Remplacer par</source>
        <translation>Replace with</translation>
    </message>
    <message>
        <source>Remplacer</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>Mot entier</source>
        <translation>Whole word</translation>
    </message>
    <message>
        <source>Respecter la casse</source>
        <translation>Match case</translation>
    </message>
    <message>
        <source>Vers le haut</source>
        <translation>Upwards</translation>
    </message>
    <message>
        <source>Remplacer tout</source>
        <translation>Replace all</translation>
    </message>
    <message>
        <source>Texte simple</source>
        <translation>Plain text</translation>
    </message>
    <message>
        <source>Texte avec jokers</source>
        <translation>Text with wildcards</translation>
    </message>
    <message>
        <source>Expression régulière</source>
        <translation>Regular expression</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
</context>
</TS>
