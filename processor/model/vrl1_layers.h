// vrl1_layers.h: layers, filters and processing models of the XML knowledge base: the
// type, group and display-mode names they list, read and checked against the model.
#ifndef VRLP_MODEL_VRL1_LAYERS_H
#define VRLP_MODEL_VRL1_LAYERS_H

#include <cstdint>

#include "model/file_read_elt.h"
#include "model/vrl1_stage.h"
#include "model/vrl_hname_tab.h"
#include "utils/bloctab.h"

class SYMBOL_POOL;
class VRL1_TYPE_TAB;
class XML_NODE;

/// A layer (CALQUE): types shown together over a background file.
struct VRL1_LAYER : FILE_READ_ELT {
  /// Reads the element; false when a report made inside returned 1.
  bool read_xml(const XML_NODE& element, SYMBOL_POOL& pool);
  /// Every type name names a type of `types`; the error count.
  int verify(const VRL1_TYPE_TAB& types, const SYMBOL_POOL& pool) const;

  std::uint32_t name = 0;       ///< NOM.
  std::uint32_t file_name = 0;  ///< FICHIER.
  BLOCTAB<std::uint32_t> types{4};  ///< TYPE names, each once.
};

/// A filter (FILTRE): a set of types.
struct VRL1_FILTER : FILE_READ_ELT {
  bool read_xml(const XML_NODE& element, SYMBOL_POOL& pool);
  int verify(const VRL1_TYPE_TAB& types, const SYMBOL_POOL& pool) const;

  std::uint32_t name = 0;           ///< NOM_FILTRE.
  BLOCTAB<std::uint32_t> types{4};  ///< NOM_TYPE_FILTRE names, each once.
};

/// A processing model (fault-tree generation, simulation or order-0 instantiation): the
/// rule groups it processes and the display modes it allows.
struct VRL1_PROCESSING_MODEL : FILE_READ_ELT {
  bool read_xml(const XML_NODE& element, SYMBOL_POOL& pool);
  /// Every rule group is declared in `groups`, then every display mode is in
  /// `display_modes`; the error count.
  int verify(const VRL1_NAME_DECL_LIST& groups, const VRL_HNAME_TAB& display_modes, const SYMBOL_POOL& pool) const;

  std::uint32_t name = 0;                   ///< NOM.
  BLOCTAB<std::uint32_t> display_modes{4};  ///< VISUALISATIONS_AUTORISEES.
  BLOCTAB<std::uint32_t> groups{4};         ///< GROUPES_REGLES_TRAITEMENT.
};

#endif
