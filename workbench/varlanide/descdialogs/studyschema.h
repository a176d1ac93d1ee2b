// studyschema.h: the fixed description of the study database that SQL requests of filters
// are written against, for highlighting and completion only (the workbench never connects
// to the database nor runs a request).
#pragma once

#include <QHash>
#include <QStringList>

/// Table name -> its columns in order (studyschema.def).
QHash<QString, QStringList> studyDatabaseSchema();
/// The placeholders a request may hold for the study: "#IdEtude", "#StudyId", "#NomEtude",
/// "#StudyName", in this order.
QStringList studyPlaceholders();
