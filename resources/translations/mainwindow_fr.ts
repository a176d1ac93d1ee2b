<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="fr_FR">
<context>
    <name>CClassTreeWidget</name>
    <message>
        <source>Parents</source>
        <translation>Parents</translation>
    </message>
    <message>
        <source>Enfants</source>
        <translation>Enfants</translation>
    </message>
    <message>
        <source>Interfaces</source>
        <translation>Interfaces</translation>
    </message>
    <message>
        <source>Variables</source>
        <translation>Variables</translation>
    </message>
    <message>
        <source>Interactions</source>
        <translation>Interactions</translation>
    </message>
    <message>
        <source>Occurrences</source>
        <translation>Occurrences</translation>
    </message>
    <message>
        <source>Equations</source>
        <translation>Equations</translation>
    </message>
    <message>
        <source>Sans nom</source>
        <translation>Sans nom</translation>
    </message>
</context>
<context>
    <name>CMainWindow</name>
    <message>
        <source>Des touches frappées ou des clics faits pendant le travail en cours n&apos;ont pas été pris : la fenêtre où ils l&apos;ont été ne pouvait plus les recevoir.</source>
        <translation>Des touches frappées ou des clics faits pendant le travail en cours n&apos;ont pas été pris : la fenêtre où ils l&apos;ont été ne pouvait plus les recevoir.</translation>
    </message>
    <message>
        <source>BdF : </source>
        <translation>BdF : </translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Le fichier %1 est inaccesible</source>
        <translation>Le fichier %1 est inaccesible</translation>
    </message>
    <message>
        <source>Ouvrir BdF</source>
        <translation>Ouvrir BdF</translation>
    </message>
    <message>
        <source>BdF .vl (*.vl)</source>
        <translation>BdF .vl (*.vl)</translation>
    </message>
    <message>
        <source>Le fichier %1 est inaccessible</source>
        <translation>Le fichier %1 est inaccessible</translation>
    </message>
    <message>
        <source>Enregistrement BdF</source>
        <translation>Enregistrement BdF</translation>
    </message>
    <message>
        <source>BdF Varlan (*.vl)</source>
        <translation>BdF Varlan (*.vl)</translation>
    </message>
    <message>
        <source>Attention</source>
        <translation>Attention</translation>
    </message>
    <message>
        <source>La BdF a été modifiée.
Etes-vous sûr de vouloir la fermer sans sauvegarder ?</source>
        <translation>La BdF a été modifiée.
Etes-vous sûr de vouloir la fermer sans sauvegarder ?</translation>
    </message>
    <message>
        <source>Autres bases de faits</source>
        <translation>Autres bases de faits</translation>
    </message>
    <message>
        <source>Certaines bases de faits ont été modifiées.
Etes-vous sûr de vouloir les fermer sans sauvegarder ?</source>
        <translation>Certaines bases de faits ont été modifiées.
Etes-vous sûr de vouloir les fermer sans sauvegarder ?</translation>
    </message>
    <message>
        <source>La BdC a été modifiée.
Etes-vous sûr de vouloir la fermer sans sauvegarder ?</source>
        <translation>La BdC a été modifiée.
