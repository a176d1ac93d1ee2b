// criticalmessage.h: the one place where the text widgets show a critical message, with a
// replaceable sink (tests record the messages instead of opening a modal box).
#pragma once

#include <QString>
#include <functional>

class QWidget;

/// Receives a critical message: the parent widget, the title and the text.
using CriticalMessageSink = std::function<void(QWidget* parent, const QString& title, const QString& text)>;

/// Installs `sink`; an empty sink restores the modal message box with one OK button.
void setCriticalMessageSink(CriticalMessageSink sink);

/// Shows a critical message through the installed sink.
void showCriticalMessage(QWidget* parent, const QString& title, const QString& text);
