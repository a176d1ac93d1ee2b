<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="fr_FR">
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
    <name>CFindDlg</name>
    <message>
        <source>Texte introuvable</source>
        <translation>Texte introuvable</translation>
    </message>
    <message>
        <source>Recherche reprise au début du texte</source>
        <translation>Recherche reprise au début du texte</translation>
    </message>
    <message>
        <source>Recherche reprise à la fin du texte</source>
        <translation>Recherche reprise à la fin du texte</translation>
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
<context>
    <name>InteractionDlg</name>
    <message>
        <source>Editeur de règle d'interaction</source>
        <translation>Editeur de règle d'interaction</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Libellé</source>
        <translation>Libellé</translation>
    </message>
    <message>
        <source>Groupes</source>
        <translation>Groupes</translation>
    </message>
    <message>
        <source>Etapes</source>
        <translation>Etapes</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Soit</source>
        <translation>Soit</translation>
    </message>
    <message>
        <source>Si
(condition)</source>
        <translation>Si
(condition)</translation>
    </message>
    <message>
        <source>Alors</source>
        <translation>Alors</translation>
    </message>
    <message>
        <source>Sinon</source>
        <translation>Sinon</translation>
    </message>
</context>
<context>
    <name>InterfaceDlg</name>
    <message>
        <source>Editeur d'interface</source>
        <translation>Editeur d'interface</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Edition</source>
        <translation>Edition</translation>
    </message>
    <message>
        <source>NON VISIBLE</source>
        <translation>NON VISIBLE</translation>
    </message>
    <message>
        <source>NON MODIFIABLE</source>
        <translation>NON MODIFIABLE</translation>
    </message>
    <message>
        <source>MODIFIABLE</source>
        <translation>MODIFIABLE</translation>
    </message>
    <message>
        <source>OBLIGATOIRE</source>
        <translation>OBLIGATOIRE</translation>
    </message>
    <message>
        <source>Libellé</source>
        <translation>Libellé</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>De référence</source>
        <translation>De référence</translation>
    </message>
    <message>
        <source>Cardinal de :</source>
        <translation>Cardinal de :</translation>
    </message>
    <message>
        <source>Indéfini</source>
        <translation>Indéfini</translation>
    </message>
    <message>
        <source> à :</source>
        <translation> à :</translation>
    </message>
    <message>
        <source>Infini</source>
        <translation>Infini</translation>
    </message>
</context>
<context>
    <name>CInterfaceDlg</name>
    <message>
        <source>La cardinalité est incohérente</source>
        <translation>La cardinalité est incohérente</translation>
    </message>
</context>
<context>
    <name>simpleVrlEltDlg</name>
    <message>
        <source>Editeur</source>
        <translation>Editeur</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Libellé</source>
        <translation>Libellé</translation>
    </message>
    <message>
        <source>Condition</source>
        <translation>Condition</translation>
    </message>
    <message>
        <source>Sorte de</source>
        <translation>Sorte de</translation>
    </message>
</context>
<context>
    <name>CSimpleVrlEltDlg</name>
    <message>
        <source>Editeur d'étape</source>
        <translation>Editeur d'étape</translation>
    </message>
    <message>
        <source>Editeur de groupe</source>
        <translation>Editeur de groupe</translation>
    </message>
    <message>
        <source>Editeur de type</source>
        <translation>Editeur de type</translation>
    </message>
    <message>
        <source>Editeur de système d'équation</source>
        <translation>Editeur de système d'équation</translation>
    </message>
</context>
<context>
    <name>CEltDialog</name>
    <message>
        <source>Le nom doit être renseigné</source>
        <translation>Le nom doit être renseigné</translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation>Erreur</translation>
    </message>
</context>
<context>
    <name>EltDecl</name>
    <message>
        <source>Mot clé %1 interdit dans cet élément</source>
        <translation>Mot clé %1 interdit dans cet élément</translation>
    </message>
    <message>
        <source>Mot clé %1 interdit dans une interface</source>
        <translation>Mot clé %1 interdit dans une interface</translation>
    </message>
    <message>
        <source>Mot clé %1 interdit dans une variable de ce type</source>
        <translation>Mot clé %1 interdit dans une variable de ce type</translation>
    </message>
</context>
<context>
    <name>RuleDecl</name>
    <message>
        <source>Mot clé %1 interdit dans une règle d'interaction</source>
        <translation>Mot clé %1 interdit dans une règle d'interaction</translation>
    </message>
    <message>
        <source>Mot clé %1 interdit dans une règle d'occurrence</source>
        <translation>Mot clé %1 interdit dans une règle d'occurrence</translation>
    </message>
    <message>
        <source>Loi et paramètres mal exprimés</source>
        <translation>Loi et paramètres mal exprimés</translation>
    </message>
    <message>
        <source>L'alterative ne définit pas son type (TRANSITION,DEFAILLANCE...)</source>
        <translation>L'alterative ne définit pas son type (TRANSITION,DEFAILLANCE...)</translation>
    </message>
