#pragma once

// Registers the shell's compiled-in images (resources/shell.qrc); the library is
// static, so the screens that show them do it before their first image.
void registerShellResources();
