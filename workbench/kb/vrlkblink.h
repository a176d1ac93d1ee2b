// vrlkblink.h: the linking of the types of a knowledge base after a text import.
#pragma once

#include <set>

class CVrlClass;
class CVrlKB;

/// Ends a text import: adopts the vanished classes that a nearby declaration renamed, links
/// parents and children from the parent names, orders the described classes and cuts the
/// inheritance loops.
class CVrlKBLinker {
 public:
  explicit CVrlKBLinker(CVrlKB& kb) : kb_(kb) {}

  /// See `CVrlKB::linkInheritance`.
  bool link();

 private:
  /// Moves the new classes into the knowledge base; a new declaration close to where a
  /// vanished class was declared renames that class. The declarations that adopted a class
  /// are dropped.
  void adoptRenamedClasses();
  /// Links parents and children; a class without a declared parent hangs under the root.
  void linkParents();
  /// Lists the described classes, in their former order (unplaced ones first), then by name.
  void orderDescribed();
  /// Cuts the inheritance loops, from the root, then from every class out of its reach, in
  /// name order. True when a link was cut.
  bool cutLoops();
  /// Walks the children of `start` depth first, cutting every link back to a class on the
  /// path, each cut reported; classes walked leave `unvisited` and are not walked again.
  /// True when a link was cut.
  static bool cutLoopsFrom(CVrlClass* start, std::set<CVrlClass*>& unvisited);

  CVrlKB& kb_;
};
