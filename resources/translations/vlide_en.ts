<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="fr_FR">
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
    <name>CFindDlg</name>
    <message>
        <source>Texte introuvable</source>
        <translation>Text not found</translation>
    </message>
    <message>
        <source>Recherche reprise au début du texte</source>
        <translation>Search continued from the start of the text</translation>
    </message>
    <message>
        <source>Recherche reprise à la fin du texte</source>
        <translation>Search continued from the end of the text</translation>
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
<context>
    <name>InteractionDlg</name>
    <message>
        <source>Editeur de règle d'interaction</source>
        <translation>Interaction rule editor</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Libellé</source>
        <translation>Label</translation>
    </message>
    <message>
        <source>Groupes</source>
        <translation>Groups</translation>
    </message>
    <message>
        <source>Etapes</source>
        <translation>Steps</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Soit</source>
        <translation>Given</translation>
    </message>
    <message>
        <source>Si
(condition)</source>
        <translation>If
(condition)</translation>
    </message>
    <message>
        <source>Alors</source>
        <translation>Then</translation>
    </message>
    <message>
        <source>Sinon</source>
        <translation>Else</translation>
    </message>
</context>
<context>
    <name>InterfaceDlg</name>
    <message>
        <source>Editeur d'interface</source>
        <translation>Interface editor</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Edition</source>
        <translation>Edition</translation>
    </message>
    <message>
        <source>NON VISIBLE</source>
        <translation>NOT VISIBLE</translation>
    </message>
    <message>
        <source>NON MODIFIABLE</source>
        <translation>NOT MODIFIABLE</translation>
    </message>
    <message>
        <source>MODIFIABLE</source>
        <translation>MODIFIABLE</translation>
    </message>
    <message>
        <source>OBLIGATOIRE</source>
        <translation>MANDATORY</translation>
    </message>
    <message>
        <source>Libellé</source>
        <translation>Label</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>De référence</source>
        <translation>Reference</translation>
    </message>
    <message>
        <source>Cardinal de :</source>
        <translation>Cardinal from:</translation>
    </message>
    <message>
        <source>Indéfini</source>
        <translation>Undefined</translation>
    </message>
    <message>
        <source> à :</source>
        <translation> to:</translation>
    </message>
    <message>
        <source>Infini</source>
        <translation>Infinity</translation>
    </message>
</context>
<context>
    <name>CInterfaceDlg</name>
    <message>
        <source>La cardinalité est incohérente</source>
        <translation>The cardinality is inconsistent</translation>
    </message>
</context>
<context>
    <name>simpleVrlEltDlg</name>
    <message>
        <source>Editeur</source>
        <translation>Editor</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Libellé</source>
        <translation>Label</translation>
    </message>
    <message>
        <source>Condition</source>
        <translation>Condition</translation>
    </message>
    <message>
        <source>Sorte de</source>
        <translation>Kind of</translation>
    </message>
</context>
<context>
    <name>CSimpleVrlEltDlg</name>
    <message>
        <source>Editeur d'étape</source>
        <translation>Step editor</translation>
    </message>
    <message>
        <source>Editeur de groupe</source>
        <translation>Group editor</translation>
    </message>
    <message>
        <source>Editeur de type</source>
        <translation>Type editor</translation>
    </message>
    <message>
        <source>Editeur de système d'équation</source>
        <translation>Equation system editor</translation>
    </message>
</context>
<context>
    <name>CEltDialog</name>
    <message>
        <source>Le nom doit être renseigné</source>
        <translation>The name must be given</translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>EltDecl</name>
    <message>
        <source>Mot clé %1 interdit dans cet élément</source>
        <translation>Keyword %1 not allowed in this element</translation>
    </message>
    <message>
        <source>Mot clé %1 interdit dans une interface</source>
        <translation>Keyword %1 not allowed in an interface</translation>
    </message>
    <message>
        <source>Mot clé %1 interdit dans une variable de ce type</source>
        <translation>Keyword %1 not allowed in a variable of this kind</translation>
    </message>
