<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="fr_FR">
<context>
    <name>AlgoDlg</name>
    <message>
        <source>Algorithme %1</source>
        <translation>Algorithme %1</translation>
    </message>
    <message>
        <source>Règles de l'algorithme</source>
        <translation>Règles de l'algorithme</translation>
    </message>
    <message>
        <source>Ajouter
Type</source>
        <translation>Ajouter
Type</translation>
    </message>
    <message>
        <source>Ajouter
Règle</source>
        <translation>Ajouter
Règle</translation>
    </message>
    <message>
        <source>Ajouter
équation</source>
        <translation>Ajouter
équation</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>Nom système</source>
        <translation>Nom système</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Appliquer</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Si PC</source>
        <translation>Si PC</translation>
    </message>
    <message>
        <source>Soit</source>
        <translation>Soit</translation>
    </message>
    <message>
        <source>Si</source>
        <translation>Si</translation>
    </message>
    <message>
        <source>Alors</source>
        <translation>Alors</translation>
    </message>
    <message>
        <source>Sinon</source>
        <translation>Sinon</translation>
    </message>
    <message>
        <source>Descript</source>
        <translation>Descript</translation>
    </message>
    <message>
        <source>Paramètres de l'algorithme de construction de blocs obstruction</source>
        <translation>Paramètres de l'algorithme de construction de blocs obstruction</translation>
    </message>
    <message>
        <source>Type des composants utilisés pour construire les blocs obstruction</source>
        <translation>Type des composants utilisés pour construire les blocs obstruction</translation>
    </message>
    <message>
        <source>Interface entre composants vers l'aval</source>
        <translation>Interface entre composants vers l'aval</translation>
    </message>
    <message>
        <source>Interface entre composants vers l'amont</source>
        <translation>Interface entre composants vers l'amont</translation>
    </message>
    <message>
        <source>Interface de désignation du bloc obstruction dans les composants</source>
        <translation>Interface de désignation du bloc obstruction dans les composants</translation>
    </message>
    <message>
        <source>Interface entre blocs obstructios vers l'aval</source>
        <translation>Interface entre blocs obstructios vers l'aval</translation>
    </message>
    <message>
        <source>Interface entre les blocs obstruction vers l'amont</source>
        <translation>Interface entre les blocs obstruction vers l'amont</translation>
    </message>
    <message>
        <source>Interface de désignation des composants dans les blocs obstruction</source>
        <translation>Interface de désignation des composants dans les blocs obstruction</translation>
    </message>
    <message>
        <source>Type des objets utilisés pour construire les noms des blocs</source>
        <translation>Type des objets utilisés pour construire les noms des blocs</translation>
    </message>
    <message>
        <source>Interface des objets de nommage utilisée pour désigner le composant du bloc</source>
        <translation>Interface des objets de nommage utilisée pour désigner le composant du bloc</translation>
    </message>
    <message>
        <source>Types
construits</source>
        <translation>Types
construits</translation>
    </message>
    <message>
        <source>Ajouter</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Algorithme à règles</source>
        <translation>Algorithme à règles</translation>
    </message>
    <message>
        <source>Algorithme de blocs obstruction simples</source>
        <translation>Algorithme de blocs obstruction simples</translation>
    </message>
    <message>
        <source>Bouclage/saut :</source>
        <translation>Bouclage/saut :</translation>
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
        <translation>Algorithme %1</translation>
    </message>
    <message>
        <source>Formule</source>
        <translation>Formule</translation>
    </message>
    <message>
        <source>Alors</source>
        <translation>Alors</translation>
    </message>
    <message>
        <source>Départ</source>
        <translation>Départ</translation>
    </message>
    <message>
        <source>Entrée</source>
        <translation>Entrée</translation>
    </message>
    <message>
        <source>Sortie</source>
        <translation>Sortie</translation>
    </message>
    <message>
        <source>Equations</source>
        <translation>Equations</translation>
    </message>
    <message>
        <source>Nouvelle</source>
        <translation>Nouvelle</translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>La classe %1 est utilisée 2 fois pour définir des règles</source>
        <translation>La classe %1 est utilisée 2 fois pour définir des règles</translation>
    </message>
    <message>
        <source>L'une des classe de règles n'est pas définie</source>
        <translation>L'une des classe de règles n'est pas définie</translation>
    </message>
    <message>
        <source>La classe %1 est définie 2 fois comme construite</source>
        <translation>La classe %1 est définie 2 fois comme construite</translation>
    </message>
    <message>
        <source>L'une des classe construite n'est pas définie</source>
        <translation>L'une des classe construite n'est pas définie</translation>
    </message>
    <message>
        <source>L'interface entre composants vers l'aval doit être définie</source>
        <translation>L'interface entre composants vers l'aval doit être définie</translation>
    </message>
    <message>
        <source>Il doit y avoir un et un seul type construit</source>
        <translation>Il doit y avoir un et un seul type construit</translation>
    </message>