Etes-vous sûr de vouloir la fermer sans sauvegarder ?</translation>
    </message>
    <message>
        <source>Nouveau</source>
        <translation>Nouveau</translation>
    </message>
    <message>
        <source>Ouvrir BdC</source>
        <translation>Ouvrir BdC</translation>
    </message>
    <message>
        <source>BdC .vl (*.vl);;BdC .xml (*.bdc)</source>
        <translation>BdC .vl (*.vl);;BdC .xml (*.bdc)</translation>
    </message>
    <message>
        <source>Enregistrement partiel</source>
        <translation>Enregistrement partiel</translation>
    </message>
    <message>
        <source>Le nom de la BdC n&apos;est pas renseigné : la description est enregistrée sans nom</source>
        <translation>Le nom de la BdC n&apos;est pas renseigné : la description est enregistrée sans nom</translation>
    </message>
    <message>
        <source>Erreur à l&apos;enregistrement de la BdC</source>
        <translation>Erreur à l&apos;enregistrement de la BdC</translation>
    </message>
    <message>
        <source>Enregistrement BdC</source>
        <translation>Enregistrement BdC</translation>
    </message>
    <message>
        <source>BdC Varlan (*.vl);;BdC XML (*.bdc)</source>
        <translation>BdC Varlan (*.vl);;BdC XML (*.bdc)</translation>
    </message>
    <message>
        <source>BdC Varlan</source>
        <translation>BdC Varlan</translation>
    </message>
    <message>
        <source>BdC XML</source>
        <translation>BdC XML</translation>
    </message>
    <message>
        <source>Editer</source>
        <translation>Editer</translation>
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
        <source>Sélectionner vl</source>
        <translation>Sélectionner vl</translation>
    </message>
    <message>
        <source>Sélectionner xml</source>
        <translation>Sélectionner xml</translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Cette commande n&apos;est pas encore disponible dans cette version.</source>
        <translation>Cette commande n&apos;est pas encore disponible dans cette version.</translation>
    </message>
    <message>
        <source>Le dossier de travail du processeur Varlan ne peut pas être créé.</source>
        <translation>Le dossier de travail du processeur Varlan ne peut pas être créé.</translation>
    </message>
    <message>
        <source>Erreur au lancement du processeur Varlan.</source>
        <translation>Erreur au lancement du processeur Varlan.</translation>
    </message>
    <message>
        <source>Exécution du processeur Varlan interrompue.</source>
        <translation>Exécution du processeur Varlan interrompue.</translation>
    </message>
    <message>
        <source>Le processeur Varlan a échoué (code de sortie %1).
Consultez le panneau de sortie.</source>
        <translation>Le processeur Varlan a échoué (code de sortie %1).
Consultez le panneau de sortie.</translation>
    </message>
    <message>
        <source>Vérification</source>
        <translation>Vérification</translation>
    </message>
    <message>
        <source>La base de connaissances est correcte,
mais l&apos;emploi de %1 en Varlan est déconseillé</source>
        <translation>La base de connaissances est correcte,
mais l&apos;emploi de %1 en Varlan est déconseillé</translation>
    </message>
    <message>
        <source> et </source>
        <translation> et </translation>
    </message>
    <message>
        <source>La base de connaissances est correcte</source>
        <translation>La base de connaissances est correcte</translation>
    </message>
    <message>
        <source>L&apos;ensemble base de connaissances, base de faits est correct</source>
        <translation>L&apos;ensemble base de connaissances, base de faits est correct</translation>
    </message>
    <message>
        <source>Instanciation </source>
        <translation>Instanciation </translation>
    </message>
    <message>
        <source>Il existe des erreurs dans la base de connaissances ou la base de faits</source>
        <translation>Il existe des erreurs dans la base de connaissances ou la base de faits</translation>
    </message>
    <message>
        <source>BdC héritée</source>
        <translation>BdC héritée</translation>
    </message>
    <message>
        <source>BdC précompilée</source>
        <translation>BdC précompilée</translation>
    </message>
    <message>
        <source>Lecture du Varlan</source>
        <translation>Lecture du Varlan</translation>
    </message>
    <message>
        <source>Ouvrez une BdC avant d&apos;effectuer une modification</source>
        <translation>Ouvrez une BdC avant d&apos;effectuer une modification</translation>
    </message>
    <message>
        <source>Etes-vous sûr de vouloir quitter %1 ?</source>
        <translation>Etes-vous sûr de vouloir quitter %1 ?</translation>
    </message>
    <message>
        <source>La BdC a été modifiée.</source>
        <translation>La BdC a été modifiée.</translation>
    </message>
    <message>
        <source>Certaines bases de faits ont été modifiées.</source>
        <translation>Certaines bases de faits ont été modifiées.</translation>
    </message>
    <message>
        <source>Voulez-vous enregistrer les modifications avant de quitter %1 ?</source>
        <translation>Voulez-vous enregistrer les modifications avant de quitter %1 ?</translation>
    </message>
    <message>
        <source>ManuelUtilisateur</source>
        <translation>ManuelUtilisateur</translation>
    </message>
    <message>
        <source>Erreur à l&apos;ouverture du fichier</source>
        <translation>Erreur à l&apos;ouverture du fichier</translation>
    </message>
    <message>
        <source>A propos de %1</source>
        <translation>A propos de %1</translation>
    </message>
    <message>
        <source>%1
