<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="fr_FR">
<context>
    <name>TranslateDlg</name>
    <message>
        <source>Traduction de la BdC</source>
        <translation>Translation of the KB</translation>
    </message>
    <message>
        <source>Fichier de traductions</source>
        <translation>Translations file</translation>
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
        <translation>Save as</translation>
    </message>
    <message>
        <source>Enregistrer</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Textes Varlan non traduits</source>
        <translation>Untranslated Varlan texts</translation>
    </message>
    <message>
        <source>Textes du fichier .bdc non traduits</source>
        <translation>Untranslated texts of the .bdc file</translation>
    </message>
    <message>
        <source>Langue actuelle</source>
        <translation>Current language</translation>
    </message>
    <message>
        <source>Traduction</source>
        <translation>Translation</translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Traduire</source>
        <translation>Translate</translation>
    </message>
    <message>
        <source>Encodage</source>
        <translation>Encoding</translation>
    </message>
    <message>
        <source>Mots clés</source>
        <translation>Keywords</translation>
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
        <translation>Save the KB ...</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>CTranslateDlg</name>
    <message>
        <source>Fichiers XML (*.xml);;Tous (*)</source>
        <translation>XML files (*.xml);;All (*)</translation>
    </message>
    <message>
        <source>Attention</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Les traductions ont été modifiées.
Changer le fichier de traduction entrainera la perte de ces modifications.
Souhaitez-vous continuer ?</source>
        <translation>The translations have been changed.
Changing the translations file will lose these changes.
Do you want to continue?</translation>
    </message>
    <message>
        <source>Fichier de traductions</source>
        <translation>Translations file</translation>
    </message>
    <message>
        <source>Erreurs</source>
        <translation>Errors</translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Le fichier %1 est inaccessible</source>
        <translation>The file %1 cannot be accessed</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Le fichier de traduction a été enregistré avec succès</source>
        <translation>The translations file has been saved</translation>
    </message>
    <message>
        <source>Il reste des traductions erronées (fond rouge)</source>
        <translation>Some translations are wrong (red background)</translation>
    </message>
    <message>
        <source>Traduction</source>
        <translation>Translation</translation>
    </message>
    <message>
        <source>Il reste des textes non traduits.
Souhaitez-vous tout de même effectuer la traduction de la BdC ?</source>
        <translation>Some texts are not translated.
Do you want to translate the KB all the same?</translation>
    </message>
    <message>
        <source>Enregistrement BdC</source>
        <translation>Saving the KB</translation>
    </message>
    <message>
        <source>BdC Varlan (*.vl);;BdC XML (*.bdc)</source>
        <translation>Varlan KB (*.vl);;XML KB (*.bdc)</translation>
    </message>
    <message>
        <source>Enregistrement partiel</source>
        <translation>Partial save</translation>
    </message>
    <message>
        <source>Si le nom de la BdC n&apos;est pas renseigné, seul le fichier .vl est enregistré</source>
        <translation>When the KB has no name, only the .vl file is saved</translation>
    </message>
    <message>
        <source>Enregistrement des icônes</source>
        <translation>Saving the icons</translation>
    </message>
    <message>
        <source>Le dossier d&apos;icônes existe déjà.
Souhaitez-vous conserver les icônes qui s&apos;y trouvent ?</source>
        <translation>The icon folder already exists.
Do you want to keep the icons it holds?</translation>
    </message>
    <message>
        <source>Erreur à l&apos;enregistrement de la BdC</source>
        <translation>Error saving the KB</translation>
    </message>
    <message>
        <source>L&apos;enregistrement de la traduction s&apos;est déroulé avec succès</source>
        <translation>The translation has been saved</translation>
    </message>
    <message>
        <source>Les traductions ont été modifiées.
Souhaitez-vous fermer sans les sauvegarder ?</source>
        <translation>The translations have been changed.
Do you want to close without saving them?</translation>
    </message>
</context>
<context>
    <name>CTranslationFile</name>
    <message>
        <source>Balise inconnue : %1</source>
        <translation>Unknown tag: %1</translation>
    </message>
</context>
<context>
    <name>CMainWindow</name>
    <message>
        <source>Traduction</source>
        <translation>Translation</translation>
    </message>
    <message>
        <source>La BdC comporte des erreurs.
La traduction risque d&apos;être incomplète.
Souhaitez-vous continuer ?</source>
        <translation>The KB has errors.
The translation may be incomplete.
Do you want to continue?</translation>
    </message>
</context>
</TS>
