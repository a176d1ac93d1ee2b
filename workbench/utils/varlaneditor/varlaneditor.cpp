// varlaneditor.cpp: section keywords, element requests and element replacement in the
// knowledge-base text editor.
#include "utils/varlaneditor/varlaneditor.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTextBlock>

#include "utils/configuration.h"
#include "utils/keywordtable.h"
#include "utils/varlaneditor/criticalmessage.h"
#include "utils/varlaneditor/finddlg.h"
#include "utils/varlaneditor/highlighter.h"
#include "utils/varlaneditor/sectionscanner.h"

namespace {

/// French section keywords, by element kind.
constexpr const char* kSectionKeywords[] = {
    "ORDRE_DES_ETAPES", "NOMS_DES_GROUPES", "NOMS_DES_SYSTEMES", "TYPE",  "OBJET_SYSTEME",
    "INTERFACE",        "CONSTANTE",        "ATTRIBUT",          "PANNE", "EFFET",
    "INTERACTION",      "OCCURRENCE",       "EQUATION"};
static_assert(std::size(kSectionKeywords) == CVarlanEditor::KindCount);

/// Entries of the element submenu: text and the kind requested (-1: modify).
struct MenuEntry {
  const char* text;
  int kind;
};
constexpr MenuEntry kMenuEntries[] = {
    {QT_TRANSLATE_NOOP("CVarlanEditor", "Modifier l'élément"), -1},
    {QT_TRANSLATE_NOOP("CVarlanEditor", "Créer type"), CVarlanEditor::Type},
    {QT_TRANSLATE_NOOP("CVarlanEditor", "Créer interface"), CVarlanEditor::Interface},
    {QT_TRANSLATE_NOOP("CVarlanEditor", "Créer variable"), CVarlanEditor::Attribute},
    {QT_TRANSLATE_NOOP("CVarlanEditor", "Créer interaction"), CVarlanEditor::Interaction},
    {QT_TRANSLATE_NOOP("CVarlanEditor", "Créer occurrence"), CVarlanEditor::Occurrence},
    {QT_TRANSLATE_NOOP("CVarlanEditor", "Créer groupe"), CVarlanEditor::GroupNames},
    {QT_TRANSLATE_NOOP("CVarlanEditor", "Créer etape"), CVarlanEditor::StageOrder},
    {QT_TRANSLATE_NOOP("CVarlanEditor", "Créer système d'équations"), CVarlanEditor::SystemNames},
};

constexpr int kPrecompilerColor = 4;

bool isLineEnd(QChar c) { return c == u'\n' || c == QChar::ParagraphSeparator; }

/// From `from`, past the white space before `limit`; when that crosses a line end, the
/// start of the line reached.
int skipSpaces(const QString& text, int from, int limit) {
  int pos = from;
  int lineStart = -1;
  while (pos < limit && text[pos].isSpace()) {
    if (isLineEnd(text[pos])) lineStart = pos + 1;
    ++pos;
  }
  return lineStart >= 0 ? lineStart : pos;
}

bool onlySpaces(const QString& text, int from, int to) {
  for (int i = from; i < to; ++i)
    if (!text[i].isSpace()) return false;
  return true;
}

/// Whether the text from `from` to `to` holds only blanks and comments.
bool blankOrComments(const CSectionScanner& scanner, int from, int to) {
  return from >= to || scanner.withoutComments(from, to).trimmed().isEmpty();
}

/// The start of the line of `pos` when only blanks precede it there, else `pos`.
int lineStartBefore(const QString& text, int pos) {
  int start = pos;
  while (start > 0 && !isLineEnd(text[start - 1])) --start;
  return onlySpaces(text, start, pos) ? start : pos;
}

/// Just after the declaration ended by the ";" at `semicolon` (-1: at the end of the text),
/// at the start of the next line when only blanks and comments follow it on its line.
int pointAfter(const QString& text, const CSectionScanner& scanner, int semicolon) {
  if (semicolon < 0) return int(text.size());
  const int after = semicolon + 1;
  int lineEnd = after;
  while (lineEnd < int(text.size()) && !isLineEnd(text[lineEnd])) ++lineEnd;
  return lineEnd < int(text.size()) && scanner.isCode(lineEnd) && blankOrComments(scanner, after, lineEnd)
             ? lineEnd + 1
             : after;
}

bool ownsMembers(int kind) { return kind == CVarlanEditor::Type || kind == CVarlanEditor::SystemObject; }

/// Where a new element of `kind` is written: a boundary between declarations, never inside
/// one. `start` is where the declaration under the cursor may start (after the ";" before
/// it, past blanks), `lineStart` the start of the cursor's line, `pos` the cursor.
int creationPoint(const QString& text, const CSectionScanner& scanner, int start, int lineStart, int pos, int kind) {
  // A member of the type (or system object) whose declaration is under the cursor goes
  // after that declaration.
  const CSectionScanner::Keyword owner = scanner.keywordBefore(pos);
  if (kind > CVarlanEditor::Type && owner.found() && ownsMembers(owner.kind) && owner.start >= start)
    return pointAfter(text, scanner, scanner.semicolonFrom(owner.end));

  // The declaration begins on the line after the previous one when only comments follow
  // that one; the section keywords before the cursor's line precede it, but the keyword of
  // a type or system object begins it.
  int begin = start;
  if (const int semicolon = scanner.semicolonBefore(start); semicolon >= 0)
    begin = std::max(begin, pointAfter(text, scanner, semicolon));
  for (CSectionScanner::Keyword k = scanner.keywordFrom(begin); k.found() && k.start < lineStart;
       k = scanner.keywordFrom(k.end)) {
    if (ownsMembers(k.kind)) {
      begin = lineStartBefore(text, k.start);
      break;
    }
    begin = skipSpaces(text, k.end, lineStart);
  }
  // On a continuation line, before the declaration; else at the start of the cursor's line.
  int point = begin < lineStart && !blankOrComments(scanner, begin, lineStart) ? begin : std::max(lineStart, begin);

  if (kind == CVarlanEditor::Type) {
    // A type takes the members written after it: where members of another type or system
    // object follow, the new type goes before that one.
    const CSectionScanner::Keyword section = scanner.keywordBefore(point);
    if (section.found() && section.kind >= CVarlanEditor::Type) {
      const CSectionScanner::Keyword next = scanner.keywordFrom(point);
      const bool membersFollow = !blankOrComments(scanner, point, next.found() ? next.start : int(text.size())) ||
                                 (next.found() && next.kind > CVarlanEditor::SystemObject);
      CSectionScanner::Keyword enclosing = section;
      while (enclosing.found() && !ownsMembers(enclosing.kind)) enclosing = scanner.keywordBefore(enclosing.start);
      if (membersFollow && enclosing.found()) point = lineStartBefore(text, enclosing.start);
    }
  }
  return point;
}

}  // namespace

