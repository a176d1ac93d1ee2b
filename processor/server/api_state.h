// api_state.h: the request layer's state: the one model of the process, what the current
// request has selected and the edits it has started, the answer element, and the model
// status with its checks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/vrl1_type.h"
#include "model/vrl_fiab_data.h"
#include "order0/vrl0_model.h"

class XML_NODE;

/// The process-wide state of the request layer. Pending edits are owned; the current
/// elements point into the model. Touched only between the reading of a request and
/// the writing of its answer (the program is single-threaded).
struct API_STATE {
  std::unique_ptr<VRL0_MODEL> model;              ///< Created by api_create_model.
  VRL1_TYPE* current_type = nullptr;              ///< Selected by the current request.
  VRL1_OBJECT* current_object = nullptr;          ///< Selected or created by the current request.
  VRL1_VARIABLE* current_variable = nullptr;      ///< Variable of the current object being changed.
  std::unique_ptr<VRL1_VARIABLE> pending_variable;  ///< New variable or working copy.
  std::unique_ptr<VRL_FIAB_DATA> pending_fiab_data;  ///< Reliability data being edited.
  const VRL_FIAB_DATA* previous_fiab_data = nullptr;  ///< Data of current_variable when the edit began.
  VRL0_INTERFACE* current_interface = nullptr;    ///< Interface of the current object selected.
  std::unique_ptr<VRL0_INTERFACE> pending_interface;  ///< Working copy of current_interface.
  std::uint32_t api_source_text = 0;  ///< File name (model pool) of elements that requests create.
  bool fact_base_loaded = false;      ///< Set by the first successful fact-base load.
  XML_NODE* answer_element = nullptr;  ///< ANSWER of the request in progress, null outside.
};

/// The one request-layer state of the process.
API_STATE& api_state();

/// Makes `answer` (null for none) the element that the reporters of the main program
/// and of the order-0 side, and the services, write into.
void api_set_answer_element(XML_NODE* answer);

/// A request that may change the model, of tag `tag`, is about to run. The object edits keep a
/// name only through a lookup of its text, or in interfaces that the object's deletion or
/// renaming clears; any other change (loads, treatments, the simulation) may keep the names of
/// the objects it meets: the model's pool watches them no more, and they stay.
void api_note_model_change(const char* tag);

/// (Re)creates the empty model and interns the source text of elements that requests
/// create; true when a model exists.
bool api_create_model();
/// At the end of the process: moves the model into a holder that is never destroyed, so
/// that the exit does not free it piece by piece (the system takes the memory back). The
/// model stays reachable. Kept as it is when the expression statistics are to be printed
/// (its table prints them when destroyed).
void api_keep_model_at_exit();

/// The model's status, 0 without model. With `text`, also its text:
/// "\n\t\t\t Mode Status : <mode>, \n\t\t\t BDC status : <kb>".
int api_status_text(std::string* text);
/// True when the status equals `level` (`exact`) or is at least `level`; otherwise
/// reports XML_free_error with " STATUS ERROR : " (or " STATUS MODE ERROR : " when the
/// status or the level is above 5) followed by the status text.
bool api_require_status(int level, bool exact);
/// True when a knowledge base is loaded (status above 2); otherwise reports XML_no_bdc_loaded.
bool api_require_kb_loaded();
/// True when the file name of `path` ends with ".vl", whatever the case of its letters;
/// otherwise reports XML_waiting_for_vl_extension with the path.
bool api_require_vl_extension(const char* path);
/// The STATUS request: a STATUS element holding LABEL with the status text under the
/// answer element, or the text on the console. True.
bool api_status();

/// Ends a request on an object: commits the pending variable and interface edits, or
/// drops them when `discard` is set, then clears the object. False when an edit failed.
bool api_end_object_request(bool discard);
/// Ends a request on a type: drops any pending edit (never commits), clears the type.
bool api_end_type_request();
/// Drops whatever edit a request left pending and clears every selection, so that no
/// later request commits it. Called after each request.
void api_drop_request_state();

/// Binds every variable of the model to its slot in the loaded simulation and marks
/// the simulation mode; false (reported) when a variable cannot be bound.
bool api_map_simulation_attributes();
/// Ends the evaluation or simulation mode: removes the work files "tmpvrl0.rir" and
/// "tmpvrl0.vl" of the work folder (unless a failed run kept it), then resets the
/// instantiation (status 5).
void api_end_mode();

/// The path of work file `name` in the process's private work folder, made (owner-only,
/// under the temporary folder) on first use and removed when the process ends, unless a
/// failed run kept it. Empty after ALL_error_in_create_file when the folder cannot be made;
/// an empty `name` gives the folder itself.
std::string api_work_file(const char* name);
/// At the start of a run that makes work files: a folder a failed run kept stays as it is,
/// and the run's files go to a fresh one.
void api_begin_work();
/// After a failed run: its work folder, when it holds anything, is kept on disk for the
/// user to read the files the messages name, and XML_work_files_kept names it.
void api_keep_work_files();
