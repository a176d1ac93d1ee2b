<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="fr_FR">
<context>
    <name>AlgoDlg</name>
    <message>
        <source>Algorithme %1</source>
        <translation>Algorithm %1</translation>
    </message>
    <message>
        <source>Règles de l'algorithme</source>
        <translation>Rules of the algorithm</translation>
    </message>
    <message>
        <source>Ajouter
Type</source>
        <translation>Add
type</translation>
    </message>
    <message>
        <source>Ajouter
Règle</source>
        <translation>Add
rule</translation>
    </message>
    <message>
        <source>Ajouter
équation</source>
        <translation>Add
equation</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>Nom système</source>
        <translation>System name</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Appliquer</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Si PC</source>
        <translation>If PC</translation>
    </message>
    <message>
        <source>Soit</source>
        <translation>Let</translation>
    </message>
    <message>
        <source>Si</source>
        <translation>If</translation>
    </message>
    <message>
        <source>Alors</source>
        <translation>Then</translation>
    </message>
    <message>
        <source>Sinon</source>
        <translation>Else</translation>
    </message>
    <message>
        <source>Descript</source>
        <translation>Descript</translation>
    </message>
    <message>
        <source>Paramètres de l'algorithme de construction de blocs obstruction</source>
        <translation>Parameters of the obstruction block building algorithm</translation>
    </message>
    <message>
        <source>Type des composants utilisés pour construire les blocs obstruction</source>
        <translation>Type of the components used to build the obstruction blocks</translation>
    </message>
    <message>
        <source>Interface entre composants vers l'aval</source>
        <translation>Downstream interface between components</translation>
    </message>
    <message>
        <source>Interface entre composants vers l'amont</source>
        <translation>Upstream interface between components</translation>
    </message>
    <message>
        <source>Interface de désignation du bloc obstruction dans les composants</source>
        <translation>Interface naming the obstruction block in the components</translation>
    </message>
    <message>
        <source>Interface entre blocs obstructios vers l'aval</source>
        <translation>Downstream interface between obstruction blocks</translation>
    </message>
    <message>
        <source>Interface entre les blocs obstruction vers l'amont</source>
        <translation>Upstream interface between obstruction blocks</translation>
    </message>
    <message>
        <source>Interface de désignation des composants dans les blocs obstruction</source>
        <translation>Interface naming the components in the obstruction blocks</translation>
    </message>
    <message>
        <source>Type des objets utilisés pour construire les noms des blocs</source>
        <translation>Type of the objects used to build the block names</translation>
    </message>
    <message>
        <source>Interface des objets de nommage utilisée pour désigner le composant du bloc</source>
        <translation>Interface of the naming objects that names the block component</translation>
    </message>
    <message>
        <source>Types
construits</source>
        <translation>Built
types</translation>
    </message>
    <message>
        <source>Ajouter</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Algorithme à règles</source>
        <translation>Rule algorithm</translation>
    </message>
    <message>
        <source>Algorithme de blocs obstruction simples</source>
        <translation>Simple obstruction block algorithm</translation>
    </message>
    <message>
        <source>Bouclage/saut :</source>
        <translation>Loop/jump:</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
</context>
<context>
    <name>CAlgoDlg</name>
    <message>
        <source>Algorithme %1</source>
        <translation>Algorithm %1</translation>
    </message>
    <message>
        <source>Formule</source>
        <translation>Formula</translation>
    </message>
    <message>
        <source>Alors</source>
        <translation>Then</translation>
    </message>
    <message>
        <source>Départ</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Entrée</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>Sortie</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>Equations</source>
        <translation>Equations</translation>
    </message>
    <message>
        <source>Nouvelle</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>La classe %1 est utilisée 2 fois pour définir des règles</source>
        <translation>The class %1 is used twice to define rules</translation>
    </message>
    <message>
        <source>L'une des classe de règles n'est pas définie</source>
        <translation>One of the rule classes is not defined</translation>
    </message>
    <message>
        <source>La classe %1 est définie 2 fois comme construite</source>
        <translation>The class %1 is defined twice as built</translation>
    </message>
    <message>
        <source>L'une des classe construite n'est pas définie</source>
        <translation>One of the built classes is not defined</translation>
    </message>
    <message>
        <source>L'interface entre composants vers l'aval doit être définie</source>
        <translation>The downstream interface between components must be defined</translation>
    </message>
    <message>
        <source>Il doit y avoir un et un seul type construit</source>
        <translation>There must be one and only one built type</translation>
    </message>
