// vrl0_messages.cpp: expands vrl0_messages.def into the order-0 message table.
#include "order0/vrl0_messages.h"

const ERROR_ROW VRL0_MESSAGE_TABLE[] = {
#define VRL0_MESSAGE(id, level, french, english) {#id, level, french, english},
#include "order0/vrl0_messages.def"
#undef VRL0_MESSAGE
    {nullptr, 0, nullptr, nullptr},
};
