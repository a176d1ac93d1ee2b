// outsideeditors.h: runs of the outside image and symbol editors configured for the
// graphic variant dialog (IMAGE_EDITOR and SYMBOL_EDITOR of the configuration), each waited
// for until it ends; never through a shell.
#pragma once

#include <QString>

/// Runs the image editor on `picture`, which it changes in place. 0 on success; otherwise
/// the process runner's result (-1 when no editor is configured), the reason being in the
/// message log.
int runImageEditor(const QString& picture);
/// Runs the symbol editor on `symbol`, which it changes in place; answers as `runImageEditor`.
int runSymbolEditor(const QString& symbol);
/// Has the symbol editor write a bitmap picture of `symbol` to `bitmap`; answers as
/// `runImageEditor`.
int exportSymbol(const QString& symbol, const QString& bitmap);
/// True when a symbol editor is configured.
bool symbolEditorConfigured();