</context>
<context>
    <name>CCnxPointDlg</name>
    <message>
        <source>REGLE_NOEUD_LIEN</source>
        <translation>RULE_NODE_LINK</translation>
    </message>
    <message>
        <source>REGLE_LIEN_NOEUD</source>
        <translation>RULE_LINK_NODE</translation>
    </message>
    <message>
        <source>REGLE_DEPART_LIEN</source>
        <translation>RULE_STARTING_LINK</translation>
    </message>
    <message>
        <source>REGLE_LIEN_DEPART</source>
        <translation>RULE_LINK_STARTING</translation>
    </message>
    <message>
        <source>REGLE_ARRIVEE_LIEN</source>
        <translation>RULE_TARGET_LINK</translation>
    </message>
    <message>
        <source>REGLE_LIEN_ARRIVEE</source>
        <translation>RULE_LINK_TARGET</translation>
    </message>
    <message>
        <source>REGLE_ARRIVEE_DEPART</source>
        <translation>RULE_TARGET_STARTING</translation>
    </message>
    <message>
        <source>REGLE_DEPART_ARRIVEE</source>
        <translation>RULE_STARTING_TARGET</translation>
    </message>
    <message>
        <source>Type accepté</source>
        <translation>Accepted type</translation>
    </message>
    <message>
        <source>Nom point connexion accepté</source>
        <translation>Accepted connection point name</translation>
    </message>
    <message>
        <source>Point de connexion %1</source>
        <translation>Connection point %1</translation>
    </message>
</context>
<context>
    <name>CCstPrecDlg</name>
    <message>
        <source>Constante de précompilation %1</source>
        <translation>Precompilation constant %1</translation>
    </message>
    <message>
        <source>Nouvelle</source>
        <translation>New</translation>
    </message>
</context>
<context>
    <name>CFilterDlg</name>
    <message>
        <source>Filtre %1</source>
        <translation>Filter %1</translation>
    </message>
</context>
<context>
    <name>CGraphVariantDlg</name>
    <message>
        <source>Variante graphique %1</source>
        <translation>Graphic variant %1</translation>
    </message>
    <message>
        <source>par défaut</source>
        <translation>default</translation>
    </message>
    <message>
        <source>Aucun</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Sans aperçu</source>
        <translation>No preview</translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Choix de l'icone de présentation</source>
        <translation>Choice of the display icon</translation>
    </message>
    <message>
        <source>Fichiers image (*.ico *.bmp *.png)</source>
        <translation>Image files (*.ico *.bmp *.png)</translation>
    </message>
    <message>
        <source>Choix du symbole vectoriel</source>
        <translation>Choice of the vector symbol</translation>
    </message>
    <message>
        <source>Fichiers sym (*.sym)</source>
        <translation>Sym files (*.sym)</translation>
    </message>
    <message>
        <source>Nouveau</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Nom icone</source>
        <translation>Icon name</translation>
    </message>
    <message>
        <source>Le nom de fichier doit être renseigné</source>
        <translation>The file name must be given</translation>
    </message>
    <message>
        <source>Le nom de fichier doit être vide</source>
        <translation>The file name must be empty</translation>
    </message>
    <message>
        <source>Le nom de fichier ne doit désigner aucun dossier</source>
        <translation>The file name must not name any folder</translation>
    </message>
    <message>
        <source>Visualisations</source>
        <translation>Visualisations</translation>
    </message>
    <message>
        <source>La variante graphique doit être associée à au moins une visualisation</source>
        <translation>The graphic variant must be associated with at least one visualisation</translation>
    </message>
</context>
<context>
    <name>CInheritMdl</name>
    <message>
        <source>Hérite de</source>
        <translation>Inherits from</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Name</translation>
    </message>
</context>
<context>
    <name>CLayerDlg</name>
    <message>
        <source>Calque %1</source>
        <translation>Layer %1</translation>
    </message>
    <message>
        <source>Choix de l'image de fond</source>
        <translation>Choice of the background image</translation>
    </message>
    <message>
        <source>Fichiers image (*.bmp)</source>
        <translation>Image files (*.bmp)</translation>
    </message>
    <message>
        <source>Nom image</source>
        <translation>Image name</translation>
    </message>
    <message>
        <source>Le nom de fichier doit être renseigné</source>
        <translation>The file name must be given</translation>
    </message>
    <message>
        <source>Le nom de fichier doit être vide</source>
        <translation>The file name must be empty</translation>
    </message>
    <message>
        <source>Le nom de fichier ne doit désigner aucun dossier</source>
        <translation>The file name must not name any folder</translation>
    </message>
