// model_queries.h: the services behind the list and check requests: the selection of a
// type, the lists of classes, objects, variables and interfaces written into the answer,
// the check of a name and of an expression, and the evaluation of an expression.
#pragma once

/// Makes the type named `class_name` the current type. False after XML_no_type_name_specified
/// (no name) or XML_type_unknown.
bool api_select_type(const char* class_name);

/// Checks that `text` is a legal name (SCAN_not_a_vrl_name otherwise), then reports
/// XML_verif_ok. True when legal.
bool api_verify_name(const char* text);
/// Parses `text` and verifies it for the current object or type (the root type when none)
/// against the pending variable, the current variable or `domain_code` (1 boolean,
/// 2 integer, 3 real, 4 enumerated, other none). XML_verif_ok on success.
bool api_verify_expression(const char* text, int domain_code);
/// Evaluates `text` for the current object and answers EVALUATE_EXPR_VRL1 holding
/// EXPR_VALUE: the value, or the text itself when it does not parse. False without a
/// knowledge base or a text.
bool api_evaluate_expression(const char* text);

// Lists, each one element under the answer element. The first five need a loaded
// knowledge base; the class lists need a current type, the object lists a current object.
bool api_list_bdc();
bool api_list_stages();
bool api_list_groups();
bool api_list_classes();
bool api_list_terminal_classes();
bool api_list_parent_classes();
bool api_list_child_classes();
/// The variables of the current type whose name is `filter` (all when empty or null);
/// only the failures, as LIST_FAILURES, when `failures`.
bool api_list_class_variables(const char* filter, bool failures);
bool api_list_class_interfaces();
/// Every object, under one CLASS per type: only those of `class_filter` and its
/// descendants when given, only those built by DO algorithms when `deduced_only`.
bool api_list_objects(const char* class_filter, bool deduced_only);
bool api_list_object_variables(const char* filter, bool failures);
bool api_list_object_interfaces(const char* filter);
/// The visible interfaces that point to the current object (OBJECT elements), else that
/// accept the current type or one of its ancestors (CLASS elements); `filter` names one
/// interface.
bool api_list_inverse_interfaces(const char* filter);