CVarlanEditor::CVarlanEditor(QWidget* parent) : CVrlBaseEditor(parent) {
  setKeywordLanguage(false);
  connect(qApp, &QApplication::focusChanged, this, &CVarlanEditor::focusMoved);
}

void CVarlanEditor::setKeywordLanguage(bool inEnglish) {
  if (inEnglish == english && !keywords.isEmpty()) return;
  english = !inEnglish;  // so that the base rebuilds
  sectionKeywords.clear();
  const CKeywordTable& table = vrlKeywordTable();
  for (const char* french : kSectionKeywords) {
    const auto it = inEnglish ? table.frenchToEnglish.find(std::string_view(french)) : table.frenchToEnglish.end();
    sectionKeywords << QString::fromLatin1(it != table.frenchToEnglish.end() && !it->second.empty() ? it->second.c_str()
                                                                                                    : french);
  }
  QTextCharFormat precompiler;
  precompiler.setForeground(QColor(editorColor(kPrecompilerColor)));
  highlighter()->setRule(QStringLiteral("Precomp"), precompiler, QStringLiteral("^\\s*#\\s*\\w*"));
  CVrlBaseEditor::setKeywordLanguage(inEnglish);
}

int CVarlanEditor::editElementAtCursor(int kind) {
  if (kind >= KindCount) return -1;
  // Positions in the text, whose long lines the document holds in pieces.
  const CTextDocument* doc = textDocument();
  QTextCursor cursor = textCursor();
  const bool selection = cursor.hasSelection();
  const QString text = doc->toPlainText();
  const CSectionScanner scanner(text, sectionKeywords);
  const int selStart = doc->textPosition(cursor.selectionStart());
  const int pos = doc->textPosition(cursor.position());
  const int lineStart = doc->textPosition(CTextDocument::lineStart(cursor.block()).position());

  // The declaration starts after the ";" before the selection, at the start of its line.
  int start = scanner.semicolonBefore(selStart) + 1;
  if (start > 0) start = skipSpaces(text, start, pos);

  int result;
  if (kind < 0) {
    int end = pos;
    if (selection || start != pos) {
      const int semicolon = scanner.semicolonFrom(start);
      end = semicolon < 0 ? int(text.size()) : semicolon + 1;
    }
    const CSectionScanner::Keyword inside = scanner.keywordFrom(start);
    if (inside.found() && inside.end <= end) {
      start = skipSpaces(text, inside.end, end);
      result = inside.kind;
    } else {
      result = scanner.keywordBefore(start).kind;
    }
    cursor.setPosition(doc->documentPosition(start));
    cursor.setPosition(doc->documentPosition(end), QTextCursor::KeepAnchor);
  } else {
    const int section = scanner.keywordBefore(selStart).kind;
    if (section <= GroupNames && kind > Type) {
      showCriticalMessage(this, tr("Erreur de syntaxe"),
                          tr("Cet élément ne peut être créé qu'après une déclaration de type"));
      return -1;
    }
    if (kind < Type && section >= Type) {
      showCriticalMessage(this, tr("Erreur de syntaxe"),
                          tr("Déclarez les éléments globaux de préférence avant les types"));
      return -1;
    }
    cursor.setPosition(doc->documentPosition(creationPoint(text, scanner, start, lineStart, pos, kind)));
    result = kind;
  }

  setTextCursor(cursor);
  if (cursor.hasSelection())
    emit modify(CTextDocument::selectedText(cursor), result);
  else
    emit create(result);
  return result;
}