</context>
<context>
    <name>CProcModelDlg</name>
    <message>
        <source>Modèle de traitement %1</source>
        <translation>Processing model %1</translation>
    </message>
    <message>
        <source>Nouveau</source>
        <translation>New</translation>
    </message>
</context>
<context>
    <name>CVrlClassDlg</name>
    <message>
        <source>Complète</source>
        <translation>Complete</translation>
    </message>
    <message>
        <source>Du § Drapeaux</source>
        <translation>From § Flags</translation>
    </message>
    <message>
        <source>Du § Profils</source>
        <translation>From § Profiles</translation>
    </message>
    <message>
        <source>Aucune</source>
        <translation>None</translation>
    </message>
    <message>
        <source>La forme n'est pas cohérente avec celle des parents</source>
        <translation>The shape is not consistent with the parents' shape</translation>
    </message>
    <message>
        <source>Les formes des parents ne sont pas cohérentes
</source>
        <translation>The parents' shapes are not consistent
</translation>
    </message>
    <message>
        <source>Nouveau</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Ajout d'un point de connexion</source>
        <translation>Adding a connection point</translation>
    </message>
    <message>
        <source>Un lien ne peut avoir que 2 points de connexion : DEPART et ARRIVEE</source>
        <translation>A link can only have 2 connection points: DEPART and ARRIVEE</translation>
    </message>
    <message>
        <source>Choisissez le point de connexion à ajouter</source>
        <translation>Choose the connection point to add</translation>
    </message>
    <message>
        <source>Edition</source>
        <translation>Editing</translation>
    </message>
    <message>
        <source>Un élément hérité ne peut être modifié</source>
        <translation>An inherited element cannot be modified</translation>
    </message>
    <message>
        <source>Nouvelle</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Choisissez un fichier d'aide</source>
        <translation>Choose a help file</translation>
    </message>
</context>
<context>
    <name>CnxPointDlg</name>
    <message>
        <source>Point de connexion %1</source>
        <translation>Connection point %1</translation>
    </message>
    <message>
        <source>position horizontale (en %)</source>
        <translation>horizontal position (in %)</translation>
    </message>
    <message>
        <source>position verticale (en %)</source>
        <translation>vertical position (in %)</translation>
    </message>
    <message>
        <source>Elément</source>
        <translation>Element</translation>
    </message>
    <message>
        <source>Valeur</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Ajouter
connexion</source>
        <translation>Add
connection</translation>
    </message>
    <message>
        <source>Ajouter
remplissage
interface</source>
        <translation>Add
interface
filling</translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>CstPrecDlg</name>
    <message>
        <source>Constante de précompilation %1</source>
        <translation>Precompilation constant %1</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Valeurs</source>
        <translation>Values</translation>
    </message>
    <message>
        <source>Valeur entière</source>
        <translation>Integer value</translation>
    </message>
    <message>
        <source>Valeur obligatoire</source>
        <translation>Mandatory value</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
</context>
<context>
    <name>FilterDlg</name>
    <message>
        <source>Filtre %1</source>
        <translation>Filter %1</translation>
    </message>
    <message>
        <source>Type élément recherché</source>
        <translation>Kind of element searched</translation>
    </message>
    <message>
        <source>Rien</source>
        <translation>Nothing</translation>
    </message>
    <message>
        <source>Objet</source>
        <translation>Object</translation>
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
        <source>Effet</source>
        <translation>Effect</translation>
    </message>
    <message>
        <source>Panne</source>
        <translation>Failure</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Interface</translation>
    </message>
    <message>
        <source>Objets en interface inverse</source>
        <translation>Objects in reverse interface</translation>
    </message>
    <message>
        <source>Diagrammes</source>
        <translation>Diagrams</translation>
    </message>
    <message>
        <source>Objets en interface</source>
        <translation>Objects in interface</translation>
    </message>
    <message>
        <source>Requête SQL</source>
        <translation>SQL request</translation>
    </message>
    <message>
        <source>Onglet données</source>
        <translation>Data tab</translation>
    </message>
    <message>
        <source>Onglet traitements</source>
        <translation>Processing tab</translation>
    </message>
    <message>
        <source>Négation
