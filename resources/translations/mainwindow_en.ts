<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="fr_FR">
<context>
    <name>CClassTreeWidget</name>
    <message>
        <source>Parents</source>
        <translation>Parents</translation>
    </message>
    <message>
        <source>Enfants</source>
        <translation>Children</translation>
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
        <translation>Unnamed</translation>
    </message>
</context>
<context>
    <name>CMainWindow</name>
    <message>
        <source>Des touches frappées ou des clics faits pendant le travail en cours n&apos;ont pas été pris : la fenêtre où ils l&apos;ont été ne pouvait plus les recevoir.</source>
        <translation>Keys typed or clicks made while the work was running were dropped: the window they were meant for could no longer take them.</translation>
    </message>
    <message>
        <source>BdF : </source>
        <translation>FB: </translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Le fichier %1 est inaccesible</source>
        <translation>The file %1 cannot be accessed</translation>
    </message>
    <message>
        <source>Ouvrir BdF</source>
        <translation>Open FB</translation>
    </message>
    <message>
        <source>BdF .vl (*.vl)</source>
        <translation>FB .vl (*.vl)</translation>
    </message>
    <message>
        <source>Le fichier %1 est inaccessible</source>
        <translation>The file %1 cannot be accessed</translation>
    </message>
    <message>
        <source>Enregistrement BdF</source>
        <translation>Save FB</translation>
    </message>
    <message>
        <source>BdF Varlan (*.vl)</source>
        <translation>FB Varlan (*.vl)</translation>
    </message>
    <message>
        <source>Attention</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>La BdF a été modifiée.
Etes-vous sûr de vouloir la fermer sans sauvegarder ?</source>
        <translation>The FB has been modified.
Are you sure you want to close it without saving?</translation>
    </message>
    <message>
        <source>Autres bases de faits</source>
        <translation>Other fact bases</translation>
    </message>
    <message>
        <source>Certaines bases de faits ont été modifiées.
Etes-vous sûr de vouloir les fermer sans sauvegarder ?</source>
        <translation>Some fact bases have been modified.
Are you sure you want to close them without saving?</translation>
    </message>
    <message>
        <source>La BdC a été modifiée.
Etes-vous sûr de vouloir la fermer sans sauvegarder ?</source>
        <translation>The KB has been modified.
Are you sure you want to close it without saving?</translation>
    </message>
    <message>
        <source>Nouveau</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Ouvrir BdC</source>
        <translation>Open KB</translation>
    </message>
    <message>
        <source>BdC .vl (*.vl);;BdC .xml (*.bdc)</source>
        <translation>KB .vl (*.vl);;KB .xml (*.bdc)</translation>
    </message>
    <message>
        <source>Enregistrement partiel</source>
        <translation>Partial save</translation>
    </message>
    <message>
        <source>Le nom de la BdC n&apos;est pas renseigné : la description est enregistrée sans nom</source>
        <translation>The KB has no name: the description is saved without one</translation>
    </message>
    <message>
        <source>Erreur à l&apos;enregistrement de la BdC</source>
        <translation>Error while saving the KB</translation>
    </message>
    <message>
        <source>Enregistrement BdC</source>
        <translation>Save KB</translation>
    </message>
    <message>
        <source>BdC Varlan (*.vl);;BdC XML (*.bdc)</source>
        <translation>KB Varlan (*.vl);;KB XML (*.bdc)</translation>
    </message>
    <message>
        <source>BdC Varlan</source>
        <translation>KB Varlan</translation>
    </message>
    <message>
        <source>BdC XML</source>
        <translation>KB XML</translation>
    </message>
    <message>
        <source>Editer</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Haut</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>Bas</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>Sélectionner vl</source>
        <translation>Select vl</translation>
    </message>
    <message>
        <source>Sélectionner xml</source>
        <translation>Select xml</translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Cette commande n&apos;est pas encore disponible dans cette version.</source>
        <translation>This command is not available in this version yet.</translation>
    </message>
    <message>
        <source>Le dossier de travail du processeur Varlan ne peut pas être créé.</source>
        <translation>The Varlan processor&apos;s work folder cannot be created.</translation>
    </message>
    <message>
        <source>Erreur au lancement du processeur Varlan.</source>
        <translation>Error starting the Varlan processor.</translation>
    </message>
    <message>
        <source>Exécution du processeur Varlan interrompue.</source>
        <translation>Varlan processor run stopped.</translation>
    </message>
    <message>
        <source>Le processeur Varlan a échoué (code de sortie %1).
