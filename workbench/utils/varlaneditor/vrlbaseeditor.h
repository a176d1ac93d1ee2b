// vrlbaseeditor.h: the editors of Varlan text: language keywords and element names in
// highlighting and completion; the fact-base editor; pushing the settings into editors.
#pragma once

#include "utils/varlaneditor/plaintextedit.h"

#include <QCompleter>
#include <QStringList>
#include <QStringListModel>
#include <string>
#include <vector>

class CHighlighter;

/// Editor of Varlan text: the knowledge-base text, fact bases and formula fields.
/// `QObject::inherits("CVrlBaseEditor")` recognises every Varlan editor.
class CVrlBaseEditor : public CPlainTextEdit {
  Q_OBJECT

 public:
  /// Completion entries: keywords, element names and alternative forms of names, which
  /// end with "#" and are shown (and inserted) as the other form of the name.
  class CVrlNamesModel : public QStringListModel {
   public:
    using QStringListModel::QStringListModel;
    QVariant data(const QModelIndex& index, int role) const override;
  };

  /// Completer that inserts the display form of the chosen entry.
  class CVrlCompleter : public QCompleter {
   public:
    using QCompleter::QCompleter;
    QString pathFromIndex(const QModelIndex& index) const override;
    QStringList splitPath(const QString& path) const override;
  };

  explicit CVrlBaseEditor(QWidget* parent = nullptr);

  /// Rebuilds the keyword list, the highlighting rules and completion in English (true)
  /// or French; nothing when the list is built in that language already.
  virtual void setKeywordLanguage(bool english);
  /// Replaces the element names (Latin-1) and rebuilds the completion list.
  void setElementNames(const std::vector<std::string>& names);
  /// Chooses the keyword sets: knowledge-base keywords (else fact-base keywords only)
  /// and algorithm keywords; a change rebuilds the keywords in the current language.
  void setKeywordSets(bool kbKeywords, bool algoKeywords);

  const QStringList& keywordList() const { return keywords; }
  const QStringList& elementNameList() const { return elementNames; }
  bool isEnglish() const { return english; }
  /// The highlighter on the editor's document.
  CHighlighter* highlighter() const { return highlighter_; }
  /// The completion entries as stored (sorted).
  QStringList completionEntries() const { return namesModel_->stringList(); }

 protected:
  /// Puts bars around names that are not plain identifiers or that are keywords.
  void quoteElementNames();
  /// Keywords, names and the names' alternative forms, sorted, into the completion model.
  void rebuildCompletion();

  QStringList keywords;       ///< Sorted, unique: the keywords in the editor's language.
  QStringList elementNames;   ///< The knowledge base's names in their presentable form.
  bool english = true;        ///< Language of `keywords`.
  bool kbKeywords = true;     ///< Order-1 keywords; false: order-0 (fact-base) keywords only.
  bool algoKeywords = false;  ///< Adds the algorithm keywords.

 private:
  /// The names last given, when the completion list was built from them and `keywords` since.
  std::vector<std::string> givenNames_;
  CHighlighter* highlighter_;    ///< Child of the document.
  CVrlNamesModel* namesModel_;   ///< Owned by the completer.
};

/// Editor of a fact base: the order-0 keywords only, French at construction.
class CFactsBaseEditor : public CVrlBaseEditor {
  Q_OBJECT

 public:
  explicit CFactsBaseEditor(QWidget* parent = nullptr);
};

/// Applies the configured text settings to `root` when it is a Varlan editor, else to
/// every Varlan editor under it. A negative `language` only refreshes the colours; 0
/// (French) or another value (English) also sets the keywords and gives the names.
void applyEditorSettings(QWidget* root, const std::vector<std::string>& names, int language);

/// Gives the editor's highlighting rules the configured colours.
void refreshEditorColors(CVrlBaseEditor* editor);
