#!/bin/sh
# Stand-in preprocessor: writes its output, then ends leaving a process behind that writes to
# the same output once the file named by VRLP_TEST_FLAG exists, and then creates FLAG.done.
printf 'TYPE t ;\n'
(
  while [ ! -e "$VRLP_TEST_FLAG" ]; do sleep 0.05; done
  printf 'late bytes written over the text'
  : > "$VRLP_TEST_FLAG.done"
) &