</context>
<context>
    <name>CCnxPointDlg</name>
    <message>
        <source>REGLE_NOEUD_LIEN</source>
        <translation>REGLE_NOEUD_LIEN</translation>
    </message>
    <message>
        <source>REGLE_LIEN_NOEUD</source>
        <translation>REGLE_LIEN_NOEUD</translation>
    </message>
    <message>
        <source>REGLE_DEPART_LIEN</source>
        <translation>REGLE_DEPART_LIEN</translation>
    </message>
    <message>
        <source>REGLE_LIEN_DEPART</source>
        <translation>REGLE_LIEN_DEPART</translation>
    </message>
    <message>
        <source>REGLE_ARRIVEE_LIEN</source>
        <translation>REGLE_ARRIVEE_LIEN</translation>
    </message>
    <message>
        <source>REGLE_LIEN_ARRIVEE</source>
        <translation>REGLE_LIEN_ARRIVEE</translation>
    </message>
    <message>
        <source>REGLE_ARRIVEE_DEPART</source>
        <translation>REGLE_ARRIVEE_DEPART</translation>
    </message>
    <message>
        <source>REGLE_DEPART_ARRIVEE</source>
        <translation>REGLE_DEPART_ARRIVEE</translation>
    </message>
    <message>
        <source>Type accepté</source>
        <translation>Type accepté</translation>
    </message>
    <message>
        <source>Nom point connexion accepté</source>
        <translation>Nom point connexion accepté</translation>
    </message>
    <message>
        <source>Point de connexion %1</source>
        <translation>Point de connexion %1</translation>
    </message>
</context>
<context>
    <name>CCstPrecDlg</name>
    <message>
        <source>Constante de précompilation %1</source>
        <translation>Constante de précompilation %1</translation>
    </message>
    <message>
        <source>Nouvelle</source>
        <translation>Nouvelle</translation>
    </message>
</context>
<context>
    <name>CFilterDlg</name>
    <message>
        <source>Filtre %1</source>
        <translation>Filtre %1</translation>
    </message>
</context>
<context>
    <name>CGraphVariantDlg</name>
    <message>
        <source>Variante graphique %1</source>
        <translation>Variante graphique %1</translation>
    </message>
    <message>
        <source>par défaut</source>
        <translation>par défaut</translation>
    </message>
    <message>
        <source>Aucun</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>Sans aperçu</source>
        <translation>Sans aperçu</translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Choix de l'icone de présentation</source>
        <translation>Choix de l'icone de présentation</translation>
    </message>
    <message>
        <source>Fichiers image (*.ico *.bmp *.png)</source>
        <translation>Fichiers image (*.ico *.bmp *.png)</translation>
    </message>
    <message>
        <source>Choix du symbole vectoriel</source>
        <translation>Choix du symbole vectoriel</translation>
    </message>
    <message>
        <source>Fichiers sym (*.sym)</source>
        <translation>Fichiers sym (*.sym)</translation>
    </message>
    <message>
        <source>Nouveau</source>
        <translation>Nouveau</translation>
    </message>
    <message>
        <source>Nom icone</source>
        <translation>Nom icone</translation>
    </message>
    <message>
        <source>Le nom de fichier doit être renseigné</source>
        <translation>Le nom de fichier doit être renseigné</translation>
    </message>
    <message>
        <source>Le nom de fichier doit être vide</source>
        <translation>Le nom de fichier doit être vide</translation>
    </message>
    <message>
        <source>Le nom de fichier ne doit désigner aucun dossier</source>
        <translation>Le nom de fichier ne doit désigner aucun dossier</translation>
    </message>
    <message>
        <source>Visualisations</source>
        <translation>Visualisations</translation>
    </message>
    <message>
        <source>La variante graphique doit être associée à au moins une visualisation</source>
        <translation>La variante graphique doit être associée à au moins une visualisation</translation>
    </message>
