// vrlbaseeditor.cpp: Varlan keywords, names and completion in the text editors.
#include "utils/varlaneditor/vrlbaseeditor.h"

#include "utils/configuration.h"
#include "utils/keywordtable.h"
#include "utils/varlaneditor/highlighter.h"

#include <QColor>
#include <QTextBlock>
#include <algorithm>
#include <QRegularExpression>

namespace {

/// Block rules every Varlan editor installs: name, start, end, colour index (-1: dark grey).
struct BlockRuleDef {
  const char* name;
  const char* start;
  const char* end;
  int color;
};
constexpr BlockRuleDef kBlockRules[] = {
    {"ComVrl", "\\(\\*", "\\*\\)", 0},
    {"ComCpp", "/\\*", "\\*/", 0},
    {"String", "\"", "\"", 1},
    {"ID", "\\|", "\\|", -1},
};

/// Colour indexes of the configuration.
enum EditorColor { kComment = 0, kString = 1, kKeyword = 2, kEnum = 3, kPrecompiler = 4 };

QTextCharFormat colorFormat(int index) {
  QTextCharFormat format;
  format.setForeground(index < 0 ? QColor(Qt::darkGray) : QColor(editorColor(index)));
  return format;
}

/// Installs (or re-registers with the configured colours) the block rules with colours.
void setColoredBlockRules(CHighlighter* highlighter, bool withId) {
  for (const BlockRuleDef& rule : kBlockRules) {
    if (rule.color < 0 && !withId) continue;
    highlighter->setBlockRule(QString::fromLatin1(rule.name), colorFormat(rule.color), QString::fromLatin1(rule.start),
                              QString::fromLatin1(rule.end));
  }
}

void rehighlightIfModified(CHighlighter* highlighter) {
  if (!highlighter->modified) return;
  highlighter->rehighlight();
  highlighter->modified = false;
}

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_'; }

}  // namespace

QVariant CVrlBaseEditor::CVrlNamesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::UserRole && role != Qt::DisplayRole)) return QStringListModel::data(index, role);
  const QString text = QStringListModel::data(index, Qt::EditRole).toString();
  if (role == Qt::UserRole || !text.endsWith(u'#')) return text;
  if (text.startsWith(u'|')) return text.mid(1, text.size() - 2);
  return QString(u'|' + text.left(text.size() - 1) + u'|');
}

QString CVrlBaseEditor::CVrlCompleter::pathFromIndex(const QModelIndex& index) const {
  return index.data(Qt::DisplayRole).toString();
}

QStringList CVrlBaseEditor::CVrlCompleter::splitPath(const QString& path) const { return QCompleter::splitPath(path); }

CVrlBaseEditor::CVrlBaseEditor(QWidget* parent) : CPlainTextEdit(parent) {
  highlighter_ = new CHighlighter(document());
  setColoredBlockRules(highlighter_, true);
  // A long text gets formats where it is shown, as it is scrolled or edited.
  highlighter_->setLazy(true);
  connect(this, &QPlainTextEdit::updateRequest, this, [this] {
    const int first = firstVisibleBlock().blockNumber();
    highlighter_->showBlocks(first, first + shownLines() + 1);
  });
  auto* completer = new CVrlCompleter(this);
  completer->setCompletionRole(Qt::UserRole);
  namesModel_ = new CVrlNamesModel(completer);
  completer->setModel(namesModel_);
  completer->setModelSorting(QCompleter::CaseSensitivelySortedModel);
  setCompleter(completer);
}

void CVrlBaseEditor::setKeywordLanguage(bool inEnglish) {
  if (inEnglish == english && !keywords.isEmpty()) return;
  english = inEnglish;
  givenNames_.clear();
  setColoredBlockRules(highlighter_, false);
  highlighter_->setRule(QStringLiteral("Enum"), colorFormat(kEnum), QStringLiteral("'[^'\n]+'"));

  keywords.clear();
  auto add = [this](const CKeywordTable& table) {
    for (const auto& [french, englishWord] : table.frenchToEnglish) {
      const std::string& word = english ? englishWord : french;
      if (!word.empty()) keywords << QString::fromLatin1(word);
    }
  };
  add(kbKeywords ? vrlKeywordTable() : vrl0KeywordTable());
  if (algoKeywords) add(odKeywordTable());
  keywords.sort(Qt::CaseSensitive);
  keywords.removeDuplicates();

  highlighter_->setWordRule(QStringLiteral("KWord"), colorFormat(kKeyword), keywords);
  rehighlightIfModified(highlighter_);

  QStringList entries = keywords + elementNames;
  entries.sort(Qt::CaseSensitive);
  namesModel_->setStringList(entries);
}

