// studyschema.cpp: the study-database schema built from its table.
#include "varlanide/descdialogs/studyschema.h"

// Defines STUDY_TABLE just around the include, so that an entry of the .def file becomes one
// insert: its first argument, turned into text, is the key and the others are the columns.
QHash<QString, QStringList> studyDatabaseSchema() {
  QHash<QString, QStringList> schema;
#define STUDY_TABLE(name, ...) schema.insert(QStringLiteral(#name), QStringList{__VA_ARGS__});
#include "varlanide/descdialogs/studyschema.def"
#undef STUDY_TABLE
  return schema;
}

QStringList studyPlaceholders() {
  return {QStringLiteral("#IdEtude"), QStringLiteral("#StudyId"), QStringLiteral("#NomEtude"),
          QStringLiteral("#StudyName")};
}
