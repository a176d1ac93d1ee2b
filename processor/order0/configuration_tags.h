// configuration_tags.h: the tags of a CONFIGURATION element of an XML configuration file,
// one set for every reader of such a file: the study's (START_MODE, RUN_TREATMENT) and a
// simulation state's (LOAD_CONFIG).
#ifndef VRLP_ORDER0_CONFIGURATION_TAGS_H
#define VRLP_ORDER0_CONFIGURATION_TAGS_H

#include <utility>

#include "utils/xml_node.h"

enum class CONFIGURATION_TAG { NAME, TYPE, LABEL, AFFECTATION, MANUAL_RULE, AFFECT_FIAB, UNKNOWN };

/// What `child`, a child of a CONFIGURATION element, is.
inline CONFIGURATION_TAG configuration_tag(const XML_NODE& child) {
  static constexpr std::pair<const char*, CONFIGURATION_TAG> TAGS[] = {
      {"NAME", CONFIGURATION_TAG::NAME},
      {"TYPE", CONFIGURATION_TAG::TYPE},
      {"LABEL", CONFIGURATION_TAG::LABEL},
      {"AFFECTATION", CONFIGURATION_TAG::AFFECTATION},
      {"MANUAL_RULE", CONFIGURATION_TAG::MANUAL_RULE},
      {"AFFECT_FIAB", CONFIGURATION_TAG::AFFECT_FIAB},
  };
  for (const auto& [name, tag] : TAGS)
    if (child.has_name(name)) return tag;
  return CONFIGURATION_TAG::UNKNOWN;
}

#endif