</context>
<context>
    <name>CInheritMdl</name>
    <message>
        <source>Hérite de</source>
        <translation>Hérite de</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Nom</translation>
    </message>
</context>
<context>
    <name>CLayerDlg</name>
    <message>
        <source>Calque %1</source>
        <translation>Calque %1</translation>
    </message>
    <message>
        <source>Choix de l'image de fond</source>
        <translation>Choix de l'image de fond</translation>
    </message>
    <message>
        <source>Fichiers image (*.bmp)</source>
        <translation>Fichiers image (*.bmp)</translation>
    </message>
    <message>
        <source>Nom image</source>
        <translation>Nom image</translation>
    </message>
    <message>
        <source>Le nom de fichier doit être renseigné</source>
        <translation>Le nom de fichier doit être renseigné</translation>
    </message>
    <message>
        <source>Le nom de fichier doit être vide</source>
        <translation>Le nom de fichier doit être vide</translation>
    </message>
    <message>
        <source>Le nom de fichier ne doit désigner aucun dossier</source>
        <translation>Le nom de fichier ne doit désigner aucun dossier</translation>
    </message>
</context>
<context>
    <name>CProcModelDlg</name>
    <message>
        <source>Modèle de traitement %1</source>
        <translation>Modèle de traitement %1</translation>
    </message>
    <message>
        <source>Nouveau</source>
        <translation>Nouveau</translation>
    </message>
</context>
<context>
    <name>CVrlClassDlg</name>
    <message>
        <source>Complète</source>
        <translation>Complète</translation>
    </message>
    <message>
        <source>Du § Drapeaux</source>
        <translation>Du § Drapeaux</translation>
    </message>
    <message>
        <source>Du § Profils</source>
        <translation>Du § Profils</translation>
    </message>
    <message>
        <source>Aucune</source>
        <translation>Aucune</translation>
    </message>
    <message>
        <source>La forme n'est pas cohérente avec celle des parents</source>
        <translation>La forme n'est pas cohérente avec celle des parents</translation>
    </message>
    <message>
        <source>Les formes des parents ne sont pas cohérentes
</source>
        <translation>Les formes des parents ne sont pas cohérentes
</translation>
    </message>
    <message>
        <source>Nouveau</source>
        <translation>Nouveau</translation>
    </message>
    <message>
        <source>Ajout d'un point de connexion</source>
        <translation>Ajout d'un point de connexion</translation>
    </message>
    <message>
        <source>Un lien ne peut avoir que 2 points de connexion : DEPART et ARRIVEE</source>
        <translation>Un lien ne peut avoir que 2 points de connexion : DEPART et ARRIVEE</translation>
    </message>
    <message>
        <source>Choisissez le point de connexion à ajouter</source>
        <translation>Choisissez le point de connexion à ajouter</translation>
    </message>
    <message>
        <source>Edition</source>
        <translation>Edition</translation>
    </message>
    <message>
        <source>Un élément hérité ne peut être modifié</source>
        <translation>Un élément hérité ne peut être modifié</translation>
    </message>
    <message>
        <source>Nouvelle</source>
        <translation>Nouvelle</translation>
    </message>
    <message>
        <source>Choisissez un fichier d'aide</source>
        <translation>Choisissez un fichier d'aide</translation>
    </message>
