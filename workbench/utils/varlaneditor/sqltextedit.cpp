// sqltextedit.cpp: SQL highlighting and table/column completion.
#include "utils/varlaneditor/sqltextedit.h"

#include "utils/configuration.h"
#include "utils/varlaneditor/highlighter.h"

#include <QColor>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace {

// Colours SQL text and completes words, table names and column names from a database schema. The
// constructor sets the fixed colour rules and installs a completer, whose model comes later from
// setDatabaseSchema() or setExtraKeywords(). A new schema builds a fresh model, so extra keywords
// have to be given after it to be offered. While typing, wordUnderCursor() supplies the prefix,
// and the completer splits it at "." to go from a table down to its columns.
const char* const kSqlWords[] = {
#define SQL_WORD(w) w,
#include "utils/varlaneditor/sqlwords.def"
#undef SQL_WORD
};

/// Words every completion model starts with.
const char* const kCompletionWords[] = {"PIVOT", "TRANSFORM", "JOIN", "RIGHT", "LEFT",  "INNER",
                                        "HAVING", "BY", "GROUP", "ORDER", "DISTINCT", "TIME",
                                        "DATE", "CONCAT", "WHERE", "FROM", "SELECT"};

/// Internal id of a top-level index.
constexpr quintptr kTopLevel = quintptr(-1);

QTextCharFormat colorFormat(int index) {
  QTextCharFormat format;
  format.setForeground(QColor(editorColor(index)));
  return format;
}

/// "\b(" + the names, escaped, joined with "|" + ")\b".
QString wordsPattern(const QStringList& words) {
  // Escaping makes regex characters in a name match literally; {"T1", "T2"} gives "\b(T1|T2)\b".
  QStringList escaped;
  for (const QString& word : words) escaped << QRegularExpression::escape(word);
  return QStringLiteral("\\b(") + escaped.join(u'|') + QStringLiteral(")\\b");
}

}  // namespace

// Columns are listed twice over: under their table, for "table.column", and at the top level, for
// a bare name. Tables A (ID, X) and B (ID) add four top-level rows to the fixed words: A, B, ID
// and X.
CSQLCompleter::CSQLModel::CSQLModel(const QHash<QString, QStringList>& schema, QObject* parent)
    : QAbstractItemModel(parent) {
  beginResetModel();
  for (const char* word : kCompletionWords) entries_.append({QString::fromLatin1(word), {}});
  QSet<QString> seen;
  for (auto it = schema.cbegin(); it != schema.cend(); ++it) {
    QStringList columns = it.value();
    columns.sort(Qt::CaseSensitive);
    entries_.append({it.key(), columns});
    for (const QString& column : columns) {
      // `seen` holds column names only, so a column named like a table still gets its own entry.
      if (seen.contains(column)) continue;
      seen.insert(column);
      entries_.append({column, {}});
    }
  }
  sortEntries();
  endResetModel();
}

// Child indexes carry their parent's row, so sorting changes what they point at. Call this only
// between beginResetModel() and endResetModel(), as both callers do.
void CSQLCompleter::CSQLModel::sortEntries() {
  std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
}

// Adds to the entries present without looking for duplicates: a word already listed appears once
// more.
void CSQLCompleter::CSQLModel::addEntries(const QStringList& texts) {
  beginResetModel();
  for (const QString& text : texts) entries_.append({text, {}});
  sortEntries();
  endResetModel();
}

// The internal id tells the levels apart: kTopLevel for a top-level entry, else the parent's row.
// The third column of the table at row 5 has row 2 and id 5, from which parent() rebuilds the
// index of row 5.
QModelIndex CSQLCompleter::CSQLModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column != 0 || row >= rowCount(parent)) return QModelIndex();
  return createIndex(row, column, parent.isValid() ? quintptr(parent.row()) : kTopLevel);
}

QModelIndex CSQLCompleter::CSQLModel::parent(const QModelIndex& index) const {
  if (!index.isValid() || index.internalId() == kTopLevel) return QModelIndex();
  return createIndex(int(index.internalId()), 0, kTopLevel);
}

int CSQLCompleter::CSQLModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return int(entries_.size());
  // A column has no children, which keeps the tree at two levels.
  if (parent.internalId() != kTopLevel || parent.row() >= entries_.size()) return 0;
  return int(entries_[parent.row()].columns.size());
}

int CSQLCompleter::CSQLModel::columnCount(const QModelIndex&) const { return 1; }

QVariant CSQLCompleter::CSQLModel::data(const QModelIndex& index, int role) const {
  // EditRole must answer too: QCompleter matches on it by default, and pathFromIndex() reads it.
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return QVariant();
  if (index.internalId() == kTopLevel) return index.row() < entries_.size() ? entries_[index.row()].name : QVariant();
  const qsizetype entry = qsizetype(index.internalId());
  if (entry >= entries_.size() || index.row() >= entries_[entry].columns.size()) return QVariant();
  return entries_[entry].columns[index.row()];
}