Version %2
%3</source>
        <translation>%1
Version %2
%3</translation>
    </message>
    <message>
        <source>Quitter l&apos;édition XML</source>
        <translation>Quitter l&apos;édition XML</translation>
    </message>
    <message>
        <source>Le fichier XML a été modifié.
Souhaitez-vous enregistrer les modifications ?</source>
        <translation>Le fichier XML a été modifié.
Souhaitez-vous enregistrer les modifications ?</translation>
    </message>
    <message>
        <source>Il y a des erreurs dans le fichier de schéma.
Consultez le panneau de sortie.</source>
        <translation>Il y a des erreurs dans le fichier de schéma.
Consultez le panneau de sortie.</translation>
    </message>
    <message>
        <source>Il y a des erreurs dans le fichier XML.
Consultez le panneau de sortie.</source>
        <translation>Il y a des erreurs dans le fichier XML.
Consultez le panneau de sortie.</translation>
    </message>
    <message>
        <source>Les modifications ont été prises en compte avec succès</source>
        <translation>Les modifications ont été prises en compte avec succès</translation>
    </message>
    <message>
        <source>Le chemin %1 contient des caractères que la BdC (ISO 8859-1) ne peut pas représenter : %2
Choisissez un autre dossier ou un autre nom.</source>
        <translation>Le chemin %1 contient des caractères que la BdC (ISO 8859-1) ne peut pas représenter : %2
Choisissez un autre dossier ou un autre nom.</translation>
    </message>
    <message>
        <source>Le texte contient des caractères que l'encodage ISO 8859-1 ne peut pas représenter : %1
Enregistrer le fichier en UTF-8 ?</source>
        <translation>Le texte contient des caractères que l'encodage ISO 8859-1 ne peut pas représenter : %1
Enregistrer le fichier en UTF-8 ?</translation>
    </message>
    <message>
        <source>Le fichier %1 n'est pas un texte : une partie de ses octets ne s'affiche pas.</source>
        <translation>Le fichier %1 n'est pas un texte : une partie de ses octets ne s'affiche pas.</translation>
    </message>
    <message>
        <source>Le fichier %1 contient des octets qui ne s'affichent pas.</source>
        <translation>Le fichier %1 contient des octets qui ne s'affichent pas.</translation>
    </message>
    <message>
        <source>- octets nuls : %1, le premier en ligne %2, colonne %3</source>
        <translation>- octets nuls : %1, le premier en ligne %2, colonne %3</translation>
    </message>
    <message>
        <source>- autres octets de contrôle : %1, le premier en ligne %2, colonne %3</source>
        <translation>- autres octets de contrôle : %1, le premier en ligne %2, colonne %3</translation>
    </message>
    <message>
        <source>- octets qui ne sont pas de l'UTF-8, montrés � : %1, le premier en ligne %2, colonne %3</source>
        <translation>- octets qui ne sont pas de l'UTF-8, montrés � : %1, le premier en ligne %2, colonne %3</translation>
    </message>
    <message>
        <source>Le fichier %1 contient de l&apos;UTF-8 mais n&apos;en est pas tout entier : il est lu en ISO 8859-1, où chaque caractère écrit en UTF-8 s&apos;affiche comme plusieurs.</source>
        <translation>Le fichier %1 contient de l&apos;UTF-8 mais n&apos;en est pas tout entier : il est lu en ISO 8859-1, où chaque caractère écrit en UTF-8 s&apos;affiche comme plusieurs.</translation>
    </message>
    <message>
        <source>- caractères en UTF-8 : %1, le premier en ligne %2, colonne %3</source>
        <translation>- caractères en UTF-8 : %1, le premier en ligne %2, colonne %3</translation>
    </message>
    <message>
        <source>- octets qui ne sont pas de l&apos;UTF-8 : %1, le premier en ligne %2, colonne %3</source>
        <translation>- octets qui ne sont pas de l&apos;UTF-8 : %1, le premier en ligne %2, colonne %3</translation>
    </message>
    <message>
        <source>Les octets que vous ne modifiez pas sont enregistrés tels quels.</source>
        <translation>Les octets que vous ne modifiez pas sont enregistrés tels quels.</translation>
    </message>
    <message>
        <source>Ouverture de la BdC...</source>
        <translation>Ouverture de la BdC...</translation>
    </message>
    <message>
        <source>Synchronisation...</source>
        <translation>Synchronisation...</translation>
    </message>
    <message>
        <source>Ouverture de la BdF...</source>
        <translation>Ouverture de la BdF...</translation>
    </message>
