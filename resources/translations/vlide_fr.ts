<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="fr_FR">
<context>
    <name>CMainWindow</name>
    <message>
        <source>Erreur</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Attention</source>
        <translation>Attention</translation>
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
        <translation>Aller à</translation>
    </message>
    <message>
        <source>Numéro de ligne</source>
        <translation>Numéro de ligne</translation>
    </message>
</context>
<context>
    <name>FindDlg</name>
    <message>
        <source>Rechercher</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Rechercher/suivant</source>
        <translation>Rechercher/suivant</translation>
    </message>
    <message>
        <source>Remplacer par</source>
        <translation>Remplacer par</translation>
    </message>
    <message>
        <source>Remplacer</source>
        <translation>Remplacer</translation>
    </message>
    <message>
        <source>Mot entier</source>
        <translation>Mot entier</translation>
    </message>
    <message>
        <source>Respecter la casse</source>
        <translation>Respecter la casse</translation>
    </message>
    <message>
        <source>Vers le haut</source>
        <translation>Vers le haut</translation>
    </message>
    <message>
        <source>Remplacer tout</source>
        <translation>Remplacer tout</translation>
    </message>
    <message>
        <source>Texte simple</source>
        <translation>Texte simple</translation>
    </message>
    <message>
        <source>Texte avec jokers</source>
        <translation>Texte avec jokers</translation>
    </message>
    <message>
        <source>Expression régulière</source>
        <translation>Expression régulière</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>CVarlanEditor</name>
    <message>
        <source>Modifier l'élément</source>
        <translation>Modifier l'élément</translation>
    </message>
    <message>
        <source>Créer type</source>
        <translation>Créer type</translation>
    </message>
    <message>
        <source>Créer interface</source>
        <translation>Créer interface</translation>
    </message>
    <message>
        <source>Créer variable</source>
        <translation>Créer variable</translation>
    </message>
    <message>
        <source>Créer interaction</source>
        <translation>Créer interaction</translation>
    </message>
    <message>
        <source>Créer occurrence</source>
        <translation>Créer occurrence</translation>
    </message>
    <message>
        <source>Créer groupe</source>
        <translation>Créer groupe</translation>
    </message>
    <message>
        <source>Créer etape</source>
        <translation>Créer etape</translation>
    </message>
    <message>
        <source>Créer système d'équations</source>
        <translation>Créer système d'équations</translation>
    </message>
    <message>
        <source>Varlan</source>
        <translation>Varlan</translation>
    </message>
    <message>
        <source>Erreur de syntaxe</source>
        <translation>Erreur de syntaxe</translation>
    </message>
    <message>
        <source>Cet élément ne peut être créé qu'après une déclaration de type</source>
        <translation>Cet élément ne peut être créé qu'après une déclaration de type</translation>
    </message>
    <message>
        <source>Déclarez les éléments globaux de préférence avant les types</source>
        <translation>Déclarez les éléments globaux de préférence avant les types</translation>
    </message>
</context>
</TS>