du filtrage</source>
        <translation>Negation
of the filter</translation>
    </message>
    <message>
        <source>Masque sur le nom</source>
        <translation>Name mask</translation>
    </message>
    <message>
        <source>Masque sur la description</source>
        <translation>Description mask</translation>
    </message>
    <message>
        <source>Types recherchés</source>
        <translation>Searched types</translation>
    </message>
    <message>
        <source>Ajouter</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Couleur</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Variables ajoutées
seulement</source>
        <translation>Added variables
only</translation>
    </message>
    <message>
        <source>Exigence vis-à-vis de la négation des éléments dans l'arbre</source>
        <translation>Requirement on the negation of the elements in the tree</translation>
    </message>
    <message>
        <source>Au moins un appel sans négation</source>
        <translation>At least one call without negation</translation>
    </message>
    <message>
        <source>Pas d'exigence</source>
        <translation>No requirement</translation>
    </message>
    <message>
        <source>Au moins un appel avec négation</source>
        <translation>At least one call with negation</translation>
    </message>
    <message>
        <source>Evt de base</source>
        <translation>Basic event</translation>
    </message>
    <message>
        <source>Porte</source>
        <translation>Gate</translation>
    </message>
    <message>
        <source>Renvoi système</source>
        <translation>System transfer</translation>
    </message>
    <message>
        <source>Renvoi externe</source>
        <translation>External transfer</translation>
    </message>
    <message>
        <source>Page EI</source>
        <translation>EI page</translation>
    </message>
    <message>
        <source>Page RM</source>
        <translation>RM page</translation>
    </message>
    <message>
        <source>Page intermédiaire</source>
        <translation>Intermediate page</translation>
    </message>
    <message>
        <source>Page fille</source>
        <translation>Child page</translation>
    </message>
    <message>
        <source>Profil</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>Variante</source>
        <translation>Variant</translation>
    </message>
    <message>
        <source>DCC</source>
        <translation>DCC</translation>
    </message>
    <message>
        <source>ADD</source>
        <translation>FT</translation>
    </message>
    <message>
        <source>Simulation</source>
        <translation>Simulation</translation>
    </message>
    <message>
        <source>Instanciation</source>
        <translation>Instantiation</translation>
    </message>
    <message>
        <source>Base de faits</source>
        <translation>Fact base</translation>
    </message>
    <message>
        <source>Code externe</source>
        <translation>External code</translation>
    </message>
    <message>
        <source>Rapport</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
</context>
<context>
    <name>GraphVariantDlg</name>
    <message>
        <source>Variante graphique %1</source>
        <translation>Graphic variant %1</translation>
    </message>
    <message>
        <source>Contrôle d'utilisation</source>
        <translation>Use control</translation>
    </message>
    <message>
        <source>Condition</source>
        <translation>Condition</translation>
    </message>
    <message>
        <source>Visualisations</source>
        <translation>Visualisations</translation>
    </message>
    <message>
        <source>Aspect graphique</source>
        <translation>Graphic look</translation>
    </message>
    <message>
        <source>Nom fichiers : </source>
        <translation>File names: </translation>
    </message>
    <message>
        <source>Icone</source>
        <translation>Icon</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Symbole</source>
        <translation>Symbol</translation>
    </message>
    <message>
        <source>Couleur premier plan</source>
        <translation>Foreground colour</translation>
    </message>
    <message>
        <source>Couleur fond</source>
        <translation>Background colour</translation>
    </message>
    <message>
        <source>Epaisseur trait</source>
        <translation>Line width</translation>
    </message>
    <message>
        <source>Aucune</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Lien</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>Couleur</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>Style du
trait</source>
        <translation>Line
style</translation>
    </message>
    <message>
        <source>Indéfini</source>
        <translation>Undefined</translation>
    </message>
    <message>
        <source>Trait plein</source>
        <translation>Solid line</translation>
    </message>
    <message>
        <source>Tireté</source>
        <translation>Dashed</translation>
    </message>
    <message>
        <source>Mixte</source>
        <translation>Dash-dot</translation>
    </message>
    <message>
        <source>Pointillé</source>
        <translation>Dotted</translation>
    </message>
    <message>
        <source>Style des
flêches</source>
        <translation>Arrow
