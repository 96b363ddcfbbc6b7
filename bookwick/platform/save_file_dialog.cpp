/*
 * Keeps the one installed dialog, with no default to fall back on: asking without one throws.
 */
#include "platform/save_file_dialog.h"

namespace {
SaveFileDialog* g_dialog = nullptr;
}

SaveFileDialog& SaveFileDialog::instance() {
  if (!g_dialog) throw SaveDialogMissingError();
  return *g_dialog;
}

void SaveFileDialog::setInstance(SaveFileDialog* dialog) { g_dialog = dialog; }
