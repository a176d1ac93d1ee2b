// typobj_fixture.h: small models of types and objects built through the element
// operations, for the tests of types, variables, interfaces and objects.
#ifndef VRL_TESTS_PROCESSOR_MODEL_TYPOBJ_FIXTURE_H
#define VRL_TESTS_PROCESSOR_MODEL_TYPOBJ_FIXTURE_H

#include <string>
#include <vector>

#include "element_fixture.h"
#include "expressions/vrl1_environnement.h"

class TYPOBJ_FIXTURE : public ElementTest {
 protected:
  /// The names of a name list (a `BLOCTAB` or a list an element holds).
  template <class LIST>
  LINES texts(const LIST& list) {
    LINES result;
    for (unsigned int k = 1; k <= list.count(); ++k) result.push_back(text(*list.at(k)));
    return result;
  }
  LINES texts(const VRL_HNAME_TAB& set) {
    LINES result;
    for (unsigned int k = 1; k <= set.count(); ++k) result.push_back(text(*set.at(k)));
    return result;
  }
  LINES texts(const VRL_ANCESTOR_LIST& list) {
    LINES result;
    list.for_each([&](std::uint32_t handle) { result.push_back(text(handle)); });
    for (unsigned int k = 1; k <= list.count(); ++k)
      EXPECT_EQ(text(*list.at(k)), result.at(k - 1)) << "at(" << k << ") and for_each disagree";
    return result;
  }
  LINES texts(const std::vector<std::uint32_t>& list) {
    LINES result;
    for (std::uint32_t handle : list) result.push_back(text(handle));
    return result;
  }

  /// Adds a type declared at `line` with `parents` (none: no SORTE_DE clause).
  VRL1_TYPE* add_type(const char* type_name, int line, const std::vector<const char*>& parents = {}) {
    VRL1_TYPE type(at(line), name(type_name));
    if (!parents.empty()) {
      VRL1_NAME_LIST list{4};
      for (const char* parent : parents) list.append(name(parent));
      type.set_parent_types(list, model.names);
    }
    model.types.insert(type);
    return type_named(type_name);
  }
  VRL1_TYPE* type_named(const char* type_name) { return model.types.find_by_name(name(type_name)); }
  VRL1_OBJECT* object_named(const char* object_name) { return model.objects.find_by_name(name(object_name)); }

  VRL1_VARIABLE variable(const char* variable_name, int kind, int domain, int line = 1) {
    VRL1_VARIABLE result(at(line), name(variable_name), kind);
    result.domain_code = domain;
    return result;
  }
  VRL1_INTERFACE declaration(const char* interface_name, const char* kind, int min, int max, int line = 1) {
    VRL1_INTERFACE result(at(line), name(interface_name));
    if (kind) result.kind = name(kind);
    result.card_min = min;
    result.card_max = max;
    return result;
  }

  /// Runs the two inheritance phases over every type, as the model does.
  void inherit_all() {
    for (unsigned int k = 1; k <= model.types.count(); ++k)
      if (model.types.at(k)->state == VRL1_TYPE::READ) model.types.at(k)->resolve_inheritance(model.types, model.names);
    for (unsigned int k = 1; k <= model.types.count(); ++k)
      if (model.types.at(k)->state == VRL1_TYPE::RESOLVED)
        model.types.at(k)->inherit_contents(model.types, model.names, model.domains);
  }
};

#endif
