// editortestenv.h: the environment of the editor tests: a private, empty configuration
// (default colours and settings) and the small test keyword dictionary.
#pragma once

#include "utils/configuration.h"
#include "utils/keywordtable.h"

#include <QTemporaryDir>
#include <QTest>

/// Points the configuration at empty folders before its first use and loads the
/// dictionary; call from initTestCase and keep `dir` alive.
inline void prepareEditorTests(const QTemporaryDir& dir) {
  qputenv("XDG_CONFIG_HOME", (dir.path() + "/home").toLocal8Bit());
  qputenv("XDG_CONFIG_DIRS", (dir.path() + "/etc").toLocal8Bit());
  QVERIFY(!configurationStore().isLoaded());
  QVERIFY(loadKeywordTables(QStringLiteral(VRL_TEST_DATA "/workbench/varlaneditor/keywords.xml")));
}