</context>
<context>
    <name>CnxPointDlg</name>
    <message>
        <source>Point de connexion %1</source>
        <translation>Point de connexion %1</translation>
    </message>
    <message>
        <source>position horizontale (en %)</source>
        <translation>position horizontale (en %)</translation>
    </message>
    <message>
        <source>position verticale (en %)</source>
        <translation>position verticale (en %)</translation>
    </message>
    <message>
        <source>Elément</source>
        <translation>Elément</translation>
    </message>
    <message>
        <source>Valeur</source>
        <translation>Valeur</translation>
    </message>
    <message>
        <source>Ajouter
connexion</source>
        <translation>Ajouter
connexion</translation>
    </message>
    <message>
        <source>Ajouter
remplissage
interface</source>
        <translation>Ajouter
remplissage
interface</translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Supprimer</translation>
    </message>
</context>
<context>
    <name>CstPrecDlg</name>
    <message>
        <source>Constante de précompilation %1</source>
        <translation>Constante de précompilation %1</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Valeurs</source>
        <translation>Valeurs</translation>
    </message>
    <message>
        <source>Valeur entière</source>
        <translation>Valeur entière</translation>
    </message>
    <message>
        <source>Valeur obligatoire</source>
        <translation>Valeur obligatoire</translation>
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
        <translation>Filtre %1</translation>
    </message>
    <message>
        <source>Type élément recherché</source>
        <translation>Type élément recherché</translation>
    </message>
    <message>
        <source>Rien</source>
        <translation>Rien</translation>
    </message>
    <message>
        <source>Objet</source>
        <translation>Objet</translation>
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
        <source>Effet</source>
        <translation>Effet</translation>
    </message>
    <message>
        <source>Panne</source>
        <translation>Panne</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Interface</translation>
    </message>
    <message>
        <source>Objets en interface inverse</source>
        <translation>Objets en interface inverse</translation>
    </message>
    <message>
        <source>Diagrammes</source>
        <translation>Diagrammes</translation>
    </message>
    <message>
        <source>Objets en interface</source>
        <translation>Objets en interface</translation>
    </message>
    <message>
        <source>Requête SQL</source>
        <translation>Requête SQL</translation>
    </message>
    <message>
        <source>Onglet données</source>
        <translation>Onglet données</translation>
    </message>
    <message>
        <source>Onglet traitements</source>
        <translation>Onglet traitements</translation>
    </message>
    <message>
        <source>Négation
du filtrage</source>
        <translation>Négation
du filtrage</translation>
    </message>
    <message>
        <source>Masque sur le nom</source>
        <translation>Masque sur le nom</translation>
    </message>
    <message>
        <source>Masque sur la description</source>
        <translation>Masque sur la description</translation>
    </message>
    <message>
        <source>Types recherchés</source>
        <translation>Types recherchés</translation>
    </message>
    <message>
        <source>Ajouter</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Couleur</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Variables ajoutées
seulement</source>
        <translation>Variables ajoutées