style</translation>
    </message>
    <message>
        <source>Sans flêche</source>
        <translation>No arrow</translation>
    </message>
    <message>
        <source>Flêche en fin de trait</source>
        <translation>Arrow at the end</translation>
    </message>
    <message>
        <source>Losange en fin de trait</source>
        <translation>Diamond at the end</translation>
    </message>
    <message>
        <source>Flêche en début de trait</source>
        <translation>Arrow at the start</translation>
    </message>
    <message>
        <source>Losange en début de trait</source>
        <translation>Diamond at the start</translation>
    </message>
    <message>
        <source>Flêche en début et fin de trait</source>
        <translation>Arrows at the start and end</translation>
    </message>
    <message>
        <source>Losange en début, flêche en fin</source>
        <translation>Diamond at the start, arrow at the end</translation>
    </message>
    <message>
        <source>Flêche en début, losange en fin</source>
        <translation>Arrow at the start, diamond at the end</translation>
    </message>
    <message>
        <source>Losange en début et fin de trait</source>
        <translation>Diamonds at the start and end</translation>
    </message>
    <message>
        <source>Flêche en milieu de trait</source>
        <translation>Arrow in the middle</translation>
    </message>
    <message>
        <source>Losange en milieu de trait</source>
        <translation>Diamond in the middle</translation>
    </message>
    <message>
        <source>Epaisseur</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Clignotement</source>
        <translation>Blinking</translation>
    </message>
    <message>
        <source>Période (s)</source>
        <translation>Period (s)</translation>
    </message>
    <message>
        <source>Indéfinie</source>
        <translation>Undefined</translation>
    </message>
    <message>
        <source>Texte</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Haut</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>Bas</source>
        <translation>Bottom</translation>
    </message>
    <message>
        <source>Gauche</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Droite</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>Paramètres</source>
        <translation>Parameters</translation>
    </message>
</context>
<context>
    <name>LayerDlg</name>
    <message>
        <source>Calque %1</source>
        <translation>Layer %1</translation>
    </message>
    <message>
        <source>Nom fichier</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Types affichés</source>
        <translation>Shown types</translation>
    </message>
    <message>
        <source>Ajouter</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
</context>
<context>
    <name>NrgDlg</name>
    <message>
        <source>Groupe de règles de nommage %1</source>
        <translation>Naming-rule group %1</translation>
    </message>
    <message>
        <source>Porte sommet</source>
        <translation>Top gate</translation>
    </message>
    <message>
        <source>Renvoi externe</source>
        <translation>External transfer</translation>
    </message>
    <message>
        <source>Evénement de base</source>
        <translation>Basic event</translation>
    </message>
    <message>
        <source>DCC</source>
        <translation>DCC</translation>
    </message>
    <message>
        <source>Drapeau</source>
        <translation>Flag</translation>
    </message>
    <message>
        <source>Porte</source>
        <translation>Gate</translation>
    </message>
    <message>
        <source>Préfixe</source>
        <translation>Prefix</translation>
    </message>
    <message>
        <source>Séparateur</source>
        <translation>Separator</translation>
    </message>
    <message>
        <source>Suffixe</source>
        <translation>Suffix</translation>
    </message>
    <message>
        <source>Sed</source>
        <translation>Sed</translation>
    </message>
    <message>
        <source>Sed description</source>
        <translation>Sed description</translation>
    </message>
    <message>
        <source>Sed type</source>
        <translation>Sed type</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