void CVarlanEditor::replaceElementText(const QString& elementText, int kind) {
  if (kind < 0 || kind >= KindCount) return;
  // Positions in the text, whose long lines the document holds in pieces; the document's
  // positions of those the edit uses are taken before it.
  const CTextDocument* doc = textDocument();
  QTextCursor cursor = textCursor();
  const QString text = doc->toPlainText();
  const CSectionScanner scanner(text, sectionKeywords);
  const bool selection = cursor.hasSelection();
  const int selStart = doc->textPosition(cursor.selectionStart());
  const int selEnd = doc->textPosition(cursor.selectionEnd());
  const QString lineEnd = selection ? QString() : QStringLiteral("\n");
  const QString& keyword = sectionKeywords[kind];
  const CSectionScanner::Keyword section = scanner.keywordBefore(selStart);
  const int sectionStart = section.found() ? doc->documentPosition(section.start) : -1;
  const int sectionEnd = section.found() ? doc->documentPosition(section.end) : -1;
  const auto insert = [&cursor](const QString& inserted) { CTextDocument::insertText(cursor, inserted); };

  cursor.beginEditBlock();
  if (!section.found()) {
    if (kind <= Type)
      insert(keyword + (kind == Type ? QStringLiteral("\t") : QStringLiteral("\n\t")) + elementText + u';' +
                        lineEnd);
  } else {
    QString declaration = elementText;
    declaration.replace(u'\n', QStringLiteral("\n\t\t"));
    const bool follows = onlySpaces(text, section.end, selStart);
    if (section.kind == kind && kind == Type) {
      insert(follows ? declaration + u';' : keyword + u'\t' + declaration + u';' + lineEnd);
    } else if (section.kind == kind) {
      insert(u'\t' + declaration + u';' + lineEnd);
    } else if (section.kind <= SystemObject) {
      insert(keyword + QStringLiteral("\n\t") + declaration + u';' + lineEnd);
    } else {
      // Inside a type's member section of another kind: the declarations after this one
      // keep their section through its keyword written again after the new one.
      const CSectionScanner::Keyword next = scanner.keywordFrom(selEnd);
      const QString rest = scanner.withoutComments(selEnd, next.found() ? next.start : int(text.size())).trimmed();
      const QString tail = rest.isEmpty() ? QString() : u'\n' + sectionKeywords[section.kind];
      if (follows && !selection) {
        cursor.setPosition(sectionStart);
        insert(keyword + QStringLiteral("\n\t") + declaration + QStringLiteral(";\n"));
      } else if (follows) {
        // (A cursor, which follows the text as the declaration goes in before it.)
        QTextCursor sectionCursor(document());
        sectionCursor.setPosition(sectionStart);
        sectionCursor.setPosition(sectionEnd, QTextCursor::KeepAnchor);
        insert(u'\t' + declaration + u';' + tail);
        CTextDocument::insertText(sectionCursor, keyword);
      } else {
        insert(keyword + QStringLiteral("\n\t") + declaration + QStringLiteral(";\n") + tail);
      }
    }
  }
  cursor.endEditBlock();
  setTextCursor(cursor);
}

