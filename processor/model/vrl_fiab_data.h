// vrl_fiab_data.h: reliability data of failures: groups, condition, one entry of
// parameters per reliability model, default model and replaced failure.
#ifndef VRLP_MODEL_VRL_FIAB_DATA_H
#define VRLP_MODEL_VRL_FIAB_DATA_H

#include <cstdint>
#include <iosfwd>

#include "model/file_read_elt.h"
#include "model/vrl1_rule.h"
#include "utils/bloctab.h"

class SYMBOL_POOL;
class VRL1_DOMAIN_TAB;
class VRL1_EXPRESSION_TAB;
class VRL1_APPLIED_FIAB_MODELS;
class VRL1_VERIF_ENVIRONNEMENT;
class VRL0_INST_ENVIRONNEMENT;
class XML_NODE;

/// Reliability-model codes 1-8 (0 none) and parameter codes 1-15.
constexpr int FIAB_MODEL_LAST = 8;
constexpr int FIAB_PARAMETER_LAST = 15;

/// Parameter codes of reliability model `model` in printing order, their number in
/// `count`; null with 0 for an unknown code.
const int* fiab_model_parameters(int model, int& count);
/// Whether `parameter` is a parameter of reliability model `model`.
bool fiab_model_has_parameter(int model, int parameter);

/// The parameters given for one reliability model.
struct VRL_FIAB_MODEL_ENTRY : FILE_READ_ELT {
  /// Stores `expression` in slot `code` (0-15) when it is empty or `force` is set (0);
  /// otherwise reports SCAN_parameter_defined_twice, keeps the old value and returns
  /// the report's result.
  int set_parameter(int code, std::uint32_t expression, bool force);
  /// Empties the 16 slots.
  void clear_parameters();
  /// Reports parameters the model does not take, checks the given ones are real design
  /// constants and, when `compulsory`, that none is missing; the error count.
  int verify(VRL1_VERIF_ENVIRONNEMENT& env, bool compulsory);

  std::uint8_t model = 0;              ///< Reliability-model code.
  std::uint32_t parameters[16] = {};   ///< Expressions by parameter code, 0 not given.
};

/// Reliability data of a failure.
class VRL_FIAB_DATA : public VRL1_GROUP_COND {
 public:
  VRL_FIAB_DATA() = default;
  explicit VRL_FIAB_DATA(const FILE_READ_ELT& position);

  /// The entry of model `code`, appended with cleared parameters when absent.
  VRL_FIAB_MODEL_ENTRY* model_entry(const FILE_READ_ELT& position, int code);
  /// The entry of model `code`, null when none.
  VRL_FIAB_MODEL_ENTRY* find_model_entry(int code);
  const VRL_FIAB_MODEL_ENTRY* find_model_entry(int code) const;
  /// Stores the default model when none is set or `force` is set (0); otherwise
  /// reports SCAN_default_model_defined_twice and returns the report's result.
  int set_default_model(int code, bool force);
  /// The same for the replaced failure, with SCAN_replace_failure_defined_twice.
  int set_replace_failure(std::uint32_t expression, bool force);

  /// Merges `other` in: groups and condition, replaced failure, default model and the
  /// parameters it gives; with `replace` what `other` lacks is dropped. 0.
  int merge(const VRL_FIAB_DATA& other, bool replace);
  /// Verifies the data; with `base` (the knowledge base's data of a failure that a
  /// configuration overloads) the entries are checked against it. The error count.
  int verify(VRL1_VERIF_ENVIRONNEMENT& env, const VRL_FIAB_DATA* base);
  /// Instantiates the condition and the parameters; the error count.
  int instantiate(VRL0_INST_ENVIRONNEMENT& env);
  /// The model applied: the default model, else the first entry's, else 0.
  int applied_model() const;
  /// Binds the process's binding context for failure `failure` (name handle) whose
  /// access node is `failure_access`: the condition, the parameters of the applied
  /// model's entry and the failure, with the failure's name replacing "NM". False,
  /// binding nothing, when the data hold no entry of the applied model.
  bool bind_applied_model(std::uint32_t failure_access, std::uint32_t failure) const;

  /// Writes the data under a variable's element; `flags` 0x1000 groups, condition and
  /// replaced failure, 0x800 default model and model entries.
  void write_xml(XML_NODE& node, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table, std::uint32_t flags) const;
  /// The data block of the Varlan text.
  void write_text(std::ostream& stream, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table) const;
  /// The model form for failure `failure`: the replaced failure as a comment, then the
  /// variables and rules of the applied model's type of `models` written for the
  /// failure, or the macro call of the applied model when that type is missing.
  void write_model_text(std::ostream& stream, std::uint32_t failure, const SYMBOL_POOL& pool,
                        const VRL1_EXPRESSION_TAB& table, const VRL1_DOMAIN_TAB& domains,
                        const VRL1_APPLIED_FIAB_MODELS& models) const;

  std::uint8_t default_model = 0;          ///< Default model code, 0 none.
  std::uint32_t replaced_failure = 0;      ///< Access to the replaced FAILURE, 0 none.
  BLOCTAB<VRL_FIAB_MODEL_ENTRY> entries{10};  ///< At most one entry per model, in order of first mention.
};

/// The copy of reliability data a FAILURE variable holds for the order-0 build.
class VRL0_FIAB_DATA : public VRL_FIAB_DATA {
 public:
  VRL0_FIAB_DATA() = default;
  explicit VRL0_FIAB_DATA(const VRL_FIAB_DATA& data) : VRL_FIAB_DATA(data) {}

  /// Writes into the compiled model the rules of the applied model for the failure
  /// `failure` of the current object; nothing when the model or its entry is missing.
  void apply_model(VRL0_INST_ENVIRONNEMENT& env, std::uint32_t failure) const;

  std::uint32_t word = 0;  ///< Set when a configuration overloads the data.
};

#endif