seulement</translation>
    </message>
    <message>
        <source>Exigence vis-à-vis de la négation des éléments dans l'arbre</source>
        <translation>Exigence vis-à-vis de la négation des éléments dans l'arbre</translation>
    </message>
    <message>
        <source>Au moins un appel sans négation</source>
        <translation>Au moins un appel sans négation</translation>
    </message>
    <message>
        <source>Pas d'exigence</source>
        <translation>Pas d'exigence</translation>
    </message>
    <message>
        <source>Au moins un appel avec négation</source>
        <translation>Au moins un appel avec négation</translation>
    </message>
    <message>
        <source>Evt de base</source>
        <translation>Evt de base</translation>
    </message>
    <message>
        <source>Porte</source>
        <translation>Porte</translation>
    </message>
    <message>
        <source>Renvoi système</source>
        <translation>Renvoi système</translation>
    </message>
    <message>
        <source>Renvoi externe</source>
        <translation>Renvoi externe</translation>
    </message>
    <message>
        <source>Page EI</source>
        <translation>Page EI</translation>
    </message>
    <message>
        <source>Page RM</source>
        <translation>Page RM</translation>
    </message>
    <message>
        <source>Page intermédiaire</source>
        <translation>Page intermédiaire</translation>
    </message>
    <message>
        <source>Page fille</source>
        <translation>Page fille</translation>
    </message>
    <message>
        <source>Profil</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Variante</source>
        <translation>Variante</translation>
    </message>
    <message>
        <source>DCC</source>
        <translation>DCC</translation>
    </message>
    <message>
        <source>ADD</source>
        <translation>ADD</translation>
    </message>
    <message>
        <source>Simulation</source>
        <translation>Simulation</translation>
    </message>
    <message>
        <source>Instanciation</source>
        <translation>Instanciation</translation>
    </message>
    <message>
        <source>Base de faits</source>
        <translation>Base de faits</translation>
    </message>
    <message>
        <source>Code externe</source>
        <translation>Code externe</translation>
    </message>
    <message>
        <source>Rapport</source>
        <translation>Rapport</translation>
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
        <translation>Variante graphique %1</translation>
    </message>
    <message>
        <source>Contrôle d'utilisation</source>
        <translation>Contrôle d'utilisation</translation>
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
        <translation>Aspect graphique</translation>
    </message>
    <message>
        <source>Nom fichiers : </source>
        <translation>Nom fichiers : </translation>
    </message>
    <message>
        <source>Icone</source>
        <translation>Icone</translation>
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
        <translation>Symbole</translation>
    </message>
    <message>
        <source>Couleur premier plan</source>
        <translation>Couleur premier plan</translation>
    </message>
    <message>
        <source>Couleur fond</source>
        <translation>Couleur fond</translation>
    </message>
    <message>
        <source>Epaisseur trait</source>
        <translation>Epaisseur trait</translation>
    </message>
    <message>
        <source>Aucune</source>
        <translation>Aucune</translation>
    </message>
    <message>
        <source>Lien</source>
        <translation>Lien</translation>
    </message>
    <message>
        <source>Couleur</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Style du
trait</source>
        <translation>Style du
trait</translation>
    </message>
    <message>
        <source>Indéfini</source>
        <translation>Indéfini</translation>
    </message>
    <message>
        <source>Trait plein</source>
        <translation>Trait plein</translation>
    </message>
    <message>
        <source>Tireté</source>
        <translation>Tireté</translation>
    </message>
    <message>
        <source>Mixte</source>
        <translation>Mixte</translation>
    </message>
    <message>
        <source>Pointillé</source>
        <translation>Pointillé</translation>
    </message>
    <message>
        <source>Style des
flêches</source>
        <translation>Style des
flêches</translation>
    </message>
    <message>
        <source>Sans flêche</source>
        <translation>Sans flêche</translation>
    </message>
    <message>
        <source>Flêche en fin de trait</source>
        <translation>Flêche en fin de trait</translation>
    </message>
    <message>
        <source>Losange en fin de trait</source>
        <translation>Losange en fin de trait</translation>
    </message>
    <message>
        <source>Flêche en début de trait</source>
        <translation>Flêche en début de trait</translation>
    </message>
    <message>
        <source>Losange en début de trait</source>
        <translation>Losange en début de trait</translation>
    </message>
    <message>
        <source>Flêche en début et fin de trait</source>
        <translation>Flêche en début et fin de trait</translation>
    </message>
    <message>
        <source>Losange en début, flêche en fin</source>
        <translation>Losange en début, flêche en fin</translation>
    </message>
    <message>
        <source>Flêche en début, losange en fin</source>
        <translation>Flêche en début, losange en fin</translation>
    </message>
    <message>
        <source>Losange en début et fin de trait</source>
        <translation>Losange en début et fin de trait</translation>
    </message>
    <message>
        <source>Flêche en milieu de trait</source>
        <translation>Flêche en milieu de trait</translation>
    </message>
    <message>
        <source>Losange en milieu de trait</source>
        <translation>Losange en milieu de trait</translation>
    </message>
    <message>
        <source>Epaisseur</source>
        <translation>Epaisseur</translation>
    </message>
    <message>
        <source>Clignotement</source>
        <translation>Clignotement</translation>
    </message>
    <message>
        <source>Période (s)</source>
        <translation>Période (s)</translation>
    </message>
    <message>
        <source>Indéfinie</source>
        <translation>Indéfinie</translation>
    </message>
    <message>
        <source>Texte</source>
        <translation>Texte</translation>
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
        <translation>Haut</translation>
    </message>
    <message>
        <source>Bas</source>
        <translation>Bas</translation>
    </message>
    <message>
        <source>Gauche</source>
        <translation>Gauche</translation>
    </message>
    <message>
        <source>Droite</source>
        <translation>Droite</translation>
    </message>
    <message>
        <source>Paramètres</source>
        <translation>Paramètres</translation>
    </message>
