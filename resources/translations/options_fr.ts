<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="fr_FR">
<context>
    <name>OptionsDlg</name>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Fenêtre principale</source>
        <translation>Fenêtre principale</translation>
    </message>
    <message>
        <source>Encrage :</source>
        <translation>Encrage :</translation>
    </message>
    <message>
        <source>Simple</source>
        <translation>Simple</translation>
    </message>
    <message>
        <source>Imbriqué</source>
        <translation>Imbriqué</translation>
    </message>
    <message>
        <source>Superposable</source>
        <translation>Superposable</translation>
    </message>
    <message>
        <source>Imbriqué superposable</source>
        <translation>Imbriqué superposable</translation>
    </message>
    <message>
        <source>Vue centrale :</source>
        <translation>Vue centrale :</translation>
    </message>
    <message>
        <source>Multi documents</source>
        <translation>Multi documents</translation>
    </message>
    <message>
        <source>Onglets</source>
        <translation>Onglets</translation>
    </message>
    <message>
        <source>Codes externes</source>
        <translation>Codes externes</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Exécutable</source>
        <translation>Exécutable</translation>
    </message>
    <message>
        <source>Arguments</source>
        <translation>Arguments</translation>
    </message>
    <message>
        <source>Nouveau code</source>
        <translation>Nouveau code</translation>
    </message>
    <message>
        <source>Supprimer le code</source>
        <translation>Supprimer le code</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Parcourir pour modifier l&apos;exécutable</source>
        <translation>Parcourir pour modifier l&apos;exécutable</translation>
    </message>
    <message>
        <source>Editeur Varlan</source>
        <translation>Editeur Varlan</translation>
    </message>
    <message>
        <source>Police</source>
        <translation>Police</translation>
    </message>
    <message>
        <source>Largeur des tabulations
(en nb de caractères)</source>
        <translation>Largeur des tabulations
(en nb de caractères)</translation>
    </message>
    <message>
        <source>Retour à la ligne
automatique</source>
        <translation>Retour à la ligne
automatique</translation>
    </message>
    <message>
        <source>Aucun</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>Libre</source>
        <translation>Libre</translation>
    </message>
    <message>
        <source>Manuel</source>
        <translation>Manuel</translation>
    </message>
    <message>
        <source>En limite de mot</source>
        <translation>En limite de mot</translation>
    </message>
    <message>
        <source>Optimisé</source>
        <translation>Optimisé</translation>
    </message>
    <message>
        <source>Centrer le
défilement</source>
        <translation>Centrer le
défilement</translation>
    </message>
    <message>
        <source>Completion</source>
        <translation>Completion</translation>
    </message>
    <message>
        <source>Insensible
à la casse</source>
        <translation>Insensible
à la casse</translation>
    </message>
    <message>
        <source>Avec ajout de texte
complémentaire</source>
        <translation>Avec ajout de texte
complémentaire</translation>
    </message>
    <message>
        <source>Couleurs</source>
        <translation>Couleurs</translation>
    </message>
    <message>
        <source>Commentaires</source>
        <translation>Commentaires</translation>
    </message>
    <message>
        <source>Chaîne de caractères</source>
        <translation>Chaîne de caractères</translation>
    </message>
    <message>
        <source>Mots clés</source>
        <translation>Mots clés</translation>
    </message>
    <message>
        <source>Enumérés</source>
        <translation>Enumérés</translation>
    </message>
    <message>
        <source>Précompilation</source>
        <translation>Précompilation</translation>
    </message>
    <message>
        <source>Editeur XML</source>
        <translation>Editeur XML</translation>
    </message>
    <message>
        <source>Balises</source>
        <translation>Balises</translation>
    </message>
    <message>
        <source>Valeurs</source>
        <translation>Valeurs</translation>
    </message>
    <message>
        <source>Langue</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Français</source>
        <translation>Français</translation>
    </message>
    <message>
        <source>Anglais</source>
        <translation>Anglais</translation>
    </message>
</context>
<context>
    <name>COptionsDlg</name>
    <message>
        <source>Nouveau code</source>
        <translation>Nouveau code</translation>
    </message>
    <message>
        <source>Exécutable du code</source>
        <translation>Exécutable du code</translation>
    </message>
    <message>
        <source>Fichiers executables (*)</source>
        <translation>Fichiers executables (*)</translation>
    </message>
</context>
</TS>
