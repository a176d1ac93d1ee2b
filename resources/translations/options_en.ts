<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="fr_FR">
<context>
    <name>OptionsDlg</name>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Fenêtre principale</source>
        <translation>Main window</translation>
    </message>
    <message>
        <source>Encrage :</source>
        <translation>Docking:</translation>
    </message>
    <message>
        <source>Simple</source>
        <translation>Simple</translation>
    </message>
    <message>
        <source>Imbriqué</source>
        <translation>Nested</translation>
    </message>
    <message>
        <source>Superposable</source>
        <translation>Tabbed</translation>
    </message>
    <message>
        <source>Imbriqué superposable</source>
        <translation>Nested and tabbed</translation>
    </message>
    <message>
        <source>Vue centrale :</source>
        <translation>Central view:</translation>
    </message>
    <message>
        <source>Multi documents</source>
        <translation>Multiple documents</translation>
    </message>
    <message>
        <source>Onglets</source>
        <translation>Tabs</translation>
    </message>
    <message>
        <source>Codes externes</source>
        <translation>External codes</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Exécutable</source>
        <translation>Executable</translation>
    </message>
    <message>
        <source>Arguments</source>
        <translation>Arguments</translation>
    </message>
    <message>
        <source>Nouveau code</source>
        <translation>New code</translation>
    </message>
    <message>
        <source>Supprimer le code</source>
        <translation>Delete the code</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Parcourir pour modifier l&apos;exécutable</source>
        <translation>Browse to change the executable</translation>
    </message>
    <message>
        <source>Editeur Varlan</source>
        <translation>Varlan editor</translation>
    </message>
    <message>
        <source>Police</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Largeur des tabulations
(en nb de caractères)</source>
        <translation>Tab width
(in characters)</translation>
    </message>
    <message>
        <source>Retour à la ligne
automatique</source>
        <translation>Automatic
line wrapping</translation>
    </message>
    <message>
        <source>Aucun</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Libre</source>
        <translation>Free</translation>
    </message>
    <message>
        <source>Manuel</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>En limite de mot</source>
        <translation>At word boundary</translation>
    </message>
    <message>
        <source>Optimisé</source>
        <translation>Optimised</translation>
    </message>
    <message>
        <source>Centrer le
défilement</source>
        <translation>Centre on
scroll</translation>
    </message>
    <message>
        <source>Completion</source>
        <translation>Completion</translation>
    </message>
    <message>
        <source>Insensible
à la casse</source>
        <translation>Case
insensitive</translation>
    </message>
    <message>
        <source>Avec ajout de texte
complémentaire</source>
        <translation>With additional
text</translation>
    </message>
    <message>
        <source>Couleurs</source>
        <translation>Colours</translation>
    </message>
    <message>
        <source>Commentaires</source>
        <translation>Comments</translation>
    </message>
    <message>
        <source>Chaîne de caractères</source>
        <translation>Strings</translation>
    </message>
    <message>
        <source>Mots clés</source>
        <translation>Keywords</translation>
    </message>
    <message>
        <source>Enumérés</source>
        <translation>Enumerated values</translation>
    </message>
    <message>
        <source>Précompilation</source>
        <translation>Precompilation</translation>
    </message>
    <message>
        <source>Editeur XML</source>
        <translation>XML editor</translation>
    </message>
    <message>
        <source>Balises</source>
        <translation>Tags</translation>
    </message>
    <message>
        <source>Valeurs</source>
        <translation>Values</translation>
    </message>
    <message>
        <source>Langue</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Français</source>
        <translation>French</translation>
    </message>
    <message>
        <source>Anglais</source>
        <translation>English</translation>
    </message>
</context>
<context>
    <name>COptionsDlg</name>
    <message>
        <source>Nouveau code</source>
        <translation>New code</translation>
    </message>
    <message>
        <source>Exécutable du code</source>
        <translation>Executable of the code</translation>
    </message>
    <message>
        <source>Fichiers executables (*)</source>
        <translation>Executable files (*)</translation>
    </message>
</context>
</TS>
