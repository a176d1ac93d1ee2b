// eval_object.cpp: objects and attributes of an evaluation model.
#include "order0/eval_object.h"

#include "order0/compiled_model.h"

// Turns a compiled model into the table of objects and attributes that evaluation works on, and
// answers lookups in it by number. `load` fills the table, and the lookups by name or address go
// through those by number, which check the range. An attribute's partition follows from its flags,
// tested in order: one that is not variable gives 0 whatever its other flags, and reinitialised
// comes before mutable, so an attribute with both gives 2.
int EVAL_ATTRIBUTE::partition() const {
  if (!variable) return 0;
  if (reinitialised) return 2;
  return is_mutable ? 1 : 3;
}

// Destroys the old objects first, so a pointer obtained from a lookup before the call must not be
// used after it. Fields not set here keep their defaults: each attribute starts not initialised,
// unmarked and at address 0.
void EVAL_OBJECTS::load(const COMPILED_MODEL& model) {
  objects.clear();
  objects.reserve(model.objects.size());
  for (const RIR_OBJECT& read : model.objects) {
    EVAL_OBJECT object;
    object.second_id = read.second_id;
    object.name = read.name;
    object.description = read.description;
    for (const RIR_ATTRIBUTE& a : read.attributes) {
      EVAL_ATTRIBUTE attribute;
      attribute.name = a.name;
      attribute.owner = read.name;
      attribute.label = a.label;
      attribute.domain = a.domain();
      attribute.kind = static_cast<std::uint8_t>(a.kind());
      attribute.initial_value = a.value;
      attribute.symbols = a.symbols;
      attribute.reinitialised = a.reinitialised();
      attribute.variable = a.variable();
      attribute.is_mutable = a.is_mutable();
      object.attributes.push_back(std::move(attribute));
    }
    for (const RIR_INTERFACE& i : read.interfaces) object.interfaces.push_back({i.name, i.objects});
    objects.push_back(std::move(object));
  }
}

EVAL_OBJECT* EVAL_OBJECTS::object(std::uint32_t number) {
  // Testing for 0 first keeps `number - 1` from wrapping. With 3 objects, 3 gives position 2 and 4
  // gives null.
  return number >= 1 && number <= objects.size() ? &objects[number - 1] : nullptr;
}

const EVAL_OBJECT* EVAL_OBJECTS::object(std::uint32_t number) const {
  return number >= 1 && number <= objects.size() ? &objects[number - 1] : nullptr;
}

EVAL_ATTRIBUTE* EVAL_OBJECTS::attribute(std::uint32_t object_number, std::uint32_t attribute_number) {
  EVAL_OBJECT* o = object(object_number);
  if (o == nullptr || attribute_number < 1 || attribute_number > o->attributes.size()) return nullptr;
  return &o->attributes[attribute_number - 1];
}

const EVAL_ATTRIBUTE* EVAL_OBJECTS::attribute(std::uint32_t object_number, std::uint32_t attribute_number) const {
  const EVAL_OBJECT* o = object(object_number);
  if (o == nullptr || attribute_number < 1 || attribute_number > o->attributes.size()) return nullptr;
  return &o->attributes[attribute_number - 1];
}

std::pair<std::uint32_t, std::uint32_t> EVAL_OBJECTS::attribute_names(std::uint32_t object_number,
                                                                      std::uint32_t attribute_number) const {
  const EVAL_OBJECT* o = object(object_number);
  const EVAL_ATTRIBUTE* a = attribute(object_number, attribute_number);
  // The two names fall back separately: a known object with an unknown attribute gives its name
  // and 0.
  return {o != nullptr ? o->name : 0, a != nullptr ? a->name : 0};
}

bool EVAL_OBJECTS::value_slot(std::uint32_t object_number, std::uint32_t attribute_number,
                              std::uint32_t& slot) const {
  const EVAL_ATTRIBUTE* a = attribute(object_number, attribute_number);
  // `slot` keeps the caller's value when the attribute does not exist.
  if (a == nullptr) return false;
  slot = a->address;
  return true;
}
