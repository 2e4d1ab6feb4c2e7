/*
 * Registers the compiled-in images once per process, however many screens ask.
 */
#include "shell/ShellResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must not be used inside a namespace, so this function stays at file scope.
static void initShellResources() {
    Q_INIT_RESOURCE(shell);
}

void registerShellResources() {
    static std::once_flag once;
    std::call_once(once, initShellResources);
}