Consultez le panneau de sortie.</source>
        <translation>The Varlan processor failed (exit code %1).
See the output panel.</translation>
    </message>
    <message>
        <source>Vérification</source>
        <translation>Verification</translation>
    </message>
    <message>
        <source>La base de connaissances est correcte,
mais l&apos;emploi de %1 en Varlan est déconseillé</source>
        <translation>The knowledge base is correct,
but %1 should not be used in Varlan</translation>
    </message>
    <message>
        <source> et </source>
        <translation> and </translation>
    </message>
    <message>
        <source>La base de connaissances est correcte</source>
        <translation>The knowledge base is correct</translation>
    </message>
    <message>
        <source>L&apos;ensemble base de connaissances, base de faits est correct</source>
        <translation>The knowledge base and fact base are correct</translation>
    </message>
    <message>
        <source>Instanciation </source>
        <translation>Instantiation </translation>
    </message>
    <message>
        <source>Il existe des erreurs dans la base de connaissances ou la base de faits</source>
        <translation>There are errors in the knowledge base or the fact base</translation>
    </message>
    <message>
        <source>BdC héritée</source>
        <translation>Inherited KB</translation>
    </message>
    <message>
        <source>BdC précompilée</source>
        <translation>Precompiled KB</translation>
    </message>
    <message>
        <source>Lecture du Varlan</source>
        <translation>Reading the Varlan text</translation>
    </message>
    <message>
        <source>Ouvrez une BdC avant d&apos;effectuer une modification</source>
        <translation>Open a KB before making a change</translation>
    </message>
    <message>
        <source>Etes-vous sûr de vouloir quitter %1 ?</source>
        <translation>Are you sure you want to quit %1?</translation>
    </message>
    <message>
        <source>La BdC a été modifiée.</source>
        <translation>The KB has been modified.</translation>
    </message>
    <message>
        <source>Certaines bases de faits ont été modifiées.</source>
        <translation>Some fact bases have been modified.</translation>
    </message>
    <message>
        <source>Voulez-vous enregistrer les modifications avant de quitter %1 ?</source>
        <translation>Do you want to save the changes before quitting %1?</translation>
    </message>
    <message>
        <source>ManuelUtilisateur</source>
        <translation>UserManual</translation>
    </message>
    <message>
        <source>Erreur à l&apos;ouverture du fichier</source>
        <translation>Error opening the file</translation>
    </message>
    <message>
        <source>A propos de %1</source>
        <translation>About %1</translation>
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
        <translation>Leave XML editing</translation>
    </message>
    <message>
        <source>Le fichier XML a été modifié.
Souhaitez-vous enregistrer les modifications ?</source>
        <translation>The XML file has been modified.
Do you want to keep the changes?</translation>
    </message>
    <message>
        <source>Il y a des erreurs dans le fichier de schéma.
Consultez le panneau de sortie.</source>
        <translation>There are errors in the schema file.
See the output panel.</translation>
    </message>
    <message>
        <source>Il y a des erreurs dans le fichier XML.
Consultez le panneau de sortie.</source>
        <translation>There are errors in the XML file.
See the output panel.</translation>
    </message>
    <message>
        <source>Les modifications ont été prises en compte avec succès</source>
        <translation>The changes have been applied</translation>
    </message>
    <message>
        <source>Le chemin %1 contient des caractères que la BdC (ISO 8859-1) ne peut pas représenter : %2
Choisissez un autre dossier ou un autre nom.</source>
        <translation>The path %1 holds characters that the knowledge base (ISO 8859-1) cannot represent: %2
Choose another folder or name.</translation>
    </message>
    <message>
        <source>Le texte contient des caractères que l'encodage ISO 8859-1 ne peut pas représenter : %1
Enregistrer le fichier en UTF-8 ?</source>
        <translation>The text holds characters that the ISO 8859-1 encoding cannot represent: %1
