// keyword_tables.h: enumerated values of the model (failure modes, law parameters, laws,
// editions, domains, transition and variable kinds, roles, the linear flag, booleans,
// configuration types) and their keywords or fixed code texts, both ways.
#ifndef VRLP_EXPRESSIONS_KEYWORD_TABLES_H
#define VRLP_EXPRESSIONS_KEYWORD_TABLES_H

/// Fills the code-indexed keyword tables; called once at start-up of the request server.
void init_keyword_key_tables();

// Text to code. A keyword matches a text equal to its id, its French or its English
// text, whatever the current language; code texts are compared exactly.
int role_from_keyword(const char* text);             ///< Codes 14 down to 1; 0 none.
int edition_from_keyword(const char* text);          ///< 1, 2, 4 or 8; 0 none.
int law_parameter_from_name(const char* text);       ///< Code text or keyword; 0 none.
int failure_mode_from_code(const char* text);        ///< Code text only; 0 none.
int boolean_from_keyword(const char* text);          ///< 0 false, 1 true, -1 neither.
int configuration_type_from_code(const char* text);  ///< 1 to 5; 0 none.
int law_from_keyword(const char* text);              ///< Law or long law keyword; 0 none.

// Code to text. `language` 0 takes the keyword catalogue's language, 1 French, 2 English;
// the other keyword texts are in the catalogue's language.
const char* law_parameter_code(int code);            ///< "UNKNOWN" outside 1-15.
const char* failure_mode_code(int code);             ///< "UNKNOWN" outside 1-8.
const char* configuration_type_code(int code);       ///< "UNKNOWN" outside 1-5.
const char* domain_keyword(int domain, int language);
const char* edition_keyword(int edition, int language);
const char* role_keyword(int role, int language);
const char* variable_kind_keyword(int kind);
const char* boolean_keyword(unsigned char value, int language);
const char* linear_keyword(int value);
const char* transition_kind_keyword(int kind);
const char* law_keyword(int law);
const char* law_parameter_keyword(int code);
const char* failure_mode_keyword(int code);

#endif
