// order0_records.cpp: look-ups by name in the order-0 reader's records.
#include "readers/order0_records.h"

// Looks names up in a hash index that only the append fills, so an attribute pushed straight into
// `attributes` is not found.
std::uint32_t PARSE_OBJECT::attribute_number(std::uint32_t name) const {
  auto found = first_attribute_.find(name);
  return found == first_attribute_.end() ? 0 : found->second;
}

std::uint32_t PARSE_OBJECT::append_attribute(const PARSE_ATTRIBUTE& attribute) {
  std::uint32_t number = attributes.push_back(attribute);
  // emplace keeps an existing key: a duplicate stored as number 2 still resolves to 1.
  first_attribute_.emplace(attribute.name, number);
  return number;
}

std::uint32_t PARSE_OBJECT_TABLE::add(const PARSE_OBJECT& object) {
  std::uint32_t number = objects_.push_back(object);
  // Keyed by the name held now; renaming the stored object later leaves the index unchanged.
  first_.emplace(object.name, number);
  return number;
}

std::uint32_t PARSE_OBJECT_TABLE::find(std::uint32_t name) const {
  auto found = first_.find(name);
  return found == first_.end() ? 0 : found->second;
}
