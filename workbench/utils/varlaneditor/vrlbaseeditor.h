// vrlbaseeditor.h: the editors of Varlan text: language keywords and element names in
// highlighting and completion; the fact-base editor; pushing the settings into editors.
#pragma once

#include "utils/varlaneditor/plaintextedit.h"

#include <QAbstractListModel>
#include <QCompleter>
#include <QStringList>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CHighlighter;

/// Editor of Varlan text: the knowledge-base text, fact bases and formula fields.
/// `QObject::inherits("CVrlBaseEditor")` recognises every Varlan editor.
class CVrlBaseEditor : public CPlainTextEdit {
  Q_OBJECT

 public:
  /// Completion entries, in the case-sensitive order of their texts: the keywords, the
  /// element names in their presentable form (with bars where a name needs them) and an
  /// alternative form of each name, which ends with "#" and is shown (and inserted) as the
  /// other form of the name. Names are held once, as Latin-1 bytes; texts are made when asked.
  class CVrlNamesModel : public QAbstractListModel {
   public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    /// Qt::UserRole and Qt::EditRole: the entry; Qt::DisplayRole: the form shown and inserted.
    QVariant data(const QModelIndex& index, int role) const override;

    /// Whether the names held are `names`, in the same order.
    bool holdsNames(const std::vector<std::string>& names) const;
    /// Holds `names` (Latin-1) and rebuilds the entries.
    void setNames(const std::vector<std::string>& names);
    /// Holds `keywords` (sorted, unique), quotes the names anew and rebuilds the entries.
    void setKeywords(const QStringList& keywords);
    /// The names in their presentable form, in the order given.
    QStringList presentableNames() const;
    /// The entries' texts, sorted.
    QStringList entryTexts() const;

   private:
    /// Latin-1 texts one after the other in one buffer.
    struct SPackedTexts {
      std::string bytes;                ///< The texts, no separator.
      std::vector<std::uint32_t> ends;  ///< Where each text ends in `bytes`.
      std::size_t size() const { return ends.size(); }
      std::string_view at(std::size_t i) const;
    };
    /// The text of an entry: three pieces end to end.
    std::array<std::string_view, 3> entryPieces(std::uint32_t entry) const;
    QString entryText(std::uint32_t entry) const;
    /// Whether entry `a`'s text comes before `b`'s in QString's case-sensitive order.
    bool entryLess(std::uint32_t a, std::uint32_t b) const;
    /// Works out the bars of the names and sorts the entries.
    void rebuild();
    /// Sorts entries by their texts; one pass when they are in order already.
    void sortEntries(std::vector<std::uint32_t>::iterator first, std::vector<std::uint32_t>::iterator last) const;

    SPackedTexts keywords_;           ///< Sorted: the editor's keywords.
    SPackedTexts names_;              ///< The names as given.
    std::vector<std::uint8_t> bars_;  ///< Per name: bar put before it (1), after it (2).
    /// Sorted: a keyword's index, else the keywords' count + 2 * a name's index, + 1 for its
    /// alternative form.
    std::vector<std::uint32_t> entries_;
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
  /// The names in their presentable form.
  QStringList elementNameList() const { return namesModel_->presentableNames(); }
  bool isEnglish() const { return english; }
  /// The highlighter on the editor's document.
  CHighlighter* highlighter() const { return highlighter_; }
  /// The completion entries' texts, sorted.
  QStringList completionEntries() const { return namesModel_->entryTexts(); }

 protected:
  void documentAttached() override;

  QStringList keywords;       ///< Sorted, unique: the keywords in the editor's language.
  bool english = true;        ///< Language of `keywords`.
  bool kbKeywords = true;     ///< Order-1 keywords; false: order-0 (fact-base) keywords only.
  bool algoKeywords = false;  ///< Adds the algorithm keywords.

 private:
  /// The highlighter of the document shown, with the rules of every Varlan text.
  void makeHighlighter();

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