void CVrlBaseEditor::setElementNames(const std::vector<std::string>& names) {
  // Synchronising a large text mostly gives the same names again: the sorted list stays.
  if (names == givenNames_ && !names.empty()) return;
  givenNames_ = names;
  elementNames.clear();
  for (const std::string& name : names) elementNames << QString::fromLatin1(name);
  rebuildCompletion();
}

void CVrlBaseEditor::setKeywordSets(bool kb, bool algo) {
  if (kb == kbKeywords && algo == algoKeywords) return;
  kbKeywords = kb;
  algoKeywords = algo;
  if (keywords.isEmpty()) return;
  const bool language = english;
  english = !language;  // so that the rebuild is not skipped
  setKeywordLanguage(language);
}

void CVrlBaseEditor::quoteElementNames() {
  for (QString& name : elementNames) {
    if (name.isEmpty() || (name.startsWith(u'\'') && name.endsWith(u'\''))) continue;
    bool plain = isAsciiLetter(name[0]) && !keywords.contains(name);
    for (qsizetype i = 1; plain && i < name.size(); ++i)
      plain = isAsciiLetter(name[i]) || (name[i] >= u'0' && name[i] <= u'9');
    if (plain) continue;
    if (!name.startsWith(u'|')) name.prepend(u'|');
    if (!name.endsWith(u'|')) name.append(u'|');
  }
}

void CVrlBaseEditor::rebuildCompletion() {
  quoteElementNames();
  QStringList entries = keywords + elementNames;
  for (const QString& name : elementNames) {
    if (name.startsWith(u'|'))
      entries << name.mid(1, name.size() - 2) + u'#';
    else
      entries << u'|' + name + u'#';
  }
  entries.sort(Qt::CaseSensitive);
  namesModel_->setStringList(entries);
}

CFactsBaseEditor::CFactsBaseEditor(QWidget* parent) : CVrlBaseEditor(parent) {
  kbKeywords = false;
  setKeywordLanguage(false);
}

void refreshEditorColors(CVrlBaseEditor* editor) {
  auto* highlighter = editor ? editor->document()->findChild<CHighlighter*>() : nullptr;
  if (!highlighter) return;
  setColoredBlockRules(highlighter, false);
  highlighter->setRuleFormat(QStringLiteral("KWord"), colorFormat(kKeyword));
  highlighter->setRuleFormat(QStringLiteral("Enum"), colorFormat(kEnum));
  highlighter->setRuleFormat(QStringLiteral("Precomp"), colorFormat(kPrecompiler));
  rehighlightIfModified(highlighter);
}

void applyEditorSettings(QWidget* root, const std::vector<std::string>& names, int language) {
  if (!root) return;
  QList<CVrlBaseEditor*> editors;
  if (root->inherits("CVrlBaseEditor"))
    editors << static_cast<CVrlBaseEditor*>(root);
  else
    editors = root->findChildren<CVrlBaseEditor*>();
  const CConfiguration& config = configuration();
  const CEditorSettings& text = config.varlanEditor;
  const int wrap = text.wrap >= QTextOption::NoWrap && text.wrap <= QTextOption::WrapAtWordBoundaryOrAnywhere
                       ? text.wrap
                       : int(QTextOption::WrapAtWordBoundaryOrAnywhere);
  for (CVrlBaseEditor* editor : editors) {
    editor->applyTextSettings(text.tabWidth, QTextOption::WrapMode(wrap), varlanEditorFontFamily(), text.fontSize,
                              text.centerOnScroll);
    if (language < 0) {
      refreshEditorColors(editor);
    } else {
      editor->setKeywordLanguage(language != 0);
      editor->setElementNames(names);
    }
    if (editor->completer())
      editor->completer()->setCaseSensitivity(config.caseInsensitiveCompletion ? Qt::CaseInsensitive
                                                                              : Qt::CaseSensitive);
  }
}
