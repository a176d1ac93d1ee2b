// messagechooser.cpp: the installed choice of message language.
#include "utils/messagechooser.h"

namespace {
MessageChooser installed = nullptr;  ///< Set by the configuration once it exists.
}

void setMessageChooser(MessageChooser chooser) { installed = chooser; }

QString chooseMessage(const QString& french, const QString& english) {
  return installed ? installed(french, english) : english;
}