</context>
<context>
    <name>ProcModelDlg</name>
    <message>
        <source>Modèle de traitement %1</source>
        <translation>Processing model %1</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Simplification des portes</source>
        <translation>Gate simplification</translation>
    </message>
    <message>
        <source>AUCUNE</source>
        <translation>NONE</translation>
    </message>
    <message>
        <source>PARTIELLE</source>
        <translation>PARTIAL</translation>
    </message>
    <message>
        <source>TOTALE</source>
        <translation>TOTAL</translation>
    </message>
    <message>
        <source>Modifiable</source>
        <translation>Modifiable</translation>
    </message>
    <message>
        <source>Nombre maximum de fils</source>
        <translation>Maximum number of sons</translation>
    </message>
    <message>
        <source>Suppression des boucles</source>
        <translation>Loop suppression</translation>
    </message>
    <message>
        <source>FAUX</source>
        <translation>FALSE</translation>
    </message>
    <message>
        <source>VRAI</source>
        <translation>TRUE</translation>
    </message>
    <message>
        <source>Suppression des négations</source>
        <translation>Negation suppression</translation>
    </message>
    <message>
        <source>SANS</source>
        <translation>WITHOUT</translation>
    </message>
    <message>
        <source>SAUF-FEUILLES</source>
        <translation>EXCEPT-LEAVES</translation>
    </message>
    <message>
        <source>TOUTES</source>
        <translation>ALL</translation>
    </message>
    <message>
        <source>Nombre de tours dans les règles</source>
        <translation>Number of rule turns</translation>
    </message>
    <message>
        <source>Prise en compte des défaillances</source>
        <translation>Failures taken into account</translation>
    </message>
    <message>
        <source>Cohérence avec ADD</source>
        <translation>Consistency with the FT</translation>
    </message>
    <message>
        <source>Résolution des constantes</source>
        <translation>Constants resolution</translation>
    </message>
    <message>
        <source>Résolution des attributs</source>
        <translation>Attributes resolution</translation>
    </message>
    <message>
        <source>Instanciation des règles</source>
        <translation>Rules instantiation</translation>
    </message>
    <message>
        <source>Groupes de règles utilisés</source>
        <translation>Rule groups used</translation>
    </message>
    <message>
        <source>Visualisations autorisées</source>
        <translation>Allowed visualisations</translation>
    </message>
    <message>
        <source>Hiérarchisation</source>
        <translation>Classification</translation>
    </message>
    <message>
        <source>Base de connaissances</source>
        <translation>Knowledge base</translation>
    </message>
    <message>
        <source>Etude</source>
        <translation>Study</translation>
    </message>
    <message>
        <source>Modèle</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>Codes externes</source>
        <translation>External codes</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Tous</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Varlan 0</source>
        <translation>Varlan 0</translation>
    </message>
    <message>
        <source>BdF</source>
        <translation>FB</translation>
    </message>
    <message>
        <source>ADD</source>
        <translation>FT</translation>
    </message>
</context>
<context>
    <name>VrlClassDlg</name>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Abréviation</source>
        <translation>Abbreviation</translation>
    </message>
    <message>
        <source>Forme</source>
        <translation>Shape</translation>
    </message>
    <message>
        <source>Aucune</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Noeud</source>
        <translation>Node</translation>
    </message>
    <message>
        <source>Lien</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>Présence palette</source>
        <translation>In the palette</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Editer la représentation
graphique par défaut</source>
        <translation>Edit the default
graphic look</translation>
    </message>
    <message>
        <source>Instance graphique</source>
        <translation>Graphic instance</translation>
    </message>
    <message>
        <source>INTERDITE</source>
        <translation>PROHIBITED</translation>
    </message>
    <message>
        <source>FACULTATIVE</source>
        <translation>OPTIONAL</translation>
    </message>
    <message>
        <source>OBLIGATOIRE</source>
        <translation>REQUIRED</translation>
    </message>
    <message>
        <source>Items de menu</source>
        <translation>Menu items</translation>
    </message>
    <message>
        <source>Variantes graphiques</source>
        <translation>Graphic variants</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Points de connexion</source>
        <translation>Connection points</translation>
    </message>
    <message>
        <source>Exclusion des rapports</source>
        <translation>Exclusion from the reports</translation>
    </message>
    <message>
        <source>Classe exclue des rapports</source>
        <translation>Class excluded from the reports</translation>
    </message>
    <message>
        <source>Cochée : exclue
Décochée : inclue
Cochée grisée : comportement hérité (par défaut inclue)</source>
        <translation>Checked: excluded
Unchecked: included
Checked greyed: inherited behaviour (included by default)</translation>
    </message>
    <message>
        <source>Caractéristiques exclues des rapports</source>
        <translation>Characteristics excluded from the reports</translation>
    </message>
    <message>
        <source>Complète : exclue des rapports
Du § Drapeaux : inclue uniquement dans le paragraphe Profils
Du § Profils : inclue uniquement dans le paragraphe Drapeaux
Aucune : inclue dans tous les paragraphes des rapports
 : comportement hérité (par défaut non exclue)</source>
        <translation>Complete: excluded from the reports
From § Flags: included in the Profiles paragraph only
From § Profiles: included in the Flags paragraph only
None: included in every paragraph of the reports
 : inherited behaviour (not excluded by default)</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Exclusion</translation>
    </message>
    <message>
        <source>Aide en ligne</source>
        <translation>Online help</translation>
    </message>
    <message>
        <source>Chemin</source>
        <translation>Path</translation>
    </message>
</context>
</TS>