</context>
<context>
    <name>OccurrenceDlg</name>
    <message>
        <source>Editeur de règle d'occurrence</source>
        <translation>Editeur de règle d'occurrence</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Groupes</source>
        <translation>Groupes</translation>
    </message>
    <message>
        <source>Si
(condition)</source>
        <translation>Si
(condition)</translation>
    </message>
</context>
<context>
    <name>AlternativeWgt</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Transition</translation>
    </message>
    <message>
        <source>Défaillance</source>
        <translation>Défaillance</translation>
    </message>
    <message>
        <source>Réparation</source>
        <translation>Réparation</translation>
    </message>
    <message>
        <source>Indisponibilité</source>
        <translation>Indisponibilité</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Loi</source>
        <translation>Loi</translation>
    </message>
    <message>
        <source>Instantanée</source>
        <translation>Instantanée</translation>
    </message>
    <message>
        <source>Exponentielle</source>
        <translation>Exponentielle</translation>
    </message>
    <message>
        <source>Temps constant</source>
        <translation>Temps constant</translation>
    </message>
    <message>
        <source>Params</source>
        <translation>Params</translation>
    </message>
    <message>
        <source>Libellé</source>
        <translation>Libellé</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Action</translation>
    </message>
</context>
<context>
    <name>COccurrenceDlg</name>
    <message>
        <source>La règle doit disposer d'au moins une alternative</source>
        <translation>La règle doit disposer d'au moins une alternative</translation>
    </message>
    <message>
        <source>Toutes les alternatives doivent être nommées</source>
        <translation>Toutes les alternatives doivent être nommées</translation>
    </message>
    <message>
        <source>Toutes les alternatives doivent avoir un type</source>
        <translation>Toutes les alternatives doivent avoir un type</translation>
    </message>
</context>
<context>
    <name>VariableDlg</name>
    <message>
        <source>Editeur de variable</source>
        <translation>Editeur de variable</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Edition</source>
        <translation>Edition</translation>
    </message>
    <message>
        <source>NON VISIBLE</source>
        <translation>NON VISIBLE</translation>
    </message>
    <message>
        <source>NON MODIFIABLE</source>
        <translation>NON MODIFIABLE</translation>
    </message>
    <message>
        <source>MODIFIABLE</source>
        <translation>MODIFIABLE</translation>
    </message>
    <message>
        <source>OBLIGATOIRE</source>
        <translation>OBLIGATOIRE</translation>
    </message>
    <message>
        <source>Libellé</source>
        <translation>Libellé</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Constante</source>
        <translation>Constante</translation>
    </message>
    <message>
        <source>Attribut</source>
        <translation>Attribut</translation>
    </message>
    <message>
        <source>Panne</source>
        <translation>Panne</translation>
    </message>
    <message>
        <source>Effet</source>
        <translation>Effet</translation>
    </message>
    <message>
        <source>De conception</source>
        <translation>De conception</translation>
    </message>
    <message>
        <source>Domaine</source>
        <translation>Domaine</translation>
    </message>
    <message>
        <source>Indéfini</source>
        <translation>Indéfini</translation>
    </message>
    <message>
        <source>Booléen</source>
        <translation>Booléen</translation>
    </message>
    <message>
        <source>Entier</source>
        <translation>Entier</translation>
    </message>
    <message>
        <source>Réel</source>
        <translation>Réel</translation>
    </message>
    <message>
        <source>Enuméré</source>
        <translation>Enuméré</translation>
    </message>
    <message>
        <source>Valeur initiale</source>
        <translation>Valeur initiale</translation>
    </message>
    <message>
        <source>Réinitialisation</source>
        <translation>Réinitialisation</translation>
    </message>
</context>
<context>
    <name>CVariableDlg</name>
    <message>
        <source>valeur</source>
        <translation>valeur</translation>
    </message>
    <message>
        <source>Les valeurs énumérées ne doivent pas contenir de caractère '</source>
        <translation>Les valeurs énumérées ne doivent pas contenir de caractère '</translation>
    </message>
    <message>
        <source>Pour un domaine énuméré, il faut définir au moins une valeur</source>
        <translation>Pour un domaine énuméré, il faut définir au moins une valeur</translation>
    </message>
</context>
</TS>
