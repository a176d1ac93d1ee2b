// model_edits.h: the request layer's edits of the model: objects created, renamed and
// deleted; variables, their reliability data and the interfaces of objects edited on working
// copies that the end of the request commits or drops.
#pragma once

#include <string>
#include <vector>

/// Makes the object `name` the current object; with `class_name`, creates it first as an
/// object of that class with its type's contents (XML_info_object_created). False after
/// XML_no_object_name_specified, XML_object_unknown, XML_object_already_exists, an
/// illegal name, XML_type_unknown, XML_unable_to_create_object or
/// XML_error_during_object_inheritance.
bool api_select_or_create_object(const char* name, const char* class_name);
/// Renames the current object and every connection to it (XML_info_object_name_modified).
/// False for an illegal name, XML_object_already_exists or XML_modify_system_object_name.
bool api_rename_object(const char* new_name);
/// Deletes the current object and removes its name from every interface
/// (XML_info_object_deleted); a system object is refused (XML_delete_system_object). The
/// current object is cleared in any case.
///
/// An object's name new to the model when it was created or renamed is watched in the model's
/// pool, and so are the names and labels new to it that requests give the object's own
/// variables: when the object is deleted or renamed, a variable deleted or renamed, a label
/// replaced, or an edit that added a text refused, and nothing took the text since (a lookup of
/// it, or a request other than the object edits, `api_note_model_change`), the text is given up
/// and its bytes serve later texts, so that a server's model does not grow with the objects and
/// variables that came and went, whatever their order.
bool api_delete_object();

/// Starts an edit of the variable `name` of the current object (of the current type when
/// none): `kind` not 0 creates a pending variable of that kind; kind 0 with `change`
/// prepares a working copy of the variable, without it only selects the variable. False,
/// with nothing pending, after XML_no_var_name_specified, XML_attribute_already_exists, an
/// illegal name, XML_attribute_undefined or XML_var_modif_not_allowed (inherited).
bool api_begin_variable_edit(const char* name, bool change, int kind);
/// Renames the selected variable of the current object at once (XML_variable_renamed_ok).
bool api_rename_variable(const char* new_name);
/// Deletes the selected variable of the current object at once (XML_variable_deleted_ok).
bool api_delete_variable();

// Setters of the pending variable; an empty text leaves it as it is (the label and the
// default value are cleared). False on a refused text or without a pending variable.
/// "BOOLEEN", "ENTIER", "REEL", or "ENUM..." with `symbols` (XML_domain_type_unknown).
bool api_set_domain(const char* text, const std::vector<std::string>& symbols);
/// "VRAI"/"TRUE" or "FAUX"/"FALSE" (XML_reinit_type_unknown).
bool api_set_reinit(const char* text);
/// An edition keyword of either language, added to the edition bits; others add nothing.
bool api_set_edition(const char* text);
/// A role keyword of either language (XML_role_type_unknown).
bool api_set_role(const char* text);
bool api_set_label(const char* text);
/// The true or false keyword of either language, or an expression.
bool api_set_default(const char* text);

/// Starts the reliability data of the pending failure: with `create`, empty data keeping
/// the replaced failure of the failure's present data.
bool api_begin_fiab_data(bool create);
/// The default reliability model by its code text (XML_fiab_model_unknown); empty: none.
bool api_set_default_model(const char* code);
/// The replaced failure as an expression; empty: none.
bool api_set_replaced_failure(const char* text);
/// The rule groups of the data (a name not known becomes no group).
bool api_set_fiab_groups(const std::vector<std::string>& groups);
/// Appends the entry of reliability model `code` when missing and, with a `value`, sets
/// its parameter `parameter` (XML_fiab_model_unknown, XML_fiab_param_unknown).
bool api_set_fiab_model_parameter(const char* code, const char* parameter, const char* value);

/// Selects the current object's interface `name`, with `copy` as a pending working copy
/// (XML_object_has_no_interface).
bool api_select_interface(const char* name, bool copy);
/// Changes the connections of the pending interface: cleared first with `replace`, then
/// the objects `names` removed (`remove`) or added. Every name must be an object
/// (XML_object_unknown) before anything is added or removed.
bool api_change_interface_objects(const std::vector<std::string>& names, bool replace, bool remove);

/// Ends the pending variable edit: the pending reliability data first
/// (api_commit_fiab_data), then, unless `discard`, the pending variable is verified in
/// the current object and added to it (a new variable) or applied to the current
/// variable. The edit is dropped in every case; false when something failed.
bool api_commit_variable_edit(bool discard);
/// Ends the pending reliability-data edit: unless `discard`, the data is merged into the
/// pending variable's data or attached to it. Dropped in every case; false on a refusal.
bool api_commit_fiab_data(bool discard);
/// Ends the pending interface edit: unless `discard`, the pending connections are
/// controlled in the current object and then given to its interface of that name.
/// Dropped in every case; false when the control found errors.
bool api_commit_interface_edit(bool discard);