QMenu* CVarlanEditor::createContextMenu() {
  QMenu* menu = createStandardContextMenu();
  menu->addActions(actions());
  if (!elementMenu) return menu;
  auto* submenu = new QMenu(tr("Varlan"), menu);
  for (const MenuEntry& entry : kMenuEntries) {
    QAction* action = submenu->addAction(tr(entry.text));
    action->setData(entry.kind);
    connect(action, &QAction::triggered, this, qOverload<>(&CVarlanEditor::modify));
  }
  const QList<QAction*> entries = menu->actions();
  menu->insertMenu(entries.isEmpty() ? nullptr : entries.first(), submenu);
  return menu;
}

void CVarlanEditor::modify() {
  if (auto* action = qobject_cast<QAction*>(sender())) editElementAtCursor(action->data().toInt());
}

void CVarlanEditor::focusOutEvent(QFocusEvent* event) {
  // A menu or a completion list opening over the editor takes the keyboard for a moment:
  // the user has not left the text, and work done then (a synchronisation showing its
  // progress) would close the menu the click opened. Nor has the user who opens the find
  // dialog on the text: work done then would hold the keys typed for the search.
  if (event->reason() != Qt::PopupFocusReason) {
    // (No widget of the program's has the focus while the window manager passes it on.)
    const QWidget* now = QApplication::focusWidget();
    if (now ? keepsTheText(now) : event->reason() == Qt::ActiveWindowFocusReason)
      mayLeave_ = true;
    else
      emit focusOut();
  }
  CVrlBaseEditor::focusOutEvent(event);
}

bool CVarlanEditor::keepsTheText(const QWidget* widget) const {
  if (!widget || widget->window()->windowType() == Qt::Popup) return true;
  const CFindDlg* find = findDialog();
  return find && find->editor() == this && (widget == find || find->isAncestorOf(widget));
}

void CVarlanEditor::focusMoved(QWidget*, QWidget* now) {
  if (!mayLeave_) return;
  if (now == this) {
    mayLeave_ = false;  // back in the text
  } else if (!keepsTheText(now)) {
    mayLeave_ = false;
    emit focusOut();
  }
}

void CVarlanEditor::contextMenuEvent(QContextMenuEvent* event) {
  const QTextCursor clicked = cursorForPosition(event->pos());
  const QTextCursor current = textCursor();
  if (clicked.position() < current.selectionStart() || clicked.position() > current.selectionEnd())
    setTextCursor(clicked);
  QMenu* menu = createContextMenu();
  menu->exec(event->globalPos());
  delete menu;
  event->ignore();
}