Save the file in UTF-8?</translation>
    </message>
    <message>
        <source>Le fichier %1 n'est pas un texte : une partie de ses octets ne s'affiche pas.</source>
        <translation>The file %1 is not a text: some of its bytes do not show.</translation>
    </message>
    <message>
        <source>Le fichier %1 contient des octets qui ne s'affichent pas.</source>
        <translation>The file %1 holds bytes that do not show.</translation>
    </message>
    <message>
        <source>- octets nuls : %1, le premier en ligne %2, colonne %3</source>
        <translation>- NUL bytes: %1, the first in line %2, column %3</translation>
    </message>
    <message>
        <source>- autres octets de contrôle : %1, le premier en ligne %2, colonne %3</source>
        <translation>- other control bytes: %1, the first in line %2, column %3</translation>
    </message>
    <message>
        <source>- octets qui ne sont pas de l'UTF-8, montrés � : %1, le premier en ligne %2, colonne %3</source>
        <translation>- bytes that are not UTF-8, shown as �: %1, the first in line %2, column %3</translation>
    </message>
    <message>
        <source>Le fichier %1 contient de l&apos;UTF-8 mais n&apos;en est pas tout entier : il est lu en ISO 8859-1, où chaque caractère écrit en UTF-8 s&apos;affiche comme plusieurs.</source>
        <translation>The file %1 holds UTF-8 but is not UTF-8 throughout: it is read as ISO 8859-1, where every character written in UTF-8 shows as several.</translation>
    </message>
    <message>
        <source>- caractères en UTF-8 : %1, le premier en ligne %2, colonne %3</source>
        <translation>- characters in UTF-8: %1, the first in line %2, column %3</translation>
    </message>
    <message>
        <source>- octets qui ne sont pas de l&apos;UTF-8 : %1, le premier en ligne %2, colonne %3</source>
        <translation>- bytes that are not UTF-8: %1, the first in line %2, column %3</translation>
    </message>
    <message>
        <source>Les octets que vous ne modifiez pas sont enregistrés tels quels.</source>
        <translation>The bytes you do not edit are saved as they are.</translation>
    </message>
    <message>
        <source>Ouverture de la BdC...</source>
        <translation>Opening the KB...</translation>
    </message>
    <message>
        <source>Synchronisation...</source>
        <translation>Synchronising...</translation>
    </message>
    <message>
        <source>Ouverture de la BdF...</source>
        <translation>Opening the FB...</translation>
    </message>