</context>
<context>
    <name>CProcessorRun</name>
    <message>
        <source>Exécution de %1...</source>
        <translation>Exécution de %1...</translation>
    </message>
    <message>
        <source>Arrêter</source>
        <translation>Arrêter</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Fichier</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Récents</source>
        <translation>Récents</translation>
    </message>
    <message>
        <source>Récentes</source>
        <translation>Récentes</translation>
    </message>
    <message>
        <source>Edition</source>
        <translation>Edition</translation>
    </message>
    <message>
        <source>BdC</source>
        <translation>BdC</translation>
    </message>
    <message>
        <source>BdF</source>
        <translation>BdF</translation>
    </message>
    <message>
        <source>Lancer code externe</source>
        <translation>Lancer code externe</translation>
    </message>
    <message>
        <source>Fenêtres</source>
        <translation>Fenêtres</translation>
    </message>
    <message>
        <source>Aide</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Types</source>
        <translation>Types</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>a-z</source>
        <translation>a-z</translation>
    </message>
    <message>
        <source>z-a</source>
        <translation>z-a</translation>
    </message>
    <message>
        <source>Arbre</source>
        <translation>Arbre</translation>
    </message>
    <message>
        <source>Parents/Enfants</source>
        <translation>Parents/Enfants</translation>
    </message>
    <message>
        <source>Membres</source>
        <translation>Membres</translation>
    </message>
    <message>
        <source>Membres (tous)</source>
        <translation>Membres (tous)</translation>
    </message>
    <message>
        <source>Sortie</source>
        <translation>Sortie</translation>
    </message>
    <message>
        <source>Algorithmes OD</source>
        <translation>Algorithmes OD</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>Généralités</source>
        <translation>Généralités</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Auteur</source>
        <translation>Auteur</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Héritage</source>
        <translation>Héritage</translation>
    </message>
    <message>
        <source>Explicite</source>
        <translation>Explicite</translation>
    </message>
    <message>
        <source>Automatique</source>
        <translation>Automatique</translation>
    </message>
    <message>
        <source>Varlan</source>
        <translation>Varlan</translation>
    </message>
    <message>
        <source>Fr</source>
        <translation>Fr</translation>
    </message>
    <message>
        <source>En</source>
        <translation>En</translation>
    </message>
    <message>
        <source>Encodage</source>
        <translation>Encodage</translation>
    </message>
    <message>
        <source>ISO 8859-1</source>
        <translation>ISO 8859-1</translation>
    </message>
    <message>
        <source>UTF-8</source>
        <translation>UTF-8</translation>
    </message>
    <message>
        <source>UTF-8+BOM</source>
        <translation>UTF-8+BOM</translation>
    </message>
    <message>
        <source>XML : </source>
        <translation>XML : </translation>
    </message>
    <message>
        <source>Etape RM</source>
        <translation>Etape RM</translation>
    </message>
    <message>
        <source>Etape EI</source>
        <translation>Etape EI</translation>
    </message>
    <message>
        <source>Icône QZM</source>
        <translation>Icône QZM</translation>
    </message>
    <message>
        <source>Editer</source>
        <translation>Editer</translation>
    </message>
    <message>
        <source>Modèles de traitement</source>
        <translation>Modèles de traitement</translation>
    </message>
    <message>
        <source>Génération d&apos;arbres</source>
        <translation>Génération d&apos;arbres</translation>
    </message>
    <message>
        <source>Simulation</source>
        <translation>Simulation</translation>
    </message>
    <message>
        <source>Instanciation Varlan0</source>
        <translation>Instanciation Varlan0</translation>
    </message>
    <message>
        <source>Base de faits</source>
        <translation>Base de faits</translation>
    </message>
    <message>
        <source>Codes externes</source>
        <translation>Codes externes</translation>
    </message>
    <message>
        <source>toolBar</source>
        <translation>toolBar</translation>
    </message>
    <message>
        <source>Palette</source>
        <translation>Palette</translation>
    </message>
    <message>
        <source>Tous</source>
        <translation>Tous</translation>
    </message>
    <message>
        <source>Familles de types</source>
        <translation>Familles de types</translation>
    </message>
    <message>
        <source>Constantes de précompilation</source>
        <translation>Constantes de précompilation</translation>
    </message>
    <message>
        <source>Valeur</source>
        <translation>Valeur</translation>
    </message>
    <message>
        <source>Filtres</source>
        <translation>Filtres</translation>
    </message>
    <message>
        <source>Types d&apos;hypothèses</source>
        <translation>Types d&apos;hypothèses</translation>
    </message>
    <message>
        <source>Types séparés par des ;</source>
        <translation>Types séparés par des ;</translation>
    </message>
    <message>
        <source>Types de missions</source>
        <translation>Types de missions</translation>
    </message>
    <message>
        <source>Type de rapports</source>
        <translation>Type de rapports</translation>
    </message>
    <message>
        <source>Visualisations</source>
        <translation>Visualisations</translation>
    </message>
    <message>
        <source>Groupes de règles de nommage</source>
        <translation>Groupes de règles de nommage</translation>
    </message>
    <message>
        <source>Calques</source>
        <translation>Calques</translation>
    </message>
    <message>
        <source>Nouveau</source>
        <translation>Nouveau</translation>
    </message>
    <message>
        <source>Ouvrir...</source>
        <translation>Ouvrir...</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Quitter</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>Vérifier</source>
        <translation>Vérifier</translation>
    </message>
    <message>
        <source>Vérification limitée aux ereurs</source>
        <translation>Vérification limitée aux ereurs</translation>
    </message>
    <message>
        <source>Enregistrer</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Enregistrer sous...</source>
        <translation>Enregistrer sous...</translation>
    </message>
    <message>
        <source>Couper</source>
        <translation>Couper</translation>
    </message>
    <message>
        <source>Ctrl+X</source>
        <translation>Ctrl+X</translation>
    </message>
    <message>
        <source>Copier</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Ctrl+C</source>
        <translation>Ctrl+C</translation>
    </message>
    <message>
        <source>Coller</source>
        <translation>Coller</translation>
    </message>
    <message>
        <source>Ctrl+V</source>
        <translation>Ctrl+V</translation>
    </message>
    <message>
        <source>Rechercher</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Ctrl+F</source>
        <translation>Ctrl+F</translation>
    </message>
    <message>
        <source>Synchroniser</source>
        <translation>Synchroniser</translation>
    </message>
    <message>
        <source>Mosaïque</source>
        <translation>Mosaïque</translation>
    </message>
    <message>
        <source>Cascade</source>
        <translation>Cascade</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Options...</translation>
    </message>
    <message>
        <source>Hériter</source>
        <translation>Hériter</translation>
    </message>
    <message>
        <source>Précompiler</source>
        <translation>Précompiler</translation>
    </message>
    <message>
        <source>Manuel utilisateur</source>
        <translation>Manuel utilisateur</translation>
    </message>
    <message>
        <source>A propos ...</source>
        <translation>A propos ...</translation>
    </message>
    <message>
        <source>Vérifier +</source>
        <translation>Vérifier +</translation>
    </message>
    <message>
        <source>Vérification avec affichage des warnings</source>
        <translation>Vérification avec affichage des warnings</translation>
    </message>
    <message>
        <source>Instancier</source>
        <translation>Instancier</translation>
    </message>
    <message>
        <source>Nouvelle BdF</source>
        <translation>Nouvelle BdF</translation>
    </message>
    <message>
        <source>Ouvrir BdF</source>
        <translation>Ouvrir BdF</translation>
    </message>
    <message>
        <source>Editer XML</source>
        <translation>Editer XML</translation>
    </message>
    <message>
        <source>Traduire...</source>
        <translation>Traduire...</translation>
    </message>
    <message>
        <source>Onglets</source>
        <translation>Onglets</translation>
    </message>
</context>
</TS>
