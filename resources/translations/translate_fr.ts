<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="fr_FR">
<context>
    <name>TranslateDlg</name>
    <message>
        <source>Traduction de la BdC</source>
        <translation>Traduction de la BdC</translation>
    </message>
    <message>
        <source>Fichier de traductions</source>
        <translation>Fichier de traductions</translation>
    </message>
    <message>
        <source>&lt;-&gt;</source>
        <translation>&lt;-&gt;</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Enregistrer sous</source>
        <translation>Enregistrer sous</translation>
    </message>
    <message>
        <source>Enregistrer</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Textes Varlan non traduits</source>
        <translation>Textes Varlan non traduits</translation>
    </message>
    <message>
        <source>Textes du fichier .bdc non traduits</source>
        <translation>Textes du fichier .bdc non traduits</translation>
    </message>
    <message>
        <source>Langue actuelle</source>
        <translation>Langue actuelle</translation>
    </message>
    <message>
        <source>Traduction</source>
        <translation>Traduction</translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Traduire</source>
        <translation>Traduire</translation>
    </message>
    <message>
        <source>Encodage</source>
        <translation>Encodage</translation>
    </message>
    <message>
        <source>Mots clés</source>
        <translation>Mots clés</translation>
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
        <source>Enregistrer la BdC ...</source>
        <translation>Enregistrer la BdC ...</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>CTranslateDlg</name>
    <message>
        <source>Fichiers XML (*.xml);;Tous (*)</source>
        <translation>Fichiers XML (*.xml);;Tous (*)</translation>
    </message>
    <message>
        <source>Attention</source>
        <translation>Attention</translation>
    </message>
    <message>
        <source>Les traductions ont été modifiées.
Changer le fichier de traduction entrainera la perte de ces modifications.
Souhaitez-vous continuer ?</source>
        <translation>Les traductions ont été modifiées.
Changer le fichier de traduction entrainera la perte de ces modifications.
Souhaitez-vous continuer ?</translation>
    </message>
    <message>
        <source>Fichier de traductions</source>
        <translation>Fichier de traductions</translation>
    </message>
    <message>
        <source>Erreurs</source>
        <translation>Erreurs</translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Le fichier %1 est inaccessible</source>
        <translation>Le fichier %1 est inaccessible</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Le fichier de traduction a été enregistré avec succès</source>
        <translation>Le fichier de traduction a été enregistré avec succès</translation>
    </message>
    <message>
        <source>Il reste des traductions erronées (fond rouge)</source>
        <translation>Il reste des traductions erronées (fond rouge)</translation>
    </message>
    <message>
        <source>Traduction</source>
        <translation>Traduction</translation>
    </message>
    <message>
        <source>Il reste des textes non traduits.
Souhaitez-vous tout de même effectuer la traduction de la BdC ?</source>
        <translation>Il reste des textes non traduits.
Souhaitez-vous tout de même effectuer la traduction de la BdC ?</translation>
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
        <source>Enregistrement partiel</source>
        <translation>Enregistrement partiel</translation>
    </message>
    <message>
        <source>Si le nom de la BdC n&apos;est pas renseigné, seul le fichier .vl est enregistré</source>
        <translation>Si le nom de la BdC n&apos;est pas renseigné, seul le fichier .vl est enregistré</translation>
    </message>
    <message>
        <source>Enregistrement des icônes</source>
        <translation>Enregistrement des icônes</translation>
    </message>
    <message>
        <source>Le dossier d&apos;icônes existe déjà.
Souhaitez-vous conserver les icônes qui s&apos;y trouvent ?</source>
        <translation>Le dossier d&apos;icônes existe déjà.
Souhaitez-vous conserver les icônes qui s&apos;y trouvent ?</translation>
    </message>
    <message>
        <source>Erreur à l&apos;enregistrement de la BdC</source>
        <translation>Erreur à l&apos;enregistrement de la BdC</translation>
    </message>
    <message>
        <source>L&apos;enregistrement de la traduction s&apos;est déroulé avec succès</source>
        <translation>L&apos;enregistrement de la traduction s&apos;est déroulé avec succès</translation>
    </message>
    <message>
        <source>Les traductions ont été modifiées.
Souhaitez-vous fermer sans les sauvegarder ?</source>
        <translation>Les traductions ont été modifiées.
Souhaitez-vous fermer sans les sauvegarder ?</translation>
    </message>
</context>
<context>
    <name>CTranslationFile</name>
    <message>
        <source>Balise inconnue : %1</source>
        <translation>Balise inconnue : %1</translation>
    </message>
</context>
<context>
    <name>CMainWindow</name>
    <message>
        <source>Traduction</source>
        <translation>Traduction</translation>
    </message>
    <message>
        <source>La BdC comporte des erreurs.
La traduction risque d&apos;être incomplète.
Souhaitez-vous continuer ?</source>
        <translation>La BdC comporte des erreurs.
La traduction risque d&apos;être incomplète.
Souhaitez-vous continuer ?</translation>
    </message>
</context>
</TS>
