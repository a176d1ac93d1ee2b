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
<context>
    <name>CVarlanEditor</name>
    <message>
        <source>Modifier l'élément</source>
        <translation>Modify element</translation>
    </message>
    <message>
        <source>Créer type</source>
        <translation>Create type</translation>
    </message>
    <message>
        <source>Créer interface</source>
        <translation>Create interface</translation>
    </message>
    <message>
        <source>Créer variable</source>
        <translation>Create variable</translation>
    </message>
    <message>
        <source>Créer interaction</source>
        <translation>Create interaction</translation>
    </message>
    <message>
        <source>Créer occurrence</source>
        <translation>Create occurrence</translation>
    </message>
    <message>
        <source>Créer groupe</source>
        <translation>Create group</translation>
    </message>
    <message>
        <source>Créer etape</source>
        <translation>Create step</translation>
    </message>
    <message>
        <source>Créer système d'équations</source>
        <translation>Create equation system</translation>
    </message>
    <message>
        <source>Varlan</source>
        <translation>Varlan</translation>
    </message>
    <message>
        <source>Erreur de syntaxe</source>
        <translation>Syntax error</translation>
    </message>
    <message>
        <source>Cet élément ne peut être créé qu'après une déclaration de type</source>
        <translation>This element can only be created after a type declaration</translation>
    </message>
    <message>
        <source>Déclarez les éléments globaux de préférence avant les types</source>
        <translation>Global elements should preferably be declared before the types</translation>
    </message>
</context>
</TS>
