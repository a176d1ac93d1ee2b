// messagechooser.h: the choice between the French and English form of a message, for the
// classes that the configuration itself is read with.
#pragma once

#include <QString>

/// Answers the form of a message in the current language.
using MessageChooser = QString (*)(const QString& french, const QString& english);

/// Installs the configuration's choice of language; null restores the default (English).
void setMessageChooser(MessageChooser chooser);

/// The French or English text as the installed chooser decides.
QString chooseMessage(const QString& french, const QString& english);
