// Tests of the study-database schema: its size, the tables whose columns are fixed, the
// columns that recur across it, and the placeholders.
#include "varlanide/descdialogs/studyschema.h"

#include <QTest>

// Checks the map that studyDatabaseSchema() returns, from table name to ordered column names, and
// the list that studyPlaceholders() returns. One slot walks the whole map, tests its names and
// compares totals. Another compares chosen tables column by column, with rows that Qt Test gets
// from the matching _data slot. The slots share no state, since each calls the functions itself,
// so they can run in any order.
class StudySchemaTest : public QObject {
  Q_OBJECT

 private slots:
  void sizeAndRecurringColumns();
  void fixedTables_data();
  void fixedTables();
  void placeholders();
};

void StudySchemaTest::sizeAndRecurringColumns() {
  const QHash<QString, QStringList> schema = studyDatabaseSchema();
  QCOMPARE(schema.size(), 97);
  qsizetype entries = 0;
  int objectIdFirst = 0;
  QHash<QString, int> tablesHolding;
  // Anchored at both ends, so the whole name has to fit: OD_REGLES passes, while a lower-case
  // letter, a space or a leading underscore fails.
  static const QRegularExpression name("^[A-Z][A-Z0-9_]*$");
  for (auto table = schema.begin(); table != schema.end(); ++table) {
    QVERIFY2(name.match(table.key()).hasMatch(), qPrintable(table.key()));
    QVERIFY(!table.value().isEmpty());
    entries += table.value().size();
    // The comparison adds 1 when it holds. first() needs a non-empty list, which the check two
    // lines up ensures.
    objectIdFirst += table.value().first() == "OBJECT_ID";
    for (const QString& column : table.value()) {
      QVERIFY2(name.match(column).hasMatch(), qPrintable(column));
      // A column stands once in its table, so the counter below counts tables and not occurrences.
      QCOMPARE(table.value().count(column), 1);
      ++tablesHolding[column];
    }
  }
  // A column added to a table without a row in fixedTables_data still moves this sum, for example
  // to 688.
  QCOMPARE(entries, qsizetype(687));
  QCOMPARE(objectIdFirst, 58);
  // On this non-const hash, operator[] inserts 0 for an absent name, so a column that vanished
  // shows up as 0 against 43.
  QCOMPARE(tablesHolding["NOM"], 43);
  QCOMPARE(tablesHolding["DATEMODIFICATION"], 41);
  QCOMPARE(tablesHolding["COMMENTAIRE"], 30);
  QCOMPARE(tablesHolding["DESCRIPTION"], 29);
  QCOMPARE(schema["PARM_INS"].size(), 41);
  QCOMPARE(schema["ARBRE_BO"].size(), 1);
}

// Columns are written as one string with single spaces between them. Adjacent literals are joined,
// so a literal that continues on the next line must end with a space.
void StudySchemaTest::fixedTables_data() {
  QTest::addColumn<QString>("table");
  QTest::addColumn<QString>("columns");
  QTest::newRow("FILTRE") << "FILTRE"
                          << "OBJECT_ID NOM DATEMODIFICATION DESCRIPTIONFILTRE ELEMENTRECHERCHE MASQUENOM "
                             "MASQUEDESCRIPTION MASQUEVALEUR NEGATION NEG_ELT_ADD REQUETE_SQL VAR_AJOUTEES "
                             "ETU_OBJECT_ID BAS_OBJECT_ID COMMENTAIRE COULEUR";
  QTest::newRow("FIL_LTAF") << "FIL_LTAF" << "OBJECT_ID TYPEAFILTRER";
  QTest::newRow("FIL_LOCC") << "FIL_LOCC" << "FILTRE_ID OBJETCONCERNE_ID NOM_CARACTERISTIQUECONCERNEE";
  QTest::newRow("ETUDE") << "ETUDE" << "OBJECT_ID VISUALISATIONCOURANTE_ID";
  QTest::newRow("CPRC_VAL") << "CPRC_VAL" << "ID_ETUDE NOM VALEUR";
  QTest::newRow("CST_PREC") << "CST_PREC" << "OBJECT_ID ID_BDC DATEMODIFICATION NOM TYPE VALEURS DESCRIPTION COMMENTAIRE";
  QTest::newRow("CALQUE") << "CALQUE"
                          << "OBJECT_ID ETU_OBJECT_ID BDC_OBJECT_ID NOM DESCRIPTION DATEMODIFICATION COMMENTAIRE "
                             "ACTIF ORDRE IMAGE_DATA FICHIER";
  QTest::newRow("PT_CONNE") << "PT_CONNE"
                            << "OBJECT_ID MAC_OBJECT_ID STR_OBJECT_ID NOM DATEMODIFICATION DESCRIPTION X Y COMMENTAIRE";
  QTest::newRow("STRU_VRL") << "STRU_VRL"
                            << "OBJECT_ID TYP_STFI_ID BAS_OBJECT_ID ETU_OBJECT_ID NIVEAUHIERARCHIQUE TYPE_NAME NOM "
                               "DATEMODIFICATION DESCRIPTION ABREVIATION LIBELLE NATURETYPEPALETTE UTILISATEUR DEDUIT "
                               "PRESENCEPALETTE TERMINAL ESTNOEUD VARGRAPHDEFAUTINITIALISEE EXISTINSTGRAPHIQUE "
                               "VARIANTEGRAPHIQUEVALIDE_ID COMMENTAIRE EXCLU_RAPPORT CAR_EXCLUES_RAPPORT";
  QTest::newRow("VAR_GRAP") << "VAR_GRAP"
                            << "OBJECT_ID STR_OBJECT_ID NATURERELATION NOM DATEMODIFICATION DESCRIPTION CONDITION "
                               "NOMFICHIERICONEVECTORIEL NOMFICHIERICONEPIXMAP COULEURICONE COULEURFOND EPAISSEURTRAIT "
                               "TEXTEEXPRESSIONFORMAT TEXTECOULEUR TEXTEPOSITION LIENSTYLE LIENCOULEUR LIENEPAISSEUR "
                               "STYLEFLECHES COMMENTAIRE PERIODE";
  QTest::newRow("OD_REGLES") << "OD_REGLES" << "ID_BDC NOM_TYPE NOM_ALGO NOM_REGLE SOIT SI ALORS SINON ROLE SI_CPP";
  QTest::newRow("OD_EQUATION") << "OD_EQUATION" << "ID_BDC NOM_TYPE NOM_ALGO NOM_EQUATION NOM_SYSTEME SI FORMULE SI_CPP";
  QTest::newRow("DB_VERSION") << "DB_VERSION" << "VERSION_NUMBER UPDATE_DATE COMMENT";
  QTest::newRow("QZM_FILS") << "QZM_FILS" << "QZM_PERE_ID QZM_FILS_ID";
}

// Compares length and order as well as names. "OBJECT_ID TYPEAFILTRER" splits into two entries; a
// doubled space would give an empty third one and fail. An unknown table yields an empty list,
// which fails too.
void StudySchemaTest::fixedTables() {
  QFETCH(QString, table);
  QFETCH(QString, columns);
  QCOMPARE(studyDatabaseSchema().value(table), columns.split(' '));
}

void StudySchemaTest::placeholders() {
  QCOMPARE(studyPlaceholders(), (QStringList{"#IdEtude", "#StudyId", "#NomEtude", "#StudyName"}));
}

QTEST_MAIN(StudySchemaTest)
#include "studyschema_test.moc"