</context>
<context>
    <name>RuleDecl</name>
    <message>
        <source>Mot clé %1 interdit dans une règle d'interaction</source>
        <translation>Keyword %1 not allowed in an interaction rule</translation>
    </message>
    <message>
        <source>Mot clé %1 interdit dans une règle d'occurrence</source>
        <translation>Keyword %1 not allowed in an occurrence rule</translation>
    </message>
    <message>
        <source>Loi et paramètres mal exprimés</source>
        <translation>Law and parameters badly written</translation>
    </message>
    <message>
        <source>L'alterative ne définit pas son type (TRANSITION,DEFAILLANCE...)</source>
        <translation>The alternative does not define its kind (TRANSITION, FAULT...)</translation>
    </message>
</context>
<context>
    <name>OccurrenceDlg</name>
    <message>
        <source>Editeur de règle d'occurrence</source>
        <translation>Occurrence rule editor</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Groupes</source>
        <translation>Groups</translation>
    </message>
    <message>
        <source>Si
(condition)</source>
        <translation>If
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
        <translation>Fault</translation>
    </message>
    <message>
        <source>Réparation</source>
        <translation>Repair</translation>
    </message>
    <message>
        <source>Indisponibilité</source>
        <translation>Unavailability</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Loi</source>
        <translation>Law</translation>
    </message>
    <message>
        <source>Instantanée</source>
        <translation>Instantaneous</translation>
    </message>
    <message>
        <source>Exponentielle</source>
        <translation>Exponential</translation>
    </message>
    <message>
        <source>Temps constant</source>
        <translation>Constant time</translation>
    </message>
    <message>
        <source>Params</source>
        <translation>Params</translation>
    </message>
    <message>
        <source>Libellé</source>
        <translation>Label</translation>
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
        <translation>The rule needs at least one alternative</translation>
    </message>
    <message>
        <source>Toutes les alternatives doivent être nommées</source>
        <translation>Every alternative must be named</translation>
    </message>
    <message>
        <source>Toutes les alternatives doivent avoir un type</source>
        <translation>Every alternative must have a type</translation>
    </message>
</context>
<context>
    <name>VariableDlg</name>
    <message>
        <source>Editeur de variable</source>
        <translation>Variable editor</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Edition</source>
        <translation>Edition</translation>
    </message>
    <message>
        <source>NON VISIBLE</source>
        <translation>NOT VISIBLE</translation>
    </message>
    <message>
        <source>NON MODIFIABLE</source>
        <translation>NOT MODIFIABLE</translation>
    </message>
    <message>
        <source>MODIFIABLE</source>
        <translation>MODIFIABLE</translation>
    </message>
    <message>
        <source>OBLIGATOIRE</source>
        <translation>MANDATORY</translation>
    </message>
    <message>
        <source>Libellé</source>
        <translation>Label</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>Constante</source>
        <translation>Constant</translation>
    </message>
    <message>
        <source>Attribut</source>
        <translation>Attribute</translation>
    </message>
    <message>
        <source>Panne</source>
        <translation>Failure</translation>
    </message>
    <message>
        <source>Effet</source>
        <translation>Effect</translation>
    </message>
    <message>
        <source>De conception</source>
        <translation>Design</translation>
    </message>
    <message>
        <source>Domaine</source>
        <translation>Domain</translation>
    </message>
    <message>
        <source>Indéfini</source>
        <translation>Undefined</translation>
    </message>
    <message>
        <source>Booléen</source>
        <translation>Boolean</translation>
    </message>
    <message>
        <source>Entier</source>
        <translation>Integer</translation>
    </message>
    <message>
        <source>Réel</source>
        <translation>Real</translation>
    </message>
    <message>
        <source>Enuméré</source>
        <translation>Enumerated</translation>
    </message>
    <message>
        <source>Valeur initiale</source>
        <translation>Initial value</translation>
    </message>
    <message>
        <source>Réinitialisation</source>
        <translation>Reinitialisation</translation>
    </message>
</context>
<context>
    <name>CVariableDlg</name>
    <message>
        <source>valeur</source>
        <translation>value</translation>
    </message>
    <message>
        <source>Les valeurs énumérées ne doivent pas contenir de caractère '</source>
        <translation>Enumerated values must not hold the character '</translation>
    </message>
    <message>
        <source>Pour un domaine énuméré, il faut définir au moins une valeur</source>
        <translation>An enumerated domain needs at least one value</translation>
    </message>
</context>
</TS>
