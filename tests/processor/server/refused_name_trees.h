// refused_name_trees.h: fault-tree descriptions of the study tests/data/study/refused_names whose
// manual rule assigns to a refused variable, or whose TEST names one. Read in a request, the
// refused name is reported into the answer, which adds to the XML pool while the reader still
// holds texts of the description; the padding makes the pool grow at that report in a run of
// vrlp that starts with the study's loading (a vrlp whose pool moved its texts crashed there).
#pragma once

#include <cstdio>
#include <string>

/// A description of the tree "T1" holding 2000 padding elements and one gate: with `test`, an OR
/// gate whose TEST compares the variable "bad|name" of p1 with 1.5; else a gate of an "RM" page
/// whose manual rule assigns "debit DE p1 * 2.0" to it.
inline std::string refused_name_tree(bool test) {
  std::string text = "<TREE><NAME>T1</NAME><CLASS>Arbre</CLASS>";
  char pad[32];
  for (int k = 0; k < 2000; ++k) {
    std::snprintf(pad, sizeof pad, "<PAD>p%06d</PAD>", k);
    text += pad;
  }
  text += test ? "\n<GATE><NAME>g</NAME><TYPE>OU</TYPE><DAUGHTERS><TEST><VARIABLE>bad|name</VARIABLE><OBJECT>p1</OBJECT>"
                 "<OPERATOR>&gt;</OPERATOR><VALUE>1.5</VALUE></TEST></DAUGHTERS></GATE>\n"
               : "\n<GATE><NAME>g</NAME><TYPE>VRAI</TYPE><PAGE>RM</PAGE><ASSIGN><OBJECT>p1</OBJECT>"
                 "<VARIABLE>bad|name</VARIABLE><EXPR>debit DE p1 * 2.0</EXPR></ASSIGN></GATE>\n";
  return text + "</TREE>\n";
}
