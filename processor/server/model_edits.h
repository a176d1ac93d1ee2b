// model_edits.h: the request layer's edits of the model: the end of a variable, reliability
// data or interface edit that a request started on working copies.
#pragma once

/// Makes the object `name` the current object; with `class_name`, creates it first as an
/// object of that class with its type's contents (XML_info_object_created). False after
/// XML_no_object_name_specified, XML_object_unknown, XML_object_already_exists, an
/// illegal name, XML_type_unknown, XML_unable_to_create_object or
/// XML_error_during_object_inheritance.
bool api_select_or_create_object(const char* name, const char* class_name);

/// Selects the variable `name` of the current object (else of the current type) as the
/// current variable (`kind` 0, `change` clear). False after XML_no_var_name_specified or
/// XML_attribute_undefined; creating (`kind` not 0) and changing (`change`) are not built
/// yet and answer XML_service_not_available.
bool api_begin_variable_edit(const char* name, bool change, int kind);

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
