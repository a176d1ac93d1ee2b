// vrl_typobj.cpp: name lookups in the element tables of types, objects and
// reliability-model types.
#include "model/vrl1_object.h"
#include "model/vrl1_type.h"

namespace {
template <class TABLE, class T>
T* find_by_name(const TABLE& table, std::uint32_t name) {
  T key;
  key.name = name;
  return table.find(key);
}
}  // namespace

const VRL1_VARIABLE* VRL1_VARIABLE_TAB::find_name(std::uint32_t name) const {
  return find_by_name<VRL1_VARIABLE_TAB, VRL1_VARIABLE>(*this, name);
}
const VRL1_INTERFACE* VRL1_INTERFACE_TAB::find_name(std::uint32_t name) const {
  return find_by_name<VRL1_INTERFACE_TAB, VRL1_INTERFACE>(*this, name);
}
const VRL0_INTERFACE* VRL0_INTERFACE_TAB::find_name(std::uint32_t name) const {
  return find_by_name<VRL0_INTERFACE_TAB, VRL0_INTERFACE>(*this, name);
}
const VRL1_FIAB_MODEL_MODEL* VRL1_FIAB_MODEL_MODEL_TAB::find_name(std::uint32_t name) const {
  return find_by_name<VRL1_FIAB_MODEL_MODEL_TAB, VRL1_FIAB_MODEL_MODEL>(*this, name);
}
VRL1_TYPE* VRL1_TYPE_TAB::find_name(std::uint32_t name) const {
  return find_by_name<VRL1_TYPE_TAB, VRL1_TYPE>(*this, name);
}
VRL1_OBJECT* VRL1_OBJECT_TAB::find_name(std::uint32_t name) const {
  return find_by_name<VRL1_OBJECT_TAB, VRL1_OBJECT>(*this, name);
}

int VRL1_OBJECT::merge_from(const VRL1_OBJECT& other, SYMBOL_POOL&, VRL1_DOMAIN_TAB&) {
  // A later definition shadows an earlier element of the same name.
  for (unsigned int k = 1; k <= other.variables.count(); ++k) variables.insert(*other.variables.at(k));
  for (unsigned int k = 1; k <= other.interfaces.count(); ++k) interfaces.insert(*other.interfaces.at(k));
  return 0;
}
