// request_handlers.cpp: the request handlers of the server. A handler whose services are not
// built yet answers its request with XML_service_not_available and nothing else.
#include "server/message_handler.h"

#include "utils/error_manager.h"
#include "utils/process_globals.h"

bool MESSAGE_HANDLER::not_available() {
  main_reporter().report("XML_service_not_available", request_tag_.c_str());
  return true;
}

bool MESSAGE_HANDLER::handle_start_mode() { return not_available(); }
bool MESSAGE_HANDLER::handle_end_mode() { return not_available(); }
bool MESSAGE_HANDLER::handle_load_bdc_vl() { return not_available(); }
bool MESSAGE_HANDLER::handle_write_bdc(bool) { return not_available(); }
bool MESSAGE_HANDLER::handle_list_bdc() { return not_available(); }
bool MESSAGE_HANDLER::handle_list_stages() { return not_available(); }
bool MESSAGE_HANDLER::handle_list_groups() { return not_available(); }
bool MESSAGE_HANDLER::handle_list_classes() { return not_available(); }
bool MESSAGE_HANDLER::handle_list_terminal_classes() { return not_available(); }
bool MESSAGE_HANDLER::handle_list_fathers_classes() { return not_available(); }
bool MESSAGE_HANDLER::handle_list_children_classes() { return not_available(); }
bool MESSAGE_HANDLER::handle_list_variables() { return not_available(); }
bool MESSAGE_HANDLER::handle_list_interfaces() { return not_available(); }
bool MESSAGE_HANDLER::handle_list_failures() { return not_available(); }
bool MESSAGE_HANDLER::handle_load_bdf_vl() { return not_available(); }
bool MESSAGE_HANDLER::handle_write_bdf(bool) { return not_available(); }
bool MESSAGE_HANDLER::handle_run_treatment() { return not_available(); }
bool MESSAGE_HANDLER::handle_create_object() { return not_available(); }
bool MESSAGE_HANDLER::handle_delete_object() { return not_available(); }
bool MESSAGE_HANDLER::handle_modify_name_object() { return not_available(); }
bool MESSAGE_HANDLER::handle_modify_name_variable() { return not_available(); }
bool MESSAGE_HANDLER::handle_delete_variable() { return not_available(); }
bool MESSAGE_HANDLER::handle_set_variable(bool, int) { return not_available(); }
bool MESSAGE_HANDLER::handle_object_interface(bool, bool) { return not_available(); }
bool MESSAGE_HANDLER::handle_set_failure() { return not_available(); }
bool MESSAGE_HANDLER::handle_list_objects() { return not_available(); }
bool MESSAGE_HANDLER::handle_list_object_variables() { return not_available(); }
bool MESSAGE_HANDLER::handle_list_object_interfaces() { return not_available(); }
bool MESSAGE_HANDLER::handle_list_inverses_interfaces() { return not_available(); }
bool MESSAGE_HANDLER::handle_list_failures_obj() { return not_available(); }
bool MESSAGE_HANDLER::handle_evaluate_expr() { return not_available(); }
bool MESSAGE_HANDLER::handle_verify_expr() { return not_available(); }
bool MESSAGE_HANDLER::handle_verify_id() { return not_available(); }
bool MESSAGE_HANDLER::handle_simulation(int) { return not_available(); }