// The model is sorted with case while matching ignores it. This works because QCompleter takes a
// model as unsorted unless told otherwise.
CSQLCompleter::CSQLCompleter(QObject* parent) : QCompleter(parent) { setCaseSensitivity(Qt::CaseInsensitive); }

// QCompleter matches one part per level: "T.co" looks for T at the top, then for "co" among its
// columns.
QStringList CSQLCompleter::splitPath(const QString& path) const { return path.split(u'.'); }

// The reverse of splitPath(): a column picked under table T gives "T.ID", its top-level entry just
// "ID".
QString CSQLCompleter::pathFromIndex(const QModelIndex& index) const {
  if (!index.isValid()) return QString();
  const QString name = index.data(Qt::EditRole).toString();
  const QModelIndex parent = index.parent();
  return parent.isValid() ? parent.data(Qt::EditRole).toString() + u'.' + name : name;
}

CSQLTextEdit::CSQLTextEdit(QWidget* parent) : CPlainTextEdit(parent) {
  highlighter_ = new CHighlighter(document());
  highlighter_->setBlockRule(QStringLiteral("ComCpp"), colorFormat(0), QStringLiteral("/\\*"), QStringLiteral("\\*/"));
  highlighter_->setRule(QStringLiteral("String"), colorFormat(1), QStringLiteral("'[^']*'"));
  QStringList words;
  for (const char* word : kSqlWords) words << QString::fromLatin1(word);
  highlighter_->setRule(QStringLiteral("SQL"), colorFormat(2), wordsPattern(words));
  // The editor is the parent because setCompleter() takes no ownership.
  completer_ = new CSQLCompleter(this);
  setCompleter(completer_);
}

void CSQLTextEdit::setDatabaseSchema(const QHash<QString, QStringList>& schema) {
  schema_ = schema;
  QStringList columns;
  for (auto it = schema.cbegin(); it != schema.cend(); ++it) columns += it.value();
  highlighter_->setRule(QStringLiteral("Tables"), colorFormat(4), wordsPattern(schema.keys()));
  highlighter_->setRule(QStringLiteral("Colonnes"), colorFormat(3), wordsPattern(columns));
  // Having the completer as parent is what makes QCompleter::setModel() delete a model when the
  // next one comes, so keep no pointer to it across this call.
  completer_->setModel(new CSQLCompleter::CSQLModel(schema, completer_));  // frees the previous model
}

void CSQLTextEdit::setExtraKeywords(const QStringList& words) {
  extraKeywords_ = words;
  // Placeholders start with '#', where "\b" cannot hold after a blank: whole words by lookaround.
  QStringList escaped;
  for (const QString& word : words) escaped << QRegularExpression::escape(word);
  // With the word "#AB", the lookarounds accept " #AB " but refuse "x#AB" and "#ABC".
  highlighter_->setRule(QStringLiteral("ExtraKW"), colorFormat(1),
                        QStringLiteral("(?<!\\w)(") + escaped.join(u'|') + QStringLiteral(")(?!\\w)"));
  auto* model = dynamic_cast<CSQLCompleter::CSQLModel*>(completer_->model());
  if (!model) {  // no schema given yet: start from an empty one
    model = new CSQLCompleter::CSQLModel(schema_, completer_);
    completer_->setModel(model);
  }
  model->addEntries(words);
}

QString CSQLTextEdit::wordUnderCursor() const {
  static const QRegularExpression dotted(QStringLiteral("(?:[^A-Z_a-z]|^)[A-Z_a-z]+\\.[A-Z_a-z]*"));
  static const QRegularExpression name(QStringLiteral("(?:[^A-Z_a-z#]|^)[A-Z_a-z]+"));
  static const QRegularExpression hashed(QStringLiteral("#[A-Z_a-z]*"));
  const QTextCursor cursor = textCursor();
  // The order matters: for "T.co" the plain name pattern would also match, but give "co" and lose
  // the table. That pattern refuses a "#" before the name, which leaves "#ab" to the last one.
  for (const QRegularExpression* re : {&dotted, &name, &hashed}) {
    const QString m = matchEndingAtCursor(cursor, *re);
    if (m.isEmpty()) continue;
    const QChar first = m[0];
    const bool nameStart = first.isLetter() && first.unicode() < 128;
    // A match may begin with the character before the word, which is cut off: " T.co" gives
    // "T.co". At the start of a line there is none, and the match is kept whole. The test for 128
    // makes an accented letter count as such a character, since the patterns take only ASCII
    // letters.
    return nameStart || first == u'_' || first == u'#' ? m : m.mid(1);
  }
  return QString();
}
