// sqltextedit.h: the editor of SQL requests: SQL highlighting and completion of the
// tables and columns of a database schema.
#pragma once

#include "utils/varlaneditor/plaintextedit.h"

#include <QAbstractItemModel>
#include <QCompleter>
#include <QHash>
#include <QStringList>

class CHighlighter;

/// Completes SQL words, tables and, after "table.", that table's columns (case-insensitive).
/// Owns its model.
class CSQLCompleter : public QCompleter {
 public:
  /// Two-level model: entries sorted by name; the children of a table are its columns.
  class CSQLModel : public QAbstractItemModel {
   public:
    /// The fixed SQL words, the tables with their sorted columns, and every column once.
    explicit CSQLModel(const QHash<QString, QStringList>& schema, QObject* parent = nullptr);
    /// Adds an entry without columns per text (duplicates stay), keeping the order.
    void addEntries(const QStringList& texts);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

   private:
    struct Entry {
      QString name;         ///< SQL word, table or column.
      QStringList columns;  ///< A table's columns, sorted; empty otherwise.
    };
    void sortEntries();
    QList<Entry> entries_;  ///< Sorted by name (character codes).
  };

  explicit CSQLCompleter(QObject* parent = nullptr);
  /// The path split at every '.', empty parts kept.
  QStringList splitPath(const QString& path) const override;
  /// "table" or "table.column".
  QString pathFromIndex(const QModelIndex& index) const override;
};

/// A CPlainTextEdit for SQL requests; the filter dialog gives it the schema and extra words.
class CSQLTextEdit : public CPlainTextEdit {
 public:
  explicit CSQLTextEdit(QWidget* parent = nullptr);

  /// Keeps the tables and their columns: highlighting and a new completion model.
  void setDatabaseSchema(const QHash<QString, QStringList>& schema);
  /// Further words to highlight and offer (after the schema).
  void setExtraKeywords(const QStringList& words);

  const QHash<QString, QStringList>& databaseSchema() const { return schema_; }
  const QStringList& extraKeywords() const { return extraKeywords_; }
  CHighlighter* highlighter() const { return highlighter_; }
  CSQLCompleter* sqlCompleter() const { return completer_; }

  /// The name before the cursor, possibly "table.start" or "#word".
  QString wordUnderCursor() const override;

 private:
  QHash<QString, QStringList> schema_;  ///< Table name -> column names.
  QStringList extraKeywords_;           ///< As last given.
  CSQLCompleter* completer_;            ///< Child of the editor.
  CHighlighter* highlighter_;           ///< Child of the document.
};
