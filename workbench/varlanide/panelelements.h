// panelelements.h: the identities by which the description panels' items carry their
// elements.
#pragma once

#include <QtGlobal>
#include <map>

class CFileElt;
class CVrlKB;
class QListWidgetItem;
class QTreeWidgetItem;

/// An item carries a number, never an address, so an element destroyed or moved behind a
/// panel's back is never reached through a stale item: a number leads to its element only
/// while the knowledge base still holds it.
class CPanelElements {
 public:
  explicit CPanelElements(const CVrlKB* kb);

  /// The element an item carries, when the knowledge base still holds it; null otherwise.
  CFileElt* elementOf(const QTreeWidgetItem* item) const;
  CFileElt* elementOf(const QListWidgetItem* item) const;
  /// Lets an item carry `element` (owned by the knowledge base).
  void attach(QTreeWidgetItem* item, CFileElt* element);
  void attach(QListWidgetItem* item, CFileElt* element);
  /// Forgets the identity of an element about to be destroyed.
  void forget(const CFileElt* element);
  /// Forgets every identity.
  void forgetAll();

 private:
  /// A new identity number for `element` (0 for none).
  qulonglong identityOf(CFileElt* element);
  /// The element behind an identity number, when the knowledge base still holds it.
  CFileElt* resolve(qulonglong id) const;

  const CVrlKB* kb;                           ///< Knowledge base holding the elements, not owned.
  std::map<qulonglong, CFileElt*> elements;  ///< Identity numbers of the panels' elements.
  qulonglong nextId = 1;                      ///< Next identity number.
};