</context>
<context>
    <name>CProcessorRun</name>
    <message>
        <source>Exécution de %1...</source>
        <translation>Running %1...</translation>
    </message>
    <message>
        <source>Arrêter</source>
        <translation>Stop</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Fichier</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Récents</source>
        <translation>Recent</translation>
    </message>
    <message>
        <source>Récentes</source>
        <translation>Recent</translation>
    </message>
    <message>
        <source>Edition</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>BdC</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>BdF</source>
        <translation>FB</translation>
    </message>
    <message>
        <source>Lancer code externe</source>
        <translation>Run external code</translation>
    </message>
    <message>
        <source>Fenêtres</source>
        <translation>Windows</translation>
    </message>
    <message>
        <source>Aide</source>
        <translation>Help</translation>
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
        <translation>Tree</translation>
    </message>
    <message>
        <source>Parents/Enfants</source>
        <translation>Parents/Children</translation>
    </message>
    <message>
        <source>Membres</source>
        <translation>Members</translation>
    </message>
    <message>
        <source>Membres (tous)</source>
        <translation>Members (all)</translation>
    </message>
    <message>
        <source>Sortie</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>Algorithmes OD</source>
        <translation>DO algorithms</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>Généralités</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Auteur</source>
        <translation>Author</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Héritage</source>
        <translation>Inheritance</translation>
    </message>
    <message>
        <source>Explicite</source>
        <translation>Explicit</translation>
    </message>
    <message>
        <source>Automatique</source>
        <translation>Automatic</translation>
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
        <translation>Encoding</translation>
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
        <translation>XML: </translation>
    </message>
    <message>
        <source>Etape RM</source>
        <translation>RM step</translation>
    </message>
    <message>
        <source>Etape EI</source>
        <translation>EI step</translation>
    </message>
    <message>
        <source>Icône QZM</source>
        <translation>QZM icon</translation>
    </message>
    <message>
        <source>Editer</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Modèles de traitement</source>
        <translation>Processing models</translation>
    </message>
    <message>
        <source>Génération d&apos;arbres</source>
        <translation>Tree generation</translation>
    </message>
    <message>
        <source>Simulation</source>
        <translation>Simulation</translation>
    </message>
    <message>
        <source>Instanciation Varlan0</source>
        <translation>Varlan0 instantiation</translation>
    </message>
    <message>
        <source>Base de faits</source>
        <translation>Fact base</translation>
    </message>
    <message>
        <source>Codes externes</source>
        <translation>External codes</translation>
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
        <translation>All</translation>
    </message>
    <message>
        <source>Familles de types</source>
        <translation>Type families</translation>
    </message>
    <message>
        <source>Constantes de précompilation</source>
        <translation>Precompilation constants</translation>
    </message>
    <message>
        <source>Valeur</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Filtres</source>
        <translation>Filters</translation>
    </message>
    <message>
        <source>Types d&apos;hypothèses</source>
        <translation>Hypothesis types</translation>
    </message>
    <message>
        <source>Types séparés par des ;</source>
        <translation>Types separated by ;</translation>
    </message>
    <message>
        <source>Types de missions</source>
        <translation>Mission types</translation>
    </message>
    <message>
        <source>Type de rapports</source>
        <translation>Report types</translation>
    </message>
    <message>
        <source>Visualisations</source>
        <translation>Visualisations</translation>
    </message>
    <message>
        <source>Groupes de règles de nommage</source>
        <translation>Naming-rule groups</translation>
    </message>
    <message>
        <source>Calques</source>
        <translation>Layers</translation>
    </message>
    <message>
        <source>Nouveau</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Ouvrir...</source>
        <translation>Open...</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Quitter</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>Vérifier</source>
        <translation>Verify</translation>
    </message>
    <message>
        <source>Vérification limitée aux ereurs</source>
        <translation>Verification limited to errors</translation>
    </message>
    <message>
        <source>Enregistrer</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Enregistrer sous...</source>
        <translation>Save as...</translation>
    </message>
    <message>
        <source>Couper</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>Ctrl+X</source>
        <translation>Ctrl+X</translation>
    </message>
    <message>
        <source>Copier</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Ctrl+C</source>
        <translation>Ctrl+C</translation>
    </message>
    <message>
        <source>Coller</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Ctrl+V</source>
        <translation>Ctrl+V</translation>
    </message>
    <message>
        <source>Rechercher</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>Ctrl+F</source>
        <translation>Ctrl+F</translation>
    </message>
    <message>
        <source>Synchroniser</source>
        <translation>Synchronise</translation>
    </message>
    <message>
        <source>Mosaïque</source>
        <translation>Tile</translation>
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
        <translation>Inherit</translation>
    </message>
    <message>
        <source>Précompiler</source>
        <translation>Precompile</translation>
    </message>
    <message>
        <source>Manuel utilisateur</source>
        <translation>User manual</translation>
    </message>
    <message>
        <source>A propos ...</source>
        <translation>About ...</translation>
    </message>
    <message>
        <source>Vérifier +</source>
        <translation>Verify +</translation>
    </message>
    <message>
        <source>Vérification avec affichage des warnings</source>
        <translation>Verification showing the warnings</translation>
    </message>
    <message>
        <source>Instancier</source>
        <translation>Instantiate</translation>
    </message>
    <message>
        <source>Nouvelle BdF</source>
        <translation>New FB</translation>
    </message>
    <message>
        <source>Ouvrir BdF</source>
        <translation>Open FB</translation>
    </message>
    <message>
        <source>Editer XML</source>
        <translation>Edit XML</translation>
    </message>
    <message>
        <source>Traduire...</source>
        <translation>Translate...</translation>
    </message>
    <message>
        <source>Onglets</source>
        <translation>Tabs</translation>
    </message>
</context>
</TS>
