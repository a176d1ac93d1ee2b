// message_rows.h: the static rows from which display catalogues and message tables are filled.
#pragma once

/// One row of a display catalogue; an array of rows ends with a null id.
struct DISPLAY_ROW {
  const char* id;       ///< Message or keyword id, interned when the row is added.
  const char* french;   ///< Null gives "Undefined message".
  const char* english;  ///< Null gives the French text.
};

/// One row of an error-message table; an array of rows ends with a null id.
struct ERROR_ROW {
  const char* id;       ///< Message id, interned when the row is added.
  int level;            ///< 1 plain, 2 information, 3 to 5 warning, 6 error.
  const char* french;   ///< printf format; null gives "Undefined message".
  const char* english;  ///< printf format; null gives the French format.
};
