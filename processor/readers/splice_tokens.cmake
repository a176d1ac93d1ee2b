# splice_tokens.cmake: cmake -DGRAMMAR=in.y -DTOKENS=tokens.y -DOUTPUT=out.y -P splice_tokens.cmake
# Writes the grammar with its line "%vrl_tokens" replaced by the generated token declarations.
file(READ "${GRAMMAR}" grammar)
file(READ "${TOKENS}" tokens)
string(FIND "${grammar}" "\n%vrl_tokens\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${GRAMMAR}: no line %vrl_tokens where the token declarations go")
endif()
string(REPLACE "\n%vrl_tokens\n" "\n${tokens}" grammar "${grammar}")
file(WRITE "${OUTPUT}.tmp" "${grammar}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
