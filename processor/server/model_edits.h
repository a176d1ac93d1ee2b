// model_edits.h: the request layer's edits of the model: the end of a variable, reliability
// data or interface edit that a request started on working copies.
#pragma once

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