</context>
<context>
    <name>LayerDlg</name>
    <message>
        <source>Calque %1</source>
        <translation>Calque %1</translation>
    </message>
    <message>
        <source>Nom fichier</source>
        <translation>Nom fichier</translation>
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
        <translation>Types affichés</translation>
    </message>
    <message>
        <source>Ajouter</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Supprimer</translation>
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
        <translation>Groupe de règles de nommage %1</translation>
    </message>
    <message>
        <source>Porte sommet</source>
        <translation>Porte sommet</translation>
    </message>
    <message>
        <source>Renvoi externe</source>
        <translation>Renvoi externe</translation>
    </message>
    <message>
        <source>Evénement de base</source>
        <translation>Evénement de base</translation>
    </message>
    <message>
        <source>DCC</source>
        <translation>DCC</translation>
    </message>
    <message>
        <source>Drapeau</source>
        <translation>Drapeau</translation>
    </message>
    <message>
        <source>Porte</source>
        <translation>Porte</translation>
    </message>
    <message>
        <source>Préfixe</source>
        <translation>Préfixe</translation>
    </message>
    <message>
        <source>Séparateur</source>
        <translation>Séparateur</translation>
    </message>
    <message>
        <source>Suffixe</source>
        <translation>Suffixe</translation>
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
        <translation>Modèle de traitement %1</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Simplification des portes</source>
        <translation>Simplification des portes</translation>
    </message>
    <message>
        <source>AUCUNE</source>
        <translation>AUCUNE</translation>
    </message>
    <message>
        <source>PARTIELLE</source>
        <translation>PARTIELLE</translation>
    </message>
    <message>
        <source>TOTALE</source>
        <translation>TOTALE</translation>
    </message>
    <message>
        <source>Modifiable</source>
        <translation>Modifiable</translation>
    </message>
    <message>
        <source>Nombre maximum de fils</source>
        <translation>Nombre maximum de fils</translation>
    </message>
    <message>
        <source>Suppression des boucles</source>
        <translation>Suppression des boucles</translation>
    </message>
    <message>
        <source>FAUX</source>
        <translation>FAUX</translation>
    </message>
    <message>
        <source>VRAI</source>
        <translation>VRAI</translation>
    </message>
    <message>
        <source>Suppression des négations</source>
        <translation>Suppression des négations</translation>
    </message>
    <message>
        <source>SANS</source>
        <translation>SANS</translation>
    </message>
    <message>
        <source>SAUF-FEUILLES</source>
        <translation>SAUF-FEUILLES</translation>
    </message>
    <message>
        <source>TOUTES</source>
        <translation>TOUTES</translation>
    </message>
    <message>
        <source>Nombre de tours dans les règles</source>
        <translation>Nombre de tours dans les règles</translation>
    </message>
    <message>
        <source>Prise en compte des défaillances</source>
        <translation>Prise en compte des défaillances</translation>
    </message>
    <message>
        <source>Cohérence avec ADD</source>
        <translation>Cohérence avec ADD</translation>
    </message>
    <message>
        <source>Résolution des constantes</source>
        <translation>Résolution des constantes</translation>
    </message>
    <message>
        <source>Résolution des attributs</source>
        <translation>Résolution des attributs</translation>
    </message>
    <message>
        <source>Instanciation des règles</source>
        <translation>Instanciation des règles</translation>
    </message>
    <message>
        <source>Groupes de règles utilisés</source>
        <translation>Groupes de règles utilisés</translation>
    </message>
    <message>
        <source>Visualisations autorisées</source>
        <translation>Visualisations autorisées</translation>
    </message>
    <message>
        <source>Hiérarchisation</source>
        <translation>Hiérarchisation</translation>
    </message>
    <message>
        <source>Base de connaissances</source>
        <translation>Base de connaissances</translation>
    </message>
    <message>
        <source>Etude</source>
        <translation>Etude</translation>
    </message>
    <message>
        <source>Modèle</source>
        <translation>Modèle</translation>
    </message>
    <message>
        <source>Codes externes</source>
        <translation>Codes externes</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Tous</source>
        <translation>Tous</translation>
    </message>
    <message>
        <source>Varlan 0</source>
        <translation>Varlan 0</translation>
    </message>
    <message>
        <source>BdF</source>
        <translation>BdF</translation>
    </message>
    <message>
        <source>ADD</source>
        <translation>ADD</translation>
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
        <translation>Abréviation</translation>
    </message>
    <message>
        <source>Forme</source>
        <translation>Forme</translation>
    </message>
    <message>
        <source>Aucune</source>
        <translation>Aucune</translation>
    </message>
    <message>
        <source>Noeud</source>
        <translation>Noeud</translation>
    </message>
    <message>
        <source>Lien</source>
        <translation>Lien</translation>
    </message>
    <message>
        <source>Présence palette</source>
        <translation>Présence palette</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Editer la représentation
graphique par défaut</source>
        <translation>Editer la représentation
graphique par défaut</translation>
    </message>
    <message>
        <source>Instance graphique</source>
        <translation>Instance graphique</translation>
    </message>
    <message>
        <source>INTERDITE</source>
        <translation>INTERDITE</translation>
    </message>
    <message>
        <source>FACULTATIVE</source>
        <translation>FACULTATIVE</translation>
    </message>
    <message>
        <source>OBLIGATOIRE</source>
        <translation>OBLIGATOIRE</translation>
    </message>
    <message>
        <source>Items de menu</source>
        <translation>Items de menu</translation>
    </message>
    <message>
        <source>Variantes graphiques</source>
        <translation>Variantes graphiques</translation>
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
        <translation>Points de connexion</translation>
    </message>
    <message>
        <source>Exclusion des rapports</source>
        <translation>Exclusion des rapports</translation>
    </message>
    <message>
        <source>Classe exclue des rapports</source>
        <translation>Classe exclue des rapports</translation>
    </message>
    <message>
        <source>Cochée : exclue
Décochée : inclue
Cochée grisée : comportement hérité (par défaut inclue)</source>
        <translation>Cochée : exclue
Décochée : inclue
Cochée grisée : comportement hérité (par défaut inclue)</translation>
    </message>
    <message>
        <source>Caractéristiques exclues des rapports</source>
        <translation>Caractéristiques exclues des rapports</translation>
    </message>
    <message>
        <source>Complète : exclue des rapports
Du § Drapeaux : inclue uniquement dans le paragraphe Profils
Du § Profils : inclue uniquement dans le paragraphe Drapeaux
Aucune : inclue dans tous les paragraphes des rapports
 : comportement hérité (par défaut non exclue)</source>
        <translation>Complète : exclue des rapports
Du § Drapeaux : inclue uniquement dans le paragraphe Profils
Du § Profils : inclue uniquement dans le paragraphe Drapeaux
Aucune : inclue dans tous les paragraphes des rapports
 : comportement hérité (par défaut non exclue)</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Exclusion</translation>
    </message>
    <message>
        <source>Aide en ligne</source>
        <translation>Aide en ligne</translation>
    </message>
    <message>
        <source>Chemin</source>
        <translation>Chemin</translation>
    </message>
</context>
</TS>
